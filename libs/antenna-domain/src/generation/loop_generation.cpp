#include "generation/loop_generation.hpp"

#include "orvex/domain/components/conductor_labels.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace orvex::domain {

namespace {

constexpr std::size_t CORNERS = LOOP_POINTS.size();

// Corner k + 1 is the end of edge k and the start of edge k + 1, and the last
// edge closes on corner 0: each corner point is asked for once, in the order
// the edges first need it, so a failing corner stops the loop exactly where
// asking edge by edge would.
template <class CornerPoint, class CornerName, class EdgeLabel>
Status emit_loop_edges(const SemanticComponent& component, Length diameter, CornerPoint corner_point,
                       CornerName corner_name, EdgeLabel edge_label,
                       const std::function<Status(ConductorRequest)>& sink) {
    const Point3 feed = ORVEX_TRY(corner_point(LOOP_POINTS[0]));
    Point3 start = feed;
    for (std::size_t k = 0; k < CORNERS; ++k) {
        const std::size_t next = (k + 1) % CORNERS;
        Point3 end = feed;
        if (next != 0)
            end = ORVEX_TRY(corner_point(LOOP_POINTS[next]));
        ORVEX_CHECK(sink(component_conductor(component, edge_label(k), start, end, corner_name(k),
                                             corner_name(next), diameter.meters())));
        start = end;
    }
    return {};
}

}  // namespace

Status loop_conductors(const LoopComponent& loop, const std::function<Status(ConductorRequest)>& sink) {
    const LoopShape shape = loop.shape();
    return emit_loop_edges(
        loop, loop.diameter(), [&](LoopPoint point) { return loop_attachment_point(loop, point); },
        [&](std::size_t corner) { return std::string{loop_point_name(shape, LOOP_POINTS[corner])}; },
        [&](std::size_t edge) { return std::string{loop_edge_label(shape, edge)}; }, sink);
}

Status loop_array_conductors(const LoopArrayComponent& array, const std::function<Status(ConductorRequest)>& sink) {
    const LoopShape shape = array.shape();
    for (const LoopArrayElement& element : array.elements()) {
        const bool driven = element.role == ElementRole::Driven;
        ORVEX_CHECK(emit_loop_edges(
            array, element.diameter,
            [&](LoopPoint point) { return loop_array_element_attachment_point(array, element.id, point); },
            [&](std::size_t corner) {
                if (corner == 0 && driven)
                    return std::string{loop_point_name(shape, LoopPoint::Feed)};
                return loop_array_element_attachment_name(element.id, shape, LOOP_POINTS[corner]);
            },
            [&](std::size_t edge) { return element_text(element.id, loop_edge_label(shape, edge)); }, sink));
    }
    return {};
}

}  // namespace orvex::domain
