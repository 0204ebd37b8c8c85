// GIO first: Qt's "signals" keyword would clash with its headers.
#include <gio/gio.h>

#include "platform/pointer.h"

#include "support/GuiApp.h"
#include "support/TempEnv.h"
#include "support/XServer.h"

#include <QApplication>
#include <QFile>
#include <QStyleHints>

#include <gtest/gtest.h>

namespace {

using platform::AccelerationRow;
using platform::PointerSetting;
using platform::PointerSettings;
using platform::XPointerControl;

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
    EXPECT_EQ(backend->takes(),
              PointerSettings({PointerSetting::Speed, PointerSetting::Acceleration, PointerSetting::DoubleClickTime}));
}

TEST(PointerChoice, EachSessionGetsItsBackend) {
    const struct {
        const char* name;
        platform::PointerSession session;
        const char* backend;
    } cases[] = {
        {"GNOME on X11", {"GNOME", "x11", ":0", "", "xcb", "", true}, "gnome"},
        {"GNOME on Wayland", {"ubuntu:GNOME", "wayland", ":0", "wayland-0", "wayland", "", true}, "gnome"},
        {"GNOME, lower case", {"gnome", "x11", ":0", "", "xcb", "", true}, "gnome"},
        {"GNOME without its schema, on X11", {"GNOME", "x11", ":0", "", "xcb", "", false}, "x11"},
        {"GNOME without its schema, on Wayland", {"GNOME", "wayland", "", "wayland-0", "wayland", "", false}, "none"},
        {"GNOME-Flashback is not GNOME", {"GNOME-Flashback", "x11", ":0", "", "xcb", "", true}, "x11"},
        {"KDE on X11", {"KDE", "x11", ":0", "", "xcb", "", true}, "x11"},
        {"KDE on Wayland, drawn through Xwayland", {"KDE", "wayland", ":1", "wayland-0", "xcb", "", true}, "none"},
        {"a Wayland display without a session type", {"sway", "", ":1", "wayland-1", "xcb", "", false}, "none"},
        {"XFCE on X11", {"XFCE", "x11", ":0.0", "", "xcb", "", false}, "x11"},
        {"a window manager alone, started from a console", {"", "tty", ":0", "", "xcb", "", false}, "x11"},
        {"openbox without a session type", {"", "", ":16", "", "xcb", "", false}, "x11"},
        {"no display at all", {"", "tty", "", "", "offscreen", "", false}, "none"},
        {"drawing offscreen while a display is set", {"XFCE", "x11", ":0", "", "offscreen", "", false}, "none"},
        {"no window system yet", {"XFCE", "x11", ":0", "", "", "", false}, "none"},
        {"forced recording", {"GNOME", "x11", ":0", "", "xcb", "recording", true}, "recording"},
        {"forced gnome", {"KDE", "x11", ":0", "", "xcb", "gnome", true}, "gnome"},
        {"forced gnome without its schema", {"KDE", "x11", ":0", "", "xcb", "gnome", false}, "recording"},
        {"forced x11, drawing offscreen", {"", "", ":0", "", "offscreen", "X11", false}, "x11"},
        {"forced none", {"GNOME", "x11", ":0", "", "xcb", "none", true}, "none"},
        {"forced nonsense", {"GNOME", "x11", ":0", "", "xcb", "nonsense", true}, "recording"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::pointerBackendNameFor(c.session), c.backend) << c.name;
}

TEST(XPointerControlFor, SpeedScalesTheFactorAndEachLevelDoublesItBeyondTheFirstThreshold) {
    const struct {
        int speed;
        int row;
        XPointerControl control;
    } cases[] = {
        // No acceleration: all movement scaled by the speed.
        {10, 0, {1, 1, 0}},
        {20, 0, {2, 1, 0}},
        {5, 0, {1, 2, 0}},
        {1, 0, {1, 10, 0}},
        {15, 0, {3, 2, 0}},
        // Clamped to 1..20.
        {0, 0, {1, 10, 0}},
        {25, 0, {2, 1, 0}},
        // Acceleration: beyond the first threshold, twice per level.
        {10, 1, {2, 1, 7}},
        {15, 1, {3, 1, 7}},
        {1, 1, {1, 5, 7}},
        {10, 2, {4, 1, 4}},
        {20, 2, {8, 1, 4}},
        {10, 3, {2, 1, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::xPointerControlFor(c.speed, kRows[c.row]), c.control) << "speed " << c.speed << ", row " << c.row;
}

// The X11 backend against a private X server.
class X11Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kxtest::XServer::available()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        server = std::make_unique<kxtest::XServer>();
    }
    std::unique_ptr<kxtest::XServer> server;
};

TEST_F(X11Pointer, TheServersPointerControlReadsBackWhatWasSet) {
    auto backend = platform::makeX11PointerBackend(server->display());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->name(), "x11");
    EXPECT_EQ(backend->takes(), PointerSettings({PointerSetting::Speed, PointerSetting::Acceleration}));
    const struct {
        int speed;
        int row;
    } cases[] = {{10, 1}, {20, 0}, {5, 2}, {10, 0}, {15, 3}};
    for (const auto& c : cases) {
        EXPECT_TRUE(backend->setAcceleration(kRows[c.row]));
        EXPECT_TRUE(backend->setSpeed(c.speed));
        EXPECT_EQ(server->pointerControl(), platform::xPointerControlFor(c.speed, kRows[c.row]))
            << "speed " << c.speed << ", row " << c.row;
    }
    // What the X server has no place for changes nothing of it.
    const XPointerControl before = server->pointerControl();
    EXPECT_FALSE(backend->setWheelLines(3));
    EXPECT_FALSE(backend->setWheelPage());
    EXPECT_FALSE(backend->setDoubleClickTime(800));
    EXPECT_EQ(server->pointerControl(), before);
}

TEST_F(X11Pointer, PointersOfTheLibinputDriverGetItsSpeedAndProfile) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> offered; // as the driver's version offers them
        int speed;
        int row;
        kxtest::XServer::Libinput expected;
    } cases[] = {
        {"middle speed, no acceleration", {1, 0}, 10, 0, {0.0f, {0, 1}}},
        {"fastest, acceleration", {0, 1}, 20, 1, {1.0f, {1, 0}}},
        {"slow, another row", {0, 1, 0}, 5, 2, {-0.5f, {1, 0, 0}}},
        {"slowest, no acceleration, three profiles", {0, 0, 1}, 1, 0, {-0.9f, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        server->addLibinputProperties({0.3f, c.offered});
        // The properties are found when the backend starts on such a server.
        auto backend = platform::makeX11PointerBackend(server->display());
        ASSERT_NE(backend, nullptr);
        EXPECT_TRUE(backend->setAcceleration(kRows[c.row])) << c.name;
        EXPECT_TRUE(backend->setSpeed(c.speed)) << c.name;
        const auto found = server->libinputProperties();
        ASSERT_FALSE(found.empty()) << c.name;
        for (const auto& pointer : found)
            EXPECT_EQ(pointer, c.expected) << c.name;
        EXPECT_EQ(server->pointerControl(), platform::xPointerControlFor(c.speed, kRows[c.row])) << c.name;
    }
}

TEST_F(X11Pointer, TheProcessChoosesItOnlyWhereItDrawsOnThatServer) {
    kxtest::guiApp(); // offscreen
    kxtest::TempEnv env;
    env.setVar("DISPLAY", server->display().toStdString());
    env.setVar("WAYLAND_DISPLAY", std::nullopt);
    env.setVar("XDG_SESSION_TYPE", "x11");
    env.setVar("XDG_CURRENT_DESKTOP", "XFCE");
    const XPointerControl before = server->pointerControl();

    env.setVar("KX_POINTER_BACKEND", std::nullopt);
    platform::setPointerBackend(nullptr);
    EXPECT_EQ(platform::pointerBackend().name(), "none") << "a program drawing offscreen leaves the X server alone";
    EXPECT_FALSE(platform::setPointerSpeed(20));
    EXPECT_EQ(server->pointerControl(), before);

    env.setVar("KX_POINTER_BACKEND", "x11");
    platform::setPointerBackend(nullptr);
    EXPECT_EQ(platform::pointerBackend().name(), "x11");
    EXPECT_TRUE(platform::setPointerSpeed(20));
    EXPECT_EQ(server->pointerControl(), (XPointerControl{2, 1, 0}));
    platform::setPointerBackend(nullptr);
}

TEST(X11PointerWithoutAServer, IsNotMade) {
    kxtest::TempEnv env;
    env.setVar("DISPLAY", std::nullopt);
    EXPECT_EQ(platform::makeX11PointerBackend(), nullptr);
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
    EXPECT_EQ(recording->takes(), platform::kAllPointerSettings);
    platform::setPointerBackend(nullptr);
}

TEST(PointerNone, TakesNothingYetKeepsTheCalls) {
    auto none = platform::makePointerBackend("none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->name(), "none");
    EXPECT_EQ(none->takes(), PointerSettings());
    EXPECT_FALSE(none->setSpeed(12));
    EXPECT_FALSE(none->setAcceleration(kRows[1]));
    EXPECT_FALSE(none->setWheelLines(3));
    EXPECT_FALSE(none->setDoubleClickTime(500));
    EXPECT_EQ(static_cast<platform::RecordingPointerBackend&>(*none).calls(),
              (QStringList{"speed 12", "acceleration 7 0 1", "wheel-lines 3", "double-click 500"}));
}

} // namespace
