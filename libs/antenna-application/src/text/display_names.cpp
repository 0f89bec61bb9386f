#include "orvex/app/text/display_names.hpp"

#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/text.hpp"

namespace orvex::app {

using domain::decimal_text;

namespace {

template <class List>
void append_numbered(std::vector<ObjectDisplayName>& out, const List& list, std::string_view prefix) {
    std::uint64_t i = 0;
    for (const auto& object : list) {
        ++i;
        std::string name{prefix};
        name += decimal_text(i);
        out.push_back(ObjectDisplayName{object.id, std::move(name)});
    }
}

const domain::ObjectId& element_id(const domain::LoopArrayElement& element) { return element.id; }
const domain::ObjectId& element_id(const domain::YagiElement& element) { return element.id(); }

template <class Element>
void append_elements(std::vector<ObjectDisplayName>& out, const std::vector<Element>& elements,
                     const std::string& component_number) {
    std::uint64_t m = 0;
    for (const Element& element : elements) {
        ++m;
        std::string name = "E";
        name += component_number;
        name += '.';
        name += decimal_text(m);
        out.push_back(ObjectDisplayName{element_id(element), std::move(name)});
    }
}

}  // namespace

std::vector<ObjectDisplayName> collect_object_display_names(const domain::AntennaDocument& document) {
    std::vector<ObjectDisplayName> out;
    out.reserve(document.components.size() + document.materials.size() + document.feed_points.size() +
                document.lumped_loads.size() + document.junctions.size() + document.parameters.size() +
                document.component_groups.size());
    std::uint64_t n = 0;
    for (const domain::ComponentPtr& component : document.components) {
        ++n;
        const std::string number = decimal_text(n);
        out.push_back(ObjectDisplayName{component->id(), "C" + number});
        const domain::ComponentView view = component->as_any();
        if (const auto* array = view.get<domain::LoopArrayComponent>())
            append_elements(out, array->elements(), number);
        else if (const auto* yagi = view.get<domain::YagiComponent>())
            append_elements(out, yagi->elements(), number);
    }
    append_numbered(out, document.materials, "M");
    append_numbered(out, document.feed_points, "F");
    append_numbered(out, document.lumped_loads, "L");
    append_numbered(out, document.junctions, "J");
    std::uint64_t p = 0;
    for (const domain::Parameter& parameter : document.parameters)
        out.push_back(ObjectDisplayName{parameter.id(), "P" + decimal_text(++p)});
    append_numbered(out, document.component_groups, "G");
    return out;
}

ObjectDisplayNames::ObjectDisplayNames(std::vector<ObjectDisplayName> entries) : entries_(std::move(entries)) {
    first_index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        first_index_.emplace(entries_[i].id, i);  // keeps the first of equal IDs
}

const std::string* ObjectDisplayNames::find(const domain::ObjectId& id) const noexcept {
    const auto it = first_index_.find(id);
    return it == first_index_.end() ? nullptr : &entries_[it->second].name;
}

std::string_view ObjectDisplayNames::reference(const domain::ObjectId& id) const noexcept {
    const std::string* name = find(id);
    return name ? std::string_view{*name} : NO_DISPLAY_NAME;
}

}  // namespace orvex::app
