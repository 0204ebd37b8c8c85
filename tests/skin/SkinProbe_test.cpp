// The test probe over a window's endpoint: what a snapshot says of the visible windows, and
// clicks by name that arrive after the answer, a modal window first.

#include "support/GuiApp.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "platform/fs.h"
#include "platform/ipc.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinProbe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

namespace {

struct ProbedWindow {
    explicit ProbedWindow(kxtest::TempEnv& env) {
        env.setVar("KX_TEST_PROBE", "1");
        window.setObjectName("Main");
        window.setWindowTitle("Probe window");
        apply = new skin::BitmapStateButton("Apply", &window);
        apply->setObjectName("Apply");
        apply->setGeometry(0, 0, 80, 20);
        level = new skin::NumberBox(&window);
        level->setObjectName("Level");
        level->setGeometry(0, 30, 80, 20);
        level->setRange(100, 8000);
        level->setValue(1600);
        auto* title = new skin::Label("  Two   words ", &window);
        title->setObjectName("Title");
        title->setGeometry(0, 60, 80, 20);
        exit = new QAction("Exit", &window);
        exit->setObjectName("Exit");
        endpoint = std::make_unique<platform::Endpoint>("ProbedWindow");
        skin::attachTestProbe(*endpoint);
        window.resize(200, 100);
        window.show();
    }
    QStringList snapshot() {
        const auto lines = platform::sendMessage("ProbedWindow", skin::ProbeSnapshot);
        if (!lines || *lines < 0) return {};
        const auto text = platform::readWholeFile(skin::probePath("ProbedWindow"));
        return text ? QString::fromUtf8(*text).split('\n', Qt::SkipEmptyParts) : QStringList{};
    }
    std::optional<std::int64_t> click(const QString& name) {
        return platform::sendMessage("ProbedWindow", skin::ProbeClick, skin::probeNameHash(name));
    }
    bool appReady = (kxtest::guiApp(), true);
    QWidget window;
    skin::BitmapStateButton* apply;
    skin::NumberBox* level;
    QAction* exit;
    std::unique_ptr<platform::Endpoint> endpoint;
};

TEST(SkinProbe, SnapshotShowsTheVisibleWindowsAndTheirNamedControls) {
    kxtest::TempEnv env;
    ProbedWindow probed(env);
    const QStringList lines = probed.snapshot();
    EXPECT_TRUE(lines.contains("window Main Probe window")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("  Level number 1600"));
    EXPECT_TRUE(lines.contains("  Title label Two words"));
    EXPECT_TRUE(lines.filter(QRegularExpression("^  Apply button 0 .* Apply$")).size() == 1);

    probed.level->hide();
    EXPECT_FALSE(probed.snapshot().join('\n').contains("Level")) << "hidden controls are left out";
}

TEST(SkinProbe, ClicksArriveAfterTheAnswerAndAModalWindowTakesThem) {
    kxtest::TempEnv env;
    ProbedWindow probed(env);
    int clicks = 0, exits = 0;
    QObject::connect(probed.apply, &QAbstractButton::clicked, [&] { ++clicks; });
    QObject::connect(probed.exit, &QAction::triggered, [&] { ++exits; });

    EXPECT_EQ(probed.click("Apply"), 1);
    EXPECT_EQ(clicks, 0) << "not inside the message";
    ASSERT_TRUE(kxtest::waitUntil([&] { return clicks == 1; }, 2000));
    EXPECT_EQ(probed.click("Exit"), 1) << "a menu item without an open menu";
    ASSERT_TRUE(kxtest::waitUntil([&] { return exits == 1; }, 2000));
    EXPECT_EQ(probed.click("Nothing"), 0);

    QWidget modal;
    modal.setObjectName("Dialog");
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    EXPECT_EQ(probed.click("Apply"), 0) << "the window under a modal one is out of reach";
    probed.apply->setEnabled(false);
    modal.hide();
    EXPECT_EQ(probed.click("Apply"), 0) << "a disabled control is deaf";
}

TEST(SkinProbe, NothingWithoutTheVariable) {
    kxtest::TempEnv env;
    env.setVar("KX_TEST_PROBE", std::nullopt);
    kxtest::guiApp();
    platform::Endpoint endpoint("Unprobed");
    skin::attachTestProbe(endpoint);
    EXPECT_FALSE(platform::sendMessage("Unprobed", skin::ProbeSnapshot).has_value());
    EXPECT_FALSE(platform::sendMessage("Unprobed", skin::ProbeClick, 1).has_value());
}

} // namespace
