/*
 * Validates and builds the electrical parts of a design: feed points, lumped loads, junctions of
 * attachment members, and four kinds of load impedance model. Each constructor returns a failure
 * with a fixed message instead of a value when a rule is broken. Junction members must be
 * distinct, which is checked by sorting an index under a total order over attachments and
 * comparing neighbours. evaluate_load_impedance turns a model into a complex impedance R + jX at a
 * given frequency. It uses the fields the model's kind needs and refuses any non-finite result.
 */
#include "orvex/domain/components/electrical.hpp"

#include "orvex/domain/values/text.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace orvex::domain {
namespace {

// 2π, used to get the angular frequency ω = 2πf.
constexpr double TWO_PI = 6.283185307179586;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

DomainError load_error(std::string detail) {
    return make_error(DomainErrorCode::InvalidLumpedLoad, std::move(detail));
}

// Strict weak order: component id first, then which alternative the location holds, then the name
// text, or the sub-element id and position. Positions compare through total_order_key rather than
// <.
bool attachment_sorts_before(const SemanticAttachment& a, const SemanticAttachment& b) {
    if (a.component_id != b.component_id)
        return a.component_id < b.component_id;
    if (a.location.index() != b.location.index())
        return a.location.index() < b.location.index();
    // The indices are equal at this point, so b holds the same alternative and the std::get below
    // cannot throw.
    if (const auto* name_a = std::get_if<AttachmentName>(&a.location))
        return name_a->text() < std::get<AttachmentName>(b.location).text();
    const auto& ca = std::get<NormalizedConductorLocation>(a.location);
    const auto& cb = std::get<NormalizedConductorLocation>(b.location);
    if (ca.sub_element_id != cb.sub_element_id)
        return ca.sub_element_id < cb.sub_element_id;
    return total_order_key(ca.normalized_position) < total_order_key(cb.normalized_position);
}

// Sorting an index keeps this O(n log n) for 4096 members; every pair equal
// under SemanticAttachment's == lands adjacent in the order above.
bool members_are_distinct(const std::vector<SemanticAttachment>& members) {
    // Only the index vector is permuted, so the caller's members keep their given order.
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&members](std::size_t a, std::size_t b) {
        return attachment_sorts_before(members[a], members[b]);
    });
    // With fewer than two members the loop never runs and the members count as distinct.
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (members[order[i - 1]] == members[order[i]])
            return false;
    }
    return true;
}

bool all_finite(const std::vector<double>& values) noexcept {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool bounded_coefficient_count(const std::vector<double>& values) noexcept {
    // An empty array is refused as well as one that is too long.
    return !values.empty() && values.size() <= LAPLACE_MAX_COEFFICIENTS;
}

// Horner from the highest power down: acc = acc * s + c[k].
std::complex<double> evaluate_polynomial(const std::vector<double>& coefficients, std::complex<double> s) {
    std::complex<double> acc{0.0, 0.0};
    // Coefficient k multiplies s^k. For {1, 2} at s = j, acc becomes 2 and then 2j + 1, which is 1
    // + 2s.
    for (auto it = coefficients.rbegin(); it != coefficients.rend(); ++it)
        acc = acc * s + *it;
    return acc;
}

}  // namespace

Result<FeedPoint> new_feed_point(ObjectId id, std::string name, bool enabled, SemanticAttachment target,
                                 Voltage voltage_magnitude, Angle phase) {
    // The magnitude test is written as !(>=) so that a NaN magnitude fails. The phase is not
    // checked.
    if (!is_bounded_visible_text(name, ELECTRICAL_NAME_MAX_BYTES) || !(voltage_magnitude.volts() >= 0.0))
        return fail(DomainErrorCode::InvalidFeedPoint,
                    "Feed Point requires a visible bounded name and non-negative voltage magnitude");
    return FeedPoint{id, std::move(name), enabled, std::move(target), voltage_magnitude, phase};
}

Result<LumpedLoad> new_lumped_load(ObjectId id, std::string name, bool enabled, SemanticAttachment target,
                                   LoadImpedanceModel model) {
    if (!is_bounded_visible_text(name, ELECTRICAL_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidLumpedLoad, "Lumped Load requires a visible name of at most 256 bytes");
    return LumpedLoad{id, std::move(name), enabled, std::move(target), std::move(model)};
}

Result<ElectricalJunction> new_electrical_junction(ObjectId id, std::string name,
                                                   std::vector<SemanticAttachment> members) {
    // The count is checked before the pairwise test so that test stays bounded.
    if (!is_bounded_visible_text(name, ELECTRICAL_NAME_MAX_BYTES) || members.size() < JUNCTION_MIN_MEMBERS ||
        members.size() > JUNCTION_MAX_MEMBERS || !members_are_distinct(members))
        return fail(DomainErrorCode::InvalidElectricalJunction,
                    "Junction requires a visible name and 2..4096 unique attachment members");
    return ElectricalJunction{id, std::move(name), std::move(members)};
}

Result<ElectricalJunction> new_endpoint_junction(ObjectId id, std::vector<SemanticAttachment> members) {
    // A junction under a fixed name, with the same member rules as any other junction.
    return new_electrical_junction(id, "Endpoint Junction", std::move(members));
}

Result<LoadImpedanceModel> new_series_rlc_model(std::optional<Resistance> resistance,
                                                std::optional<Inductance> inductance,
                                                std::optional<Capacitance> capacitance) {
    // Zero values are allowed here. Only the absence of all three, or a negative one, is refused.
    const bool any_present = resistance || inductance || capacitance;
    const bool negative = (resistance && resistance->ohms() < 0.0) || (inductance && inductance->henries() < 0.0) ||
                          (capacitance && capacitance->farads() < 0.0);
    if (!any_present || negative)
        return fail(load_error("Series RLC requires at least one non-negative R, L or C"));
    LoadImpedanceModel model;
    model.kind = LoadModelKind::SeriesRlc;
    model.resistance = resistance;
    model.inductance = inductance;
    model.capacitance = capacitance;
    return model;
}

Result<LoadImpedanceModel> new_lc_with_q_model(std::optional<Inductance> inductance,
                                               std::optional<Capacitance> capacitance, double quality_factor,
                                               Frequency reference_frequency) {
    const bool any_present = inductance || capacitance;
    // Unlike Series RLC, any L or C that is present must be strictly positive. A NaN value also
    // fails these tests.
    const bool not_positive = (inductance && !(inductance->henries() > 0.0)) ||
                              (capacitance && !(capacitance->farads() > 0.0));
    if (!any_present || not_positive || !std::isfinite(quality_factor) || !(quality_factor > 0.0) ||
        !(reference_frequency.hertz() > 0.0))
        return fail(load_error("LC-with-Q requires positive L or C, Q and reference frequency"));
    LoadImpedanceModel model;
    model.kind = LoadModelKind::LcWithQ;
    model.inductance = inductance;
    model.capacitance = capacitance;
    model.quality_factor = quality_factor;
    model.reference_frequency = reference_frequency;
    return model;
}

Result<LoadImpedanceModel> new_fixed_impedance_model(Resistance resistance, double reactance,
                                                     Frequency reference_frequency) {
    // The reference frequency is stored, but evaluate_load_impedance returns R and X for this kind
    // without using it.
    if (!(resistance.ohms() >= 0.0) || !std::isfinite(reactance) || !(reference_frequency.hertz() > 0.0))
        return fail(load_error("Fixed impedance requires non-negative R, finite X and positive reference frequency"));
    LoadImpedanceModel model;
    model.kind = LoadModelKind::FixedImpedance;
    model.resistance = resistance;
    model.reactance = reactance;
    model.reference_frequency = reference_frequency;
    return model;
}

Result<LoadImpedanceModel> new_laplace_load_model(std::vector<double> numerator, std::vector<double> denominator,
                                                  Frequency reference_frequency) {
    const auto refuse = [] {
        return fail(load_error(
            "Laplace load requires bounded finite arrays, non-zero denominator and positive reference frequency"));
    };
    // These checks run in order and all give one message. The denominator must have at least one
    // non-zero coefficient, but whether it is zero at a given frequency is only tested on
    // evaluation.
    if (!bounded_coefficient_count(numerator))
        return refuse();
    if (!all_finite(numerator))
        return refuse();
    if (!bounded_coefficient_count(denominator))
        return refuse();
    if (!all_finite(denominator))
        return refuse();
    if (std::all_of(denominator.begin(), denominator.end(), [](double c) { return c == 0.0; }))
        return refuse();
    if (!(reference_frequency.hertz() > 0.0))
        return refuse();
    LoadImpedanceModel model;
    model.kind = LoadModelKind::LaplacePolynomial;
    model.reference_frequency = reference_frequency;
    model.numerator = std::move(numerator);
    model.denominator = std::move(denominator);
    return model;
}

Result<std::complex<double>> evaluate_load_impedance(const LoadImpedanceModel& model, double frequency_hz) {
    if (!(frequency_hz > 0.0))
        return fail(load_error("Load impedance requires a positive frequency"));
    // Angular frequency ω = 2πf.
    const double w = TWO_PI * frequency_hz;

    // A record built around the constructors may lack a value its kind needs:
    // NaN makes that a failure below rather than a silent zero.
    double r = NOT_A_NUMBER;
    double x = NOT_A_NUMBER;
    switch (model.kind) {
    case LoadModelKind::SeriesRlc: {
        r = model.resistance ? model.resistance->ohms() : 0.0;
        // X = ωL − 1/(ωC). With ω = 1000, L = 1 mH and C = 1 mF the two terms are +1 and −1, so X
        // = 0. When no resistance is given, R defaults to 0.
        const double inductive = model.inductance ? w * model.inductance->henries() : 0.0;
        // C = 0 is "no capacitor", not an open circuit.
        const double capacitive =
            model.capacitance && model.capacitance->farads() > 0.0 ? -1.0 / (w * model.capacitance->farads()) : 0.0;
        x = inductive + capacitive;
        break;
    }
    case LoadModelKind::LcWithQ:
        return fail(load_error("LC-with-Q impedance requires an authenticated solver convention"));
    case LoadModelKind::FixedImpedance:
        // A missing resistance stays NaN here and fails the finiteness test below, unlike Series
        // RLC, which uses zero.
        r = model.resistance ? model.resistance->ohms() : NOT_A_NUMBER;
        x = model.reactance.value_or(NOT_A_NUMBER);
        break;
    case LoadModelKind::LaplacePolynomial: {
        // s = jω, which lies on the imaginary axis.
        const std::complex<double> s{0.0, w};
        const std::complex<double> n = evaluate_polynomial(model.numerator, s);
        const std::complex<double> d = evaluate_polynomial(model.denominator, s);
        const double d_norm = d.real() * d.real() + d.imag() * d.imag();
        // An infinite |D|^2 is a denominator too large to divide by, not a
        // zero one: saying "zero" would send the user after the wrong fault.
        if (!std::isfinite(d.real()) || !std::isfinite(d.imag()) || !std::isfinite(d_norm))
            return fail(load_error("Laplace denominator overflows at this frequency"));
        if (d_norm == 0.0)
            return fail(load_error("Laplace denominator is zero at this frequency"));
        // N/D is computed as N·conj(D)/|D|². With N = {1} and D = {0, 1}, D = jω and |D|² = ω², so
        // R = 0 and X = −1/ω.
        r = (n.real() * d.real() + n.imag() * d.imag()) / d_norm;
        x = (n.imag() * d.real() - n.real() * d.imag()) / d_norm;
        break;
    }
    }
    // This catches NaN left by a missing field as well as overflow in any branch.
    if (!std::isfinite(r) || !std::isfinite(x))
        return fail(load_error("Load impedance is non-finite at this frequency"));
    return std::complex<double>{r, x};
}

}  // namespace orvex::domain
