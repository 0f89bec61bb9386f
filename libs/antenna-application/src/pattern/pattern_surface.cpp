/*
 * Projects a 3D pattern mesh, antenna wires and axes onto a canvas and prepares filled triangles
 * for painting. build_surface_triangles computes the camera frame once and projects every vertex
 * once. It then keeps only the triangles that are visible, finite and not too thin, and orders
 * them far to near with a radix sort on their mean depth. surface_colours maps a 0-to-1 level to a
 * hue and returns premultiplied sRGB bytes, using lookup tables that are built once on first use.
 */
#include "orvex/app/pattern/pattern_surface.hpp"

#include "orvex/domain/values/geometry.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;

// Axis lines reach 1.2 surface radii, beyond the largest pattern radius of 1.
constexpr double AXIS_LENGTH = 1.2;

SurfaceVertexEntry entry_from(const std::optional<ProjectedPoint>& projected, const PatternCanvas& canvas) {
    // With no projection the entry is default-built; otherwise the projected point is shifted by
    // the canvas origin.
    if (!projected) return {};
    return SurfaceVertexEntry{
        SurfacePoint{canvas.left + static_cast<float>(projected->x), canvas.top + static_cast<float>(projected->y)},
        projected->depth, true};
}

domain::Result<SurfaceVertexEntry> project_vertex(const ViewportCamera& camera, const detail::CameraFrame& frame,
                                                  const PatternMeshVertex& vertex, double surface_scale,
                                                  const PatternCanvas& canvas) {
    // Mesh positions lie within radius 1 and are scaled by surface_scale before projection.
    const domain::Point3 scaled =
        ORVEX_TRY(domain::new_point3(vertex.x * surface_scale, vertex.y * surface_scale, vertex.z * surface_scale));
    const auto projected = ORVEX_TRY(detail::project_with_frame(camera, frame, scaled, canvas.width, canvas.height));
    return entry_from(projected, canvas);
}

domain::Result<std::optional<SurfacePoint>> project_point(const ViewportCamera& camera,
                                                         const detail::CameraFrame& frame, double x, double y,
                                                         double z, const PatternCanvas& canvas) {
    const domain::Point3 point = ORVEX_TRY(domain::new_point3(x, y, z));
    const auto projected = ORVEX_TRY(detail::project_with_frame(camera, frame, point, canvas.width, canvas.height));
    const SurfaceVertexEntry entry = entry_from(projected, canvas);
    // A point the camera cannot show becomes an empty optional rather than an error.
    if (!entry.visible) return std::optional<SurfacePoint>{};
    return std::optional<SurfacePoint>{entry.screen};
}

bool finite(SurfacePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double squared_length(SurfacePoint a, SurfacePoint b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return dx * dx + dy * dy;
}

// The triangle through three entries, or nothing when it is not painted.
std::optional<SurfaceTriangle> triangle_through(const SurfaceVertexEntry& v0, const SurfaceVertexEntry& v1,
                                                const SurfaceVertexEntry& v2, const std::array<double, 3>& levels) {
    if (!v0.visible || !v1.visible || !v2.visible) return std::nullopt;
    if (!finite(v0.screen) || !finite(v1.screen) || !finite(v2.screen)) return std::nullopt;
    const SurfacePoint p0 = v0.screen;
    const SurfacePoint p1 = v1.screen;
    const SurfacePoint p2 = v2.screen;
    const double e1x = static_cast<double>(p1.x) - p0.x;
    const double e1y = static_cast<double>(p1.y) - p0.y;
    const double e2x = static_cast<double>(p2.x) - p0.x;
    const double e2y = static_cast<double>(p2.y) - p0.y;
    // c is the cross product of two edges, twice the signed area; its sign gives the winding,
    // which is flipped to positive below.
    const double c = e1x * e2y - e1y * e2x;
    if (!std::isfinite(c)) return std::nullopt;
    const double longest =
        std::sqrt(std::max({squared_length(p0, p1), squared_length(p1, p2), squared_length(p2, p0)}));
    // Twice the area divided by the longest edge is the smallest altitude: for (0,0), (10,0),
    // (0,4), c = 40 and the longest edge is about 10.77, giving about 3.71. Slivers are not
    // painted, and neither are triangles whose corners coincide, since 0 / 0 is NaN.
    const double thickness = std::abs(c) / longest;
    if (!std::isfinite(thickness) || thickness <= SURFACE_MIN_THICKNESS) return std::nullopt;
    SurfaceTriangle triangle;
    triangle.points = c > 0.0 ? std::array{p0, p1, p2} : std::array{p0, p2, p1};
    // Depth and level are the means over the three corners.
    triangle.depth = (v0.depth + v1.depth + v2.depth) / 3.0;
    triangle.level = (levels[0] + levels[1] + levels[2]) / 3.0;
    return triangle;
}

// Unsigned keys whose order is the IEEE total order of the doubles.
std::uint64_t total_order_key(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double srgb_encode(double linear) {
    // Standard sRGB transfer; the negated test also sends NaN to 0.
    if (!(linear > 0.0)) return 0.0;
    if (linear >= 1.0) return 1.0;
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

std::uint8_t byte_of(double unit) {
    // Clamps to [0, 1] and rounds to the nearest of 0..255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

std::uint8_t encoded_byte(double linear) { return byte_of(srgb_encode(linear)); }

// Where the encoded byte of a linear value steps from b to b + 1, found once
// by bisection: the byte is monotone in the value, so counting the steps at
// or below a value gives exactly the byte the formula would, without a pow
// per channel of every triangle.
const std::array<double, 255>& srgb_byte_steps() {
    // A static local is initialised once, on the first call, under the language's thread-safe
    // rule.
    static const std::array<double, 255> steps = [] {
        std::array<double, 255> out{};
        for (std::size_t b = 0; b < out.size(); ++b) {
            double low = 0.0;  // encodes to at most b
            double high = 1.0;  // encodes to more than b
            // Stops after 200 halvings or once low and high are adjacent doubles, so out[b] ends
            // up as the smallest value found that encodes above b.
            for (int i = 0; i < 200 && std::nextafter(low, 1.0) < high; ++i) {
                const double mid = low + (high - low) * 0.5;
                (encoded_byte(mid) > b ? high : low) = mid;
            }
            out[b] = high;
        }
        return out;
    }();
    return steps;
}

constexpr std::size_t SRGB_CELLS = 4096;

// The byte at the low end of each of SRGB_CELLS equal cells of [0, 1]; a
// value's byte is at least its cell's, and at most a step or two above.
const std::array<std::uint8_t, SRGB_CELLS + 1>& srgb_cell_bytes() {
    static const std::array<std::uint8_t, SRGB_CELLS + 1> cells = [] {
        const auto& steps = srgb_byte_steps();
        std::array<std::uint8_t, SRGB_CELLS + 1> out{};
        for (std::size_t i = 0; i <= SRGB_CELLS; ++i) {
            const double at = static_cast<double>(i) / SRGB_CELLS;
            // upper_bound counts the steps at or below the cell's start, which is exactly the byte
            // there.
            out[i] = static_cast<std::uint8_t>(std::upper_bound(steps.begin(), steps.end(), at) - steps.begin());
        }
        return out;
    }();
    return cells;
}

// Because linear < 1, the cell index linear × 4096 stays below 4096; the scan then adds each step
// the value has passed. For 0.5 the cell is 2048, whose start is 0.5 itself, so no step is added.
std::uint8_t srgb_byte(double linear) {
    if (!(linear > 0.0)) return 0;
    if (linear >= 1.0) return 255;
    const auto& steps = srgb_byte_steps();
    std::size_t byte = srgb_cell_bytes()[static_cast<std::size_t>(linear * SRGB_CELLS)];
    while (byte < steps.size() && steps[byte] <= linear) ++byte;
    return static_cast<std::uint8_t>(byte);
}

}  // namespace

// Builds the camera frame on every call; build_surface_triangles builds it once for a whole mesh.
domain::Result<SurfaceVertexEntry> project_next_pattern_vertex(const ViewportCamera& camera,
                                                              const PatternMeshVertex& vertex, double surface_scale,
                                                              const PatternCanvas& canvas) {
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    return project_vertex(camera, frame, vertex, surface_scale, canvas);
}

std::optional<SurfaceTriangle> make_surface_triangle(const std::array<SurfaceVertexEntry, 3>& vertices,
                                                     const std::array<double, 3>& levels) {
    return triangle_through(vertices[0], vertices[1], vertices[2], levels);
}

void sort_far_to_near(std::vector<SurfaceTriangle>& triangles) {
    // A stable radix sort on the high 32 bits of integer keys (three passes
    // of 11 bits, whose counts fit the first-level cache and are all taken in
    // one sweep; a pass is skipped when all keys share its digit), then each
    // run of equal high halves sorted by the whole key. Depths on one surface
    // rarely share their high halves, so the runs are short. Equal depths
    // keep mesh order.
    struct Keyed {
        std::uint32_t high;
        std::uint32_t index;
    };
    if (triangles.size() < 2) return;
    constexpr int digit_bits = 11;
    constexpr std::size_t buckets = std::size_t{1} << digit_bits;
    constexpr int passes = (32 + digit_bits - 1) / digit_bits;
    std::vector<std::uint64_t> keys(triangles.size());
    std::vector<Keyed> order(triangles.size());
    std::vector<std::uint32_t> counts(buckets * passes, 0);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Complementing the total-order key reverses it, so ascending keys put the largest depths
        // first.
        const std::uint64_t key = ~total_order_key(triangles[i].depth);
        keys[i] = key;
        const auto high = static_cast<std::uint32_t>(key >> 32);
        order[i] = {high, static_cast<std::uint32_t>(i)};
        for (int pass = 0; pass < passes; ++pass)
            ++counts[pass * buckets + ((high >> (pass * digit_bits)) & (buckets - 1))];
    }
    std::vector<Keyed> scratch(order.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t* count = counts.data() + pass * buckets;
        // Shifts are 0, 11 and 22, so the last pass sees only the top 10 bits.
        const int shift = pass * digit_bits;
        // If the first key's bucket holds every key, all keys share this digit and the pass would
        // move nothing.
        if (count[(order.front().high >> shift) & (buckets - 1)] == order.size()) continue;
        std::uint32_t next = 0;
        // Turns counts into starting offsets by an exclusive prefix sum: counts 2, 0, 3 become 0,
        // 2, 2.
        for (std::size_t b = 0; b < buckets; ++b) next += std::exchange(count[b], next);
        // Scattering in the current order keeps equal digits in order, which keeps the passes
        // stable.
        for (const Keyed& k : order) scratch[count[(k.high >> shift) & (buckets - 1)]++] = k;
        order.swap(scratch);
    }
    const auto before = [&](const Keyed& a, const Keyed& b) { return keys[a.index] < keys[b.index]; };
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && order[last].high == order[first].high) ++last;
        const auto begin = order.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = order.begin() + static_cast<std::ptrdiff_t>(last);
        // Long runs use std::stable_sort and short ones an insertion sort; both keep ties in mesh
        // order.
        if (last - first > 32) {
            std::stable_sort(begin, end, before);
        } else {
            // Stable: an element moves only past keys strictly after its own.
            for (auto i = begin + 1; i < end; ++i)
                for (auto j = i; j > begin && before(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        }
        first = last;
    }
    std::vector<SurfaceTriangle> sorted;
    sorted.reserve(triangles.size());
    // Triangles are copied into a new vector in the sorted order rather than permuted in place.
    for (const Keyed& k : order) sorted.push_back(triangles[k.index]);
    triangles = std::move(sorted);
}

domain::Status check_fill_vertex_indices(std::uint64_t triangle_count) {
    // The new triangle's last index is 3 x count + 2.
    if (triangle_count > (SURFACE_MAX_VERTEX_INDEX - 2) / 3)
        return domain::fail(DomainErrorCode::GeneratedGeometryLimitExceeded,
                            "3D pattern fill mesh exceeds the supported vertex-index range");
    return {};
}

// Triangles whose indices fall outside the vertex list, or that triangle_through rejects, are
// skipped. source records the index t in mesh.triangles, which skipping and sorting would
// otherwise lose. Vertices without a radius get level 0.
domain::Result<std::vector<SurfaceTriangle>> build_surface_triangles(const PatternMesh& mesh,
                                                                    const ViewportCamera& camera,
                                                                    double surface_scale,
                                                                    const PatternCanvas& canvas) {
    // Every vertex is projected once; the triangles only look their corners up.
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    std::vector<SurfaceVertexEntry> entries(mesh.vertices.size());
    std::vector<double> levels(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const PatternMeshVertex& vertex = mesh.vertices[i];
        entries[i] = ORVEX_TRY(project_vertex(camera, frame, vertex, surface_scale, canvas));
        levels[i] = vertex.has_radius ? vertex.radius : 0.0;
    }

    std::vector<SurfaceTriangle> triangles;
    triangles.reserve(mesh.triangles.size());
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const auto& [a, b, c] = mesh.triangles[t];
        if (a >= entries.size() || b >= entries.size() || c >= entries.size()) continue;
        auto triangle = triangle_through(entries[a], entries[b], entries[c], {levels[a], levels[b], levels[c]});
        if (!triangle) continue;
        // The index limit is checked against the triangles already kept, before each new one is
        // added.
        ORVEX_CHECK(check_fill_vertex_indices(triangles.size()));
        triangle->source = static_cast<std::uint32_t>(t);
        triangles.push_back(*triangle);
    }
    sort_far_to_near(triangles);
    return triangles;
}

// Standard six-sector HSV to RGB, with the hue taken modulo 1 and sector 0 as the default case.
// Channels are multiplied by alpha while still linear and then sRGB-encoded, while alpha itself is
// stored linearly. Hue 0.5 gives sector 3 with f = 0, so red is p and green and blue both equal
// value.
Rgba8 hsv_premultiplied_srgb(double hue, double saturation, double value, double alpha) noexcept {
    const double h6 = (hue - std::floor(hue)) * 6.0;
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const double f = h6 - std::floor(h6);
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    double r = value;
    double g = t;
    double b = p;
    switch (sector) {
        case 1: r = q; g = value; b = p; break;
        case 2: r = p; g = value; b = t; break;
        case 3: r = p; g = q; b = value; break;
        case 4: r = t; g = p; b = value; break;
        case 5: r = value; g = p; b = q; break;
        default: break;
    }
    return Rgba8{srgb_byte(r * alpha), srgb_byte(g * alpha), srgb_byte(b * alpha), byte_of(alpha)};
}

SurfaceColours surface_colours(double level, double opacity) noexcept {
    // max then min: a NaN level counts as the lowest.
    const double q = std::min(1.0, std::max(0.0, level));
    // Level 1 gives hue 0 (red) and level 0 gives hue 0.67 (blue). Edges are more saturated,
    // darker (value 0.68 against 0.95) and 0.15 more opaque than fills, with both alphas kept
    // within [0.1, 1].
    const double hue = 0.67 * (1.0 - q);
    const double fill_alpha = std::clamp(opacity, 0.1, 1.0);
    const double edge_alpha = std::clamp(opacity + 0.15, 0.1, 1.0);
    return SurfaceColours{hsv_premultiplied_srgb(hue, 0.82, 0.95, fill_alpha),
                          hsv_premultiplied_srgb(hue, 0.88, 0.68, edge_alpha)};
}

// One frame serves all wires; a wire is kept only when both ends project to visible points, so
// fewer segments than reserved may result.
domain::Result<std::vector<SurfaceSegment>> project_overlay_wires(const std::vector<AntennaOverlaySegment>& wires,
                                                                  const ViewportCamera& camera,
                                                                  const PatternCanvas& canvas) {
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    std::vector<SurfaceSegment> segments;
    segments.reserve(wires.size());
    for (const AntennaOverlaySegment& wire : wires) {
        const auto start = ORVEX_TRY(project_point(camera, frame, wire.start_x, wire.start_y, wire.start_z, canvas));
        const auto end = ORVEX_TRY(project_point(camera, frame, wire.end_x, wire.end_y, wire.end_z, canvas));
        if (start && end) segments.push_back({*start, *end});
    }
    return segments;
}

// If the origin is not visible all three axes stay empty. Otherwise axis 0, 1 and 2 runs along x,
// y and z respectively, and each is kept when its end is visible.
domain::Result<std::array<std::optional<SurfaceSegment>, 3>> project_pattern_axes(const ViewportCamera& camera,
                                                                                 double surface_scale,
                                                                                 const PatternCanvas& canvas) {
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    std::array<std::optional<SurfaceSegment>, 3> axes;
    const auto origin = ORVEX_TRY(project_point(camera, frame, 0.0, 0.0, 0.0, canvas));
    if (!origin) return axes;
    const double length = AXIS_LENGTH * surface_scale;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const auto end = ORVEX_TRY(project_point(camera, frame, axis == 0 ? length : 0.0, axis == 1 ? length : 0.0,
                                                 axis == 2 ? length : 0.0, canvas));
        if (end) axes[axis] = SurfaceSegment{*origin, *end};
    }
    return axes;
}

}  // namespace orvex::app
