#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvex::app {

// The short name of one document object: C1, E1.2, M1, F1, L1, J1, P1, G1.
struct ObjectDisplayName {
    domain::ObjectId id;
    std::string name;
    friend bool operator==(const ObjectDisplayName&, const ObjectDisplayName&) = default;
};

// Components (each directly followed by its Loop Array or Yagi elements),
// then materials, Feed Points, Lumped Loads, Junctions, parameters and groups.
[[nodiscard]] std::vector<ObjectDisplayName> collect_object_display_names(const domain::AntennaDocument& document);

// The display names of one document, built once per frame and handed to every
// section builder. Lookups answer the first entry with the ID, as a scan of
// the list in order would, but in constant time: a 1,024-element Yagi asks
// for every element.
class ObjectDisplayNames {
public:
    explicit ObjectDisplayNames(std::vector<ObjectDisplayName> entries);
    explicit ObjectDisplayNames(const domain::AntennaDocument& document)
        : ObjectDisplayNames(collect_object_display_names(document)) {}

    [[nodiscard]] const std::vector<ObjectDisplayName>& entries() const noexcept { return entries_; }
    // Null when the index has no entry for the ID.
    [[nodiscard]] const std::string* find(const domain::ObjectId& id) const noexcept;
    // The display name, or "—" (an em dash) when there is none.
    [[nodiscard]] std::string_view reference(const domain::ObjectId& id) const noexcept;

private:
    std::vector<ObjectDisplayName> entries_;
    std::unordered_map<domain::ObjectId, std::size_t> first_index_;
};

// "name · C1"; the name alone when the identity has no designator.
[[nodiscard]] std::string designated_label(std::string_view name, const domain::ObjectId& id,
                                           const ObjectDisplayNames& designators);

}  // namespace orvex::app
