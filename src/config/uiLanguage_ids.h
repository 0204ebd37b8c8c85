#pragma once
// Language ids of the language component: the system's default language and the locale
// table that gives each language its native name.
//
// Ids are four hexadecimal digits of a 16-bit language id. GetOSDefaultLang writes the
// letters in upper case ("0C04"); the locale table keeps them in lower case ("0c04"), and
// every lookup in the table ignores case.

#include <QString>

#include <vector>

struct TLocaleTableEntry {
    QString LanguageId; // four lower-case hexadecimal digits, "0409"
    QString NativeName; // the language's own name, "English (United States)"
};

// The system default language id as four upper-case hexadecimal digits. Needs no language
// component.
QString GetOSDefaultLang();

// Fills the process's locale table anew from the system's locales, in the system's order.
// The language component runs it when it is created.
void BuildLocaleTable();

// The process's locale table; empty until BuildLocaleTable runs.
const std::vector<TLocaleTableEntry>& LocaleTable();

// The native name of the first locale whose id equals ShortID (case ignored); empty when no
// locale has that id or the table has not been built.
QString GetLanguageLongNameByShortID(const QString& ShortID);
