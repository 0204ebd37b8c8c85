#include "skin/SkinText.h"

#include <QApplication>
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

bool isNoTranslate(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent())
        if (o->property(kNoTranslateProperty).toBool()) return true;
    return false;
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
