#pragma once
// How skinned text controls reach the translation of the programs without knowing the
// language component: the component installs a translator here, and a language switch asks
// every open window to apply the look of its text controls again.

#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

namespace skin {

struct Style;

// The process-wide text translator; with none installed a text shows as it is.
using TextTranslator = QString (*)(const QString& source);
void setTextTranslator(TextTranslator translator);
QString translateText(const QString& source);

// A control (and whatever it holds) that carries this flag is never translated: skinned text
// controls show their source text, and the window walk of the language component skips it.
inline constexpr char kNoTranslateProperty[] = "kxNoTranslate";
void setNoTranslate(QObject* object, bool noTranslate = true);
// True when the object or one of its parents carries the flag.
bool isNoTranslate(const QObject* object);
// Whether the object itself carries the flag (its parents not asked).
bool carriesNoTranslateMark(const QObject* object);

// A skinned control that shows translated texts in the font of its style. It keeps the source
// texts it was given and translates from them each time its look is applied, so switching
// languages back and forth never mixes texts.
class TextControl {
public:
    virtual ~TextControl() = default;
    // Shows the texts again through the current translation, in the current style.
    virtual void applyLook() = 0;

    QString hint() const { return hintSource_; }
    void setHint(const QString& hint);

    QString styleLookup() const { return styleName_; }
    void setStyleLookup(const QString& name);

    // 0 keeps the style's size.
    int fontSize() const { return fontSize_; }
    void setFontSize(int pixelSize);
    // Overrides the style's weight once called.
    void setBold(bool bold);

    bool autoTranslate() const { return autoTranslate_; }
    void setAutoTranslate(bool on);

    const Style& skinStyle() const;
    QFont currentFont() const;

protected:
    TextControl(QObject* self, const char* defaultStyle) : self_(self), defaultStyle_(defaultStyle) {}
    // The text to show for a source text: translated unless this control is kept from it.
    QString shown(const QString& source) const;

private:
    QObject* self_;
    const char* defaultStyle_;
    QString hintSource_;
    QString styleName_;
    int fontSize_ = 0;
    int bold_ = -1; // -1: as the style says
    bool autoTranslate_ = true;
};

// Gives the widget that font unless it carries exactly that font already: setting a font, even
// the same one, lays the widget out again, and looks are applied again at every language switch.
void setFontIfChanged(QWidget* widget, const QFont& font);

// Every text control of every top-level window applies its look again (after a language switch).
void reapplyLooks();

} // namespace skin
