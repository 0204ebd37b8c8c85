#pragma once
// National-language support: which language the user runs in, and the languages this
// system can name.
//
// Languages are named by their 16-bit language ids (0x0409 English (United States),
// 0x0804 Chinese (PRC), 0x0404 Chinese (Taiwan), ...). The user's language comes from the
// process's locale settings, looked up in the order the C library uses for messages:
// LC_ALL, then LC_MESSAGES, then LANG (the first one set and not empty).

#include <QString>

#include <cstdint>
#include <span>

namespace platform {

// English (United States): the language of "C", "POSIX", an unset locale and any locale
// this system does not know.
inline constexpr std::uint16_t kDefaultLanguageId = 0x0409;

// The language id of the process's locale settings.
std::uint16_t systemDefaultLanguageId();

// The language id of a locale name such as "zh_TW.UTF-8", "de_AT@euro", "pt-BR" or "fr".
// A known language in an unknown territory gives the language's main id ("en_IN" gives
// 0x0409); anything else gives kDefaultLanguageId.
std::uint16_t languageIdOfLocaleName(const QString& name);

struct LocaleInfo {
    std::uint16_t languageId;
    const char* localeName; // "en_US"
    const char* nativeName; // UTF-8: the language's own name with its territory, distinct per id
};

// Every locale this system knows, one per language id, in ascending id order.
std::span<const LocaleInfo> supportedLocales();

// The three-letter abbreviation by which the original platform names a language ("ENU" for
// 0x0409, "CHS" for 0x0804, "CHT" for 0x0404); empty for an id this system does not know.
QString abbreviatedLanguageName(std::uint16_t languageId);

} // namespace platform
