#pragma once

// What the Properties panel decides without drawing: which sections Basic mode
// hides, the keys that remember open sections, and the text buffers that keep
// a typed value between frames and decide when it is committed.

#include "orvex/app/properties/property_model.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvex::app {

// The text being typed in one field, found again by field equality.
struct PropertyEditBuffer {
    std::string text;        // what the field shows and the user edits
    std::string last_value;  // the row value when the buffer last followed the document
    std::optional<std::string> error;  // failure of the last rejected commit
    PropertyField field;
    friend bool operator==(const PropertyEditBuffer&, const PropertyEditBuffer&) = default;
};

// The name field the panel opens under a bindable row when its Bind button is
// pressed. It belongs to the row of its target and property; the row's own
// action, rebuilt every frame, carries the value.
struct ParameterNameForm {
    domain::PropertyTarget target;
    std::string property_id;
    std::string name;                  // starts as the name the row proposes
    std::optional<std::string> error;  // failure of the last Create
    // The key of the section whose row opened it (property_section_key): a
    // value shown in several sections, the active frequency, gets one field.
    std::optional<std::uint64_t> section;
    friend bool operator==(const ParameterNameForm&, const ParameterNameForm&) = default;
};

[[nodiscard]] ParameterNameForm open_parameter_name_form(const PropertyAction::BindNewParameter& bind,
                                                         std::optional<std::uint64_t> section = std::nullopt);
[[nodiscard]] bool is_name_form_of(const ParameterNameForm& form, const PropertyAction::BindNewParameter& bind);
// Whether the form goes under this row of the section with this key: the
// row's property, in the section it was opened from when it knows one.
[[nodiscard]] bool shows_name_form(const ParameterNameForm& form, const PropertyAction::BindNewParameter& bind,
                                   std::uint64_t section);

using OpenPropertySections = std::unordered_set<std::uint64_t>;

// False for the titles of the engineering-only sections that Basic mode
// hides, by their text identifier (a section's key), never by their words.
[[nodiscard]] bool is_regular_section_title(TextId title) noexcept;

// Drops the sections whose titles are not regular; the rest keep their order.
void remove_engineering_sections(PropertyView& view);

// For each section, how many earlier sections have the same key.
[[nodiscard]] std::vector<std::size_t> section_occurrences(std::span<const PropertySection> sections);

// Equal (selection, section key, occurrence) give equal keys within a run.
[[nodiscard]] std::uint64_t property_section_key(const PropertySelection& selection,
                                                 const PropertySectionKey& section, std::size_t occurrence) noexcept;

struct FoldAllState {
    bool any_open = false;
    bool any_closed = false;
};
[[nodiscard]] FoldAllState fold_all_state(std::span<const std::uint64_t> keys, const OpenPropertySections& open);
// Closes or opens exactly the given keys; keys of other selections stay.
void collapse_all_sections(std::span<const std::uint64_t> keys, OpenPropertySections& open);
void expand_all_sections(std::span<const std::uint64_t> keys, OpenPropertySections& open);
// A header click: open becomes closed and the other way round.
void toggle_section(std::uint64_t key, OpenPropertySections& open);

// The first buffer of the field, or null.
[[nodiscard]] PropertyEditBuffer* find_edit_buffer(std::vector<PropertyEditBuffer>& buffers,
                                                   const PropertyField& field) noexcept;

// Lets an untouched buffer follow the document; a buffer the user changed
// keeps its text and error.
void sync_edit_buffer(PropertyEditBuffer& buffer, std::string_view value);

// The field's buffer, appended with the row value when missing, then synced.
// The reference is valid until the list changes.
PropertyEditBuffer& find_or_create_edit_buffer(std::vector<PropertyEditBuffer>& buffers, const PropertyField& field,
                                               std::string_view value);

// The commit of a text field once Enter was pressed in it or it lost focus:
// only when the typed text differs from the value the buffer last followed.
[[nodiscard]] std::optional<PropertyCommit> due_text_commit(const PropertyEditBuffer& buffer, bool commit_requested);

}  // namespace orvex::app
