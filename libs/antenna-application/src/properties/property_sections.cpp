#include "orvex/app/properties/property_sections.hpp"

#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/values/text.hpp"

#include <cstdio>
#include <cstdlib>

namespace orvex::app {

using domain::AntennaDocument;
using domain::GroundMode;
using domain::Material;
using domain::MaterialKind;

namespace {

constexpr std::string_view MIDDLE_DOT_SEPARATOR = " \u00b7 ";

std::string_view material_kind_text(MaterialKind kind) noexcept {
    switch (kind) {
        case MaterialKind::Copper: return "Built-in Copper";
        case MaterialKind::Aluminum: return "Built-in Aluminum";
        case MaterialKind::PerfectConductor: return "Built-in Perfect Conductor";
        case MaterialKind::Custom: return "Custom";
    }
    return "Custom";
}

struct GroundChoice {
    GroundMode mode;
    std::string_view key;
    std::string_view label;
};

constexpr GroundChoice GROUND_CHOICES[] = {
    {GroundMode::FreeSpace, "free-space", "Free Space"},
    {GroundMode::PerfectGround, "perfect-ground", "Perfect Ground"},
    {GroundMode::RealGround, "real-ground", "Real Ground"},
};

const GroundChoice& ground_choice(GroundMode mode) noexcept {
    for (const GroundChoice& choice : GROUND_CHOICES)
        if (choice.mode == mode)
            return choice;
    return GROUND_CHOICES[0];
}

// The inspected material when the catalog still holds it, else Copper.
const Material& shown_material(const AntennaDocument& document,
                               const std::optional<domain::ObjectId>& inspected_material) {
    if (inspected_material)
        for (const Material& material : document.materials)
            if (material.id == *inspected_material)
                return material;
    const domain::ObjectId copper = domain::new_builtin_copper().id;
    for (const Material& material : document.materials)
        if (material.id == copper)
            return material;
    // Every valid document holds Copper.
    std::fputs("document material catalog without Copper\n", stderr);
    std::abort();
}

PropertySection metadata_section(const AntennaDocument& document) {
    PropertySection section{"Metadata", {}};
    section.rows.push_back(
        make_text_edit_property_row("Name", document.name, PropertyField{PropertyField::DocumentName{}}, false));
    section.rows.push_back(make_text_edit_property_row("Description", document.description,
                                                       PropertyField{PropertyField::DocumentDescription{}}, true));
    return section;
}

PropertySection conductor_materials_section(const AntennaDocument& document, char separator,
                                            const std::optional<domain::ObjectId>& inspected_material,
                                            const ObjectDisplayNames& names) {
    const Material& material = shown_material(document, inspected_material);
    std::size_t users = 0;
    for (const domain::ComponentPtr& component : document.components)
        if (component->material_id() == material.id)
            ++users;
    const bool custom = material.kind == MaterialKind::Custom;

    PropertySection section{"Conductor Materials", {}};
    std::vector<PropertyChoice> choices;
    choices.reserve(document.materials.size());
    for (const Material& entry : document.materials) {
        std::string label = entry.name;
        if (const std::string* reference = names.find(entry.id)) {
            label += MIDDLE_DOT_SEPARATOR;
            label += *reference;
        }
        choices.push_back(PropertyChoice{entry.id.to_string(), std::move(label)});
    }
    PropertyRow choice = make_choice_property_row("Material", material.id.to_string(), std::move(choices),
                                                  PropertyField{PropertyField::MaterialSelection{}});
    choice.value = material.name;
    choice.note = "Select a document material to inspect or edit.";
    section.rows.push_back(std::move(choice));

    section.rows.push_back(make_text_property_row("Kind", material_kind_text(material.kind), ""));
    section.rows.push_back(make_text_property_row("Reference", names.reference(material.id), ""));
    section.rows.push_back(custom ? make_text_edit_property_row(
                                        "Name", material.name,
                                        PropertyField{PropertyField::MaterialName{material.id}}, false)
                                  : make_text_property_row("Name", material.name, ""));
    if (!material.conductivity) {
        section.rows.push_back(make_text_property_row("Conductivity", "Ideal; no finite conductivity", ""));
    } else if (custom) {
        section.rows.push_back(make_number_property_row(
            "Conductivity", material.conductivity->siemens_per_meter(), "S/m",
            PropertyField{PropertyField::MaterialConductivity{material.id}}, separator));
    } else {
        section.rows.push_back(make_number_readout_row("Conductivity", material.conductivity->siemens_per_meter(),
                                                       "S/m", separator));
    }
    section.rows.push_back(make_text_property_row(
        "Assignments",
        users == 0 ? std::string{"Not assigned to a component"}
                   : "Used by " + domain::decimal_text(users) + " component(s)",
        ""));
    section.rows.push_back(make_action_property_row(
        "Create", "Add Custom Material", PropertyAction{PropertyAction::AddCustomMaterial{}}, true, std::nullopt));
    std::optional<std::string_view> remove_reason;
    if (!custom)
        remove_reason = "Built-in materials are read-only and cannot be removed";
    else if (users > 0)
        remove_reason = "Reassign every using component before removing this material";
    section.rows.push_back(make_action_property_row("Remove", "Remove Selected Material",
                                                    PropertyAction{PropertyAction::RemoveCustomMaterial{material.id}},
                                                    !remove_reason, remove_reason));
    section.rows.push_back(make_text_property_row(
        "Solver interpretation",
        "Conductivity is preserved exactly. OpenNEC maps finite conductivity to conductor-loss input; Fake Solver "
        "accepts it only for non-physical workflow testing.",
        ""));
    return section;
}

}  // namespace

PropertyView build_project_property_view(const AntennaDocument& document, char separator,
                                         const std::optional<domain::ObjectId>& inspected_material,
                                         const ObjectDisplayNames& names) {
    PropertyView view{"Project", {}};
    view.sections.push_back(metadata_section(document));
    view.sections.push_back(conductor_materials_section(document, separator, inspected_material, names));
    return view;
}

PropertyView build_environment_property_view(const AntennaDocument& document, char separator) {
    PropertyView view{"Environment", {}};

    PropertySection design{"Design View", {}};
    design.rows.push_back(make_property_row("Visual ground plane", "Show visual ground plane",
                                            document.visual_ground_plane_visible,
                                            PropertyField{PropertyField::VisualGroundPlane{}}));
    design.rows.push_back(make_text_property_row(
        "Electrical effect", "None \u2014 the grid and visual plane are presentation aids only", ""));
    view.sections.push_back(std::move(design));

    const domain::GroundSettings& ground = document.simulation.ground;
    PropertySection em{"Electromagnetic Ground", {}};
    std::vector<PropertyChoice> choices;
    for (const GroundChoice& choice : GROUND_CHOICES)
        choices.push_back(PropertyChoice{std::string{choice.key}, std::string{choice.label}});
    em.rows.push_back(make_choice_property_row("Ground model", ground_choice(ground.mode).key, std::move(choices),
                                               PropertyField{PropertyField::GroundMode{}}));
    if (ground.mode == GroundMode::RealGround) {
        em.rows.push_back(make_number_property_row("Relative permittivity",
                                                   ground.relative_permittivity.value_or(13.0), "",
                                                   PropertyField{PropertyField::RealGroundPermittivity{}},
                                                   separator));
        em.rows.push_back(make_number_property_row(
            "Conductivity", ground.conductivity ? ground.conductivity->siemens_per_meter() : 0.005, "S/m",
            PropertyField{PropertyField::RealGroundConductivity{}}, separator));
    }
    em.rows.push_back(make_text_property_row("Solver support",
                                             "OpenNEC validates Free Space, Perfect Ground and Real Ground for each "
                                             "calculation; unsupported settings are blocked and never substituted.",
                                             ""));
    view.sections.push_back(std::move(em));
    return view;
}

PropertyView build_simulation_property_view(const AntennaDocument& document, char separator) {
    const domain::SimulationSettings& simulation = document.simulation;
    const domain::FrequencyUnit unit = document.display_units.frequency;
    PropertySection electrical{"Electrical", {}};
    electrical.rows.push_back(make_number_property_row(
        "Active frequency", simulation.active_frequency.hertz() / frequency_unit_size(unit),
        frequency_unit_symbol(unit), PropertyField{PropertyField::SimulationFrequency{}}, separator));
    electrical.rows.push_back(make_number_property_row("Reference impedance",
                                                       simulation.reference_impedance.ohms(), "\u03a9",
                                                       PropertyField{PropertyField::SimulationReferenceImpedance{}},
                                                       separator));
    electrical.rows.push_back(
        make_text_property_row("Ground model", ground_choice(simulation.ground.mode).label, ""));
    electrical.rows.push_back(make_text_property_row(
        "Sweep segmentation",
        "One deterministic plan at the highest requested frequency; automatic mode uses a 1/20 wavelength "
        "baseline and a 100,000-segment safety maximum.",
        ""));
    PropertyView view{"Simulation", {}};
    view.sections.push_back(std::move(electrical));
    return view;
}

PropertyView build_property_sections(const AntennaDocument& document, const PropertySelection& selection,
                                     char separator, const std::optional<domain::ObjectId>& inspected_material,
                                     bool matching_networks_supported) {
    switch (selection.kind) {
        case PropertySelection::Kind::Project:
            return build_project_property_view(document, separator, inspected_material,
                                               ObjectDisplayNames{document});
        case PropertySelection::Kind::Environment:
            return build_environment_property_view(document, separator);
        case PropertySelection::Kind::Simulation:
            return build_simulation_property_view(document, separator);
        case PropertySelection::Kind::Object:
            break;
    }
    if (!selection.object_id)
        return PropertyView{"Unavailable selection", {}};
    return build_component_property_sections(document, *selection.object_id, separator,
                                             matching_networks_supported, ObjectDisplayNames{document});
}

PropertyView build_property_sections_in_display_units(const domain::LiveDocument& live,
                                                      const PropertySelection& selection, char separator,
                                                      const std::optional<domain::ObjectId>& inspected_material,
                                                      bool matching_networks_supported,
                                                      const domain::DisplayUnits& display_units) {
    domain::LiveDocument transient = domain::new_live_document(domain::clone_document(live.document()));
    auto applied = domain::apply_edit(
        transient, domain::new_edit_request(domain::EditCommand{domain::EditCommand::SetDisplayUnits{display_units}},
                                            "Apply transient application display units"));
    if (!applied) {
        // The calling thread owns the copy and every DisplayUnits value is valid.
        std::fputs("validated application display units\n", stderr);
        std::abort();
    }
    return build_property_sections(transient.document(), selection, separator, inspected_material,
                                   matching_networks_supported);
}

}  // namespace orvex::app
