#include "config/uiLanguage.h"

#include "config/uiLanguage_ids.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "skin/SkinStyle.h"
#include "skin/SkinText.h"

#include <QHash>
#include <QMetaObject>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

// ---- Process-wide state (main thread only) ----

// The current language: a copy of the chosen table, indexed by source text. Only the first
// line of a source text (in the table's sorted order) counts.
struct CurrentLanguage {
    QString name;
    QHash<QString, QString> translations;
};

std::unique_ptr<CurrentLanguage>& current() {
    static std::unique_ptr<CurrentLanguage> instance;
    return instance;
}

QList<QPointer<QWidget>>& registeredWindows() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void switchTo(const TLanguageTable& table) {
    auto language = std::make_unique<CurrentLanguage>();
    language->name = table.Name;
    for (const QString& line : table.Lines) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator < 0) continue;
        const QString source = line.left(separator);
        if (!language->translations.contains(source))
            language->translations.insert(source, line.mid(separator + 1));
    }
    current() = std::move(language);
    skin::setTextTranslator(&Translate);
    skin::reapplyLooks();
}

// ---- Reading a language image ----

class StreamReader {
public:
    explicit StreamReader(const QByteArray& image) : image_(image) {}

    bool int32(qint32& value) {
        if (image_.size() - pos_ < 4) return false;
        value = qFromLittleEndian<qint32>(image_.constData() + pos_);
        pos_ += 4;
        return true;
    }

    // A text of `units` UTF-16 code units; refuses a negative length or one past the end.
    bool text(qint64 units, QString& value) {
        if (units < 0 || (image_.size() - pos_) / 2 < units) return false;
        value.resize(units);
        const char* at = image_.constData() + pos_;
        for (qint64 i = 0; i < units; ++i)
            value[i] = QChar(qFromLittleEndian<char16_t>(at + 2 * i));
        pos_ += 2 * units;
        return true;
    }

    qint64 remaining() const { return image_.size() - pos_; }

private:
    const QByteArray& image_;
    qint64 pos_ = 0;
};

QStringList sortedUnique(QStringList lines) {
    lines.sort(Qt::CaseSensitive);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace

QStringList SplitLanguageLines(QStringView block) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = block.size();
    for (; i < n; ++i) {
        const char16_t c = block[i].unicode();
        if (c == 0) break;
        const bool lineBreak = (c >= 10 && c <= 13) || c == 0x2028 || c == 0x2029;
        if (!lineBreak) continue;
        lines.append(block.mid(start, i - start).toString());
        if (c == 13 && i + 1 < n && block[i + 1].unicode() == 10) ++i;
        start = i + 1;
    }
    if (start < i) lines.append(block.mid(start, i - start).toString());
    return lines;
}

std::optional<TLanguageStore> ParseLanguageStream(const QByteArray& image, QString* error) {
    auto fail = [error](const char* why) -> std::optional<TLanguageStore> {
        if (error) *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    StreamReader reader(image);
    TLanguageStore store;

    qint32 sourceLength = 0;
    QString sourceBlock;
    if (!reader.int32(sourceLength)) return fail("the source block's length is cut off");
    if (!reader.text(sourceLength, sourceBlock))
        return fail("the source block's length is negative or runs past the end");
    store.SourceTexts = sortedUnique(SplitLanguageLines(sourceBlock));

    qint32 rawCount = 0;
    if (!reader.int32(rawCount)) return fail("the language count is cut off");
    const quint32 count = quint32(rawCount);
    // Every language needs at least its two lengths; a larger count cannot be true.
    if (count > quint64(reader.remaining()) / 8) return fail("the language count runs past the end");
    for (quint32 l = 0; l < count; ++l) {
        TLanguageTable table;
        qint32 nameLength = 0;
        qint32 tableLength = 0;
        QString tableText;
        if (!reader.int32(nameLength) || !reader.text(nameLength, table.Name))
            return fail("a language name is cut off or has a negative length");
        if (!reader.int32(tableLength) || !reader.text(tableLength, tableText))
            return fail("a translation table is cut off or has a negative length");
        table.Lines = sortedUnique(SplitLanguageLines(tableText));
        store.Languages.push_back(std::move(table));
    }
    return store;
}

QString Translate(const QString& text) {
    if (text.isEmpty()) return {};
    const auto& language = current();
    if (!language) return text;
    const auto it = language->translations.constFind(text);
    if (it == language->translations.cend() || it.value().isEmpty()) return text;
    return it.value();
}

QString CurrentLanguageName() {
    return current() ? current()->name : QString();
}

void SwitchLanguageOff() {
    if (!current()) return;
    current().reset();
    skin::reapplyLooks();
}

// ---- TuiLanguage ----

TuiLanguage::TuiLanguage(QObject* owner, const QByteArray& resourcesBin)
    : QObject(owner), FTranslatePropertyList{QStringLiteral("Caption"), QStringLiteral("Hint")},
      FTranslateSpecialClassList{
          // The menus, tab and list controls translate their own items.
          QStringLiteral("TMenuItem"), QStringLiteral("TTabControl"), QStringLiteral("TTabSheet"),
          QStringLiteral("TListView"), QStringLiteral("TTreeView"), QStringLiteral("TStatusBar"),
          QStringLiteral("TComboBoxEx"), QStringLiteral("TuiMenuEx"),
          // Their counterparts among Qt's classes.
          QStringLiteral("QMenu"), QStringLiteral("QAction"), QStringLiteral("QTabWidget"),
          QStringLiteral("QTabBar"), QStringLiteral("QListView"), QStringLiteral("QTreeView"),
          QStringLiteral("QStatusBar"), QStringLiteral("QComboBox")} {
    BuildLocaleTable();

    if (auto* window = qobject_cast<QWidget*>(owner)) {
        FRegisteredWindow = window;
        registeredWindows().append(window);
    }

    const QString path = platform::joinPath(platform::programFolder(), LanguageFileName);
    if (platform::fileExists(path)) {
        QString error;
        const std::optional<QByteArray> image = platform::readWholeFile(path, qint64(16) << 20, &error);
        std::optional<TLanguageStore> store;
        if (image) store = ParseLanguageStream(*image, &error);
        if (store)
            AppendStore(std::move(*store), true);
        else
            qWarning("%s: not used: %s", qPrintable(path), qPrintable(error));
    }
    if (!resourcesBin.isEmpty()) {
        QString error;
        if (std::optional<TLanguageStore> store = ParseLanguageStream(resourcesBin, &error))
            AppendStore(std::move(*store), true);
        else
            qWarning("window language table not used: %s", qPrintable(error));
    }
    AutomaticSelection();
}

TuiLanguage::~TuiLanguage() {
    // The owner may be gone already (a window deletes its children first); drop its entry
    // with every other entry whose window no longer exists.
    auto& windows = registeredWindows();
    bool ownRemoved = false;
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (windows[i].isNull()) {
            windows.removeAt(i);
        } else if (!ownRemoved && windows[i] == FRegisteredWindow) {
            windows.removeAt(i);
            ownRemoved = true;
        }
    }
}

void TuiLanguage::AppendStore(TLanguageStore store, bool replaceSources) {
    if (replaceSources) FStore.SourceTexts = std::move(store.SourceTexts);
    for (TLanguageTable& table : store.Languages)
        FStore.Languages.push_back(std::move(table));
}

void TuiLanguage::AutomaticSelection() {
    // The first two letters of the user's abbreviated language name ("ENU" gives "en").
    const QString abbreviation = platform::abbreviatedLanguageName(platform::systemDefaultLanguageId());
    FRequestedName = abbreviation.left(2).toLower();
    const int index = GetLanguageIndexByShortID(FRequestedName);
    if (!FRequestedName.isEmpty() && index >= 0) switchTo(FStore.Languages[size_t(index)]);
}

void TuiLanguage::SelectByName(const QString& id) {
    FRequestedName = id;
    if (id == QLatin1String("en")) {
        SwitchLanguageOff();
        return;
    }
    const int index = GetLanguageIndexByShortID(id);
    if (index >= 0) switchTo(FStore.Languages[size_t(index)]);
}

void TuiLanguage::SetLang(const QString& id) {
    SelectByName(id);
    FLanguageName = id;
    // Taiwan and Hong Kong read Traditional Chinese glyph shapes.
    skin::useTraditionalChineseGlyphs(id.compare(QLatin1String("0404"), Qt::CaseInsensitive) == 0 ||
                                      id.compare(QLatin1String("0C04"), Qt::CaseInsensitive) == 0);
    for (QWidget* window : RegisteredWindows())
        TranslateWindow(window);
}

int TuiLanguage::GetLanguageIndexByShortID(const QString& Index) const {
    for (size_t i = 0; i < FStore.Languages.size(); ++i)
        if (FStore.Languages[i].Name.compare(Index, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TuiLanguage::GetLanguageShortIDByIndex(int Index) const {
    if (Index < 0 || Index >= LanguageCount()) return {};
    return FStore.Languages[size_t(Index)].Name;
}

QString TuiLanguage::GetOSDefaultLang() {
    return ::GetOSDefaultLang();
}

QString TuiLanguage::GetLanguageLongNameByShortID(const QString& ShortID) {
    return ::GetLanguageLongNameByShortID(ShortID);
}

QStringList TuiLanguage::LanguageNames() const {
    QStringList names;
    for (const TLanguageTable& table : FStore.Languages)
        names.append(table.Name);
    return names;
}

QList<QWidget*> TuiLanguage::RegisteredWindows() {
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : registeredWindows())
        if (window) windows.append(window);
    return windows;
}

// ---- The window walk ----

namespace {

// The Qt property that stands for a text property of the original forms on this object.
QByteArray qtPropertyFor(const QObject* object, const QString& name) {
    if (name == QLatin1String("Caption")) {
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow()) return "windowTitle";
        if (object->inherits("QLabel") || object->inherits("QAbstractButton")) return "text";
        if (object->inherits("QGroupBox")) return "title";
        return {};
    }
    if (name == QLatin1String("Hint")) return object->isWidgetType() ? QByteArray("toolTip") : QByteArray();
    return {};
}

} // namespace

bool TuiLanguage::IsSpecialClass(const QObject* object) const {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        if (FTranslateSpecialClassList.contains(QLatin1String(meta->className()), Qt::CaseInsensitive))
            return true;
    return false;
}

void TuiLanguage::TranslateProperties(QObject* object) const {
    for (const QString& name : FTranslatePropertyList) {
        const QByteArray property = qtPropertyFor(object, name);
        if (property.isEmpty()) continue;
        const QVariant value = object->property(property.constData());
        if (!value.canConvert<QString>()) continue;
        const QString shownNow = value.toString();
        // The source is kept beside the property; a text the program has set since the last
        // walk (it differs from what the walk showed) is the new source.
        const QByteArray sourceKey = "_kx_source_" + property;
        const QByteArray shownKey = "_kx_shown_" + property;
        const QVariant kept = object->property(sourceKey.constData());
        const QString source = kept.isValid() && object->property(shownKey.constData()).toString() == shownNow
                                   ? kept.toString()
                                   : shownNow;
        if (source.isEmpty()) continue;
        const QString shown = Translate(source);
        object->setProperty(sourceKey.constData(), source);
        object->setProperty(shownKey.constData(), shown);
        if (shown != shownNow) object->setProperty(property.constData(), shown);
    }
}

void TuiLanguage::TranslateObject(QObject* object) const {
    if (IsSpecialClass(object) || skin::carriesNoTranslateMark(object)) return;
    // Skinned text controls translate themselves from their own sources; what they hold is
    // still walked.
    if (!dynamic_cast<skin::TextControl*>(object)) TranslateProperties(object);
    for (QObject* child : object->children())
        TranslateObject(child);
}

void TuiLanguage::TranslateWindow(QWidget* window) const {
    if (!window || skin::carriesNoTranslateMark(window)) return;
    TranslateProperties(window);
    for (QObject* child : window->children())
        TranslateObject(child);
}
