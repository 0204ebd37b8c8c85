// GIO first: Qt's "signals" keyword would clash with its headers.
#include <gio/gio.h>

#include "platform/pointer.h"

#include "support/GuiApp.h"
#include "support/TempEnv.h"

#include <QApplication>
#include <QFile>
#include <QStyleHints>

#include <gtest/gtest.h>

namespace {

using platform::AccelerationRow;

// The acceleration rows the configuration program hands over, by the profile's setting.
const AccelerationRow kRows[] = {{0, 0, 0}, {7, 0, 1}, {4, 6, 2}, {4, 0, 1}};

// The GNOME backend against GIO's in-memory settings and the installed schema: the test
// changes nothing of the desktop's.
class GnomePointer : public ::testing::Test {
protected:
    void SetUp() override {
        env.setVar("GSETTINGS_BACKEND", "memory");
        if (!platform::gnomePointerSchemaInstalled()) GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
        backend = platform::makeGnomePointerBackend();
        ASSERT_NE(backend, nullptr);
        mouse = g_settings_new("org.gnome.desktop.peripherals.mouse");
    }
    void TearDown() override {
        if (mouse) g_object_unref(mouse);
    }
    QString profile() const {
        gchar* value = g_settings_get_string(mouse, "accel-profile");
        const QString result = QString::fromUtf8(value);
        g_free(value);
        return result;
    }

    kxtest::TempEnv env;
    std::unique_ptr<platform::PointerBackend> backend;
    GSettings* mouse = nullptr;
};

TEST_F(GnomePointer, SpeedMapsOntoMinusOneToOne) {
    const struct {
        int speed;
        double gnome;
    } cases[] = {{1, -0.9}, {10, 0.0}, {20, 1.0}, {15, 0.5}, {-3, -1.0}, {40, 1.0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(backend->setSpeed(c.speed)) << c.speed;
        EXPECT_DOUBLE_EQ(g_settings_get_double(mouse, "speed"), c.gnome) << c.speed;
    }
}

TEST_F(GnomePointer, AccelerationRowZeroIsFlatTheOthersAdaptive) {
    const char* expected[] = {"flat", "adaptive", "adaptive", "adaptive"};
    for (int row = 0; row < 4; ++row) {
        // Start from the other profile, so that each row has to set its own.
        g_settings_set_string(mouse, "accel-profile", row == 0 ? "adaptive" : "flat");
        EXPECT_TRUE(backend->setAcceleration(kRows[row])) << row;
        EXPECT_EQ(profile(), expected[row]) << "row " << row;
    }
}

TEST_F(GnomePointer, DoubleClickIsSetAndWheelLinesAreRefused) {
    EXPECT_TRUE(backend->setDoubleClickTime(800));
    EXPECT_EQ(g_settings_get_int(mouse, "double-click"), 800);
    EXPECT_FALSE(backend->setWheelLines(3)) << "GNOME has no wheel lines: not applied";
    EXPECT_FALSE(backend->setWheelPage());
}

TEST(PointerChoice, EachDesktopGetsItsBackend) {
    const struct {
        const char* desktop;
        const char* forced;
        bool schema;
        const char* backend;
    } cases[] = {
        {"GNOME", "", true, "gnome"},
        {"ubuntu:GNOME", "", true, "gnome"},
        {"gnome", "", true, "gnome"},
        {"GNOME", "", false, "recording"},
        {"KDE", "", true, "recording"},
        {"GNOME-Flashback", "", true, "recording"},
        {"", "", true, "recording"},
        {"GNOME", "recording", true, "recording"},
        {"KDE", "gnome", true, "gnome"},
        {"KDE", "gnome", false, "recording"},
        {"GNOME", "nonsense", true, "recording"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::pointerBackendNameFor(c.desktop, c.forced, c.schema), c.backend)
            << c.desktop << " / " << c.forced << " / " << c.schema;
}

TEST(PointerRecording, KeepsAndLogsEveryCallThroughTheFrontFunctions) {
    kxtest::guiApp();
    kxtest::TempEnv env;
    const QString logPath = env.path("pointer.log");
    env.setVar("KX_POINTER_LOG", logPath.toStdString());
    auto owned = std::make_unique<platform::RecordingPointerBackend>();
    platform::RecordingPointerBackend* recording = owned.get();
    platform::setPointerBackend(std::move(owned));

    EXPECT_TRUE(platform::setPointerSpeed(25));
    EXPECT_TRUE(platform::setPointerAcceleration(kRows[1]));
    EXPECT_TRUE(platform::setWheelScrollLines(3));
    EXPECT_TRUE(platform::setWheelScrollPage());
    EXPECT_TRUE(platform::setDoubleClickTime(800));
    const QStringList expected = {"speed 20", "acceleration 7 0 1", "wheel-lines 3", "wheel-page", "double-click 800"};
    EXPECT_EQ(recording->calls(), expected);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), expected.join('\n') + '\n');
    EXPECT_EQ(QApplication::doubleClickInterval(), 800) << "the program's own double click follows at once";
    platform::setPointerBackend(nullptr);
}

} // namespace
