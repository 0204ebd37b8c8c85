#include "skin/SkinCheckBox.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

struct Case {
    const char* name;
    std::function<void(skin::CheckBox&)> act;
    QStringList events; // with the state the handler sees
    bool checked;
};

TEST(SkinCheckBox, EventRules) {
    kxtest::guiApp();
    const std::vector<Case> cases = {
        {"checked from code", [](auto& b) { b.setChecked(true); }, {"changed 1"}, true},
        {"the state it has", [](auto& b) { b.setChecked(false); }, {}, false},
        {"checked twice from code",
         [](auto& b) {
             b.setChecked(true);
             b.setChecked(true);
         },
         {"changed 1"},
         true},
        {"a click", [](auto& b) { kxtest::click(&b); }, {"changed 1"}, true},
        {"two clicks",
         [](auto& b) {
             kxtest::click(&b);
             kxtest::click(&b);
         },
         {"changed 1", "changed 0"},
         false},
        {"the space key", [](auto& b) { kxtest::key(&b, Qt::Key_Space, " "); }, {"changed 1"}, true},
        {"released outside the box",
         [](auto& b) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&b, &press);
             QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500, 5), b.mapToGlobal(QPointF(500, 5)),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&b, &release);
         },
         {},
         false},
        {"disabled: deaf to the user",
         [](auto& b) {
             b.setEnabled(false);
             kxtest::click(&b);
             kxtest::key(&b, Qt::Key_Space, " ");
         },
         {},
         false},
        {"disabled: the code still sets it",
         [](auto& b) {
             b.setEnabled(false);
             b.setChecked(true);
         },
         {"changed 1"},
         true},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* box = new skin::CheckBox("Accelaration", &window);
        box->resize(120, 20);
        SignalLog log;
        log.watch(box, &skin::CheckBox::changed, [box] { return QString("changed %1").arg(int(box->isChecked())); });
        c.act(*box);
        EXPECT_EQ(log.take(), c.events) << c.name;
        EXPECT_EQ(box->isChecked(), c.checked) << c.name;
    }
}

TEST(SkinCheckBox, CheckedLooksChecked) {
    kxtest::guiApp();
    skin::CheckBox box("Accelaration", nullptr);
    box.resize(120, 20);
    const QImage off = box.grab().toImage();
    box.setChecked(true);
    EXPECT_NE(box.grab().toImage(), off);
}

} // namespace
