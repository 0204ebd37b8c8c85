#include "skin/SkinText.h"

#include "skin/SkinStyle.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

namespace skin {

namespace {
TextTranslator currentTranslator = nullptr;
}

void setTextTranslator(TextTranslator translator) {
    currentTranslator = translator;
}

QString translateText(const QString& source) {
    return currentTranslator ? currentTranslator(source) : source;
}

void setNoTranslate(QObject* object, bool noTranslate) {
    if (object) object->setProperty(kNoTranslateProperty, noTranslate);
}

bool carriesNoTranslateMark(const QObject* object) {
    // The mark is a dynamic property: asking for it by name would first search every declared
    // property of each class up the chain, for every text of every control.
    static const QByteArray mark =
        QByteArray::fromRawData(kNoTranslateProperty, sizeof(kNoTranslateProperty) - 1);
    return object->dynamicPropertyNames().contains(mark) && object->property(kNoTranslateProperty).toBool();
}

bool isNoTranslate(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent())
        if (carriesNoTranslateMark(o)) return true;
    return false;
}

void TextControl::setHint(const QString& hint) {
    hintSource_ = hint;
    applyLook();
}

void TextControl::setStyleLookup(const QString& name) {
    styleName_ = name;
    applyLook();
}

void TextControl::setFontSize(int pixelSize) {
    fontSize_ = pixelSize;
    applyLook();
}

void TextControl::setBold(bool bold) {
    bold_ = bold ? 1 : 0;
    applyLook();
}

void TextControl::setAutoTranslate(bool on) {
    autoTranslate_ = on;
    applyLook();
}

const Style& TextControl::skinStyle() const {
    return styleByName(styleName_, QLatin1String(defaultStyle_));
}

QFont TextControl::currentFont() const {
    const Style& s = skinStyle();
    return skinFont(fontSize_ > 0 ? fontSize_ : s.fontPixelSize, bold_ < 0 ? s.bold : bold_ == 1);
}

QString TextControl::shown(const QString& source) const {
    return autoTranslate_ && !isNoTranslate(self_) ? translateText(source) : source;
}

void setFontIfChanged(QWidget* widget, const QFont& font) {
    if (!widget->testAttribute(Qt::WA_SetFont) || widget->font() != font) widget->setFont(font);
}

void reapplyLooks() {
    if (!qApp) return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* control = dynamic_cast<TextControl*>(window)) control->applyLook();
        const QList<QWidget*> children = window->findChildren<QWidget*>();
        for (QWidget* child : children)
            if (auto* control = dynamic_cast<TextControl*>(child)) control->applyLook();
    }
}

} // namespace skin
