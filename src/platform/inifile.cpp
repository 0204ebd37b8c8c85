#include "platform/inifile.h"

#include "platform/fs.h"

namespace platform {
namespace {

// No sane config.ini comes near this; a larger file is ignored rather than loaded.
constexpr qint64 kMaxIniBytes = 4 << 20;

QString unquote(QString value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(const QString& path) {
    if (auto data = readWholeFile(path, kMaxIniBytes)) {
        parse(*data);
        loaded_ = true;
    }
}

IniFile IniFile::fromText(const QByteArray& text) {
    IniFile ini;
    ini.parse(text);
    ini.loaded_ = true;
    return ini;
}

void IniFile::parse(const QByteArray& text) {
    // Invalid UTF-8 turns into replacement characters; nothing else can go wrong here.
    QString all = QString::fromUtf8(text);
    if (all.startsWith(QChar(0xFEFF))) all.remove(0, 1);
    // Names are looked up case-folded in a hash: a file of many keys must not cost a scan of
    // every earlier key per line.
    Section* current = nullptr;
    const auto lines = QStringView(all).split(QLatin1Char('\n'));
    for (QStringView raw : lines) {
        QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#')) continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0) continue;
            const QString name = line.mid(1, close - 1).trimmed().toString();
            const QString folded = name.toCaseFolded();
            qsizetype index = byName_.value(folded, -1);
            if (index < 0) { // a repeated section continues the first
                index = qsizetype(sections_.size());
                byName_.insert(folded, index);
                sections_.push_back({name, {}, {}});
            }
            current = &sections_[size_t(index)];
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toString();
        if (key.isEmpty()) continue;
        // The first occurrence of a key wins.
        const QString folded = key.toCaseFolded();
        if (current->byKey.contains(folded)) continue;
        current->byKey.insert(folded, qsizetype(current->entries.size()));
        current->entries.push_back({key, unquote(line.mid(eq + 1).trimmed().toString())});
    }
}

const IniFile::Section* IniFile::find(const QString& section) const {
    const auto at = byName_.constFind(section.toCaseFolded());
    return at == byName_.cend() ? nullptr : &sections_[size_t(*at)];
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = find(section);
    if (!s) return nullptr;
    const auto at = s->byKey.constFind(key.toCaseFolded());
    return at == s->byKey.cend() ? nullptr : &s->entries[size_t(*at)];
}

bool IniFile::sectionExists(const QString& section) const {
    return find(section) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const QString text = readString(section, key).trimmed();
    if (text.isEmpty()) return def;
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
        value = text.mid(3).toInt(&ok, 16);
        value = -value;
    } else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            out << e.key;
    return out;
}

QStringList IniFile::readSeries(const QString& section, const QString& prefix, int maxIndex) const {
    QStringList out;
    for (int i = 1; i <= maxIndex; ++i) {
        const QString value = readString(section, prefix + QString::number(i));
        if (value.isEmpty()) break;
        out << value;
    }
    return out;
}

} // namespace platform
