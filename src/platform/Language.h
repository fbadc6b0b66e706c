#pragma once

#include <cstdint>
#include <string_view>

namespace tessaro {

// Language kinds the about dialog tells apart.
inline constexpr unsigned kLanguageGerman = 0;
inline constexpr unsigned kLanguageEnglish = 1;
inline constexpr unsigned kLanguageOther = 2;

// Kind of a Windows language identifier: only the primary language (low 10 bits) counts, so every
// German variant is German and every English variant English.
unsigned LanguageKindFor(std::uint16_t langId);

// The Windows language identifier of a POSIX locale name ("de_AT.UTF-8", "en_GB", "fr",
// "sr_RS@latin"). "C", "POSIX" and an empty name count as US English; a language without a
// Windows number gives 0 (neutral), which is neither German nor English.
std::uint16_t LangIdFromLocale(std::string_view locale);

// The identifier of the user's language: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
std::uint16_t UserDefaultLangId();

// LanguageKindFor(UserDefaultLangId()).
unsigned UserLanguageKind();

}  // namespace tessaro
