// GIO's headers come before any of Qt's: Qt defines "signals" as a keyword, which GIO uses as
// a name.
#include <gio/gio.h>

#include "platform/pointer.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

constexpr char kMouseSchema[] = "org.gnome.desktop.peripherals.mouse";

// The schema as installed, with a reference the caller gives back; null when missing.
GSettingsSchema* lookUpMouseSchema() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, kMouseSchema, TRUE) : nullptr;
}

class GnomePointerBackend : public PointerBackend {
public:
    explicit GnomePointerBackend(GSettingsSchema* schema)
        : hasDoubleClick_(g_settings_schema_has_key(schema, "double-click")),
          hasSpeed_(g_settings_schema_has_key(schema, "speed")),
          hasProfile_(g_settings_schema_has_key(schema, "accel-profile")),
          settings_(g_settings_new(kMouseSchema)) {}
    ~GnomePointerBackend() override { g_object_unref(settings_); }

    QString name() const override { return QStringLiteral("gnome"); }

    PointerSettings takes() const override {
        PointerSettings settings;
        settings.setFlag(PointerSetting::Speed, hasSpeed_);
        settings.setFlag(PointerSetting::Acceleration, hasProfile_);
        settings.setFlag(PointerSetting::DoubleClickTime, hasDoubleClick_);
        return settings;
    }

    bool setSpeed(int speed) override {
        std::lock_guard lock(mutex_);
        return hasSpeed_ && stored(g_settings_set_double(settings_, "speed", desktopPointerSpeed(speed)));
    }

    // GNOME has no thresholds: no acceleration is the flat profile, any other the adaptive one.
    bool setAcceleration(const AccelerationRow& row) override {
        std::lock_guard lock(mutex_);
        const char* profile = row == AccelerationRow{} ? "flat" : "adaptive";
        return hasProfile_ && stored(g_settings_set_value(settings_, "accel-profile", g_variant_new_string(profile)));
    }

    // GNOME's wheel scrolls as the application decides; it has no such setting.
    bool setWheelLines(int) override { return false; }
    bool setWheelPage() override { return false; }

    bool setDoubleClickTime(int milliseconds) override {
        std::lock_guard lock(mutex_);
        return hasDoubleClick_ && stored(g_settings_set_int(settings_, "double-click", milliseconds));
    }

private:
    // Writes go to the desktop before the call returns.
    static bool stored(gboolean written) {
        if (written) g_settings_sync();
        return written;
    }

    const bool hasDoubleClick_;
    const bool hasSpeed_;
    const bool hasProfile_;
    std::mutex mutex_; // one GSettings object, used from any thread
    GSettings* settings_;
};

} // namespace

bool gnomePointerSchemaInstalled() {
    GSettingsSchema* schema = lookUpMouseSchema();
    if (!schema) return false;
    g_settings_schema_unref(schema);
    return true;
}

std::unique_ptr<PointerBackend> makeGnomePointerBackend() {
    GSettingsSchema* schema = lookUpMouseSchema();
    if (!schema) return nullptr;
    auto backend = std::make_unique<GnomePointerBackend>(schema);
    g_settings_schema_unref(schema);
    return backend;
}

} // namespace platform
