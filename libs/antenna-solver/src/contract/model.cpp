/*
 * Builds the solver model for one backend from a document, its generated geometry and a segment
 * plan, or refuses and says why. build_solver_model runs one ModelBuilder through a fixed chain.
 * It validates the document, then checks revision and metadata. It then maps segments, capacitors,
 * feeds, loads and junctions onto nodes through one SolverNodeRegistry, and finally collects
 * materials and runs the backend and topology checks. Every step writes into one findings list and
 * the chain stops at the first failed step, so each step may rely on what the earlier ones filled
 * in. On success the builder's lists are moved into an immutable SolverModel, with planner
 * warnings carried beside it as Warning findings.
 */
#include "orvex/solver/contract/model.hpp"

#include "orvex/domain/components/component.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <variant>

namespace orvex::solver {

using domain::AntennaDocument;
using domain::DiagnosticLocation;
using domain::DiagnosticScope;
using domain::DiagnosticSeverity;
using domain::GeneratedGeometry;
using domain::GeneratedWire;
using domain::ObjectId;
using domain::ValidationDiagnostic;

namespace {

// The problem and correction texts come in pairs, each pair going into one Error diagnostic
// through fail_model or fail_with.
constexpr const char* REVISION_PROBLEM = "Solver Model inputs do not share the current document revision";
constexpr const char* REVISION_CORRECTION = "Regenerate geometry and segmentation before building the model";
constexpr const char* METADATA_PROBLEM = "Segmentation metadata does not match the requested calculation";
constexpr const char* METADATA_CORRECTION = "Rebuild segmentation for the active frequency";
constexpr const char* BUILD_PROBLEM = "Solver Model cannot be built";
constexpr const char* BUILD_CORRECTION = "Regenerate and validate the model before calculation";
constexpr const char* FEED_PROBLEM = "Feed Point does not coincide with one exact Solver Model boundary";
constexpr const char* FEED_CORRECTION = "Regenerate geometry or choose a valid Feed attachment";
constexpr const char* LOAD_PROBLEM = "Lumped Load does not coincide with one exact Solver Model boundary";
constexpr const char* LOAD_CORRECTION = "Regenerate geometry or choose a valid Load attachment";
constexpr const char* CONNECTIVITY_PROBLEM = "Solver Model connectivity is invalid";
constexpr const char* CONNECTIVITY_CORRECTION = "Regenerate geometry or repair the semantic topology";
constexpr const char* BACKEND_CORRECTION = "Select a compatible backend or revise the unsupported model feature";
constexpr const char* TOUCHING_PROBLEM = "Separate conductors touch without an Electrical Junction";
constexpr const char* TOUCHING_CORRECTION =
    "Move one of them in Properties so that they no longer touch, or join them with an Electrical Junction if they "
    "are meant to be one conductor";

// These are details rather than problems: they go under BUILD_PROBLEM or CONNECTIVITY_PROBLEM and
// tell which mapping step stopped the build.
constexpr const char* UNKNOWN_WIRE = "Planned segment references an unknown generated wire";
constexpr const char* UNMAPPABLE_SEGMENT = "Planned segment provenance or material cannot be mapped";
constexpr const char* COLLAPSED_SEGMENT = "Segment endpoints collapse to one node";
constexpr const char* INVALID_CAPACITOR = "Generated capacitor terminals or value are invalid";
constexpr const char* SPLIT_JUNCTION = "Electrical Junction members do not share one Solver Model node";
constexpr const char* ISOLATED_NODE = "Solver Model contains an isolated topology node";
constexpr const char* UNCONNECTED_OBJECT = "Mapped electrical object has no connected segment";

// Shortest digits that read back exactly, positional (never an exponent),
// independent of the locale.
std::string positional_decimal(double value) {
    // Fixed notation of a finite double is at most a few hundred characters (about 309 digits for
    // the largest magnitude, a little over 320 for the smallest subnormal), so this buffer holds
    // any value.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // A failed conversion gives an empty detail rather than a partial number.
    if (ec != std::errc{})
        return {};
    return std::string(buffer, end);
}

// Turns one planner warning into a Warning finding on its generated wire, with the ratio as the
// detail in plain digits, e.g. 0.125 rather than 1.25e-01. NeighbourRatio warnings go under the
// segment-ratio check; every other kind goes under the short-segment check.
ValidationDiagnostic short_segment_finding(const SegmentationWarning& warning) {
    const std::uint8_t check = warning.kind == SegmentationWarningKind::NeighbourRatio ? MODEL_CHECK_SEGMENT_RATIO
                                                                                       : MODEL_CHECK_SHORT_SEGMENT;
    return domain::make_diagnostic(DiagnosticSeverity::Warning, DiagnosticScope::SolverModel, check,
                                   DiagnosticLocation::generated_wire(warning.wire_index), warning.component_id,
                                   warning.problem, positional_decimal(warning.ratio), warning.correction);
}

// Each load model kind asks the backend for its own feature, so required_features lists one entry
// per enabled load.
SolverFeature load_feature(domain::LoadModelKind kind) {
    switch (kind) {
        case domain::LoadModelKind::SeriesRlc: return SolverFeature::LumpedLoads;
        case domain::LoadModelKind::LcWithQ: return SolverFeature::QualityFactorLoads;
        case domain::LoadModelKind::FixedImpedance: return SolverFeature::FixedImpedanceLoads;
        case domain::LoadModelKind::LaplacePolynomial: return SolverFeature::LaplacePolynomialLoads;
    }
    // Reached only for a value outside the listed enumerators; it falls back to plain lumped
    // loads.
    return SolverFeature::LumpedLoads;
}

// Largest absolute coordinate, e.g. (3, -7, 2) gives 7; size_figures uses it to report the largest
// coordinate to the backend check.
double largest_magnitude(const domain::Point3& p) {
    return std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())});
}

// One build: the findings so far and the lists under construction. Each
// step returns false once it has appended the finding that ends the build.
class ModelBuilder {
public:
    ModelBuilder(const AntennaDocument& document, const GeneratedGeometry& geometry, const SegmentPlan& plan,
                 const BackendIdentity& identity, const BackendCapabilities& capabilities, double frequency_hz)
        : document_(document),
          geometry_(geometry),
          plan_(plan),
          identity_(identity),
          capabilities_(capabilities),
          frequency_hz_(frequency_hz),
          registry_(geometry) {
        // The first entry of an identity answers for it.
        components_.reserve(document.components.size());
        for (const domain::ComponentPtr& component : document.components)
            components_.try_emplace(component->id(), component.get());
        // Maps each material id to its index in document.materials, which is also the index
        // material_used_ and collect_materials use; with duplicate ids the first index is kept.
        catalog_.reserve(document.materials.size());
        for (std::size_t i = 0; i < document.materials.size(); ++i)
            catalog_.try_emplace(document.materials[i].id, i);
    }

    // Rvalue-qualified because it moves the builder's lists into the result, so each builder
    // builds once. The order of steps matters: mapping needs matching inputs, collect_materials
    // needs map_segments' marks, and the backend and topology checks need every list filled.
    ModelBuildOutcome build() && {
        // Document validation runs first. Any Error refuses the build before the plan is looked
        // at, while that validation's warnings stay among the findings.
        findings_ = domain::validate_generated_model(document_, geometry_).diagnostics;
        const bool invalid = std::ranges::any_of(
            findings_, [](const ValidationDiagnostic& d) { return d.severity == DiagnosticSeverity::Error; });
        // A refusal here carries no planner warnings, since those are added only once the plan is
        // known to belong to this document and frequency.
        if (invalid || !inputs_share_revision() || !metadata_matches())
            return refused();
        for (const SegmentationWarning& warning : plan_.warnings)
            findings_.push_back(short_segment_finding(warning));
        // Segments are mapped first, so every later lookup runs against a registry that already
        // holds all segments and their end nodes.
        if (!map_segments() || !map_capacitors() || !map_feeds() || !map_loads() || !map_junctions())
            return refused();
        collect_materials();
        // The backend check comes before the topology checks, so a model the backend cannot take
        // is refused on that ground even if its topology is also broken.
        if (!fits_backend() || !nodes_are_connected() || !objects_touch_segments() || !conductors_stay_apart())
            return refused();
        // Braced initialisation runs left to right, so the model is built from *this before
        // findings_ is moved out; model() does not read findings_.
        return ModelBuildOutcome{std::make_shared<const SolverModel>(std::move(*this).model()), std::move(findings_)};
    }

private:
    // A null model is the refusal signal; the findings explain it.
    ModelBuildOutcome refused() { return ModelBuildOutcome{nullptr, std::move(findings_)}; }

    // Always false, so each check can end with a single `return fail_...(...)`.
    bool fail_with(ValidationDiagnostic diagnostic) {
        findings_.push_back(std::move(diagnostic));
        return false;
    }

    // A SolverModel-scope Error with no location; `subject` names the document object concerned,
    // if any.
    bool fail_model(std::uint8_t check_code, const char* problem, std::optional<std::string> detail,
                    const char* correction, std::optional<ObjectId> subject) {
        return fail_with(domain::make_diagnostic(DiagnosticSeverity::Error, DiagnosticScope::SolverModel, check_code,
                                                 DiagnosticLocation::none(), subject, problem, std::move(detail),
                                                 correction));
    }

    bool fail_build(std::string_view detail, const ObjectId& component) {
        return fail_model(MODEL_CHECK_INPUTS, BUILD_PROBLEM, std::string{detail}, BUILD_CORRECTION, component);
    }

    bool fail_connectivity(std::string_view detail, std::optional<ObjectId> subject) {
        return fail_model(MODEL_CHECK_CONNECTIVITY, CONNECTIVITY_PROBLEM, std::string{detail}, CONNECTIVITY_CORRECTION,
                          subject);
    }

    // Geometry and plan must both come from the document's current revision, or node positions and
    // segment boundaries could describe an earlier state of the antenna.
    bool inputs_share_revision() {
        if (geometry_.document_revision == document_.revision && plan_.document_revision == document_.revision)
            return true;
        return fail_model(MODEL_CHECK_INPUTS, REVISION_PROBLEM, std::nullopt, REVISION_CORRECTION, std::nullopt);
    }

    // Besides the frequency, the plan's recorded counts must equal its own segment list and the
    // geometry's wire list, so indices from the plan can be trusted against geometry_.wires.
    bool metadata_matches() {
        // Exact: a NaN frequency matches nothing.
        if (frequency_hz_ == plan_.frequency_hz && plan_.segment_count == plan_.segments.size() &&
            plan_.wire_count == geometry_.wires.size())
            return true;
        return fail_model(MODEL_CHECK_INPUTS, METADATA_PROBLEM, std::nullopt, METADATA_CORRECTION, std::nullopt);
    }

    // Null for unknown ids and for components that do not take part in generation, so segments
    // from either are unmappable.
    const domain::SemanticComponent* generating_component(const ObjectId& id) const {
        const auto found = components_.find(id);
        if (found == components_.end() || !found->second->takes_part_in_generation())
            return nullptr;
        return found->second;
    }

    std::optional<std::size_t> catalog_place(const ObjectId& material_id) const {
        const auto found = catalog_.find(material_id);
        if (found == catalog_.end())
            return std::nullopt;
        return found->second;
    }

    // Checks one planned segment against the document and its wire. Its ordinal must equal its
    // position j, so the plan is in order with no gaps or repeats (the third segment must carry
    // 2). Its component must generate and its material must be in the catalog. The wire must agree
    // on material, source and label, and the conductor range must be non-empty and lie inside the
    // wire's source span.
    bool segment_is_mappable(const PlannedSegment& planned, const GeneratedWire& wire, std::uint32_t j) const {
        if (planned.ordinal != j)
            return false;
        if (generating_component(planned.component_id) == nullptr)
            return false;
        if (!catalog_place(planned.material_id))
            return false;
        if (wire.material_id != planned.material_id || wire.source.source_id() != planned.component_id ||
            wire.source.label() != planned.label)
            return false;
        // E.g. a wire spanning 0 to 1: range 0.25–0.5 passes, 0.5–0.5 fails as empty, 0.9–1.1
        // fails as outside.
        const ConductorRange& range = planned.conductor_range;
        return wire.source_start_position <= range.start && range.start < range.end &&
               range.end <= wire.source_end_position;
    }

    bool map_segments() {
        // Sized to the catalog and reset on each run, so the index from catalog_place is always in
        // range.
        material_used_.assign(document_.materials.size(), false);
        segments_.reserve(plan_.segments.size());
        std::uint32_t j = 0;
        for (const PlannedSegment& planned : plan_.segments) {
            const std::uint32_t w = planned.wire_index;
            // The wire's own index must equal its position, which lets geometry_.wires be indexed
            // directly by planned.wire_index.
            if (w >= geometry_.wires.size() || geometry_.wires[w].index != w)
                return fail_build(UNKNOWN_WIRE, planned.component_id);
            const GeneratedWire& wire = geometry_.wires[w];
            if (!segment_is_mappable(planned, wire, j))
                return fail_build(UNMAPPABLE_SEGMENT, planned.component_id);

            // Each end is resolved through the registry from its point, wire, place along the
            // source, label and component; an error string from the registry becomes the build
            // detail.
            const NodeMapping start = registry_.allocate_endpoint_node(
                planned_start(planned), w, planned.conductor_range.start, planned.label, planned.component_id);
            if (!start)
                return fail_build(start.error(), planned.component_id);
            const NodeMapping end = registry_.allocate_endpoint_node(
                planned_end(planned), w, planned.conductor_range.end, planned.label, planned.component_id);
            if (!end)
                return fail_build(end.error(), planned.component_id);
            // Both ends on one node would make a zero-length segment in the model, so it is
            // refused as a connectivity fault.
            if (*start == *end)
                return fail_connectivity(COLLAPSED_SEGMENT, planned.component_id);

            segments_.push_back(SolverSegment{
                .ordinal = planned.ordinal,
                .start_node = *start,
                .end_node = *end,
                .label = planned.label,
                .length = planned.length,
                .diameter = planned.diameter,
                .material_id = planned.material_id,
                .component_id = planned.component_id,
                .conductor_range = planned.conductor_range,
                .wire_index = w,
            });
            // Attached only after the push_back, so that the segment's index in segments_ is
            // fixed; node.segments entries are later read as indices into segments_.
            registry_.attach_segment(segments_.back());
            // The dereference cannot fail here, since segment_is_mappable already found the
            // material in the catalog.
            material_used_[*catalog_place(planned.material_id)] = true;
            ++j;
        }
        return true;
    }

    // Each capacitor's two terminals must resolve to two different nodes, and its capacitance must
    // be strictly positive; the negated comparison also rejects NaN.
    bool map_capacitors() {
        for (const domain::GeneratedCapacitor& capacitor : geometry_.capacitors) {
            const ObjectId& source = capacitor.source.source_id();
            const NodeMapping first = registry_.allocate_electrical_node(capacitor.terminal_a);
            if (!first)
                return fail_connectivity(first.error(), source);
            const NodeMapping second = registry_.allocate_electrical_node(capacitor.terminal_b);
            if (!second)
                return fail_connectivity(second.error(), source);
            if (*first == *second || !(capacitor.capacitance > 0.0))
                return fail_connectivity(INVALID_CAPACITOR, source);
            capacitors_.push_back(SolverCapacitor{
                .source = domain::clone_generated_source(capacitor.source),
                .capacitance_farads = capacitor.capacitance,
                .capacitor_index = capacitor.index,
                .first_node = *first,
                .second_node = *second,
            });
        }
        return true;
    }

    // A Feed on a generated feed port drives its two terminals; any other
    // Feed lands on one boundary node.
    std::optional<std::pair<std::uint32_t, std::optional<std::uint32_t>>> feed_nodes(
        const domain::SemanticAttachment& target) {
        if (const auto* name = std::get_if<domain::AttachmentName>(&target.location)) {
            if (const domain::GeneratedFeedPort* port =
                    find_generated_feed_port(geometry_, target.component_id, *name)) {
                const NodeMapping signal = registry_.allocate_electrical_node(port->terminal_a);
                if (!signal)
                    return std::nullopt;
                const NodeMapping back = registry_.allocate_electrical_node(port->terminal_b);
                if (!back)
                    return std::nullopt;
                // On a generated port, terminal_a becomes the signal node and terminal_b the
                // return node, which makes the feed two-terminal.
                return std::pair{*signal, std::optional<std::uint32_t>{*back}};
            }
        }
        // Every other target must resolve to one boundary node and has no return node.
        const NodeMapping node = registry_.map_attachment_to_boundary(target);
        if (!node)
            return std::nullopt;
        return std::pair{*node, std::optional<std::uint32_t>{}};
    }

    // Disabled feeds are skipped. A document with no enabled feed passes this step; no check in
    // this file requires one.
    bool map_feeds() {
        for (const domain::FeedPoint& feed : document_.feed_points) {
            if (!feed.enabled)
                continue;
            const auto nodes = feed_nodes(feed.target);
            if (!nodes)
                return fail_model(MODEL_CHECK_ATTACHMENT, FEED_PROBLEM, std::nullopt, FEED_CORRECTION, feed.id);
            feeds_.push_back(SolverFeed{
                .feed_id = feed.id,
                .target = feed.target,
                .magnitude_volts = feed.voltage_magnitude.volts(),
                .phase_radians = feed.phase.radians(),
                .signal_node = nodes->first,
                .return_node = nodes->second,
            });
        }
        return true;
    }

    // Loads always land on one boundary node; there is no two-terminal form for them.
    bool map_loads() {
        for (const domain::LumpedLoad& load : document_.lumped_loads) {
            if (!load.enabled)
                continue;
            const NodeMapping node = registry_.map_attachment_to_boundary(load.target);
            if (!node)
                return fail_model(MODEL_CHECK_ATTACHMENT, LOAD_PROBLEM, std::nullopt, LOAD_CORRECTION, load.id);
            loads_.push_back(SolverLoad{.load_id = load.id, .target = load.target, .model = load.model, .node = *node});
        }
        return true;
    }

    // Every member of a junction must resolve to the same node; members split across nodes refuse
    // the build.
    bool map_junctions() {
        for (const domain::ElectricalJunction& junction : document_.junctions) {
            const std::optional<std::uint32_t> node = registry_.map_junction(junction.members);
            if (!node)
                return fail_connectivity(SPLIT_JUNCTION, junction.id);
            junctions_.push_back(
                SolverJunction{.junction_id = junction.id, .members = junction.members, .node = *node});
        }
        return true;
    }

    // Keeps only materials some segment uses, in document order.
    void collect_materials() {
        for (std::size_t i = 0; i < document_.materials.size(); ++i) {
            if (material_used_[i])
                materials_.push_back(document_.materials[i]);
        }
    }

    // The ground feature always comes first. ConductorLoss is added once if any used material is
    // not a perfect conductor, and one feature per load, so two SeriesRlc loads add LumpedLoads
    // twice. Capacitors or any two-terminal feed add TwoTerminalNetworks, and more than one
    // enabled feed adds MultipleSources.
    std::vector<SolverFeature> required_features() const {
        std::vector<SolverFeature> features{ground_feature(document_.simulation.ground.mode)};
        if (std::ranges::any_of(
                materials_, [](const domain::Material& m) { return m.kind != domain::MaterialKind::PerfectConductor; }))
            features.push_back(SolverFeature::ConductorLoss);
        for (const SolverLoad& load : loads_)
            features.push_back(load_feature(load.model.kind));
        if (!capacitors_.empty() ||
            std::ranges::any_of(feeds_, [](const SolverFeed& f) { return f.return_node.has_value(); }))
            features.push_back(SolverFeature::TwoTerminalNetworks);
        if (feeds_.size() > 1)
            features.push_back(SolverFeature::MultipleSources);
        return features;
    }

    // The longest wire is measured between generated nodes; wires whose node indices are out of
    // range or mismatched, or whose distance fails, are left out. The largest coordinate comes
    // from the solver nodes, and either figure stays empty when nothing is measured.
    ModelSizeFigures size_figures() const {
        ModelSizeFigures figures{
            .longest_wire = std::nullopt,
            .largest_coordinate = std::nullopt,
            .wire_count = geometry_.wires.size(),
            .segment_count = segments_.size(),
        };
        const auto node_valid = [&](std::uint32_t n) {
            return n < geometry_.nodes.size() && geometry_.nodes[n].index == n;
        };
        for (const GeneratedWire& wire : geometry_.wires) {
            if (!node_valid(wire.start_node) || !node_valid(wire.end_node))
                continue;
            const auto length = domain::distance_between_points(geometry_.nodes[wire.start_node].position,
                                                                geometry_.nodes[wire.end_node].position);
            if (!length)
                continue;
            // value_or(*length) lets the first measured length seed the maximum.
            figures.longest_wire = std::max(figures.longest_wire.value_or(*length), *length);
        }
        const std::vector<SolverNode>& nodes = registry_.nodes();
        if (!nodes.empty()) {
            double largest = 0.0;
            for (const SolverNode& node : nodes)
                largest = std::max(largest, largest_magnitude(node.position));
            // A non-finite coordinate throws rather than becoming a finding, because generation is
            // expected never to produce one.
            if (!std::isfinite(largest))
                throw std::logic_error("finite generated coordinate");
            figures.largest_coordinate = largest;
        }
        return figures;
    }

    bool fail_backend(std::string detail) {
        return fail_with(domain::make_diagnostic(DiagnosticSeverity::Error, DiagnosticScope::Backend,
                                                 MODEL_CHECK_BACKEND, DiagnosticLocation::none(), std::nullopt,
                                                 std::string{BACKEND_CANNOT_BUILD_PROBLEM}, std::move(detail),
                                                 BACKEND_CORRECTION));
    }

    // The request spans a single frequency, from frequency_hz_ to itself; both building the
    // request and checking the limits can refuse with the backend's detail.
    bool fits_backend() {
        // A planner's plan always has a positive frequency; a plan made by
        // hand may not, and the backend cannot be asked for it then.
        const auto request =
            build_capability_request(required_features(), frequency_hz_, frequency_hz_, size_figures());
        if (!request)
            return fail_backend(request.error().detail);
        const Status fits = check_backend_limits(identity_.backend_id(), capabilities_, *request);
        if (!fits)
            return fail_backend(fits.error().detail);
        return true;
    }

    // A node without segments is allowed only as a feed or capacitor terminal. The flags are
    // indexed by the node numbers that feeds and capacitors hold and by node.ordinal, and sized to
    // the registry's node count.
    bool nodes_are_connected() {
        std::vector<bool> electrical(registry_.nodes().size(), false);
        for (const SolverFeed& feed : feeds_) {
            electrical[feed.signal_node] = true;
            if (feed.return_node)
                electrical[*feed.return_node] = true;
        }
        for (const SolverCapacitor& capacitor : capacitors_) {
            electrical[capacitor.first_node] = true;
            electrical[capacitor.second_node] = true;
        }
        for (const SolverNode& node : registry_.nodes()) {
            if (node.segments.empty() && !electrical[node.ordinal])
                return fail_connectivity(ISOLATED_NODE, std::nullopt);
        }
        return true;
    }

    // A single-terminal feed or a load needs a segment at its node. Two-terminal feeds are exempt,
    // since their terminals may be bare electrical nodes.
    bool objects_touch_segments() {
        const std::vector<SolverNode>& nodes = registry_.nodes();
        for (const SolverFeed& feed : feeds_) {
            if (!feed.return_node && nodes[feed.signal_node].segments.empty())
                return fail_connectivity(UNCONNECTED_OBJECT, std::nullopt);
        }
        for (const SolverLoad& load : loads_) {
            if (nodes[load.node].segments.empty())
                return fail_connectivity(UNCONNECTED_OBJECT, std::nullopt);
        }
        return true;
    }

    // Whether two nodes lie on one connected conductor path.
    bool joined(std::uint32_t a, std::uint32_t b) const {
        std::vector<std::uint32_t> parent(registry_.nodes().size());
        for (std::uint32_t i = 0; i < parent.size(); ++i)
            parent[i] = i;
        const auto root = [&](std::uint32_t n) {
            // Path halving: each step points a node at its grandparent, shortening later searches.
            while (parent[n] != n)
                n = parent[n] = parent[parent[n]];
            return n;
        };
        // Each segment joins the sets of its two end nodes.
        for (const SolverSegment& segment : segments_)
            parent[root(segment.start_node)] = root(segment.end_node);
        return root(a) == root(b);
    }

    // The longest and the shortest segment at a node.
    std::pair<const SolverSegment*, const SolverSegment*> longest_and_shortest(const SolverNode& node) const {
        const SolverSegment* longest = nullptr;
        const SolverSegment* shortest = nullptr;
        for (const std::uint32_t s : node.segments) {
            const SolverSegment& segment = segments_[s];
            if (longest == nullptr || segment.length > longest->length)
                longest = &segment;
            if (shortest == nullptr || segment.length < shortest->length)
                shortest = &segment;
        }
        return {longest, shortest};
    }

    // Nodes of one joined conductor path that close: the long segment at one
    // reaches past the short segment beside it.
    bool fail_reach(const SolverNode& first, const SolverNode& second) {
        const auto [first_long, first_short] = longest_and_shortest(first);
        const auto [second_long, second_short] = longest_and_shortest(second);
        // The node whose longest segment is longer does the reaching, with ties going to the
        // first. E.g. longest 0.2 at first and 0.1 at second: the first reaches, and the second's
        // shortest segment is the one reached past.
        const bool first_reaches = first_long->length >= second_long->length;
        const SolverNode& reaching = first_reaches ? first : second;
        const SolverSegment& long_segment = *(first_reaches ? first_long : second_long);
        const SolverSegment& short_segment = *(first_reaches ? second_short : first_short);
        const DiagnosticLocation location = reaching.generated_node
                                                ? DiagnosticLocation::generated_node(*reaching.generated_node)
                                                : DiagnosticLocation::none();
        ValidationDiagnostic finding = domain::make_diagnostic(
            DiagnosticSeverity::Error, DiagnosticScope::SolverModel, MODEL_CHECK_TOUCHING_CONDUCTORS, location,
            long_segment.component_id, std::string{SEGMENT_REACH_PROBLEM}, std::nullopt,
            std::string{SEGMENT_REACH_CORRECTION});
        finding.point = reaching.position;
        finding.partner = short_segment.component_id;
        finding.segment_lengths = std::array{long_segment.length, short_segment.length};
        return fail_with(std::move(finding));
    }

    // Conductors that touch where the model keeps them apart: a physical
    // engine would join them, and calculate another antenna than the user's.
    bool conductors_stay_apart() {
        // Only engines that calculate physically would merge touching nodes; other result natures
        // keep the nodes apart as given.
        if (identity_.result_nature() != domain::ResultNature::PhysicalCalculation)
            return true;
        const std::vector<SolverNode>& nodes = registry_.nodes();
        const auto touching = find_touching_separate_nodes(nodes, segments_);
        if (!touching)
            return true;
        const SolverNode& first = nodes[touching->first];
        const SolverNode& second = nodes[touching->second];
        // Touching nodes already on one conductor path mean a segment overreaches its neighbour;
        // otherwise two separate conductors touch.
        if (joined(first.ordinal, second.ordinal))
            return fail_reach(first, second);
        // Each side is named by the component of the first segment at its node.
        const ObjectId& first_owner = segments_[first.segments.front()].component_id;
        const ObjectId& second_owner = segments_[second.segments.front()].component_id;
        const DiagnosticLocation location = first.generated_node
                                                ? DiagnosticLocation::generated_node(*first.generated_node)
                                                : DiagnosticLocation::none();
        // Who touches and where go with the finding, for the reader to name
        // in the user's words and units.
        ValidationDiagnostic finding = domain::make_diagnostic(
            DiagnosticSeverity::Error, DiagnosticScope::SolverModel, MODEL_CHECK_TOUCHING_CONDUCTORS, location,
            first_owner, TOUCHING_PROBLEM, std::nullopt, TOUCHING_CORRECTION);
        finding.point = first.position;
        finding.partner = second_owner;
        return fail_with(std::move(finding));
    }

    // One entry per generating component, carrying its own segmentation settings into the model.
    std::vector<ComponentSegmentation> component_segmentation() const {
        std::vector<ComponentSegmentation> out;
        for (const domain::ComponentPtr& component : document_.components) {
            if (component->takes_part_in_generation())
                out.push_back(ComponentSegmentation{component->id(), component->segmentation()});
        }
        return out;
    }

    // Rvalue-qualified because it moves the registry's nodes and every list out; the builder is
    // spent afterwards.
    SolverModel model() && {
        return SolverModel{
            .capabilities = capabilities_,
            .identity = identity_,
            .ground = document_.simulation.ground,
            .segmentation_metadata =
                SegmentationMetadata{
                    .shortest_segment = plan_.shortest_segment,
                    .longest_segment = plan_.longest_segment,
                    .wire_count = plan_.wire_count,
                    .segment_count = plan_.segment_count,
                    .segment_count_copy = plan_.segment_count_copy,
                },
            .component_segmentation = component_segmentation(),
            .nodes = std::move(registry_).take_nodes(),
            .segments = std::move(segments_),
            .materials = std::move(materials_),
            .feeds = std::move(feeds_),
            .loads = std::move(loads_),
            .capacitors = std::move(capacitors_),
            .junctions = std::move(junctions_),
            .document_revision = document_.revision,
            .frequency_hz = frequency_hz_,
            .reference_impedance_ohms = document_.simulation.reference_impedance.ohms(),
            .segmented_frequency_hz = plan_.frequency_hz,
            .max_segments = plan_.policy.max_segments(),
            .min_length_to_radius = plan_.policy.min_length_to_radius(),
            .policy_count = plan_.policy.policy_count(),
        };
    }

    // Held by reference, so the builder must not outlive its arguments; build_solver_model uses it
    // only as a temporary within the call.
    const AntennaDocument& document_;
    const GeneratedGeometry& geometry_;
    const SegmentPlan& plan_;
    const BackendIdentity& identity_;
    const BackendCapabilities& capabilities_;
    double frequency_hz_;

    // Grows through the whole build and is handed out with or without a model.
    std::vector<ValidationDiagnostic> findings_;
    // Non-owning pointers into document_.components, keyed by component id.
    std::unordered_map<ObjectId, const domain::SemanticComponent*> components_;
    std::unordered_map<ObjectId, std::size_t> catalog_;
    SolverNodeRegistry registry_;
    std::vector<SolverSegment> segments_;
    // Indexed like document_.materials; set by map_segments and read by collect_materials.
    std::vector<bool> material_used_;
    std::vector<domain::Material> materials_;
    std::vector<SolverFeed> feeds_;
    std::vector<SolverLoad> loads_;
    std::vector<SolverCapacitor> capacitors_;
    std::vector<SolverJunction> junctions_;
};

}  // namespace

// The final return is reached only for a value outside the listed modes and falls back to free
// space.
SolverFeature ground_feature(domain::GroundMode mode) noexcept {
    switch (mode) {
        case domain::GroundMode::FreeSpace: return SolverFeature::FreeSpace;
        case domain::GroundMode::PerfectGround: return SolverFeature::PerfectGround;
        case domain::GroundMode::RealGround: return SolverFeature::RealGround;
    }
    return SolverFeature::FreeSpace;
}

namespace {
// Axis 0 is x, 1 is y and any other value is z.
double coordinate(const domain::Point3& p, int axis) noexcept {
    return axis == 0 ? p.x() : axis == 1 ? p.y() : p.z();
}
}  // namespace

// Finds one pair of distinct nodes that lie closer than their joining tolerance. Only nodes with
// segments count, and each gets SEGMENT_END_JOIN_FRACTION times its longest segment as its
// tolerance; segment indices out of range are ignored. Distance is the sum of the absolute
// coordinate differences, and the lower ordinal is returned first.
std::optional<std::pair<std::uint32_t, std::uint32_t>> find_touching_separate_nodes(
    const std::vector<SolverNode>& nodes, const std::vector<SolverSegment>& segments) {
    struct Place {
        const SolverNode* node = nullptr;
        double tolerance = 0.0;
    };
    std::vector<Place> places;
    double widest = 0.0;
    for (const SolverNode& node : nodes) {
        if (node.segments.empty())
            continue;
        double longest = 0.0;
        for (const std::uint32_t s : node.segments)
            if (s < segments.size())
                longest = std::max(longest, segments[s].length);
        places.push_back({&node, SEGMENT_END_JOIN_FRACTION * longest});
        widest = std::max(widest, places.back().tolerance);
    }
    // Swept along the axis the nodes spread furthest on, so a long straight
    // wire does not put every node in one window; then by ordinal, so the pair
    // reported does not depend on the sort.
    if (places.empty())
        return std::nullopt;
    // Bounding box of the nodes, used to pick the axis with the widest spread.
    std::array<double, 3> low{}, high{};
    for (int k = 0; k < 3; ++k)
        low[k] = high[k] = coordinate(places.front().node->position, k);
    for (const Place& place : places)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], coordinate(place.node->position, k));
            high[k] = std::max(high[k], coordinate(place.node->position, k));
        }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (high[k] - low[k] > high[axis] - low[axis])
            axis = k;
    const auto along = [axis](const Place& p) { return coordinate(p.node->position, axis); };
    std::ranges::sort(places, [&along](const Place& a, const Place& b) {
        if (along(a) != along(b))
            return along(a) < along(b);
        return a.node->ordinal < b.node->ordinal;
    });
    // Because the sum of absolute differences is never less than the gap along one axis, once that
    // gap exceeds the widest tolerance no later node can match. E.g. with widest 0.01 and
    // positions 0, 0.005 and 0.02 along the axis, the first two are compared and 0.02 ends the
    // inner loop.
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size() && along(places[j]) - along(places[i]) <= widest; ++j) {
            const domain::Point3& a = places[i].node->position;
            const domain::Point3& b = places[j].node->position;
            const double apart = std::fabs(a.x() - b.x()) + std::fabs(a.y() - b.y()) + std::fabs(a.z() - b.z());
            // A pair matches within the larger of its two tolerances, and the first match in sweep
            // order is returned.
            if (apart <= std::max(places[i].tolerance, places[j].tolerance))
                return std::pair{std::min(places[i].node->ordinal, places[j].node->ordinal),
                                 std::max(places[i].node->ordinal, places[j].node->ordinal)};
        }
    return std::nullopt;
}

// One builder per call, used as a temporary so that its rvalue-qualified build can move its lists
// out.
ModelBuildOutcome build_solver_model(const AntennaDocument& document, const GeneratedGeometry& geometry,
                                     const SegmentPlan& plan, const BackendIdentity& identity,
                                     const BackendCapabilities& capabilities, double frequency_hz) {
    return ModelBuilder(document, geometry, plan, identity, capabilities, frequency_hz).build();
}

}  // namespace orvex::solver
