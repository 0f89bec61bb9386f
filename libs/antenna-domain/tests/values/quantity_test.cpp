/*
 * Checks the unit-typed quantity constructors and a text rule. Each new_* constructor accepts any
 * finite double, sign included, and stores it unchanged, negative zero too. It rejects NaN or
 * either infinity with NonFiniteValue and a detail that starts with the quantity's own name.
 * angle_from_degrees reports its failures under the Angle name. is_bounded_visible_text needs some
 * non-whitespace content and a byte count at or under the limit.
 */
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace orvex::domain {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Reduces any Result<T> to a value-free Status that keeps only the error, so constructors
// returning different quantity types share one std::function signature in the table.
template <class T>
Status status_of(const Result<T>& r) {
    if (!r)
        return std::unexpected(r.error());
    return {};
}

TEST(Quantities, RejectNonFiniteWithTheirOwnName) {
    struct Case { std::string_view name; std::function<Status(double)> make; };
    const Case cases[] = {
        {"Length", [](double v) { return status_of(new_length(v)); }},
        {"Angle", [](double v) { return status_of(new_angle(v)); }},
        {"Frequency", [](double v) { return status_of(new_frequency(v)); }},
        {"Resistance", [](double v) { return status_of(new_resistance(v)); }},
        {"Capacitance", [](double v) { return status_of(new_capacitance(v)); }},
        {"Inductance", [](double v) { return status_of(new_inductance(v)); }},
        {"Conductivity", [](double v) { return status_of(new_conductivity(v)); }},
        {"Voltage", [](double v) { return status_of(new_voltage(v)); }},
    };
    for (const auto& c : cases) {
        for (const double bad : {NaN, Inf, -Inf}) {
            const auto r = c.make(bad);
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(r.error().code, DomainErrorCode::NonFiniteValue);
            EXPECT_EQ(r.error().detail, std::string{c.name} + " must contain a finite SI value");
        }
        // A negative value passes, because only finiteness is checked, not sign.
        EXPECT_TRUE(c.make(-1.0)) << c.name;
    }
}

TEST(Quantities, StoreTheNumberUnchanged) {
    // signbit is needed because == cannot tell -0.0 from 0.0, and the stored value must keep its
    // negative sign.
    EXPECT_TRUE(std::signbit(new_length(-0.0)->meters()));
    EXPECT_EQ(new_length(-1.0)->meters(), -1.0);
    EXPECT_EQ(new_length(std::numeric_limits<double>::max())->meters(), std::numeric_limits<double>::max());
    EXPECT_EQ(new_conductivity(5.8e7)->siemens_per_meter(), 5.8e7);
    // Exact numeric equality: -0 equals +0.
    EXPECT_EQ(*new_length(-0.0), *new_length(0.0));
}

TEST(Quantities, AngleFromDegrees) {
    // EXPECT_EQ demands exact doubles: 180 degrees must convert to exactly this literal, and the
    // reverse conversion must land exactly on 180.0.
    EXPECT_EQ(angle_from_degrees(180.0)->radians(), 3.141592653589793);
    EXPECT_EQ(angle_to_degrees(*new_angle(3.141592653589793)), 180.0);
    const auto r = angle_from_degrees(NaN);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::NonFiniteValue);
    EXPECT_EQ(r.error().detail, "Angle must contain a finite SI value");
}

// Whitespace-only text fails, yet vertical tab counts as visible here. Surrounding spaces are fine
// when something visible sits between them. The limit counts bytes: 32 two-byte letters make 64
// bytes and pass, while 33 make 66 and fail, just as 65 ASCII x's do.
TEST(TextRules, VisibleAndBoundedText) {
    struct Case { std::string text; std::size_t limit; bool accepted; };
    const Case cases[] = {
        {"", 64, false},
        {" \t\r\n", 64, false},
        {"\v", 64, true},
        {"\xC2\xA0", 64, true},           // no-break space is visible
        {"  a  ", 64, true},
        {std::string(64, 'x'), 64, true},
        {std::string(65, 'x'), 64, false},
        {[] { std::string s; for (int i = 0; i < 32; ++i) s += "\xD0\x96"; return s; }(), 64, true},  // 32 two-byte letters
        {[] { std::string s; for (int i = 0; i < 33; ++i) s += "\xD0\x96"; return s; }(), 64, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_bounded_visible_text(c.text, c.limit), c.accepted) << '"' << c.text << '"';
}

}  // namespace
}  // namespace orvex::domain
