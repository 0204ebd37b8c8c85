#include "skin/SkinTabControl.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

struct Case {
    const char* name;
    std::function<void(skin::TabControl&)> act;
    QStringList events;
    int current;
};

TEST(SkinTabControl, EventRulesAndPages) {
    kxtest::guiApp();
    const std::vector<Case> cases = {
        {"chosen from code", [](auto& t) { t.setCurrentIndex(2); }, {"2"}, 2},
        {"the tab it shows", [](auto& t) { t.setCurrentIndex(0); }, {}, 0},
        {"past the tabs", [](auto& t) { t.setCurrentIndex(3); }, {}, 0},
        {"a click on a caption", [](auto& t) { kxtest::click(&t, t.tabRect(1).center()); }, {"1"}, 1},
        {"a click on the page", [](auto& t) { kxtest::click(&t, {10, 100}); }, {}, 0},
        {"disabled: deaf to the user",
         [](auto& t) {
             t.setEnabled(false);
             kxtest::click(&t, t.tabRect(1).center());
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(400, 300);
        auto* tabs = new skin::TabControl(&window);
        tabs->setGeometry(0, 0, 380, 280);
        for (const char* caption : {"General", "Light", "Advanced"})
            tabs->addTab(caption);
        window.show();
        SignalLog log;
        QObject::connect(tabs, &skin::TabControl::currentChanged, [&log](int i) { log.add(QString::number(i)); });
        c.act(*tabs);
        EXPECT_EQ(log.take(), c.events) << c.name;
        EXPECT_EQ(tabs->currentIndex(), c.current) << c.name;
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->page(i)->isVisible(), i == c.current) << c.name << ": page " << i;
    }
}

TEST(SkinTabControl, PagesSitBelowTheCaptionsAndHiddenTabsShowNoCaption) {
    kxtest::guiApp();
    skin::TabControl tabs;
    tabs.resize(300, 200);
    QWidget* general = tabs.addTab("General");
    tabs.addTab("Hidden");
    tabs.addTab("Advanced");
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(general->geometry(), QRect(0, skin::TabControl::kTabRowHeight, 300, 200 - skin::TabControl::kTabRowHeight));
    const QRect advanced = tabs.tabRect(2);
    tabs.setTabVisible(1, false);
    EXPECT_TRUE(tabs.tabRect(1).isEmpty());
    EXPECT_LT(tabs.tabRect(2).left(), advanced.left()) << "the next caption takes the hidden one's place";
    EXPECT_NE(tabs.page(1), nullptr) << "a hidden tab keeps its page";
}

TEST(SkinTabControl, CaptionsTranslate) {
    kxtest::guiApp();
    skin::TabControl tabs;
    tabs.addTab("General");
    const int plain = tabs.tabRect(0).width();
    skin::setTextTranslator([](const QString& s) { return s + s; });
    tabs.applyLook();
    EXPECT_GT(tabs.tabRect(0).width(), plain);
    EXPECT_EQ(tabs.caption(0), "General") << "the source caption stays";
    skin::setTextTranslator(nullptr);
}

} // namespace

#include "skin/SkinBusyIndicator.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinMainWindow.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinTextBox.h"
#include "skin/SkinTrackBar.h"
#include "support/Screenshot.h"

namespace {

// Every control on one tab page, to look at (saved when KX_SCREENSHOT_DIR is set).
TEST(SkinTabControl, AllControlsOnAPage) {
    kxtest::guiApp();
    skin::FramelessMainWindow window(420, 300);
    auto* tabs = new skin::TabControl(&window);
    tabs->setGeometry(10, 10, 400, 280);
    QWidget* page = tabs->addTab("General");
    tabs->addTab("Light");
    tabs->addTab("Advanced");
    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x, y, width, height);
        return w;
    };
    for (int row = 0; row < 2; ++row) {
        auto* x = new skin::NumberBox(page);
        x->setRange(100, 3500);
        x->setValue(800 * (row + 1));
        place(x, 10, 10 + row * 30, 60, 22);
        x->setGlow(row == 0);
        auto* dpi = new skin::BitmapStateButton(QString("DPI%1").arg(row + 1), page);
        dpi->setStaysPressed(true);
        dpi->setStyleLookup(row == 0 ? "MyDPIBtnA" : "MyDPIBtn");
        dpi->setPressed(row == 0);
        place(dpi, 90, 10 + row * 30, 48, 22);
    }
    auto* check = new skin::CheckBox("Accelaration", page);
    check->setChecked(true);
    place(check, 160, 10, 140, 20);
    place(new skin::CheckBox("Diffirent X/Y setting", page), 160, 40, 180, 20);
    auto* r1 = new skin::RadioButton("125Hz", "rate", page);
    place(r1, 10, 80, 70, 20);
    place(new skin::RadioButton("1000Hz", "rate", page), 90, 80, 80, 20);
    r1->setChecked(true);
    auto* track = new skin::TrackBar(page);
    track->setRange(1, 20);
    track->setPosition(12);
    place(track, 10, 110, 200, 22);
    auto* combo = new skin::ComboBox(page);
    combo->setItems({"English", QString::fromUtf8("简体中文")});
    combo->setItemIndex(1);
    place(combo, 10, 140, 140, 24);
    auto* text = new skin::TextBox(page);
    text->setStyleLookup("KEYINPUTBOX");
    text->setText("Ctrl+Alt+F5");
    place(text, 160, 140, 160, 26);
    auto* busy = new skin::BusyIndicator(page);
    place(busy, 330, 100, 40, 40);
    window.show();
    busy->start();
    const QImage shot = kxtest::renderWindow(window);
    EXPECT_FALSE(shot.isNull());
    kxtest::saveScreenshot(shot, "skin_controls");
}

} // namespace
