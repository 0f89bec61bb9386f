/*
 * Builds checked ground and simulation settings. Each factory returns the settings value only when
 * its numbers pass range checks. Otherwise it returns an InvalidDocumentSettings failure whose
 * message names the rule that was broken.
 */
#include "orvex/domain/document/settings.hpp"

#include <cmath>

namespace orvex::domain {

Result<GroundSettings> new_real_ground_settings(double relative_permittivity, Conductivity conductivity) {
    // The negated comparison also rejects NaN, because NaN >= 1.0 is false. For example, 0.5 and
    // NaN fail while 1.0 passes. Infinity is caught by the isfinite test before it.
    if (!std::isfinite(relative_permittivity) || !(relative_permittivity >= 1.0))
        return fail(DomainErrorCode::InvalidDocumentSettings,
                    "Real-ground relative permittivity must be finite and at least 1");
    // Zero is a valid (lossless) ground.
    if (conductivity.siemens_per_meter() < 0.0)
        return fail(DomainErrorCode::InvalidDocumentSettings, "Real-ground conductivity must be non-negative");
    // The ground mode is always RealGround here, whatever the caller passes in the other two
    // values.
    return GroundSettings{GroundMode::RealGround, relative_permittivity, conductivity};
}

Result<SimulationSettings> new_simulation_settings(GroundSettings ground, Frequency active_frequency,
                                                   Resistance reference_impedance) {
    // Written as !(x > 0) so that NaN fails along with zero and negative values. The same pattern
    // guards the reference impedance below.
    if (!(active_frequency.hertz() > 0.0))
        return fail(DomainErrorCode::InvalidDocumentSettings, "Active simulation frequency must be positive");
    if (!(reference_impedance.ohms() > 0.0))
        return fail(DomainErrorCode::InvalidDocumentSettings, "Reference impedance must be positive");
    return SimulationSettings{ground, active_frequency, reference_impedance};
}

}  // namespace orvex::domain
