// What a refused start says about the model check's findings: the objects a
// finding names and where it lies, in the user's units.

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/finding_text.hpp"

#include "dispatch_fixture.hpp"

#include <gtest/gtest.h>

#include <array>

#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DiagnosticLocation;
using domain::DiagnosticScope;
using domain::DiagnosticSeverity;
using domain::ObjectId;
using domain::ValidationDiagnostic;

const ObjectId FIRST_DIPOLE = domain::parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
const ObjectId SECOND_DIPOLE = domain::parse_object_id("00000000-0000-4000-8000-0000000000a5").value();
const ObjectId FEED = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
const ObjectId GONE = domain::parse_object_id("00000000-0000-4000-8000-0000000000ff").value();

// The half-wave dipole of the fixture and a copy of it named "Dipole 2",
// `offset` metres along x: on top of the first at 0.
domain::AntennaDocument two_dipoles(double offset) {
    domain::AntennaDocument d = half_wave_dipole();
    const auto& first = *d.components.front()->as_any().get<domain::DipoleComponent>();
    d.components.push_back(std::make_shared<const domain::DipoleComponent>(
        domain::new_dipole_component(SECOND_DIPOLE, "Dipole 2", domain::new_vector3(offset, 0, 10).value(),
                                     first.total_length(), first.diameter(), first.material_id(),
                                     domain::DipoleGeometryMode::Straight, first.inverted_v_included_angle(),
                                     domain::Rotation::identity(), first.segmentation())
            .value()));
    return d;
}

ValidationDiagnostic finding(std::optional<ObjectId> subject, std::optional<ObjectId> partner,
                             std::optional<domain::Point3> point, std::optional<std::string> detail = std::nullopt) {
    ValidationDiagnostic d = domain::make_diagnostic(DiagnosticSeverity::Error, DiagnosticScope::Geometry, 16,
                                                     DiagnosticLocation::none(), subject, "Problem", std::move(detail),
                                                     "Correction");
    d.partner = partner;
    d.point = point;
    return d;
}

domain::Point3 point(double x, double y, double z) { return domain::new_point3(x, y, z).value(); }

// A long segment of the second dipole reaching past a short one of the first.
ValidationDiagnostic with_lengths(double long_length, double short_length) {
    ValidationDiagnostic d = finding(SECOND_DIPOLE, FIRST_DIPOLE, point(0.49, 0, 10));
    d.segment_lengths = std::array{long_length, short_length};
    return d;
}

// The stretches a wrapped line keeps whole, as they read.
std::vector<std::string> units_of(const std::string& text, const std::vector<TextSpan>& unbroken) {
    std::vector<std::string> read;
    for (const TextSpan& span : unbroken) read.push_back(text.substr(span.begin, span.end - span.begin));
    return read;
}
std::vector<std::string> units_of(const MarkedText& text) { return units_of(text.text, text.unbroken); }

TEST(FindingText, NamesTheObjectsByNameAndReferenceAndThePointInTheUsersUnit) {
    const domain::AntennaDocument document = two_dipoles(0.0);
    const TextUnits metres{};
    const TextUnits millimetres_with_comma{domain::LengthUnit::Millimeter, ','};
    struct Case {
        const char* name;
        ValidationDiagnostic finding;
        TextUnits units;
        std::string place;
        std::vector<std::string> units_kept_whole;  // the names with their references, the coordinates
    };
    const Case cases[] = {
        {"a pair of two components", finding(FIRST_DIPOLE, SECOND_DIPOLE, point(-5.25, 0, 10)), metres,
         "Dipole · C1 and Dipole 2 · C2 at (-5.25, 0.00, 10.00) m",
         {"Dipole · C1", "Dipole 2 · C2", "-5.25", "0.00", "10.00) m"}},
        {"a decimal comma sets the coordinates apart by semicolons",
         finding(FIRST_DIPOLE, SECOND_DIPOLE, point(-5.25, 0, 10)), millimetres_with_comma,
         "Dipole · C1 and Dipole 2 · C2 at (-5250,00; 0,00; 10000,00) mm",
         {"Dipole · C1", "Dipole 2 · C2", "-5250,00", "0,00", "10000,00) mm"}},
        {"a pair within one component names it once", finding(SECOND_DIPOLE, SECOND_DIPOLE, point(0, 0, 0.002)),
         metres, "Dipole 2 · C2 at (0.00, 0.00, 0.002) m", {"Dipole 2 · C2", "0.00", "0.00", "0.002) m"}},
        {"one object without a point", finding(FEED, std::nullopt, std::nullopt), metres, "Feed · F1", {"Feed · F1"}},
        {"a point without an object", finding(std::nullopt, std::nullopt, point(0, 0, -1)), metres,
         "(0.00, 0.00, -1.00) m", {"0.00", "0.00", "-1.00) m"}},
        {"an object the document no longer holds is left out", finding(GONE, FIRST_DIPOLE, std::nullopt), metres,
         "Dipole · C1", {"Dipole · C1"}},
        {"nothing to name", finding(std::nullopt, std::nullopt, std::nullopt), metres, "", {}},
        {"two segment lengths after the place, in the user's unit", with_lengths(300.0, 0.0052), metres,
         "Dipole 2 · C2 and Dipole · C1 at (0.49, 0.00, 10.00) m; segments 300.00 and 0.01 m",
         {"Dipole 2 · C2", "Dipole · C1", "0.49", "0.00", "10.00) m", "300.00", "0.01 m"}},
        {"and with the decimal comma", with_lengths(300.0, 0.0052), millimetres_with_comma,
         "Dipole 2 · C2 and Dipole · C1 at (490,00; 0,00; 10000,00) mm; segments 300000,00 and 5,20 mm",
         {"Dipole 2 · C2", "Dipole · C1", "490,00", "0,00", "10000,00) mm", "300000,00", "5,20 mm"}},
    };
    for (const Case& c : cases) {
        const MarkedText place = finding_place_text(c.finding, FindingReader(document, c.units));
        EXPECT_EQ(place.text, c.place) << c.name;
        EXPECT_EQ(units_of(place), c.units_kept_whole) << c.name;
    }
}

TEST(FindingText, MessagesKeepTheProblemAndCorrectionWordForWord) {
    const domain::AntennaDocument document = two_dipoles(0.0);
    ValidationDiagnostic warning = finding(FIRST_DIPOLE, std::nullopt, point(1, 2, 3));
    warning.severity = DiagnosticSeverity::Warning;
    struct Case {
        ValidationDiagnostic finding;
        std::string message;
        std::vector<std::string> units_kept_whole;
    };
    const Case cases[] = {
        {finding(std::nullopt, std::nullopt, std::nullopt), "Error: Problem. Correction.", {}},
        {finding(std::nullopt, std::nullopt, std::nullopt, "Detail"), "Error: Problem (Detail). Correction.", {}},
        {finding(FEED, std::nullopt, std::nullopt, "Detail"), "Error: Problem (Detail; Feed · F1). Correction.",
         {"Feed · F1"}},
        {warning, "Warning: Problem (Dipole · C1 at (1.00, 2.00, 3.00) m). Correction.",
         {"Dipole · C1", "1.00", "2.00", "3.00) m"}},
    };
    const FindingReader reader(document, TextUnits{});
    for (const Case& c : cases) {
        const MarkedText message = finding_message_text(c.finding, reader);
        EXPECT_EQ(message.text, c.message);
        EXPECT_EQ(units_of(message), c.units_kept_whole) << c.message;
    }
}

TEST(FindingText, TheRefusalPlacesItsFirstFinding) {
    const domain::AntennaDocument document = two_dipoles(0.0);
    const std::vector<ValidationDiagnostic> findings{finding(FIRST_DIPOLE, SECOND_DIPOLE, point(0, 0, 10)),
                                                     finding(SECOND_DIPOLE, std::nullopt, point(0, 0, 10))};
    const FindingReader reader(document, TextUnits{});
    const MarkedText placed = refusal_detail_text("Problem; Problem", findings, reader);
    EXPECT_EQ(placed.text, "Problem (Dipole · C1 and Dipole 2 · C2 at (0.00, 0.00, 10.00) m); Problem");
    EXPECT_EQ(units_of(placed),
              (std::vector<std::string>{"Dipole · C1", "Dipole 2 · C2", "0.00", "0.00", "10.00) m"}));
    // A refusal that did not come from the findings is left as it is.
    EXPECT_EQ(refusal_detail_text("Solver Model validation failed", findings, reader),
              plain_text("Solver Model validation failed"));
    EXPECT_EQ(refusal_detail_text("Problem", {}, reader), plain_text("Problem"));
    // A clean validation's note comes first and has no place: the refusal after it gets it.
    ValidationDiagnostic note = finding(std::nullopt, std::nullopt, std::nullopt);
    note.problem = "Model validation completed without diagnostics";
    note.severity = DiagnosticSeverity::Information;
    const std::vector<ValidationDiagnostic> after_note{note, findings.front()};
    EXPECT_EQ(refusal_detail_text("Model validation completed without diagnostics; Problem", after_note, reader).text,
              "Model validation completed without diagnostics; Problem (Dipole · C1 and Dipole 2 · C2 at "
              "(0.00, 0.00, 10.00) m)");
}

// Two dipoles on top of each other, through the run command: the messages
// and the status line say which overlap and where.
TEST(FindingText, OverlappingDipolesAreRefusedNamingBothAndWhere) {
    AnalysisRuntime runtime;
    runtime.backend_choice = BackendChoice::FakeSolver;
    const domain::AntennaDocument document = two_dipoles(0.0);
    const Outcome refused = start_single_calculation(runtime, document, TextUnits{});
    std::vector<std::string> texts;
    for (const Message& message : refused.messages) texts.push_back(message.text);
    const auto close = [](std::string_view x) {
        return "Warning: Disconnected conductor endpoints are suspiciously close (Dipole · C1 and Dipole 2 · C2 at (" +
               std::string(x) + ", 0.00, 10.00) m). Create an explicit Junction if they should connect.";
    };
    const auto overlap = [](std::string_view x) {
        return "Error: Conductive paths overlap over a positive length (Dipole · C1 and Dipole 2 · C2 at (" +
               std::string(x) + ", 0.00, 10.00) m). Separate the conductors or remove the duplicate path.";
    };
    const std::vector<std::string> expected{
        close("0.00"),
        close("-5.28"),
        close("5.28"),
        overlap("-2.64"),
        overlap("2.64"),
        "Calculation was not started: Disconnected conductor endpoints are suspiciously close (Dipole · C1 and "
        "Dipole 2 · C2 at (0.00, 0.00, 10.00) m); Disconnected conductor endpoints are suspiciously close; "
        "Disconnected conductor endpoints are suspiciously close; Conductive paths overlap over a positive length; "
        "Conductive paths overlap over a positive length",
    };
    EXPECT_EQ(texts, expected);
    // The messages and the status line keep each name with its reference,
    // and each coordinate, whole where they wrap.
    const std::vector<std::string> placed{"Dipole · C1", "Dipole 2 · C2", "0.00", "0.00", "10.00) m"};
    EXPECT_EQ(units_of(refused.messages.front().text, refused.messages.front().unbroken), placed);
    EXPECT_EQ(units_of(refused.messages.back().text, refused.messages.back().unbroken), placed);
    EXPECT_FALSE(is_analysis_work_running(runtime));

    // Apart, the same two start.
    AnalysisRuntime apart;
    apart.backend_choice = BackendChoice::FakeSolver;
    const Outcome started = start_single_calculation(apart, two_dipoles(20.0), TextUnits{});
    EXPECT_EQ(started.last_text(), "Single-frequency calculation started with Fake Solver (NON-PHYSICAL).");
    poll_until_idle(apart);
}

}  // namespace
}  // namespace orvex::app
