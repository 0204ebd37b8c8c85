#pragma once
// The language component: the store of translations read from "ui.local" in the program's
// folder, the process-wide current language with Translate, and the re-labelling of the
// windows that own a component.
//
// Skinned text controls keep their source texts and translate from them whenever their look is
// applied; the walk over a registered window's other controls does the same through dynamic
// properties. Switching languages back and forth therefore never loses or mixes texts.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

// One language of a store: its name (a language id such as "0409", but any text is accepted)
// and its translation table, lines of the form source text "=" translation, sorted, each line once.
struct TLanguageTable {
    QString Name;
    QStringList Lines;
};

// What a language file or a window's own table holds: the sorted set of source texts and the
// languages in the order they were read.
struct TLanguageStore {
    QStringList SourceTexts;
    std::vector<TLanguageTable> Languages;
};

// Splits a text block into lines: a line ends at LF, VT, FF, CR, U+2028 or U+2029 (CR LF is one
// break); a zero unit ends the block; the break after the last line adds no empty line.
QStringList SplitLanguageLines(QStringView block);

// Reads the image of a language file. The whole image is refused (nullopt, with the reason in
// error) when a length is negative or any length or count runs past its end.
std::optional<TLanguageStore> ParseLanguageStream(const QByteArray& image, QString* error = nullptr);

// The text to show for a source text in the current language: the translation when the current
// language has a non-empty one, else the text itself (also when no language is selected).
QString Translate(const QString& text);

// The name of the current language, empty when none is selected.
QString CurrentLanguageName();
// Drops the current language; every skinned text control shows its source text again.
void SwitchLanguageOff();

class TuiLanguage : public QObject {
    Q_OBJECT
public:
    inline static const QString LanguageFileName = QStringLiteral("ui.local");

    // Reads "ui.local" from the program's folder and, when given, a table that the owner
    // window carries itself (same format; its languages come after the file's). A window
    // owner is registered for re-labelling. Then runs the automatic selection.
    explicit TuiLanguage(QObject* owner, const QByteArray& resourcesBin = {});
    ~TuiLanguage() override;

    // The id last given to SetLang (also when the store lacks that language).
    QString Lang() const { return FLanguageName; }
    // Selects a language by name (case ignored): it becomes the process-wide current language
    // and every registered window is re-labelled. "en" switches the current language off; a
    // name the store lacks leaves the current language as it is.
    void SetLang(const QString& id);

    // Position of the first language of that name (case ignored), or -1.
    int GetLanguageIndexByShortID(const QString& Index) const;
    // Name of the language at that position, or the empty text.
    QString GetLanguageShortIDByIndex(int Index) const;
    int LanguageCount() const { return int(FStore.Languages.size()); }
    QStringList LanguageNames() const;
    const QStringList& SourceTexts() const { return FStore.SourceTexts; }

    // The language ids of the system (the component builds the locale table when created).
    static QString GetOSDefaultLang();
    static QString GetLanguageLongNameByShortID(const QString& ShortID);

    // The name last requested by a selection, the automatic one included.
    QString RequestedLanguageName() const { return FRequestedName; }

    // Class names whose objects the window walk leaves alone (their own menus and lists
    // translate their items themselves); compared without case, base classes included.
    const QStringList& SpecialClassName() const { return FTranslateSpecialClassList; }
    // The text properties the walk translates.
    const QStringList& TranslatePropertyList() const { return FTranslatePropertyList; }

    // Re-labels one window now: its title, and the texts and hints of everything it holds that
    // is not a skinned text control, a special class or flagged untranslatable.
    void TranslateWindow(QWidget* window) const;

    // Windows registered with a language component, in the order of registration.
    static QList<QWidget*> RegisteredWindows();

private:
    void AppendStore(TLanguageStore store, bool replaceSources);
    void AutomaticSelection();
    void SelectByName(const QString& id);
    void TranslateObject(QObject* object) const;
    void TranslateProperties(QObject* object) const;
    bool IsSpecialClass(const QObject* object) const;

    TLanguageStore FStore;
    QString FLanguageName;
    QString FRequestedName;
    QStringList FTranslatePropertyList;
    QStringList FTranslateSpecialClassList;
    QPointer<QWidget> FRegisteredWindow;
};
