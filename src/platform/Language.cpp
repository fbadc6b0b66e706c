/*
 * Maps the user's POSIX locale to a Windows language identifier and that to one of three language
 * kinds. UserDefaultLangId picks the environment variable, LangIdFromLocale splits its value and
 * looks up language and territory in two constant tables, and LanguageKindFor keeps only the
 * language part. Nothing here raises an error for an unknown name: it falls to 0 and so to
 * kLanguageOther.
 */
#include "platform/Language.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "base/AsciiCase.h"

namespace tessaro {
namespace {

constexpr std::uint16_t kPrimaryMask = 0x3FF;
constexpr std::uint16_t kGermanPrimary = 0x07;
constexpr std::uint16_t kEnglishPrimary = 0x09;
constexpr std::uint16_t kUsEnglish = 0x0409;
// Used for a language without a territory and for a pair that kSublanguages does not list, so
// "de", "de_DE" and "de_XX" all give 0x0407.
constexpr std::uint16_t kSublangDefault = 1;

struct Primary {
    std::string_view code;
    std::uint16_t id;
};

// ISO 639 codes and the primary-language numbers Windows gives them.
constexpr std::array<Primary, 64> kPrimaries{{
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sr", 0x1A}, {"bs", 0x1A},
    {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26},
    {"lt", 0x27}, {"tg", 0x28}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B}, {"az", 0x2C},
    {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38}, {"hi", 0x39},
    {"mt", 0x3A}, {"ga", 0x3C}, {"ms", 0x3E}, {"kk", 0x3F}, {"sw", 0x41}, {"bn", 0x45},
    {"ta", 0x49}, {"cy", 0x52}, {"gl", 0x56}, {"lb", 0x6E},
}};

// A row matches only when both code and territory do, since the same country stands under several
// languages: CH has its own number for de, fr and it.
struct Sublanguage {
    std::string_view code;       // language
    std::string_view territory;  // ISO 3166 country
    std::uint16_t sublang;
};

// Variants whose sub-language is not the default one. Only the primary language decides the
// kind; these keep the identifiers what the system would report for the same user.
constexpr std::array<Sublanguage, 24> kSublanguages{{
    {"de", "CH", 2},  {"de", "AT", 3},  {"de", "LU", 4}, {"de", "LI", 5}, {"en", "GB", 2},
    {"en", "AU", 3},  {"en", "CA", 4},  {"en", "NZ", 5}, {"en", "IE", 6}, {"en", "ZA", 7},
    {"en", "IN", 16}, {"en", "SG", 18}, {"fr", "BE", 2}, {"fr", "CA", 3}, {"fr", "CH", 4},
    {"fr", "LU", 5},  {"nl", "BE", 2},  {"it", "CH", 2}, {"pt", "PT", 2}, {"sv", "FI", 2},
    {"zh", "CN", 2},  {"zh", "HK", 3},  {"zh", "SG", 4}, {"nn", "NO", 2},
}};

// The sub-language sits above the 10 bits of the primary language. For "de_AT" that is (3 << 10) |
// 0x07 = 0x0C07, and masking with kPrimaryMask gives 0x07 back.
std::uint16_t MakeLangId(std::uint16_t primary, std::uint16_t sublang) {
    return static_cast<std::uint16_t>((sublang << 10) | primary);
}

}  // namespace

unsigned LanguageKindFor(std::uint16_t langId) {
    switch (langId & kPrimaryMask) {
        case kGermanPrimary:
            return kLanguageGerman;
        case kEnglishPrimary:
            return kLanguageEnglish;
        default:
            return kLanguageOther;
    }
}

std::uint16_t LangIdFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the codeset is cut off, so "C.UTF-8" counts as "C" too.
    if (name.empty() || name == "C" || name == "POSIX") return kUsEnglish;
    const std::size_t underscore = name.find('_');
    // Case is folded to match the tables, lower for languages and upper for countries, so "DE_at"
    // is read as "de_AT". Without an underscore the whole name is the language.
    const std::string language = AsciiLower(name.substr(0, underscore));
    const std::string territory = underscore == std::string_view::npos
                                      ? std::string()
                                      : AsciiUpper(name.substr(underscore + 1));

    const auto primary = std::find_if(kPrimaries.begin(), kPrimaries.end(),
                                      [&](const Primary& p) { return p.code == language; });
    // Must come before primary is dereferenced below. A territory cannot rescue an unknown
    // language: "eo_US" gives 0, not US English.
    if (primary == kPrimaries.end()) return 0;
    const auto variant = std::find_if(
        kSublanguages.begin(), kSublanguages.end(),
        [&](const Sublanguage& s) { return s.code == language && s.territory == territory; });
    // "en_US" has no row of its own and takes the default, (1 << 10) | 0x09 = 0x0409, the same
    // value as kUsEnglish.
    const std::uint16_t sublang =
        variant == kSublanguages.end() ? kSublangDefault : variant->sublang;
    return MakeLangId(primary->id, sublang);
}

std::uint16_t UserDefaultLangId() {
    // The order is the POSIX precedence, and a variable set to nothing counts as unset. The first
    // one with a value decides even if its language is unknown: LC_ALL=eo with LANG=de_DE gives 0,
    // not German.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return LangIdFromLocale(value);
    }
    // With none of the three set, the empty name yields kUsEnglish, so the kind is English rather
    // than other.
    return LangIdFromLocale("");
}

unsigned UserLanguageKind() {
    return LanguageKindFor(UserDefaultLangId());
}

}  // namespace tessaro
