#pragma once
// Builds the byte image of a language file ("ui.local") for tests, well-formed or not.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kxtest {

struct LanguageImage {
    QByteArray bytes;

    LanguageImage& int32(qint32 value);
    LanguageImage& units(const QString& text); // UTF-16LE code units, no length
    LanguageImage& text(const QString& text);  // int32 length, then the units
};

// A well-formed image: the source texts and each language's lines, every line followed by CR LF.
QByteArray languageFile(const QStringList& sources,
                        const std::vector<std::pair<QString, QStringList>>& languages);

// The ui.local the build made for the programs.
QByteArray shippedLanguageFile();

} // namespace kxtest
