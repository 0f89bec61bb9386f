/*
 * Draws the properties panel for the current selection. prepare_properties_frame builds the
 * section view from the live document and includes rows only for sections whose keys are in
 * app.section_open_state. show_properties_panel_body lays those sections out as collapsing headers
 * under Collapse-all and Expand-all buttons. Each row is drawn according to the kind of editor its
 * variant holds. Typed text lives in app.property_edit_buffers between frames and reaches the
 * document through commit or perform, which show the outcome. Open sections, the parameter-name
 * form and its focus flag are app fields kept across frames, so a click in one frame shapes what
 * the next frame draws.
 */
#include "orvex/editor/properties/properties_panel.hpp"

#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/property_edits/property_commit.hpp"
#include "orvex/app/property_sections/property_sections.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

namespace orvex::editor {

namespace {

using app::PropertyEditor;
using app::PropertyRow;

// Opaque red, given as RGBA.
const ImVec4 error_colour{0.90F, 0.22F, 0.20F, 1.0F};
// Width kept at the left of a fold-all button for its arrow. The caption's leading spaces leave
// room for it.
constexpr float icon_slot = 10.0F;


// The widget identity of a section: its key as hexadecimal text.
std::string key_text(std::uint64_t key) {
    // Room for 16 hexadecimal digits plus the terminator. %016llx zero-pads, so every key gives
    // exactly 16 characters; for example, 255 gives 00000000000000ff.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(key));
    return buffer;
}

// Built fresh for each commit, so it carries the current separator, display units and language.
app::PropertyCommitContext commit_context(EditorApp& app) {
    return app::PropertyCommitContext{app.session.live_document,
                                      app.property_edit_buffers,
                                      app.inspected_material,
                                      app.decimal_separator,
                                      property_display_units(app.applied_suite_settings),
                                      interface_language(app)};
}

void commit(EditorApp& app, const app::PropertyCommit& value) {
    app::PropertyCommitContext context = commit_context(app);
    // The dispatch result is always shown, whether it succeeded or failed.
    show_outcome(app, app::dispatch_property_commit(context, value));
}

void perform(EditorApp& app, const app::PropertyAction& action) {
    app::PropertyCommitContext context = commit_context(app);
    show_outcome(app, app::perform_property_action(context, action));
}

// The width a button with this caption takes.
float button_width(std::string_view caption) {
    return ImGui::CalcTextSize(caption.data(), caption.data() + caption.size()).x +
           ImGui::GetStyle().FramePadding.x * 2.0F;
}

// What the row's named-parameter button takes from its line, spacing included.
float parameter_button_room(const PropertyRow& row) {
    if (!row.parameter_action)
        return 0.0F;
    // For example, a caption 60 wide with padding 4 and spacing 8 takes 60 + 8 + 8 = 76.
    return button_width(row.parameter_action->caption) + ImGui::GetStyle().ItemSpacing.x;
}

// The row's named-parameter button, on the line drawn so far. Bind opens the
// name field under the row, in this section only; Unbind is done at once.
void parameter_button(EditorApp& app, const PropertyRow& row, std::uint64_t section) {
    if (!row.parameter_action)
        return;
    const app::PropertyRowAction& action = *row.parameter_action;
    ImGui::SameLine();
    const bool pressed = ImGui::Button(action.caption.c_str());
    ui::record_item(action.caption);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", action.tooltip.c_str());
    if (!pressed)
        return;
    if (const auto* bind = std::get_if<app::PropertyAction::BindNewParameter>(&action.action.value)) {
        // Bind only opens the name form for this section. The parameter is made when the form is
        // submitted.
        app.parameter_name_form = app::open_parameter_name_form(*bind, section);
        // Focus is requested once, and parameter_name_form clears the flag after moving focus into
        // the field.
        app.focus_parameter_name = true;
    } else {
        perform(app, action.action);
    }
}

bool enter_pressed() {
    // Repeat is off, so holding Enter gives one press rather than a stream of commits.
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

void weak_wrapped(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // A wrap position of 0 wraps at the right edge of the window.
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ui::record_item(text);
}

// The value as wrapping text; a right click copies it.
void read_only_value(EditorApp& app, const PropertyRow& row, std::uint64_t section) {
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(row.value.c_str());
    ImGui::PopTextWrapPos();
    ui::record_item(row.value);
    // Checked right after the text, so the hover test refers to the value and not to the unit.
    if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right))
        ImGui::SetClipboardText(row.value.c_str());
    if (!row.unit.empty()) {
        ImGui::SameLine();
        ui::label(row.unit);
    }
    parameter_button(app, row, section);
}

// One text field on the row's buffer; commits on Enter or focus loss when
// the text differs from the value the buffer last followed.
void text_row(EditorApp& app, const PropertyRow& row, const PropertyEditor::Text& editor, std::uint64_t section) {
    // On first sight of a field, its buffer is created with row.value, so the field opens showing
    // the current value.
    app::PropertyEditBuffer& buffer =
        app::find_or_create_edit_buffer(app.property_edit_buffers, editor.field, row.value);
    std::string text = buffer.text;  // the list may change before the commit
    // Identified by the field it edits, whatever its label reads.
    const std::string id = "##property-text:" + app::property_field_text(editor.field);
    if (editor.multiline) {
        ImGui::InputTextMultiline(id.c_str(), &text,
                                  ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 3.0F +
                                                       ImGui::GetStyle().FramePadding.y * 2.0F));
    } else {
        // 48 points are kept for the unit label, and space for the parameter button as well. The
        // field is never narrower than 80 points.
        const float unit_room = row.unit.empty() ? 0.0F : 48.0F;
        ImGui::SetNextItemWidth(
            std::max(ImGui::GetContentRegionAvail().x - unit_room - parameter_button_room(row), 80.0F));
        ImGui::InputText(id.c_str(), &text);
    }
    ui::record_item(row.label);
    // A commit is requested by Enter while the field is active, or by losing focus. The check sits
    // right after the field so the item queries refer to it.
    const bool requested = (ImGui::IsItemActive() && enter_pressed()) || ImGui::IsItemDeactivated();
    if (!editor.multiline && !row.unit.empty()) {
        ImGui::SameLine();
        ui::label(row.unit);
    }
    if (!editor.multiline)
        parameter_button(app, row, section);
    // Looked up again instead of reusing the earlier reference, because drawing the parameter
    // button may have changed the buffer list.
    app::PropertyEditBuffer* current = app::find_edit_buffer(app.property_edit_buffers, editor.field);
    current->text = text;
    // due_text_commit yields a commit only when one was requested and the text differs from the
    // value the buffer followed.
    if (auto due = app::due_text_commit(*current, requested))
        commit(app, *due);
}

void adjust_row(EditorApp& app, const PropertyRow& row, const PropertyEditor::Adjust& editor) {
    app::PropertyEditBuffer& buffer =
        app::find_or_create_edit_buffer(app.property_edit_buffers, editor.field, row.value);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float unit_room = row.unit.empty() ? 0.0F : 48.0F;
    // Space is kept for the 64-point button and the unit. The field is never narrower than 48
    // points.
    ImGui::SetNextItemWidth(
        std::max(ImGui::GetContentRegionAvail().x - 64.0F - unit_room - style.ItemSpacing.x, 48.0F));
    // The field edits the buffer directly. Nothing reaches the document until the button is
    // pressed.
    ImGui::InputText(("##property-adjust:" + app::property_field_text(editor.field)).c_str(), &buffer.text);
    ui::record_item(row.label);
    if (!row.unit.empty()) {
        ImGui::SameLine();
        ui::label(row.unit);
    }
    ImGui::SameLine();
    if (ImGui::Button(editor.caption.c_str(), ImVec2(64.0F, ImGui::GetFrameHeight()))) {
        // The buffer's current text is committed, even if it matches the row's value.
        commit(app, app::PropertyCommit{editor.field, buffer.text});
    }
    ui::record_item(editor.caption);
}

void toggle_row(EditorApp& app, const PropertyRow& row, const PropertyEditor::Toggle& editor) {
    bool checked = editor.checked;
    // The checkbox edits a copy. The change goes out only as a commit of "true" or "false", and
    // the box shows the row's state when the row is next built.
    if (ImGui::Checkbox(row.value.c_str(), &checked))
        commit(app, app::PropertyCommit{editor.field, checked ? "true" : "false"});
    ui::record_item(row.value);
}

void choice_row(EditorApp& app, const PropertyRow& row, const PropertyEditor::Choice& editor) {
    const std::string id = "##property-choice:" + app::property_field_text(editor.field);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The closed combo shows the row's display value, not the key.
    if (ImGui::BeginCombo(id.c_str(), row.value.c_str())) {
        for (std::size_t i = 0; i < editor.choices.size(); ++i) {
            const app::PropertyChoice& choice = editor.choices[i];
            // Pushed by index, so two choices with the same label stay distinct widgets.
            ImGui::PushID(static_cast<int>(i));
            const bool current = choice.key == editor.current;
            // Picking the current choice again commits nothing.
            if (ImGui::Selectable(choice.label.c_str(), current) && !current)
                commit(app, app::PropertyCommit{editor.field, choice.key});
            ui::record_item(choice.label);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ui::record_item(row.label + " choice");
}

void action_row(EditorApp& app, const PropertyEditor::Action& editor) {
    ImGui::BeginDisabled(!editor.enabled);
    const bool pressed = ImGui::Button(editor.caption.c_str());
    ImGui::EndDisabled();
    ui::record_item(editor.caption, editor.enabled);
    // AllowWhenDisabled is needed because a disabled button does not report hover by default. The
    // reason is shown only while the button is disabled.
    if (!editor.enabled && editor.disabled_reason && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", editor.disabled_reason->c_str());
    if (pressed && editor.enabled)
        perform(app, editor.action);
}

void error_text(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, error_colour);
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ui::record_item(text);
}

// The bind action of the row whose name field is open, if this is that row.
const app::PropertyAction::BindNewParameter* bind_with_open_form(const EditorApp& app, const PropertyRow& row,
                                                                 std::uint64_t section) {
    if (!app.parameter_name_form || !row.parameter_action)
        return nullptr;
    const auto* bind = std::get_if<app::PropertyAction::BindNewParameter>(&row.parameter_action->action.value);
    // Only a row whose bind action and section match the open form gets the bind back. Every other
    // row gets null.
    return bind && app::shows_name_form(*app.parameter_name_form, *bind, section) ? bind : nullptr;
}

// The name of the new parameter under its row: Create (or Enter) binds, a
// refused name stays with its reason.
void parameter_name_form(EditorApp& app, const app::PropertyAction::BindNewParameter& bind) {
    const UiLanguage language = interface_language(app);
    const std::string_view create = app::text(app::TextId::ParameterNameCreate, language);
    const std::string_view cancel = app::text(app::TextId::ParameterNameCancel, language);
    const std::string_view hint = app::text(app::TextId::ParameterNameHint, language);
    ImGui::PushID("parameter-name-form");
    ImGui::Indent();
    {
        const ui::StrongFont font;
        ui::label(app::text(app::TextId::ParameterNameTitle, language));
    }
    weak_wrapped(std::string{app::text(app::TextId::ParameterNameRule, language)});
    if (app.focus_parameter_name) {
        ImGui::SetKeyboardFocusHere();
        app.focus_parameter_name = false;
    }
    // The name is copied into a local, edited, and written straight back into the form.
    std::string name = app.parameter_name_form->name;
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, 80.0F));
    const bool entered =
        ImGui::InputTextWithHint("##name", std::string{hint}.c_str(), &name, ImGuiInputTextFlags_EnterReturnsTrue);
    ui::record_item(hint);
    app.parameter_name_form->name = name;
    const bool created = ImGui::Button(std::string{create}.c_str()) || entered;
    ui::record_item(create);
    ImGui::SameLine();
    const bool canceled = ImGui::Button(std::string{cancel}.c_str());
    ui::record_item(cancel);
    if (app.parameter_name_form->error)
        error_text(*app.parameter_name_form->error);
    ImGui::Unindent();
    ImGui::PopID();
    // Cancel takes precedence when both happen in one frame, and it closes the form without
    // submitting.
    if (canceled) {
        app.parameter_name_form.reset();
    } else if (created) {
        app::PropertyCommitContext context = commit_context(app);
        // A success drops the form with the other edits.
        show_outcome(app, app::submit_parameter_name(context, *app.parameter_name_form, bind));
    }
}

// Up (close) or down (open), painted into the icon slot.
bool fold_all_button(bool enabled, std::string_view caption, bool down) {
    ImGui::BeginDisabled(!enabled);
    // The four spaces leave room for the arrow that is painted over the button afterwards.
    const std::string label = "    " + std::string{caption};
    const bool pressed = ImGui::Button(label.c_str());
    ImGui::EndDisabled();
    ui::record_item(caption, enabled);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImGuiStyle& style = ImGui::GetStyle();
    // The arrow is at most icon_slot in size and shrinks with small fonts.
    const float size = std::min(icon_slot, ImGui::GetFontSize());
    const float cx = min.x + style.FramePadding.x + size * 0.5F;
    const float cy = (min.y + ImGui::GetItemRectMax().y) * 0.5F;
    const float r = 0.38F * size;
    // The sign of q sets the direction. Screen y grows downwards, so a positive q points the arrow
    // down.
    const float q = down ? r : -r;
    ImU32 stroke = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // A shaft runs through the centre, then two strokes meet at its tip (cx, cy + q). At size 10,
    // r is 3.8.
    draw->AddLine(ImVec2(cx, cy - q), ImVec2(cx, cy + q), stroke, 1.5F);
    draw->AddLine(ImVec2(cx, cy + q), ImVec2(cx - 0.65F * r, cy + 0.2F * q), stroke, 1.5F);
    draw->AddLine(ImVec2(cx, cy + q), ImVec2(cx + 0.65F * r, cy + 0.2F * q), stroke, 1.5F);
    return pressed && enabled;
}

// True when "Expand all" opened sections in this frame.
bool fold_all_buttons(const std::vector<std::uint64_t>& keys, app::OpenPropertySections& open,
                      std::string_view collapse, std::string_view expand) {
    // Collapse-all is enabled only if some section is open, and Expand-all only if some section is
    // closed.
    const app::FoldAllState state = app::fold_all_state(keys, open);
    if (fold_all_button(state.any_open, collapse, false))
        app::collapse_all_sections(keys, open);
    const float expand_width = ImGui::CalcTextSize(expand.data(), expand.data() + expand.size()).x +
                               ImGui::GetStyle().FramePadding.x * 2.0F + icon_slot * 2.0F;
    // Expand-all goes on the same line only when it fits beside the Collapse-all button. Otherwise
    // it starts a new line.
    if (ImGui::GetContentRegionAvail().x - ImGui::GetItemRectSize().x > expand_width)
        ImGui::SameLine();
    if (fold_all_button(state.any_closed, expand, true)) {
        app::expand_all_sections(keys, open);
        return true;
    }
    return false;
}

// The height a row below the visible area stands in for: one line for the
// label, one widget, and a line each for a note and an error. It only sizes
// the scroll range; the row is drawn in full once it scrolls into view.
float estimated_row_height(const EditorApp& app, const PropertyRow& row, bool has_error, std::uint64_t section) {
    const float line = ImGui::GetTextLineHeightWithSpacing();
    float height = line;
    // For example, a single-line text row with no note and no error counts one text line plus one
    // frame height with spacing.
    if (row.editor.get<PropertyEditor::ReadOnly>())
        height += line;
    else if (const auto* text = row.editor.get<PropertyEditor::Text>(); text && text->multiline)
        height += ImGui::GetTextLineHeight() * 3.0F + ImGui::GetStyle().FramePadding.y * 2.0F +
                  ImGui::GetStyle().ItemSpacing.y;
    else
        height += ImGui::GetFrameHeightWithSpacing();
    if (row.note)
        height += line;
    if (has_error)
        height += line;
    // An open name form adds two text lines and two frame heights.
    if (bind_with_open_form(app, row, section))
        height += line * 2.0F + ImGui::GetFrameHeightWithSpacing() * 2.0F;
    return height;
}

// One overload per row editor: a new editor kind without its drawing does
// not compile.
struct RowEditorDrawer {
    // Held by reference and used only during the visit, so it must not outlive the frame's row.
    EditorApp& app;
    const PropertyRow& row;
    std::uint64_t section;

    void operator()(const PropertyEditor::ReadOnly&) const { read_only_value(app, row, section); }
    void operator()(const PropertyEditor::Text& editor) const { text_row(app, row, editor, section); }
    void operator()(const PropertyEditor::Adjust& editor) const { adjust_row(app, row, editor); }
    void operator()(const PropertyEditor::Toggle& editor) const { toggle_row(app, row, editor); }
    void operator()(const PropertyEditor::Choice& editor) const { choice_row(app, row, editor); }
    void operator()(const PropertyEditor::Action& editor) const { action_row(app, editor); }
};

// The field whose typed text can fail under the row, if the editor has one.
struct TypedField {
    const app::PropertyField* operator()(const PropertyEditor::ReadOnly&) const { return nullptr; }
    const app::PropertyField* operator()(const PropertyEditor::Text& editor) const { return &editor.field; }
    const app::PropertyField* operator()(const PropertyEditor::Adjust& editor) const { return &editor.field; }
    const app::PropertyField* operator()(const PropertyEditor::Toggle&) const { return nullptr; }
    const app::PropertyField* operator()(const PropertyEditor::Choice&) const { return nullptr; }
    const app::PropertyField* operator()(const PropertyEditor::Action&) const { return nullptr; }
};

}  // namespace

// Environment and Simulation are checked first, then an object id. Anything else, including a
// plain project selection, maps to the project.
app::PropertySelection property_selection_of(const EditorSelection& selection) {
    if (std::holds_alternative<EditorSelection::Environment>(selection.value))
        return app::PropertySelection::environment();
    if (std::holds_alternative<EditorSelection::Simulation>(selection.value))
        return app::PropertySelection::simulation();
    if (const auto id = selection.object_id())
        return app::PropertySelection::object(*id);
    return app::PropertySelection::project();
}

PropertiesFrame prepare_properties_frame(const EditorApp& app, bool matching_networks_supported) {
    PropertiesFrame frame;
    frame.selection = property_selection_of(app.selection);
    frame.matching_networks_supported = matching_networks_supported;
    // Basic mode drops sections by key, so every kept section has the same
    // occurrence number before and after: the key asked here is its key.
    const app::SectionRowsWanted open_sections = [&](const app::PropertySectionKey& section, std::size_t occurrence) {
        // A section asks for rows only when its key is in the open set, so closed sections are
        // built without rows.
        return app.section_open_state.contains(app::property_section_key(frame.selection, section, occurrence));
    };
    frame.view = app::build_property_sections_in_display_units(
        live_document(app), frame.selection, app.decimal_separator, app.inspected_material,
        matching_networks_supported, property_display_units(app.applied_suite_settings), open_sections);
    // Engineering sections are removed after the build, and only in modes that do not offer them.
    if (!app::mode_offers(app.ui_mode, ModeOffer::EngineeringSections))
        app::remove_engineering_sections(frame.view);
    // Occurrences are counted after the removal, so they match the sections that are kept.
    frame.occurrences = app::section_occurrences(frame.view.sections);
    return frame;
}

void show_properties_panel(EditorApp& app, const std::vector<PropertyRow>& rows, std::uint64_t section) {
    // Rows below the visible part of the panel are only measured out, unless
    // a widget is active: it must keep being drawn to see its focus loss.
    const bool may_skip = !ImGui::IsAnyItemActive();
    // The bottom of the clip rectangle in screen coordinates. A row that starts below it is
    // replaced by a Dummy of its estimated height.
    const float visible_bottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PropertyRow& row = rows[i];
        const app::PropertyField* field = std::visit(TypedField{}, row.editor.value);
        if (may_skip && ImGui::GetCursorScreenPos().y > visible_bottom) {
            const app::PropertyEditBuffer* buffer =
                field ? app::find_edit_buffer(app.property_edit_buffers, *field) : nullptr;
            ImGui::Dummy(ImVec2(0.0F, estimated_row_height(app, row, buffer && buffer->error, section)));
            continue;
        }
        // Pushed by row index, so rows with equal labels keep distinct widget identities.
        ImGui::PushID(static_cast<int>(i));
        ui::label(row.label);
        // The visit picks the drawer overload for the row's editor kind.
        std::visit(RowEditorDrawer{app, row, section}, row.editor.value);
        if (field)
            if (const app::PropertyEditBuffer* buffer = app::find_edit_buffer(app.property_edit_buffers, *field);
                buffer && buffer->error)
                error_text(*buffer->error);
        if (row.note)
            weak_wrapped(*row.note);
        if (const auto* bind = bind_with_open_form(app, row, section))
            parameter_name_form(app, *bind);
        ImGui::PopID();
    }
}

void show_properties_panel_body(EditorApp& app, const PropertiesFrame& frame) {
    const UiLanguage language = interface_language(app);
    ui::heading(app::text(app::TextId::PropertiesHeading, language));
    ImGui::BeginChild("antenna_properties_scroll");
    ui::heading(frame.view.heading);

    std::vector<std::uint64_t> keys;
    keys.reserve(frame.view.sections.size());
    for (std::size_t i = 0; i < frame.view.sections.size(); ++i)
        keys.push_back(app::property_section_key(frame.selection, frame.view.sections[i].key, frame.occurrences[i]));
    const bool expanded = fold_all_buttons(keys, app.section_open_state,
                                           app::text(app::TextId::PropertiesCollapseAll, language),
                                           app::text(app::TextId::PropertiesExpandAll, language));
    // The frame was built with the rows of the sections open then; the blocks
    // "Expand all" just opened show their rows in this frame too.
    std::optional<PropertiesFrame> rebuilt;
    if (expanded)
        rebuilt = prepare_properties_frame(app, frame.matching_networks_supported);
    // keys[i] is indexed along the sections of whichever view is drawn, so a rebuilt view must
    // list the same sections in the same order.
    const app::PropertyView& view = rebuilt ? rebuilt->view : frame.view;

    for (std::size_t i = 0; i < view.sections.size(); ++i) {
        const app::PropertySection& section = view.sections[i];
        ImGui::Separator();
        ImGui::PushID(key_text(keys[i]).c_str());
        // The open state is forced from section_open_state every frame, so that set decides and
        // ImGui's own memory does not. A click takes effect through toggle_section below.
        ImGui::SetNextItemOpen(app.section_open_state.contains(keys[i]), ImGuiCond_Always);
        bool open = false;
        {
            const ui::StrongFont font;
            // The ### suffix under the key's ID keeps the header's identity when its title text
            // changes.
            open = ImGui::CollapsingHeader((section.title + "###section").c_str());
        }
        ui::record_item(section.title);
        // IsItemToggledOpen reports a click that opens or closes the header, and toggle_section
        // flips the key in the set to match.
        if (ImGui::IsItemToggledOpen())
            app::toggle_section(keys[i], app.section_open_state);
        if (open)
            show_properties_panel(app, section.rows, keys[i]);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

}  // namespace orvex::editor
