// Builds the language file "ui.local" from the readable per-language sources (resources/lang).
//
//   kx_make_uilocal OUTPUT LANGUAGE_FILE...
//
// Each source file is UTF-8 and names its language by its base name ("0804.txt" is "0804");
// the languages go into the output in the order given. A line holds a source text, "=" and
// its translation; a line without "=" is a text that is its own translation; lines starting
// with "#" and empty lines are skipped. Leading and trailing blanks belong to the texts.
// Every file must translate exactly the same source texts, so no language lacks a text.
//
// Output layout (little-endian, texts in UTF-16 without terminator): int32 length and the
// sorted source texts each followed by CR LF; uint32 language count; per language the int32
// name length, the name, the int32 table length and the sorted table lines each followed by
// CR LF.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Language {
    QString name;
    QMap<QString, QString> translations; // source -> translation
};

[[noreturn]] void die(const QString& message) {
    std::fprintf(stderr, "kx_make_uilocal: %s\n", qPrintable(message));
    std::exit(1);
}

bool hasLineBreak(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 10 && u <= 13) || u == 0x2028 || u == 0x2029 || u == 0) return true;
    }
    return false;
}

Language readLanguage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) die(QStringLiteral("cannot read %1").arg(path));
    Language language;
    language.name = QFileInfo(path).completeBaseName();
    const QByteArray content = file.readAll();
    const QList<QByteArray> rawLines = content.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines[i];
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        if (line.toUtf8() != raw) die(where + QStringLiteral(": not valid UTF-8"));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (hasLineBreak(line)) die(where + QStringLiteral(": a text may not hold a line break"));
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        const QString source = separator < 0 ? line : line.left(separator);
        const QString translation = separator < 0 ? line : line.mid(separator + 1);
        if (source.trimmed().isEmpty()) die(where + QStringLiteral(": empty source text"));
        if (translation.isEmpty()) die(where + QStringLiteral(": empty translation of \"%1\"").arg(source));
        if (language.translations.contains(source))
            die(where + QStringLiteral(": \"%1\" is translated twice").arg(source));
        language.translations.insert(source, translation);
    }
    return language;
}

void appendInt32(QByteArray& out, qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendUnits(QByteArray& out, const QString& text) {
    for (QChar c : text) {
        char bytes[2];
        qToLittleEndian<char16_t>(c.unicode(), bytes);
        out.append(bytes, 2);
    }
}

// A block of lines, each followed by CR LF, preceded by its length in code units.
void appendBlock(QByteArray& out, const QStringList& lines) {
    QString block;
    for (const QString& line : lines)
        block += line + QStringLiteral("\r\n");
    appendInt32(out, qint32(block.size()));
    appendUnits(out, block);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) die(QStringLiteral("usage: kx_make_uilocal OUTPUT LANGUAGE_FILE..."));
    std::vector<Language> languages;
    for (int i = 2; i < argc; ++i)
        languages.push_back(readLanguage(QString::fromLocal8Bit(argv[i])));

    // QMap keeps its keys in code-unit order, the order the reader sorts by as well.
    QStringList sources;
    for (const Language& language : languages)
        for (auto it = language.translations.cbegin(); it != language.translations.cend(); ++it)
            if (!sources.contains(it.key())) sources.append(it.key());
    sources.sort(Qt::CaseSensitive);

    QStringList problems;
    for (const Language& language : languages)
        for (const QString& source : sources)
            if (!language.translations.contains(source))
                problems.append(QStringLiteral("language %1 lacks \"%2\"").arg(language.name, source));
    if (!problems.isEmpty()) die(problems.join(QLatin1Char('\n')));

    QByteArray out;
    appendBlock(out, sources);
    appendInt32(out, qint32(languages.size()));
    for (const Language& language : languages) {
        appendInt32(out, qint32(language.name.size()));
        appendUnits(out, language.name);
        QStringList lines;
        for (auto it = language.translations.cbegin(); it != language.translations.cend(); ++it)
            lines.append(it.key() + QLatin1Char('=') + it.value());
        lines.sort(Qt::CaseSensitive);
        appendBlock(out, lines);
    }

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        die(QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(argv[1])));
    return 0;
}
