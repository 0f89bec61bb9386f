#pragma once

#include "orvex/app/project/add_commands.hpp"
#include "orvex/app/project/template_antennas.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/editor/ui/editor_app.hpp"

namespace orvex::editor {

// The body of the menu bar's Add menu, drawn while it is open; a click runs
// its command inside the frame.
void show_add_menu(EditorApp& app);
void show_template_category_menu(EditorApp& app);
void show_simple_templates_menu(EditorApp& app);
void show_loop_templates_menu(EditorApp& app);
void show_beam_templates_menu(EditorApp& app);

[[nodiscard]] app::Outcome add_simple_template(EditorApp& app, app::SimpleTemplateKind kind);
[[nodiscard]] app::Outcome add_loop_or_beam_template(EditorApp& app, app::TemplateAntennaKind kind);

// Where Add > Feed Point would attach on the current selection.
[[nodiscard]] domain::Result<domain::SemanticAttachment> feed_attachment_for_selection(const EditorApp& app);

}  // namespace orvex::editor
