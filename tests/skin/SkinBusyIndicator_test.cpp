#include "skin/SkinBusyIndicator.h"
#include "support/GuiApp.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(SkinBusyIndicator, TurnsOnlyBetweenStartAndStop) {
    kxtest::guiApp();
    QWidget window;
    window.resize(200, 200);
    auto* busy = new skin::BusyIndicator(&window);
    busy->setGeometry(80, 80, 40, 40);
    window.show();
    EXPECT_FALSE(busy->isVisible());
    EXPECT_FALSE(busy->isRunning());

    int painted = 0;
    QObject::connect(busy, &skin::BusyIndicator::framePainted, [&] { ++painted; });
    busy->start();
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->isRunning());
    ASSERT_TRUE(kxtest::waitUntil([&] { return busy->frame() >= 3 && painted >= 3; }, 3000));
    const QImage one = busy->grab().toImage();
    const int at = busy->frame();
    ASSERT_TRUE(kxtest::waitUntil([&] { return busy->frame() > at; }, 3000));
    EXPECT_NE(busy->grab().toImage(), one) << "each frame turns the ring";

    busy->stop();
    EXPECT_FALSE(busy->isVisible());
    const int stopped = busy->frame();
    kxtest::runEventsFor(3 * skin::BusyIndicator::kFrameInterval);
    EXPECT_EQ(busy->frame(), stopped);

    busy->start();
    EXPECT_EQ(busy->frame(), 0) << "a new start counts from nought";
}

} // namespace
