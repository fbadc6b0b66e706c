/*
 * Pins down how a locale becomes one of three language kinds: 0 for German, 1 for English, 2 for
 * the rest. Three table-driven suites cover the path in pieces: identifier to kind, locale name to
 * identifier, and process environment to kind. The last suite changes variables of the whole
 * process, so its test holds a LocaleEnvironment that puts the old values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Language.h"

namespace tessaro {
namespace {

struct KindCase {
    std::uint16_t langId;
    unsigned kind;
};

class LanguageKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LanguageKindTest, OnlyThePrimaryLanguageCounts) {
    EXPECT_EQ(LanguageKindFor(GetParam().langId), GetParam().kind)
        << "identifier " << GetParam().langId;
}

// The primary language is the low ten bits, so the expected kind follows from langId & 0x3FF: 3079
// is 0x0C07 and leaves 7, German; 0xFC09 leaves 9, English.
INSTANTIATE_TEST_SUITE_P(Identifiers, LanguageKindTest,
                         ::testing::Values(KindCase{1031, 0},    // German, Germany
                                           KindCase{3079, 0},    // German, Austria
                                           KindCase{2055, 0},    // German, Switzerland
                                           KindCase{0x1007, 0},  // German, Luxembourg
                                           KindCase{0x0007, 0},  // German without sub-language
                                           KindCase{1033, 1},    // English, United States
                                           KindCase{2057, 1},    // English, United Kingdom
                                           KindCase{0x0C09, 1},  // English, Australia
                                           KindCase{1036, 2},    // French
                                           KindCase{1043, 2},    // Dutch
                                           KindCase{0x0000, 2},  // neutral
                                           // Bit 10 belongs to the sub-language: 0x0407 | 0x0400 is
                                           // still German, while 0x0207 (primary 0x207) is not.
                                           KindCase{0x0807, 0}, KindCase{0x0207, 2},
                                           KindCase{0xFC09, 1}));

struct LocaleCase {
    const char* locale;
    std::uint16_t langId;
};

class LocaleIdTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleIdTest, MapsToTheWindowsIdentifier) {
    EXPECT_EQ(LangIdFromLocale(GetParam().locale), GetParam().langId)
        << "locale \"" << GetParam().locale << "\"";
}

// An identifier is the primary language plus the sub-language shifted left by ten: de_AT is 7 + (3
// << 10) = 0x0C07. What follows "." or "@" does not count, nor does letter case, and a bare "de"
// gets sub-language 1. C, POSIX and the empty name give US English.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleIdTest,
    ::testing::Values(LocaleCase{"de_DE.UTF-8", 0x0407}, LocaleCase{"de_AT.UTF-8", 0x0C07},
                      LocaleCase{"de_CH", 0x0807}, LocaleCase{"de", 0x0407},
                      LocaleCase{"de_DE@euro", 0x0407}, LocaleCase{"DE_de.utf8", 0x0407},
                      LocaleCase{"en_US.UTF-8", 0x0409}, LocaleCase{"en_GB", 0x0809},
                      LocaleCase{"fr", 0x040C}, LocaleCase{"fr_CA.UTF-8", 0x0C0C},
                      LocaleCase{"nl_NL.UTF-8", 0x0413}, LocaleCase{"nl_BE", 0x0813},
                      LocaleCase{"C", 0x0409}, LocaleCase{"C.UTF-8", 0x0409},
                      LocaleCase{"POSIX", 0x0409}, LocaleCase{"", 0x0409},
                      // A language Windows has no number for is neither German nor English.
                      LocaleCase{"tlh_XX", 0x0000}, LocaleCase{"d", 0x0000}));

// Sets or clears the three variables for one case and restores them afterwards.
class LocaleEnvironment {
  public:
    // Copies each value into a string, since the pointer from getenv may go stale once the
    // variable is changed. An unset variable leaves its slot empty, which keeps it apart from one
    // set to "".
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            if (value != nullptr) saved_[i] = value;
        }
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // Null removes the variable, while "" leaves it set but empty; the cases need both states.
    static void Set(const char* name, const char* value) {
        if (value == nullptr) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value, 1);
        }
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  private:
    std::optional<std::string> saved_[3];
};

struct EnvironmentCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    unsigned kind;
};

class UserLanguageTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(UserLanguageTest, FirstNonEmptyVariableDecides) {
    // Must be built before the first Set, or it would save the case's own values. Its destructor
    // also runs when the expectation fails.
    const LocaleEnvironment restore;
    const EnvironmentCase& c = GetParam();
    LocaleEnvironment::Set("LC_ALL", c.lcAll);
    LocaleEnvironment::Set("LC_MESSAGES", c.lcMessages);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(UserLanguageKind(), c.kind);
}

// Null and empty are both passed over, so {"", "", "de_AT.UTF-8"} is decided by LANG. "C" is not
// empty: it wins over a German LANG and gives kind 1, as does having no variable set.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserLanguageTest,
    ::testing::Values(EnvironmentCase{"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", 0},
                      EnvironmentCase{nullptr, "en_GB.UTF-8", "de_DE.UTF-8", 1},
                      EnvironmentCase{"", "", "de_AT.UTF-8", 0},
                      EnvironmentCase{"", nullptr, "nl_NL.UTF-8", 2},
                      EnvironmentCase{nullptr, nullptr, nullptr, 1},
                      EnvironmentCase{"C", nullptr, "de_DE.UTF-8", 1}));

}  // namespace
}  // namespace tessaro
