#include "orvex/app/properties/property_panel_state.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace orvex::app {

namespace {

// The sections only Engineer mode shows, by the text identifier of their title.
constexpr std::array<TextId, 8> ENGINEERING_TITLES = {
    TextId::PropertySectionDerived,           TextId::PropertySectionDerivedVertices,
    TextId::PropertySectionOwnership,         TextId::PropertySectionDesignView,
    TextId::PropertySectionMatchingSystem,    TextId::PropertySectionSemanticComponent,
    TextId::PropertySectionConductorMaterials, TextId::PropertySectionAdvancedSegmentation,
};

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

void mix(std::uint64_t& hash, std::uint8_t byte) noexcept {
    hash ^= byte;
    hash *= FNV_PRIME;
}

void mix_u64(std::uint64_t& hash, std::uint64_t value) noexcept {
    for (int i = 0; i < 8; ++i)
        mix(hash, static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

bool is_regular_section_title(TextId title) noexcept {
    return std::find(ENGINEERING_TITLES.begin(), ENGINEERING_TITLES.end(), title) == ENGINEERING_TITLES.end();
}

void remove_engineering_sections(PropertyView& view) {
    std::erase_if(view.sections, [](const PropertySection& s) { return !is_regular_section_title(s.key.title); });
}

std::vector<std::size_t> section_occurrences(std::span<const PropertySection> sections) {
    std::unordered_map<PropertySectionKey, std::size_t, PropertySectionKeyHash> seen;
    std::vector<std::size_t> out;
    out.reserve(sections.size());
    for (const PropertySection& section : sections)
        out.push_back(seen[section.key]++);
    return out;
}

std::uint64_t property_section_key(const PropertySelection& selection, const PropertySectionKey& section,
                                   std::size_t occurrence) noexcept {
    std::uint64_t hash = FNV_OFFSET;
    mix(hash, static_cast<std::uint8_t>(selection.kind));
    if (selection.object_id)
        for (const std::uint8_t byte : selection.object_id->bytes())
            mix(hash, byte);
    mix_u64(hash, static_cast<std::uint64_t>(section.title));
    // A marker keeps a section without an object apart from one with.
    mix(hash, section.object ? 1 : 0);
    if (section.object)
        for (const std::uint8_t byte : section.object->bytes())
            mix(hash, byte);
    mix_u64(hash, occurrence);
    return hash;
}

FoldAllState fold_all_state(std::span<const std::uint64_t> keys, const OpenPropertySections& open) {
    FoldAllState state;
    for (const std::uint64_t key : keys) {
        if (open.contains(key))
            state.any_open = true;
        else
            state.any_closed = true;
    }
    return state;
}

void collapse_all_sections(std::span<const std::uint64_t> keys, OpenPropertySections& open) {
    for (const std::uint64_t key : keys)
        open.erase(key);
}

void expand_all_sections(std::span<const std::uint64_t> keys, OpenPropertySections& open) {
    open.insert(keys.begin(), keys.end());
}

void toggle_section(std::uint64_t key, OpenPropertySections& open) {
    if (!open.erase(key))
        open.insert(key);
}

PropertyEditBuffer* find_edit_buffer(std::vector<PropertyEditBuffer>& buffers, const PropertyField& field) noexcept {
    for (PropertyEditBuffer& buffer : buffers)
        if (buffer.field == field)
            return &buffer;
    return nullptr;
}

void sync_edit_buffer(PropertyEditBuffer& buffer, std::string_view value) {
    if (value == buffer.last_value)
        return;
    const bool untouched = buffer.text == buffer.last_value;
    buffer.last_value = value;
    if (untouched) {
        buffer.text = value;
        buffer.error.reset();
    }
}

PropertyEditBuffer& find_or_create_edit_buffer(std::vector<PropertyEditBuffer>& buffers, const PropertyField& field,
                                               std::string_view value) {
    PropertyEditBuffer* buffer = find_edit_buffer(buffers, field);
    if (!buffer) {
        buffers.push_back(PropertyEditBuffer{std::string{value}, std::string{value}, std::nullopt, field});
        buffer = &buffers.back();
    }
    sync_edit_buffer(*buffer, value);
    return *buffer;
}

std::optional<PropertyCommit> due_text_commit(const PropertyEditBuffer& buffer, bool commit_requested) {
    if (!commit_requested || buffer.text == buffer.last_value)
        return std::nullopt;
    return PropertyCommit{buffer.field, buffer.text};
}

ParameterNameForm open_parameter_name_form(const PropertyAction::BindNewParameter& bind,
                                           std::optional<std::uint64_t> section) {
    return ParameterNameForm{bind.target, bind.property_id, bind.name, std::nullopt, section};
}

bool is_name_form_of(const ParameterNameForm& form, const PropertyAction::BindNewParameter& bind) {
    return form.target == bind.target && form.property_id == bind.property_id;
}

bool shows_name_form(const ParameterNameForm& form, const PropertyAction::BindNewParameter& bind,
                     std::uint64_t section) {
    return is_name_form_of(form, bind) && (!form.section || *form.section == section);
}

}  // namespace orvex::app
