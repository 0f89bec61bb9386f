#pragma once

#include "orvex/app/text/display_names.hpp"
#include "orvex/app/text/line_breaks.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/model_validation.hpp"

#include <span>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The findings of the model check as the user reads them when a start is
// refused: each problem with what it is about, where, and the correction.
// English, as the run commands' texts are; numbers with the separator and
// lengths in the unit the user reads.
// ---------------------------------------------------------------------------

// How the run commands read and show numbers: the decimal separator of the
// interface and the length unit the user reads.
struct TextUnits {
    domain::LengthUnit length = domain::LengthUnit::Meter;
    char separator = '.';
};

// What the texts of one refusal read the findings against: the document, its
// display names (built once for all the findings) and the units.
struct FindingReader {
    FindingReader(const domain::AntennaDocument& read, TextUnits read_units)
        : document(read), names(read), units(read_units) {}
    const domain::AntennaDocument& document;
    ObjectDisplayNames names;
    TextUnits units;
};

// The objects a finding names, by name and reference, and the point where it
// lies: "Half-Wave Dipole 1 · C2 and Yagi 1 · C1 at (0.00, 0.00, 10.00) m".
// An object the document no longer holds is left out; empty when nothing is
// left. Each name with its reference and each coordinate (the last with the
// unit) is marked as a unit that a wrapped line never breaks inside; so are
// they in the texts below.
[[nodiscard]] MarkedText finding_place_text(const domain::ValidationDiagnostic& finding,
                                            const FindingReader& reader);

// "Error: <problem> (<detail>; <place>). <correction>.", the parenthesis
// only with a detail or a place.
[[nodiscard]] MarkedText finding_message_text(const domain::ValidationDiagnostic& finding,
                                              const FindingReader& reader);

// A refused build's detail (the findings' problems joined with "; ") with
// the place of the first finding that has one after its problem, so that
// the status line names what to look at.
[[nodiscard]] MarkedText refusal_detail_text(std::string_view detail,
                                             std::span<const domain::ValidationDiagnostic> findings,
                                             const FindingReader& reader);

}  // namespace orvex::app
