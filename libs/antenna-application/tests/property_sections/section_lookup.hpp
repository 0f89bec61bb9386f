/*
 * Test helpers that find sections of a built Properties view by title and rows by label, and
 * return references so tests can read values and editors directly. On a miss, a lookup records a
 * non-fatal gtest failure and returns a function-local static default object, so the reference
 * stays valid and the test runs on to report further mismatches. Other helpers collect titles or
 * labels in order for whole-list comparisons. The last three build the PropertyField and
 * PropertyTarget values that text rows are expected to carry.
 */
#pragma once

// Finding sections and rows of a built Properties view by title and label.

#include "orvex/app/properties/property_model.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app::testing {

// Returns the first section whose title matches, so a later duplicate title is never reached; use
// positions or occurrence numbers when titles repeat.
inline const PropertySection& section_of(const std::vector<PropertySection>& sections, std::string_view title) {
    for (const PropertySection& s : sections)
        if (s.title == title)
            return s;
    ADD_FAILURE() << "no section " << title;
    static const PropertySection none;
    return none;
}

// Same rule for rows: the first matching label wins, and the failure message names both the
// section title and the missing label.
inline const PropertyRow& row_in(const PropertySection& section, std::string_view label) {
    for (const PropertyRow& r : section.rows)
        if (r.label == label)
            return r;
    ADD_FAILURE() << "no row " << section.title << " / " << label;
    static const PropertyRow none;
    return none;
}

// If the section itself is missing, the row lookup runs on the static default section and may
// report a second failure.
inline const PropertyRow& row_of(const std::vector<PropertySection>& sections, std::string_view title,
                                 std::string_view label) {
    return row_in(section_of(sections, title), label);
}

// Unlike row_in, a miss records no failure, so this is the helper to use when asserting that a row
// is absent.
inline bool has_row(const PropertySection& section, std::string_view label) {
    for (const PropertyRow& r : section.rows)
        if (r.label == label)
            return true;
    return false;
}

// Keeps view order, so EXPECT_EQ against a literal list checks both membership and ordering.
inline std::vector<std::string> titles_of(const std::vector<PropertySection>& sections) {
    std::vector<std::string> out;
    for (const PropertySection& s : sections)
        out.push_back(s.title);
    return out;
}

inline std::vector<std::string> labels_of(const PropertySection& section) {
    std::vector<std::string> out;
    for (const PropertyRow& r : section.rows)
        out.push_back(r.label);
    return out;
}

// The field of an editable text row, or none for another editor.
inline std::optional<PropertyField> text_field(const PropertyRow& row) {
    // get yields a pointer that is null unless the editor holds the Text alternative; only in that
    // case is the field copied out.
    if (const auto* text = row.editor.get<PropertyEditor::Text>())
        return text->field;
    return std::nullopt;
}

// The dimension defaults to Length, so callers pass it only for other quantities, such as
// Capacitance.
inline PropertyField semantic_field(const domain::PropertyTarget& target, std::string_view property_id,
                                    domain::ParameterDimension dimension = domain::ParameterDimension::Length) {
    return PropertyField{PropertyField::SemanticProperty{target, std::string{property_id}, dimension}};
}

// With no sub_object the target is the object itself; passing one targets a named part of it, such
// as a matching rod.
inline domain::PropertyTarget object_target(const domain::ObjectId& object,
                                           std::optional<domain::ObjectId> sub_object = std::nullopt) {
    return domain::PropertyTarget{domain::PropertyTarget::SemanticObject{object, sub_object}};
}

}  // namespace orvex::app::testing
