#pragma once

#include "orvex/app/project/template_antennas.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The commands of the Add menu, without the menu: each builds its objects,
// commits them as one undoable edit and says what the editor should show,
// select and frame. The window only draws the entries and applies the report.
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

// What a command asks of the editor after it ran.
struct AddCommandReport {
    std::string status_line{};
    std::optional<domain::ObjectId> select{};  // the new object to select
    bool fit_view = false;                   // frame the whole scene
    bool clear_property_edits = false;       // drop pending Properties texts
};

// Status texts are English in both interface languages.
[[nodiscard]] AddCommandReport run_simple_template_command(domain::LiveDocument& live, SimpleTemplateKind kind);
[[nodiscard]] AddCommandReport run_loop_or_beam_template_command(domain::LiveDocument& live, TemplateAntennaKind kind);

// Where a new Feed Point goes on the selected component. `selected` is null
// when the selection is not a single document object.
[[nodiscard]] domain::Result<domain::SemanticAttachment> feed_attachment_for_component(
    const domain::AntennaDocument& document, const domain::ObjectId* selected);

inline constexpr std::string_view FEED_POINT_ENTRY_HINT_EN = "Add a 1 V Feed Point to the selected component";
inline constexpr std::string_view FEED_POINT_ENTRY_HINT_UK = "Додати точку живлення 1 В до вибраного компонента";
inline constexpr std::string_view FEED_POINT_DISABLED_HINT_EN = "Select one conductive component to add a Feed Point";
inline constexpr std::string_view FEED_POINT_DISABLED_HINT_UK =
    "Виберіть один провідний компонент, щоб додати точку живлення";

// A 1 V, 0 rad Feed Point named "Feed Point N" (lowest free N).
[[nodiscard]] AddCommandReport run_feed_point_command(domain::LiveDocument& live, const domain::ObjectId* selected,
                                                      bool ukrainian);

}  // namespace orvex::app
