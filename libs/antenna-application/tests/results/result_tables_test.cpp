// Exact number texts and the rows of the exact result and power tables.

#include "orvex/app/results/result_tables.hpp"

#include "orvex/domain/values/object_id.hpp"

#include <gtest/gtest.h>

#include <limits>

// Rows are written with only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace orvex::app {
namespace {

const domain::ObjectId FEED = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
const domain::ObjectId OTHER = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a2").value();

TEST(ResultNumberText, E17WritesSeventeenDigitsAndABareExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {50.0, "5.00000000000000000e1"},   {0.001, "1.00000000000000000e-3"},
        {0.0, "0.00000000000000000e0"},    {-7.5, "-7.50000000000000000e0"},
        {0.25, "2.50000000000000000e-1"},  {10.0, "1.00000000000000000e1"},
        {0.95, "9.50000000000000000e-1"},  {1.0e100, "1.00000000000000000e100"},
        {73.0625, "7.30625000000000000e1"}, {0.1, "1.00000000000000000e-1"},
        {0.1 + 0.2, "3.00000000000000040e-1"}, {-1.0 / 3.0, "-3.33333333333333300e-1"},
        {5.0e-324, "5.00000000000000000e-324"}, {1.7976931348623157e308, "1.79769313486231570e308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_e17_text(c.value), c.text) << c.value;
}

// format_mhz9_text divides hertz by one million and writes nine decimals, so 7'050'000.5 Hz
// becomes 7.0505005 MHz, printed as 7.050000500. format_fixed_decimal_text rounds to the requested
// count and uses the given separator: 73.06 at one decimal becomes 73.1, and 2.0 at three decimals
// is padded to 2,000.
TEST(ResultNumberText, Mhz9AndFixedDecimals) {
    EXPECT_EQ(format_mhz9_text(14.2e6), "14.200000000");
    EXPECT_EQ(format_mhz9_text(7'050'000.5), "7.050000500");
    EXPECT_EQ(format_fixed_decimal_text(3.14159, 2, ','), "3,14");
    EXPECT_EQ(format_fixed_decimal_text(3.14159, 2, '.'), "3.14");
    EXPECT_EQ(format_fixed_decimal_text(2.0, 3, ','), "2,000");
    EXPECT_EQ(format_fixed_decimal_text(73.06, 1, '.'), "73.1");
}

// Only resistance is set, so the three other value texts read "unavailable" while frequency uses
// the MHz text and resistance the e17 text. A row counts as selected only when the cursor matches
// both the id and the exact frequency; one hertz off is enough to deselect it.
TEST(ExactResultTable, RowTextsAndCursorSelection) {
    ResultRow row{.document_instance_id = FEED, .feed_id = FEED};
    row.feed_name = "Feed · F1";
    row.feed_id = FEED;
    row.frequency_hz = 14.2e6;
    row.resistance_ohms = 50.0;
    row.availability = ResultAvailability::Available;

    ExactResultRowTexts texts = exact_result_row_texts(row, std::nullopt);
    EXPECT_EQ(texts, (ExactResultRowTexts{"Feed · F1", false, "14.200000000", "5.00000000000000000e1", "unavailable",
                                          "unavailable", "unavailable", "Available"}));

    // A cursor made from the row itself selects that row.
    EXPECT_TRUE(exact_result_row_texts(row, cursor_for_row(row)).selected);
    EXPECT_FALSE(exact_result_row_texts(row, ResultCursor{OTHER, 14.2e6}).selected);
    EXPECT_FALSE(exact_result_row_texts(row, ResultCursor{FEED, 14.2e6 + 1.0}).selected);

    // The flag wins over a stored value.
    row.swr = 12.5;
    row.swr_infinite = true;
    // The state text is the availability name: Undefined here, Missing below.
    row.availability = ResultAvailability::Undefined;
    texts = exact_result_row_texts(row, std::nullopt);
    EXPECT_EQ(texts.swr, "infinite");
    EXPECT_EQ(texts.state, "Undefined");
    row.swr_infinite = false;
    row.availability = ResultAvailability::Missing;
    // With the flag cleared, the stored 12.5 is printed again in e17 form.
    EXPECT_EQ(exact_result_row_texts(row, std::nullopt).swr, "1.25000000000000000e1");
    EXPECT_EQ(exact_result_row_texts(row, std::nullopt).state, "Missing");
}

// OTHER has no entry in the label list, so the feed text is "Unknown feed". The ground and network
// losses have POWER_TERM_UNAVAILABLE as their normalization, so they read "unavailable" whatever
// their watts hold. The last column is the radiation efficiency.
TEST(PowerTable, UnknownFeedAndUnavailableLosses) {
    PowerBudgetRow row{.document_instance_id = FEED, .feed_id = OTHER};
    row.frequency_hz = 14.2e6;
    row.accepted_power.watts = 1.0;
    row.radiated_power.watts = 0.95;
    row.radiation_efficiency = 0.95;
    row.conductor_loss.watts = 0.05;
    row.ground_loss.normalization = solver::POWER_TERM_UNAVAILABLE;
    row.network_loss.normalization = solver::POWER_TERM_UNAVAILABLE;
    const std::vector<FeedLabel> labels{{FEED, "Feed · F1"}};
    EXPECT_EQ(power_row_texts(row, labels),
              (PowerRowTexts{"Unknown feed", "14.200000000", "1.00000000000000000e0", "9.50000000000000000e-1",
                             "5.00000000000000000e-2", "unavailable", "unavailable", "9.50000000000000000e-1"}));
    // Once the feed id matches a label, that label's text replaces "Unknown feed".
    row.feed_id = FEED;
    EXPECT_EQ(power_row_texts(row, labels).feed_label, "Feed · F1");
}

// Headers are indexed by column. In the exact table, column 5 is SWR and column 6 is state,
// matching the order of ExactResultRowTexts after the selected flag. In the power table, column 7
// is the efficiency.
TEST(ResultTableHeaders, BothLanguages) {
    EXPECT_EQ(exact_result_table_headers(io::UiLanguage::English)[6], "State");
    EXPECT_EQ(exact_result_table_headers(io::UiLanguage::Ukrainian)[5], "КСХ");
    EXPECT_EQ(power_table_headers(io::UiLanguage::Ukrainian)[7], "Ефективність");
}

}  // namespace
}  // namespace orvex::app
