#pragma once
// How skinned text controls reach the translation of the programs without knowing the
// language component: the component installs a translator here, and a language switch asks
// every open window to apply the look of its text controls again.

#include <QObject>
#include <QString>

namespace skin {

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

// A skinned control that shows translated texts. It keeps the source texts it was given and
// translates from them each time its look is applied, so switching languages back and forth
// never mixes texts.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual void applyLook() = 0;
};

// Every text control of every top-level window applies its look again (after a language switch).
void reapplyLooks();

} // namespace skin
