/*
 * Gives each object in an antenna document a numbered display name built from English text
 * patterns, and indexes those names by object id. collect_object_display_names numbers components
 * from 1 in document order and names the elements of loop arrays and Yagi components under their
 * component's number. It then numbers materials, feed points, lumped loads, junctions, parameters
 * and groups, each list counting from 1. ObjectDisplayNames maps each id to its first entry, and
 * reference and designated_label read from it.
 */
#include "orvex/app/text/display_names.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/text.hpp"

namespace orvex::app {

using domain::decimal_text;

namespace {

// A display name is the same in every interface language: it names the
// object in exports and messages too.
std::string_view pattern(TextId id) noexcept { return text(id, UiLanguage::English); }

// The counter is local to each call, so every list numbers from 1. The objects must expose id as a
// field.
template <class List>
void append_numbered(std::vector<ObjectDisplayName>& out, const List& list, TextId name_pattern) {
    std::uint64_t i = 0;
    for (const auto& object : list)
        out.push_back(ObjectDisplayName{object.id, fill_text(pattern(name_pattern), {decimal_text(++i)})});
}

// A loop array element exposes id as a field and a Yagi element through id(); these overloads let
// append_elements serve both.
const domain::ObjectId& element_id(const domain::LoopArrayElement& element) { return element.id; }
const domain::ObjectId& element_id(const domain::YagiElement& element) { return element.id(); }

template <class Element>
void append_elements(std::vector<ObjectDisplayName>& out, const std::vector<Element>& elements,
                     const std::string& component_number) {
    // Example: the third element of component 2 gets the element pattern filled with "2" and "3".
    std::uint64_t m = 0;
    for (const Element& element : elements)
        out.push_back(ObjectDisplayName{element_id(element),
                                        fill_text(pattern(TextId::ElementDisplayName),
                                                  {component_number, decimal_text(++m)})});
}

}  // namespace

std::vector<ObjectDisplayName> collect_object_display_names(const domain::AntennaDocument& document) {
    std::vector<ObjectDisplayName> out;
    // Element entries are not counted here, so the vector may still grow.
    out.reserve(document.components.size() + document.materials.size() + document.feed_points.size() +
                document.lumped_loads.size() + document.junctions.size() + document.parameters.size() +
                document.component_groups.size());
    std::uint64_t n = 0;
    for (const domain::ComponentPtr& component : document.components) {
        ++n;
        const std::string number = decimal_text(n);
        out.push_back(ObjectDisplayName{component->id(), fill_text(pattern(TextId::ComponentDisplayName), {number})});
        // Only loop arrays and Yagi components add element entries.
        const domain::ComponentView view = component->as_any();
        if (const auto* array = view.get<domain::LoopArrayComponent>())
            append_elements(out, array->elements(), number);
        else if (const auto* yagi = view.get<domain::YagiComponent>())
            append_elements(out, yagi->elements(), number);
    }
    append_numbered(out, document.materials, TextId::MaterialDisplayName);
    append_numbered(out, document.feed_points, TextId::FeedPointDisplayName);
    append_numbered(out, document.lumped_loads, TextId::LumpedLoadDisplayName);
    append_numbered(out, document.junctions, TextId::JunctionDisplayName);
    // Parameters expose id() as a method, so they are numbered here rather than through
    // append_numbered.
    std::uint64_t p = 0;
    for (const domain::Parameter& parameter : document.parameters)
        out.push_back(
            ObjectDisplayName{parameter.id(), fill_text(pattern(TextId::ParameterDisplayName), {decimal_text(++p)})});
    append_numbered(out, document.component_groups, TextId::GroupDisplayName);
    return out;
}

ObjectDisplayNames::ObjectDisplayNames(std::vector<ObjectDisplayName> entries) : entries_(std::move(entries)) {
    first_index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        first_index_.emplace(entries_[i].id, i);  // keeps the first of equal IDs
}

const std::string* ObjectDisplayNames::find(const domain::ObjectId& id) const noexcept {
    const auto it = first_index_.find(id);
    // The pointer refers into entries_ and stays valid while this object lives unchanged.
    return it == first_index_.end() ? nullptr : &entries_[it->second].name;
}

std::string_view ObjectDisplayNames::reference(const domain::ObjectId& id) const noexcept {
    const std::string* name = find(id);
    // An unknown id reads as the NoDisplayName pattern text.
    return name ? std::string_view{*name} : pattern(TextId::NoDisplayName);
}

std::string designated_label(std::string_view name, const domain::ObjectId& id,
                             const ObjectDisplayNames& designators) {
    std::string label(name);
    if (const std::string* designator = designators.find(id)) {
        // When the id has no name, the label is the given name unchanged.
        label += " \xC2\xB7 ";  // middle dot
        label += *designator;
    }
    return label;
}

}  // namespace orvex::app
