#pragma once
// Read-only INI files with the semantics the programs' config.ini was written for:
// section and key names compared without case, values trimmed (and one pair of enclosing
// quotes removed), a missing file reads as empty, the first occurrence of a key wins.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

class IniFile {
public:
    IniFile() = default;
    // Loads the file at once; a missing or unreadable file gives an empty INI.
    explicit IniFile(const QString& path);

    static IniFile fromText(const QByteArray& text);

    bool loaded() const { return loaded_; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else (or out of range) gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // The key names of a section in file order (each name once).
    QStringList keys(const QString& section) const;
    bool sectionExists(const QString& section) const;

    // Values of "<prefix>1", "<prefix>2", … up to maxIndex, stopping at the first missing or
    // empty value (the "id%d" lists of config.ini).
    QStringList readSeries(const QString& section, const QString& prefix, int maxIndex) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;       // in file order
        QHash<QString, qsizetype> byKey;  // case-folded key -> its entry
    };
    const Section* find(const QString& section) const;
    const Entry* findEntry(const QString& section, const QString& key) const;
    void parse(const QByteArray& text);

    std::vector<Section> sections_;
    QHash<QString, qsizetype> byName_; // case-folded section name -> its section
    bool loaded_ = false;
};

} // namespace platform
