#include "support/LanguageImage.h"

#include <QFile>
#include <QtEndian>

namespace kxtest {

LanguageImage& LanguageImage::int32(qint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
    return *this;
}

LanguageImage& LanguageImage::units(const QString& text) {
    for (QChar c : text) {
        char raw[2];
        qToLittleEndian<char16_t>(c.unicode(), raw);
        bytes.append(raw, 2);
    }
    return *this;
}

LanguageImage& LanguageImage::text(const QString& text) {
    int32(qint32(text.size()));
    return units(text);
}

QByteArray languageFile(const QStringList& sources,
                        const std::vector<std::pair<QString, QStringList>>& languages) {
    auto block = [](const QStringList& lines) {
        QString joined;
        for (const QString& line : lines)
            joined += line + QStringLiteral("\r\n");
        return joined;
    };
    LanguageImage image;
    image.text(block(sources));
    image.int32(qint32(languages.size()));
    for (const auto& [name, lines] : languages)
        image.text(name).text(block(lines));
    return image.bytes;
}

QByteArray shippedLanguageFile() {
    QFile file(QStringLiteral(KX_PROGRAM_DIR "/ui.local"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kxtest
