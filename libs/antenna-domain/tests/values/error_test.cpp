/*
 * Pins the numeric values and names of DomainErrorCode, the display text of DomainError, and how
 * ORVEX_TRY passes an error up. The fixed numbers and the one-byte size check hold codes to their
 * values. code_name is checked over every value from 0 to DOMAIN_ERROR_CODE_COUNT - 1, plus the
 * value just past that range.
 */
#include "orvex/domain/values/error.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvex::domain {
namespace {

TEST(DomainErrorCode, ValuesAndNames) {
    struct Case { DomainErrorCode code; int value; std::string_view name; };
    const Case cases[] = {
        {DomainErrorCode::InvalidArgument, 0, "InvalidArgument"},
        {DomainErrorCode::InvalidObjectId, 1, "InvalidObjectId"},
        {DomainErrorCode::InvalidSegmentationSettings, 18, "InvalidSegmentationSettings"},
        {DomainErrorCode::InvalidAttachment, 40, "InvalidAttachment"},
        {DomainErrorCode::WrongThread, 59, "WrongThread"},
        {DomainErrorCode::MalformedProjectJson, 88, "MalformedProjectJson"},
        {DomainErrorCode::InvalidApplicationSettings, 107, "InvalidApplicationSettings"},
        {DomainErrorCode::RecoveryCleanupFailed, 117, "RecoveryCleanupFailed"},
        {DomainErrorCode::LineExportCommitFailed, 124, "LineExportCommitFailed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.code), c.value) << c.name;
        EXPECT_EQ(code_name(c.code), c.name);
    }
    // The enum is stored in a single byte.
    static_assert(sizeof(DomainErrorCode) == 1);
}

TEST(DomainErrorCode, EveryValueHasAUniqueIdentifierName) {
    std::set<std::string_view> names;
    // Every value below the count must have a nonempty, letters-only name that no other value
    // shares.
    for (std::size_t value = 0; value < DOMAIN_ERROR_CODE_COUNT; ++value) {
        const auto name = code_name(static_cast<DomainErrorCode>(value));
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") == std::string_view::npos)
            << name;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // There is no value 125.
    EXPECT_EQ(code_name(static_cast<DomainErrorCode>(DOMAIN_ERROR_CODE_COUNT)), "UnknownDomainErrorCode");
}

TEST(DomainError, DisplayIsCodeNameColonDetail) {
    const DomainError error = make_error(DomainErrorCode::AttachmentTargetNotFound, "Attachment target component was not found");
    EXPECT_EQ(error.display(), "AttachmentTargetNotFound: Attachment target component was not found");
}

// Fails with InvalidArgument for odd n; otherwise returns n halved.
Result<int> half_of_even(int n) {
    if (n % 2 != 0)
        return fail(DomainErrorCode::InvalidArgument, "Number must be even");
    return n / 2;
}

Result<int> quarter_of(int n) {
    // ORVEX_TRY yields the value on success and otherwise returns the error from quarter_of at
    // once. 8 -> 4 -> 2 succeeds, while 6 -> 3 fails on the second call.
    const int half = ORVEX_TRY(half_of_even(n));
    return ORVEX_TRY(half_of_even(half));
}

TEST(DomainError, TryPassesTheFirstErrorOnUnchanged) {
    EXPECT_EQ(quarter_of(8).value(), 2);
    const auto r = quarter_of(6);
    ASSERT_FALSE(r);
    // The error equals the one half_of_even built, so nothing is added to it on the way up.
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::InvalidArgument, "Number must be even"));
}

}  // namespace
}  // namespace orvex::domain
