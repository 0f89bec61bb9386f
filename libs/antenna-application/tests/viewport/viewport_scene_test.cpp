/*
 * Tests build_viewport_lines and the scene queries that use its output: bounds_of_points,
 * component_centroid and format_scene_table. build_viewport_lines turns a document, its generated
 * geometry and an optional solver model into design lines, solver lines, endpoint attachments and
 * markers. solver_model_of runs the full segmentation and model build to obtain real solver
 * segments, and wires_of makes oversized geometry for the line-budget case. The cases cover the
 * 120000-line budget, hidden components, endpoint attachments, broken node references, and table
 * text that must not depend on the C locale.
 */
#include "orvex/app/viewport/viewport_scene.hpp"

#include "viewport_fixture.hpp"

#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>

namespace orvex::app {
namespace {

using namespace orvex::app::viewport_testing;
using domain::DomainErrorCode;

const ObjectId WIRE_A = nth_id(0xa);
const ObjectId WIRE_B = nth_id(0xb);
const ObjectId DIPOLE = nth_id(0xd);
const ObjectId FEED = nth_id(0xf);

// The model is built at 14.2 MHz with generous segment limits.
solver::SolverModel solver_model_of(const domain::AntennaDocument& document) {
    const auto identity = solver::validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0",
                                                            domain::ResultNature::PhysicalCalculation)
                              .value();
    solver::SolverFeatureSet features;
    // Features are switched on by their enum values; 5 and 14 are not in the list.
    for (const int f : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15})
        features.insert(static_cast<solver::SolverFeature>(f));
    const auto capabilities = solver::new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt,
                                                               std::nullopt, features, solver::CurrentDetails{true, true})
                                  .value();
    const auto geometry = domain::generate_geometry(document).value();
    const auto policy = solver::new_segmentation_policy(14.2e6, 100000, 2.0, 20).value();
    const auto plan = solver::segment_document_geometry(document, geometry, identity, capabilities, policy).value();
    const auto outcome = solver::build_solver_model(document, geometry, plan, identity, capabilities, 14.2e6);
    // Error findings fail the test without stopping it. A null model throws, so callers can
    // dereference the result without checking.
    for (const auto& finding : outcome.findings)
        if (finding.severity == domain::DiagnosticSeverity::Error)
            ADD_FAILURE() << finding.problem << " " << finding.detail.value_or("");
    if (outcome.model == nullptr)
        throw std::runtime_error("no Solver Model");
    return *outcome.model;
}

domain::DomainError budget_error() {
    return domain::make_error(DomainErrorCode::GeneratedGeometryLimitExceeded, "Viewport line count exceeds 120000");
}

// `count` wires of one component, all referring to a node that does not exist.
domain::GeneratedGeometry wires_of(const ObjectId& owner, std::size_t count) {
    domain::GeneratedGeometry geometry;
    geometry.wires.assign(count, wire(0, 7, 8, source(owner, "Wire")));
    return geometry;
}

TEST(ViewportScene, LineBudgetComesFirstAndCountsEveryWireAndSegment) {
    // The trailing false hides the wire.
    const auto hidden = document_of({straight_wire(WIRE_A, pt(0, 0, 0), pt(1, 0, 0), false)});
    auto fed = document_of({dipole(DIPOLE, 0.0, 10.0)});
    fed.feed_points.push_back(feed(FEED, named(DIPOLE, "Center")));
    const auto visible = document_of({straight_wire(WIRE_A, pt(0, 0, 0), pt(1, 0, 0))});
    // Hidden wires are skipped, so the full budget builds an empty design view.
    domain::GeneratedGeometry geometry = wires_of(WIRE_A, 120'000);
    const auto full = build_viewport_lines(hidden, geometry, nullptr);
    ASSERT_TRUE(full) << full.error().display();
    EXPECT_TRUE(full->design_lines.empty());
    // One more fails before anything is looked at, hidden or broken.
    geometry.wires.push_back(geometry.wires.back());
    EXPECT_EQ(build_viewport_lines(hidden, geometry, nullptr).error(), budget_error());
    // Even for a visible wire, the budget error comes before the missing nodes are noticed.
    EXPECT_EQ(build_viewport_lines(visible, geometry, nullptr).error(), budget_error());
    // Solver segments count too.
    solver::SolverModel model = solver_model_of(fed);
    ASSERT_GE(model.segments.size(), 2u);
    // Only two segments are kept, so they add exactly 2 to the line count.
    model.segments.erase(model.segments.begin() + 2, model.segments.end());
    // 119999 wires plus 2 segments gives 120001, one over the budget.
    geometry.wires.resize(119'999, geometry.wires.back());
    EXPECT_EQ(build_viewport_lines(hidden, geometry, &model).error(), budget_error());
    // 119998 wires plus 2 segments gives exactly 120000.
    geometry.wires.pop_back();
    EXPECT_TRUE(build_viewport_lines(hidden, geometry, &model));
}

TEST(ViewportScene, HiddenComponentsLeaveTheDesignViewOnly) {
    // WIRE_A, 4 m along X, is hidden; WIRE_B is visible.
    auto document = document_of({straight_wire(WIRE_A, pt(0, 0, 0), pt(4, 0, 0), false),
                                 straight_wire(WIRE_B, pt(0, 1, 0), pt(0, 1, 3))});
    // The feed sits halfway along the hidden wire, at (2, 0, 0), and its marker is still expected.
    document.feed_points.push_back(feed(FEED, domain::new_normalized_conductor_location(WIRE_A, "Wire", 0.5).value()));
    const auto geometry = domain::generate_geometry(document).value();
    const solver::SolverModel model = solver_model_of(document);
    const ViewportScene scene = build_viewport_lines(document, geometry, &model).value();

    ASSERT_EQ(scene.design_lines.size(), 1u);
    EXPECT_EQ(scene.design_lines[0].owner, WIRE_B);
    EXPECT_EQ(scene.design_lines[0].kind, ViewportLineKind::DesignWire);
    EXPECT_EQ(scene.design_lines[0].start, pt(0, 1, 0));
    EXPECT_EQ(scene.design_lines[0].end, pt(0, 1, 3));
    // Endpoints come only from visible owners.
    for (const EndpointAttachment& endpoint : scene.endpoints)
        EXPECT_EQ(endpoint.owner, WIRE_B);
    ASSERT_EQ(scene.markers.size(), 1u);
    EXPECT_EQ(scene.markers[0], (ViewportMarker{"Feed", pt(2, 0, 0), FEED, ViewportMarkerKind::FeedPoint}));

    // There is one solver line per segment, in model order, and segments of the hidden wire are
    // included.
    ASSERT_EQ(scene.solver_lines.size(), model.segments.size());
    bool hidden_segment = false;
    for (std::size_t i = 0; i < scene.solver_lines.size(); ++i) {
        const ViewportLine& line = scene.solver_lines[i];
        EXPECT_EQ(line.solver_ordinal, model.segments[i].ordinal);
        EXPECT_EQ(line.kind, ViewportLineKind::SolverSegment);
        EXPECT_EQ(line.start_position, 0.0);
        EXPECT_EQ(line.end_position, 1.0);
        hidden_segment = hidden_segment || line.owner == WIRE_A;
    }
    EXPECT_TRUE(hidden_segment);
    // The scene takes its revision from the geometry.
    EXPECT_EQ(scene.revision, geometry.document_revision);
}

TEST(ViewportScene, EndpointsAreOnePerAttachmentNotPerWireEnd) {
    // The two legs of a dipole meet at its centre: three named attachments.
    const auto document = document_of({dipole(DIPOLE, 0.0, 10.0)});
    const ViewportScene scene =
        build_viewport_lines(document, domain::generate_geometry(document).value(), nullptr).value();
    ASSERT_EQ(scene.design_lines.size(), 2u);
    std::vector<domain::SemanticAttachment> attachments;
    for (const EndpointAttachment& endpoint : scene.endpoints)
        attachments.push_back(endpoint.attachment);
    // The two legs share the centre, so three attachments are expected, in this order.
    EXPECT_EQ(attachments, (std::vector{named(DIPOLE, "Center"), named(DIPOLE, "LeftEnd"), named(DIPOLE, "RightEnd")}));
    EXPECT_EQ(scene.endpoints[0].position, pt(0, 0, 10));

    // A shared node names each owner's attachment once; plain ends become
    // positions along the conductor.
    domain::GeneratedGeometry geometry;
    // Node 1 is shared and names one attachment for each owner. Nodes 0 and 2 carry only a plain
    // source, and node 3 carries none.
    geometry.nodes = {node(0, pt(0, 0, 0), {source(WIRE_A, "Wire")}),
                      node(1, pt(1, 0, 0), {source(WIRE_A, "Wire", "Joint"), source(WIRE_B, "Wire", "Start")}),
                      node(2, pt(2, 0, 0), {source(WIRE_A, "Wire")}),
                      node(3, pt(1, 1, 0), {})};
    // WIRE_A is split into halves covering positions 0 to 0.5 and 0.5 to 1. WIRE_B's wire keeps
    // the default positions.
    geometry.wires = {wire(0, 0, 1, source(WIRE_A, "Wire"), 0.0, 0.5), wire(1, 1, 2, source(WIRE_A, "Wire"), 0.5, 1.0),
                      wire(2, 1, 3, source(WIRE_B, "Wire"))};
    const auto two = document_of({straight_wire(WIRE_A, pt(0, 0, 0), pt(2, 0, 0)),
                                  straight_wire(WIRE_B, pt(1, 0, 0), pt(1, 1, 0))});
    const ViewportScene joined = build_viewport_lines(two, geometry, nullptr).value();
    // Plain ends become locations along the conductor: node 0 is at 0.0 and node 2 at 1.0 of
    // WIRE_A, and node 3 is at 1.0 of WIRE_B.
    const std::vector<EndpointAttachment> expected = {
        {domain::new_normalized_conductor_location(WIRE_A, "Wire", 0.0).value(), pt(0, 0, 0), WIRE_A},
        {named(WIRE_A, "Joint"), pt(1, 0, 0), WIRE_A},
        {domain::new_normalized_conductor_location(WIRE_A, "Wire", 1.0).value(), pt(2, 0, 0), WIRE_A},
        {named(WIRE_B, "Start"), pt(1, 0, 0), WIRE_B},
        {domain::new_normalized_conductor_location(WIRE_B, "Wire", 1.0).value(), pt(1, 1, 0), WIRE_B},
    };
    EXPECT_EQ(joined.endpoints, expected);
    // The second half of WIRE_A keeps its start position of 0.5.
    EXPECT_EQ(joined.design_lines[1].start_position, 0.5);
}

TEST(ViewportScene, BrokenNodeReferencesFailTheWholeBuild) {
    auto document = document_of({straight_wire(WIRE_A, pt(0, 0, 0), pt(1, 0, 0))});
    document.feed_points.push_back(feed(FEED, domain::new_normalized_conductor_location(WIRE_A, "Wire", 0.5).value()));
    struct Case {
        std::uint32_t start;
        std::uint32_t end;
        std::uint32_t second_index;  // what node 1 claims to be
        std::string detail;
    };
    // Nodes are found by their own index, not by vector position. In the third case both nodes
    // claim index 0, so end node 1 is missing.
    const Case cases[] = {
        {5, 1, 1, "Generated viewport wire has no start node"},
        {0, 2, 1, "Generated viewport wire has no end node"},
        {0, 1, 0, "Generated viewport wire has no end node"},
    };
    for (const Case& c : cases) {
        domain::GeneratedGeometry geometry;
        geometry.nodes = {node(0, pt(0, 0, 0), {}), node(c.second_index, pt(1, 0, 0), {})};
        geometry.wires = {wire(0, c.start, c.end, source(WIRE_A, "Wire"))};
        const auto scene = build_viewport_lines(document, geometry, nullptr);
        ASSERT_FALSE(scene) << c.detail;
        EXPECT_EQ(scene.error(), domain::make_error(DomainErrorCode::InvalidArgument, c.detail));
    }
    solver::SolverModel model = solver_model_of(document);
    // A solver segment with a missing end node fails the build just as a design wire does.
    model.segments[0].end_node = 999;
    EXPECT_EQ(build_viewport_lines(document, domain::generate_geometry(document).value(), &model).error(),
              domain::make_error(DomainErrorCode::InvalidArgument, "Solver viewport segment has no end node"));
}

ViewportLine design_line(const ObjectId& owner, const Point3& start, const Point3& end, std::string label = "Wire") {
    return ViewportLine{std::move(label), std::nullopt, start, end, owner, 0.0, 1.0, ViewportLineKind::DesignWire};
}

TEST(ViewportScene, BoundsFollowTheViewAndTheSelection) {
    ViewportScene scene;
    scene.design_lines = {design_line(WIRE_A, pt(-1, 0, 2), pt(3, 1, 0)), design_line(WIRE_B, pt(0, 5, 0), pt(0, 6, 0))};
    scene.solver_lines = {ViewportLine{"Wire", 0, pt(9, 9, 9), pt(10, 9, 9), WIRE_A, 0, 1, ViewportLineKind::SolverSegment}};
    scene.markers = {ViewportMarker{"Feed", pt(0, 0, -4), FEED, ViewportMarkerKind::FeedPoint}};

    // The Design view covers the design lines and the marker: the minimum is (-1, 0, -4) and the
    // maximum (3, 6, 2).
    EXPECT_EQ(bounds_of_points(scene, ViewportView::Design, std::nullopt), (SceneBounds{pt(-1, 0, -4), pt(3, 6, 2)}));
    // The Solver view swaps in the solver line but keeps the marker, so the bounds run from (0, 0,
    // -4) to (10, 9, 9).
    EXPECT_EQ(bounds_of_points(scene, ViewportView::Solver, std::nullopt), (SceneBounds{pt(0, 0, -4), pt(10, 9, 9)}));
    // Selecting WIRE_A keeps only its design line; its solver line does not count in the Design
    // view.
    EXPECT_EQ(bounds_of_points(scene, ViewportView::Design, WIRE_A), (SceneBounds{pt(-1, 0, 0), pt(3, 1, 2)}));
    // A marker selection gives a single-point box.
    EXPECT_EQ(bounds_of_points(scene, ViewportView::Design, FEED), (SceneBounds{pt(0, 0, -4), pt(0, 0, -4)}));
    // DIPOLE owns nothing in the scene, so there are no points to bound.
    EXPECT_EQ(bounds_of_points(scene, ViewportView::Design, DIPOLE).error(),
              domain::make_error(DomainErrorCode::InvalidArgument, "Cannot build bounds from an empty point set"));
}

TEST(ViewportScene, CentroidIsTheMeanOfCornersAndFreeEnds) {
    ViewportScene scene;
    // A straight wire cut into four pieces, out of order and one reversed.
    scene.design_lines = {design_line(WIRE_A, pt(1, 0, 0), pt(2, 0, 0)), design_line(WIRE_A, pt(0, 0, 0), pt(1, 0, 0)),
                          design_line(WIRE_A, pt(4, 0, 0), pt(2, 0, 0))};
    // A square loop of side 2 whose sides are cut in two.
    const Point3 ring[] = {pt(0, 0, 5), pt(1, 0, 5), pt(2, 0, 5), pt(2, 1, 5), pt(2, 2, 5),
                           pt(1, 2, 5), pt(0, 2, 5), pt(0, 1, 5)};
    // Only the four corners of the loop count; side midpoints are straight joins. The mean of the
    // corners is (1, 1, 5).
    for (std::size_t i = 0; i < 8; ++i)
        scene.design_lines.push_back(design_line(WIRE_B, ring[i], ring[(i + 1) % 8]));

    EXPECT_EQ(component_centroid(scene, WIRE_A), pt(2, 0, 0));
    EXPECT_EQ(component_centroid(scene, WIRE_B), pt(1, 1, 5));
    EXPECT_EQ(component_centroid(scene, DIPOLE).error(),
              domain::make_error(DomainErrorCode::InvalidArgument,
                                 "Component centroid requires visible generated design vertices"));
    // -0 and +0 are one vertex.
    ViewportScene signed_zero;
    // The origin is one vertex, where two lines meet at a right angle. With the free ends (1, 0,
    // 0) and (0, 3, 0), the mean is (1/3, 1, 0).
    signed_zero.design_lines = {design_line(WIRE_A, pt(-0.0, 0, 0), pt(1, 0, 0)),
                                design_line(WIRE_A, pt(0.0, 0, 0), pt(0, 3, 0))};
    EXPECT_EQ(component_centroid(signed_zero, WIRE_A), pt(1.0 / 3.0, 1, 0));
}

TEST(ViewportScene, TableTextIsExactAndLocaleFree) {
    ViewportScene scene;
    // The tab in the label becomes a space and "\r\n" becomes two spaces. Numbers print with 17
    // decimals, negative zero keeps its sign, and 1e-20 prints as zero.
    scene.design_lines = {design_line(WIRE_A, pt(1.0, -0.0, 0.1), pt(-2.5, 1e-20, 123456.789), "Left\tLeg\r\n"),
                          design_line(WIRE_B, pt(0, 0, 0), pt(0, 0, 1))};
    const std::string header = "kind\tsemanticOwner\tsource\tstartX_m\tstartY_m\tstartZ_m\tendX_m\tendY_m\tendZ_m\n";
    const std::string row_a = "DesignWire\t00000000-0000-4000-8000-00000000000a\tLeft Leg  \t1.00000000000000000\t"
                              "-0.00000000000000000\t0.10000000000000001\t-2.50000000000000000\t0.00000000000000000\t"
                              "123456.78900000000430737\n";

    // The current locale is saved before trying a locale that writes decimals with commas. If that
    // locale is missing, the check runs under the current one.
    const char* const previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool comma_locale = std::setlocale(LC_ALL, "uk_UA.UTF-8") != nullptr;
    const std::string selected = format_scene_table(scene, ViewportView::Design, WIRE_A);
    // The locale is restored before any expectation, so a failure cannot leak it into later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(selected, header + row_a) << (comma_locale ? "under uk_UA.UTF-8" : "");

    // The scene has no solver lines, so only the header is printed.
    EXPECT_EQ(format_scene_table(scene, ViewportView::Solver, std::nullopt), header);
    // A selection that owns no lines prints only the header.
    EXPECT_EQ(format_scene_table(scene, ViewportView::Design, FEED), header);
    const std::string all = format_scene_table(scene, ViewportView::Design, std::nullopt);
    // Without a selection every line is printed: row A comes first, and the text ends with a
    // newline.
    EXPECT_EQ(all.substr(0, header.size() + row_a.size()), header + row_a);
    EXPECT_EQ(all.back(), '\n');
}

}  // namespace
}  // namespace orvex::app
