/*
 * Checks the pieces that turn version numbers into dialog texts and back: formatting a number with
 * two decimals, filling it into a text with placeholders, choosing the German or English text
 * table, and reading the number out of a version file. The formatter and the parser are driven by
 * tables of cases, the rest by plain tests. These are calls on values in memory, with no window,
 * server or file involved, so the cases do not depend on each other or on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "update/AboutTexts.h"
#include "update/VersionFile.h"

namespace tessaro {
namespace {

struct FixedCase {
    double value;
    const char* separator;
    const char* text;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, TwoDecimalsWithTheGivenSeparator) {
    EXPECT_EQ(FormatFixed2(GetParam().value, GetParam().separator), GetParam().text);
}

// The separator goes in as given, and digits before it are not grouped. 1e20 is beyond a 64-bit
// integer (about 1.8e19 at most), so its row fails if the number is ever formatted by way of such
// an integer.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatFixedTest,
    ::testing::Values(FixedCase{1.0, ",", "1,00"}, FixedCase{1.0, ".", "1.00"},
                      FixedCase{1.1, ",", "1,10"}, FixedCase{0.0, ",", "0,00"},
                      FixedCase{72088.5, ",", "72088,50"},  // no grouping
                      FixedCase{1234567.0, ".", "1234567.00"}, FixedCase{-0.5, ",", "-0,50"},
                      FixedCase{2.005, ".", "2.00"},  // 2.005 is a little below 2.005
                      FixedCase{1e20, ",", "100000000000000000000,00"},
                      // A separator of several bytes (some locales use one) is kept whole.
                      FixedCase{3.25, "\xE2\x80\xA4",
                                "3\xE2\x80\xA4"
                                "25"}));

TEST(FillNumbersTest, FillsPlaceholdersInOrder) {
    EXPECT_EQ(FillNumbers("Heruntergeladen %d von %d Bytes", {"12", "-1"}),
              "Heruntergeladen 12 von -1 Bytes");
    EXPECT_EQ(FillNumbers("Version %f, auf dem Server ist %f.\rAktualisieren?", {"1,00", "1,10"}),
              "Version 1,00, auf dem Server ist 1,10.\rAktualisieren?");
    // A value that looks like a placeholder is not filled again; missing values leave the rest.
    EXPECT_EQ(FillNumbers("%d/%d/%d", {"%d", "2"}), "%d/2/%d");
    // A percent sign counts as a placeholder only before a known letter. Here one is followed by a
    // blank, one by x and one by nothing, so the text comes back unchanged and the value "1" goes
    // unused.
    EXPECT_EQ(FillNumbers("100% %x %", {"1"}), "100% %x %");
}

TEST(DialogTextsTest, EveryTextExistsInBothLanguagesWithTheSamePlaceholders) {
    // Collects the character after each percent sign, so "%d von %d" gives "dd". The bound is
    // written as i + 1 < size because size() - 1 would wrap around for an empty text.
    const auto placeholders = [](std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '%') out += text[i + 1];
        }
        return out;
    };
    const DialogTexts& de = GermanTexts();
    const DialogTexts& en = EnglishTexts();
    // The list is kept by hand: a text added to DialogTexts is checked only once its member
    // pointer stands here too.
    const std::string_view DialogTexts::*fields[] = {
        &DialogTexts::datePrefix,  &DialogTexts::askUpdate,     &DialogTexts::unzipFailed,
        &DialogTexts::zipFilter,   &DialogTexts::captionPrefix, &DialogTexts::progress,
        &DialogTexts::installHint, &DialogTexts::connectError,  &DialogTexts::noNewerVersion,
        &DialogTexts::saveError};
    for (const auto field : fields) {
        EXPECT_FALSE((de.*field).empty());
        EXPECT_NE(de.*field, en.*field);
        EXPECT_EQ(placeholders(de.*field), placeholders(en.*field)) << de.*field;
    }
    // Addresses are compared, so TextsFor has to hand out the tables themselves and not copies.
    // Index 2 shows that a number past the two languages falls back to English.
    EXPECT_EQ(&TextsFor(0), &de);
    EXPECT_EQ(&TextsFor(1), &en);
    EXPECT_EQ(&TextsFor(2), &en);
    // Lines are separated by a lone carriage return.
    EXPECT_EQ(en.installHint.find('\n'), std::string_view::npos);
    EXPECT_EQ(std::count(de.installHint.begin(), de.installHint.end(), '\r'), 3);
}

// An empty `number` means that the content must be rejected, which is different from a content
// that reads as 0.
struct VersionFileCase {
    const char* content;
    std::optional<double> number;
};

class VersionFileTest : public ::testing::TestWithParam<VersionFileCase> {};

TEST_P(VersionFileTest, LeadingRunOfDigitsAndCommas) {
    EXPECT_EQ(ParseVersionFile(GetParam().content), GetParam().number)
        << "content \"" << GetParam().content << "\"";
}

// The number ends at the first character that is neither digit nor comma, so "1.1" reads as 1 and
// "2,2 beta" as 2.2. A lone comma is 0, but a second comma in the run rejects the whole content.
// The doubles are compared exactly, so parsing "1,1" must give the same double as the literal 1.1.
INSTANTIATE_TEST_SUITE_P(
    Contents, VersionFileTest,
    ::testing::Values(VersionFileCase{"1,1", 1.1}, VersionFileCase{"1,0\r\n", 1.0},
                      VersionFileCase{"1,00", 1.0}, VersionFileCase{"1.1", 1.0},
                      VersionFileCase{"2,2 beta", 2.2}, VersionFileCase{",", 0.0},
                      VersionFileCase{",5", 0.5}, VersionFileCase{"5,", 5.0},
                      VersionFileCase{"0012,30", 12.3}, VersionFileCase{"", std::nullopt},
                      VersionFileCase{" 1,1", std::nullopt},
                      VersionFileCase{"\xEF\xBB\xBF"
                                      "1,1",
                                      std::nullopt},
                      VersionFileCase{"v1,1", std::nullopt}, VersionFileCase{"1,,1", std::nullopt},
                      VersionFileCase{"1,1,1", std::nullopt}, VersionFileCase{",,", std::nullopt},
                      // Too large for a double: a failure, not infinity.
                      VersionFileCase{"1000000000000000000000000000000000000000000000000000000000"
                                      "0000000000000000000000000000000000000000000000000000000000"
                                      "0000000000000000000000000000000000000000000000000000000000"
                                      "0000000000000000000000000000000000000000000000000000000000"
                                      "0000000000000000000000000000000000000000000000000000000000"
                                      "0000000000000000000000000000000000000000000000000000000000",
                                      std::nullopt}));

}  // namespace
}  // namespace tessaro
