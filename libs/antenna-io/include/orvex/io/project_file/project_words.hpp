/*
 * Gives each enumeration the project file stores its exact written text, one table of Word pairs
 * per enumeration. The decoders turn a stored text back into its value through read_word_field,
 * which looks the text up with value_of and fails with the caller's own unsupported detail when no
 * row matches. A word that is changed or dropped leaves files that already hold it unreadable.
 */
#pragma once

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/element_kinds.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/segmentation.hpp"
#include "orvex/io/storage/word_table.hpp"

namespace orvex::io {

// ---------------------------------------------------------------------------
// How the project file spells the enumerations it stores. The encoder and
// the decoders read the same tables. Stored in files: never change a word.
// ---------------------------------------------------------------------------

inline constexpr Word<domain::LengthUnit> LENGTH_UNIT_WORDS[] = {
    {domain::LengthUnit::Millimeter, "millimeter"},
    {domain::LengthUnit::Centimeter, "centimeter"},
    {domain::LengthUnit::Meter, "meter"},
    {domain::LengthUnit::Kilometer, "kilometer"},
    {domain::LengthUnit::Inch, "inch"},
    {domain::LengthUnit::Foot, "foot"},
};

// Frequency units run from hertz to gigahertz; each enumerator has exactly one word.
inline constexpr Word<domain::FrequencyUnit> FREQUENCY_UNIT_WORDS[] = {
    {domain::FrequencyUnit::Hertz, "hertz"},
    {domain::FrequencyUnit::Kilohertz, "kilohertz"},
    {domain::FrequencyUnit::Megahertz, "megahertz"},
    {domain::FrequencyUnit::Gigahertz, "gigahertz"},
};

inline constexpr Word<domain::AngleUnit> ANGLE_UNIT_WORDS[] = {
    {domain::AngleUnit::Degree, "degree"},
    {domain::AngleUnit::Radian, "radian"},
};

// Ground modes are spelled in camelCase, unlike the lowercase unit words above, so the spelling
// style cannot be assumed from one table to the next.
inline constexpr Word<domain::GroundMode> GROUND_MODE_WORDS[] = {
    {domain::GroundMode::FreeSpace, "freeSpace"},
    {domain::GroundMode::PerfectGround, "perfectGround"},
    {domain::GroundMode::RealGround, "realGround"},
};

// Seven dimensions; a parameter whose stored dimension is not one of these words is refused while
// decoding.
inline constexpr Word<domain::ParameterDimension> PARAMETER_DIMENSION_WORDS[] = {
    {domain::ParameterDimension::Scalar, "scalar"},
    {domain::ParameterDimension::Length, "length"},
    {domain::ParameterDimension::Angle, "angle"},
    {domain::ParameterDimension::Frequency, "frequency"},
    {domain::ParameterDimension::Resistance, "resistance"},
    {domain::ParameterDimension::Capacitance, "capacitance"},
    {domain::ParameterDimension::Inductance, "inductance"},
};

// LcWithQ is written as "qualityFactorLc", so the words do not follow the enumerator names, and
// renaming an enumerator changes nothing in the files.
inline constexpr Word<domain::LoadModelKind> LOAD_MODEL_WORDS[] = {
    {domain::LoadModelKind::SeriesRlc, "seriesRlc"},
    {domain::LoadModelKind::LcWithQ, "qualityFactorLc"},
    {domain::LoadModelKind::FixedImpedance, "fixedImpedance"},
    {domain::LoadModelKind::LaplacePolynomial, "laplacePolynomial"},
};

// Dipole modes are stored as full "wyro." identifiers, the same texts LEGACY_DIPOLE_MODES maps the
// older "z5ka." forms to during migration, so the two lists must keep agreeing.
inline constexpr Word<domain::DipoleGeometryMode> DIPOLE_MODE_WORDS[] = {
    {domain::DipoleGeometryMode::Straight, "wyro.dipole.straight"},
    {domain::DipoleGeometryMode::InvertedV, "wyro.dipole.inverted-v"},
};

inline constexpr Word<domain::SegmentDistribution> SEGMENT_DISTRIBUTION_WORDS[] = {
    {domain::SegmentDistribution::Uniform, "uniform"},
    {domain::SegmentDistribution::TaperBothEnds, "taperBothEnds"},
    {domain::SegmentDistribution::TaperAtStart, "taperAtStart"},
    {domain::SegmentDistribution::TaperAtEnd, "taperAtEnd"},
};

inline constexpr Word<domain::ElementRole> ELEMENT_ROLE_WORDS[] = {
    {domain::ElementRole::Reflector, "reflector"},
    {domain::ElementRole::Driven, "driven"},
    {domain::ElementRole::Director, "director"},
};

inline constexpr Word<domain::YagiElementGeometry> YAGI_GEOMETRY_WORDS[] = {
    {domain::YagiElementGeometry::LinearRod, "linearRod"},
    {domain::YagiElementGeometry::SplitDipole, "splitDipole"},
    {domain::YagiElementGeometry::ContinuousLinear, "continuousLinear"},
};

// MatchingKind::None has a word of its own, "none", so that kind is stored and read back like the
// other two.
inline constexpr Word<domain::MatchingKind> MATCHING_KIND_WORDS[] = {
    {domain::MatchingKind::None, "none"},
    {domain::MatchingKind::Gamma, "gamma"},
    {domain::MatchingKind::Omega, "omega"},
};

}  // namespace orvex::io
