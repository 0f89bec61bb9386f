/*
 * Builds the property views for the project, the environment and the simulation settings, and
 * build_property_sections dispatches any selection to the right builder. The project view pairs
 * document metadata with a conductor-materials section centred on one shown material. The
 * environment view lists ground models from a fixed choice table, which also supplies the ground
 * label to the simulation view. After building, the sections pass through keep_wanted_rows.
 * build_property_sections_in_display_units runs the same dispatch on a document that first has the
 * given display units applied through the edit system.
 */
#include "orvex/app/property_sections/property_sections.hpp"

#include "orvex/app/property_sections/component_rows.hpp"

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

// Maps each material kind to its label text. The trailing return covers values outside the listed
// enumerators and reports them as custom.
TextId material_kind_text(MaterialKind kind) noexcept {
    switch (kind) {
        case MaterialKind::Copper: return TextId::MaterialKindBuiltInCopper;
        case MaterialKind::Aluminum: return TextId::MaterialKindBuiltInAluminum;
        case MaterialKind::PerfectConductor: return TextId::MaterialKindBuiltInPerfectConductor;
        case MaterialKind::Custom: return TextId::MaterialKindCustom;
    }
    return TextId::MaterialKindCustom;
}

// Ties a ground mode to the key used as its choice value and to its label text.
struct GroundChoice {
    GroundMode mode;
    std::string_view key;
    TextId label;
};

// The order of this table is the order of the ground model choices shown in the environment view.
constexpr GroundChoice GROUND_CHOICES[] = {
    {GroundMode::FreeSpace, "free-space", TextId::GroundFreeSpace},
    {GroundMode::PerfectGround, "perfect-ground", TextId::GroundPerfect},
    {GroundMode::RealGround, "real-ground", TextId::GroundReal},
};

const GroundChoice& ground_choice(GroundMode mode) noexcept {
    for (const GroundChoice& choice : GROUND_CHOICES)
        if (choice.mode == mode)
            return choice;
    // A mode missing from the table falls back to the first entry, free space.
    return GROUND_CHOICES[0];
}

// The inspected material when the catalog still holds it, else Copper.
const Material& shown_material(const AntennaDocument& document,
                               const std::optional<domain::ObjectId>& inspected_material) {
    // A requested material that is not in the catalog is ignored, and the Copper fallback is used
    // instead.
    if (inspected_material)
        for (const Material& material : document.materials)
            if (material.id == *inspected_material)
                return material;
    // Copper is found by matching the id of a freshly made built-in copper material, so the
    // catalog entry must carry that same id.
    const domain::ObjectId copper = domain::new_builtin_copper().id;
    for (const Material& material : document.materials)
        if (material.id == copper)
            return material;
    // Every valid document holds Copper.
    std::fputs("document material catalog without Copper\n", stderr);
    std::abort();
}

// The name and description rows differ only in their final flag: false for the name, true for the
// description.
PropertySection metadata_section(const AntennaDocument& document) {
    PropertySection section = titled_section(TextId::PropertySectionMetadata);
    section.rows.push_back(make_text_edit_property_row(property_text(TextId::PropertyRowName), document.name,
                                                       PropertyField{PropertyField::DocumentName{}}, false));
    section.rows.push_back(make_text_edit_property_row(property_text(TextId::PropertyRowDescription),
                                                       document.description,
                                                       PropertyField{PropertyField::DocumentDescription{}}, true));
    return section;
}

PropertySection conductor_materials_section(const AntennaDocument& document, char separator,
                                            const std::optional<domain::ObjectId>& inspected_material,
                                            const ObjectDisplayNames& names) {
    const Material& material = shown_material(document, inspected_material);
    // Counts the components assigned to the shown material. The count drives both the assignments
    // row and whether removal is allowed.
    std::size_t users = 0;
    for (const domain::ComponentPtr& component : document.components)
        if (component->material_id() == material.id)
            ++users;
    const bool custom = material.kind == MaterialKind::Custom;

    PropertySection section = titled_section(TextId::PropertySectionConductorMaterials);
    std::vector<PropertyChoice> choices;
    // Builds one choice per catalog material, keyed by the material id as text. The label is name
    // plus reference when names has a reference for that id, and the bare name otherwise.
    choices.reserve(document.materials.size());
    for (const Material& entry : document.materials) {
        const std::string* reference = names.find(entry.id);
        choices.push_back(PropertyChoice{
            entry.id.to_string(),
            reference ? fill_text(property_text(TextId::PropertyNameWithReference), {entry.name, *reference})
                      : entry.name});
    }
    const std::string_view name_label = property_text(TextId::PropertyRowName);
    const std::string_view conductivity_label = property_text(TextId::PropertyRowConductivity);
    PropertyRow choice =
        make_choice_property_row(property_text(TextId::PropertyRowMaterial), material.id.to_string(),
                                 std::move(choices), PropertyField{PropertyField::MaterialSelection{}});
    // The row is built with the id as its selected key, then its displayed value is replaced by
    // the material's name.
    choice.value = material.name;
    choice.note = std::string{property_text(TextId::MaterialChoiceHint)};
    section.rows.push_back(std::move(choice));

    section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowKind),
                                                  property_text(material_kind_text(material.kind)), ""));
    section.rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowReference), names.reference(material.id), ""));
    // Only custom materials get an editable name; built-in ones show it read-only.
    section.rows.push_back(custom ? make_text_edit_property_row(
                                        name_label, material.name,
                                        PropertyField{PropertyField::MaterialName{material.id}}, false)
                                  : make_text_property_row(name_label, material.name, ""));
    // Three cases: a material with no conductivity value shows the ideal text, a custom material
    // gets an editable S/m field, and a built-in one gets a read-only readout.
    if (!material.conductivity) {
        section.rows.push_back(
            make_text_property_row(conductivity_label, property_text(TextId::MaterialIdealConductivity), ""));
    } else if (custom) {
        section.rows.push_back(make_number_property_row(
            conductivity_label, material.conductivity->siemens_per_meter(), "S/m",
            PropertyField{PropertyField::MaterialConductivity{material.id}}, separator));
    } else {
        section.rows.push_back(make_number_readout_row(conductivity_label,
                                                       material.conductivity->siemens_per_meter(), "S/m", separator));
    }
    // Zero users shows the not-assigned text; otherwise the count fills the template, so two
    // components give "2".
    section.rows.push_back(make_text_property_row(
        property_text(TextId::PropertyRowAssignments),
        users == 0 ? std::string{property_text(TextId::MaterialNotAssigned)}
                   : fill_text(property_text(TextId::MaterialUsedByComponents), {domain::decimal_text(users)}),
        ""));
    // Adding a custom material is always enabled and carries no reason.
    section.rows.push_back(make_action_property_row(
        property_text(TextId::PropertyRowCreate), property_text(TextId::AddCustomMaterialButton),
        PropertyAction{PropertyAction::AddCustomMaterial{}}, true, std::nullopt));
    // The built-in check comes first, so a built-in material in use reports the built-in reason.
    // Only an unused custom material leaves remove_reason empty and the action enabled.
    std::optional<std::string_view> remove_reason;
    if (!custom)
        remove_reason = property_text(TextId::BuiltInMaterialNotRemovable);
    else if (users > 0)
        remove_reason = property_text(TextId::UsedMaterialNotRemovable);
    section.rows.push_back(make_action_property_row(
        property_text(TextId::PropertyRowRemove), property_text(TextId::RemoveSelectedMaterialButton),
        PropertyAction{PropertyAction::RemoveCustomMaterial{material.id}}, !remove_reason, remove_reason));
    section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowSolverInterpretation),
                                                  property_text(TextId::MaterialSolverInterpretation), ""));
    return section;
}

}  // namespace

// The project view holds the metadata section first, then the conductor materials section.
PropertyView build_project_property_view(const AntennaDocument& document, char separator,
                                         const std::optional<domain::ObjectId>& inspected_material,
                                         const ObjectDisplayNames& names) {
    PropertyView view{std::string{property_text(TextId::PropertyViewProject)}, {}};
    view.sections.push_back(metadata_section(document));
    view.sections.push_back(conductor_materials_section(document, separator, inspected_material, names));
    return view;
}

// The environment view has a design section, with the visual ground plane toggle and its effect
// note, followed by the electromagnetic ground section.
PropertyView build_environment_property_view(const AntennaDocument& document, char separator) {
    PropertyView view{std::string{property_text(TextId::ObjectTreeEnvironment)}, {}};

    PropertySection design = titled_section(TextId::PropertySectionDesignView);
    design.rows.push_back(make_property_row(
        property_text(TextId::PropertyRowVisualGroundPlane), property_text(TextId::ShowVisualGroundPlane),
        document.visual_ground_plane_visible, PropertyField{PropertyField::VisualGroundPlane{}}));
    design.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowElectricalEffect),
                                                 property_text(TextId::VisualGroundPlaneEffect), ""));
    view.sections.push_back(std::move(design));

    // The ground model row offers every table entry and preselects the key for the current mode.
    const domain::GroundSettings& ground = document.simulation.ground;
    PropertySection em = titled_section(TextId::PropertySectionElectromagneticGround);
    std::vector<PropertyChoice> choices;
    for (const GroundChoice& choice : GROUND_CHOICES)
        choices.push_back(PropertyChoice{std::string{choice.key}, std::string{property_text(choice.label)}});
    em.rows.push_back(make_choice_property_row(property_text(TextId::PropertyRowGroundModel),
                                               ground_choice(ground.mode).key, std::move(choices),
                                               PropertyField{PropertyField::GroundMode{}}));
    // The permittivity and conductivity rows exist only for real ground. When either setting is
    // unset, its row shows a fixed default instead: 13.0 for permittivity and 0.005 S/m for
    // conductivity.
    if (ground.mode == GroundMode::RealGround) {
        em.rows.push_back(make_number_property_row(property_text(TextId::PropertyRowRelativePermittivity),
                                                   ground.relative_permittivity.value_or(13.0), "",
                                                   PropertyField{PropertyField::RealGroundPermittivity{}},
                                                   separator));
        em.rows.push_back(make_number_property_row(
            property_text(TextId::PropertyRowConductivity),
            ground.conductivity ? ground.conductivity->siemens_per_meter() : 0.005, "S/m",
            PropertyField{PropertyField::RealGroundConductivity{}}, separator));
    }
    // The solver support row follows whichever ground mode is active.
    em.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowSolverSupport),
                                             property_text(TextId::GroundSolverSupport), ""));
    view.sections.push_back(std::move(em));
    return view;
}

// The simulation view holds a single electrical section with four rows in order: active frequency,
// reference impedance, ground model, then sweep segmentation.
PropertyView build_simulation_property_view(const AntennaDocument& document, char separator) {
    const domain::SimulationSettings& simulation = document.simulation;
    PropertySection electrical = titled_section(TextId::PropertySectionElectrical);
    // Both values bind like any other; unbound, their fields still edit the
    // settings themselves.
    electrical.rows.push_back(
        make_active_frequency_row(document, property_text(TextId::PropertyRowActiveFrequency), separator));
    // Bound under property id simulation.referenceImpedance on the document target, with the
    // reference impedance field as its edit path.
    electrical.rows.push_back(make_bound_property_row(
        document, domain::PropertyTarget{domain::PropertyTarget::Document{}},
        property_text(TextId::PropertyRowReferenceImpedance), "simulation.referenceImpedance",
        domain::ParameterDimension::Resistance, simulation.reference_impedance.ohms(), separator,
        PropertyField{PropertyField::SimulationReferenceImpedance{}}));
    // The ground model is repeated here as read-only text, using the same table label as the
    // environment choice.
    electrical.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowGroundModel),
                                                     property_text(ground_choice(simulation.ground.mode).label), ""));
    electrical.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowSweepSegmentation),
                                                     property_text(TextId::SweepSegmentationNote), ""));
    PropertyView view{std::string{property_text(TextId::ObjectTreeSimulation)}, {}};
    view.sections.push_back(std::move(electrical));
    return view;
}

// Dispatches on the selection kind. The Project and Object branches each build their own
// ObjectDisplayNames from the document.
PropertyView build_property_sections(const AntennaDocument& document, const PropertySelection& selection,
                                     char separator, const std::optional<domain::ObjectId>& inspected_material,
                                     bool matching_networks_supported, const SectionRowsWanted& rows_wanted) {
    PropertyView view;
    switch (selection.kind) {
        case PropertySelection::Kind::Project:
            view = build_project_property_view(document, separator, inspected_material, ObjectDisplayNames{document});
            break;
        case PropertySelection::Kind::Environment: view = build_environment_property_view(document, separator); break;
        case PropertySelection::Kind::Simulation: view = build_simulation_property_view(document, separator); break;
        case PropertySelection::Kind::Object:
            // An object selection without an id returns an unavailable view at once, which also
            // skips the row filter.
            if (!selection.object_id)
                return PropertyView{std::string{property_text(TextId::PropertyViewUnavailable)}, {}};
            view = build_component_property_sections(document, *selection.object_id, separator,
                                                     matching_networks_supported, ObjectDisplayNames{document},
                                                     rows_wanted);
            break;
    }
    // Every view built by the switch passes through keep_wanted_rows with the same rows_wanted.
    keep_wanted_rows(view.sections, rows_wanted);
    return view;
}

PropertyView build_property_sections_in_display_units(const domain::LiveDocument& live,
                                                      const PropertySelection& selection, char separator,
                                                      const std::optional<domain::ObjectId>& inspected_material,
                                                      bool matching_networks_supported,
                                                      const domain::DisplayUnits& display_units,
                                                      const SectionRowsWanted& rows_wanted) {
    // The display-unit edit goes to a live document made from clone_document of live's document,
    // not to live itself, and the sections are built from that document.
    domain::LiveDocument transient = domain::new_live_document(domain::clone_document(live.document()));
    auto applied = domain::apply_edit(
        transient, domain::new_edit_request(domain::EditCommand{domain::EditCommand::SetDisplayUnits{display_units}},
                                            "Apply transient application display units"));
    // A failed edit ends the process rather than returning a view built with the wrong units.
    if (!applied) {
        // The calling thread owns the copy and every DisplayUnits value is valid.
        std::fputs("validated application display units\n", stderr);
        std::abort();
    }
    return build_property_sections(transient.document(), selection, separator, inspected_material,
                                   matching_networks_supported, rows_wanted);
}

}  // namespace orvex::app
