#pragma once

#include "orvex/app/project/template_antennas.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The commands of the Add menu, without the menu: each builds its objects,
// commits them as one undoable edit and says what the editor should show,
// select and frame. The window only draws the entries and shows the outcome.
// ---------------------------------------------------------------------------

enum class SimpleTemplateKind : std::uint8_t {
    HalfWaveDipole = 0,
    InvertedV = 1,
    QuarterWaveVertical = 2,
    GroundPlaneVertical = 3,
};

// The fixed inputs of the Simple templates; lengths come from the active frequency.
inline constexpr double TEMPLATE_DIPOLE_CENTER_HEIGHT_M = 10.0;
inline constexpr double TEMPLATE_INCLUDED_ANGLE_RAD = 2.0943951023931953;      // 120 degrees
inline constexpr double TEMPLATE_RADIAL_ELEVATION_RAD = -0.5235987755982988;   // -30 degrees
inline constexpr std::uint32_t TEMPLATE_RADIAL_COUNT = 32;
inline constexpr double TEMPLATE_UNUSED_MANUAL_LENGTH_M = 0.002;               // ignored: manual flags clear

[[nodiscard]] DipoleTemplateRequest add_menu_dipole_request(const domain::AntennaDocument& document, bool inverted_v);
[[nodiscard]] VerticalTemplateRequest add_menu_vertical_request(const domain::AntennaDocument& document,
                                                                bool with_radials);

// A template selects the new antenna and frames the scene; success or not,
// the half-typed Properties texts are dropped. The texts are English in both
// interface languages.
[[nodiscard]] Outcome run_simple_template_command(domain::LiveDocument& live, SimpleTemplateKind kind);
[[nodiscard]] Outcome run_loop_or_beam_template_command(domain::LiveDocument& live, TemplateAntennaKind kind);

// Where a new Feed Point goes on the selected component. `selected` is null
// when the selection is not a single document object.
[[nodiscard]] domain::Result<domain::SemanticAttachment> feed_attachment_for_component(
    const domain::AntennaDocument& document, const domain::ObjectId* selected);

// A 1 V, 0 rad Feed Point named "Feed Point N" (lowest free N), selected
// once added.
[[nodiscard]] Outcome run_feed_point_command(domain::LiveDocument& live, const domain::ObjectId* selected,
                                             io::UiLanguage language);

}  // namespace orvex::app
