// GIO's headers come before any of Qt's: Qt defines "signals" as a keyword, which GIO uses as
// a name.
#include <gio/gio.h>

#include "platform/pointer.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <type_traits>

namespace platform {

namespace {

constexpr char kMouseSchema[] = "org.gnome.desktop.peripherals.mouse";

// GIO and the libraries it brings are loaded only on a GNOME session, when this backend is
// asked for: every other start of the programs is spared loading and linking them.
struct Gio {
    decltype(&g_settings_schema_source_get_default) schemaSourceGetDefault = nullptr;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup = nullptr;
    decltype(&g_settings_schema_has_key) schemaHasKey = nullptr;
    decltype(&g_settings_schema_unref) schemaUnref = nullptr;
    decltype(&g_settings_new) settingsNew = nullptr;
    decltype(&g_settings_set_double) setDouble = nullptr;
    decltype(&g_settings_set_int) setInt = nullptr;
    decltype(&g_settings_set_value) setValue = nullptr;
    decltype(&g_settings_sync) sync = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
};

// The loaded functions, or null when GIO cannot be loaded (the desktop's settings are then out
// of reach, as without the schema). Loaded once and kept for the process's life.
const Gio* gio() {
    static const Gio* const loaded = []() -> const Gio* {
        void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qWarning("The desktop's pointer settings are out of reach: %s", ::dlerror());
            return nullptr;
        }
        static Gio g;
        bool all = true;
        auto take = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            all = all && function;
        };
        take(g.schemaSourceGetDefault, "g_settings_schema_source_get_default");
        take(g.schemaSourceLookup, "g_settings_schema_source_lookup");
        take(g.schemaHasKey, "g_settings_schema_has_key");
        take(g.schemaUnref, "g_settings_schema_unref");
        take(g.settingsNew, "g_settings_new");
        take(g.setDouble, "g_settings_set_double");
        take(g.setInt, "g_settings_set_int");
        take(g.setValue, "g_settings_set_value");
        take(g.sync, "g_settings_sync");
        take(g.objectUnref, "g_object_unref"); // GObject's, found through GIO's own dependencies
        if (!all) {
            qWarning("The desktop's pointer settings are out of reach: this GIO lacks a function they need");
            return nullptr;
        }
        return &g;
    }();
    return loaded;
}

// The schema as installed, with a reference the caller gives back through gio; null when
// missing or when GIO could not be loaded.
GSettingsSchema* lookUpMouseSchema(const Gio* gio) {
    GSettingsSchemaSource* source = gio ? gio->schemaSourceGetDefault() : nullptr;
    return source ? gio->schemaSourceLookup(source, kMouseSchema, TRUE) : nullptr;
}

class GnomePointerBackend : public PointerBackend {
public:
    GnomePointerBackend(const Gio& gio, GSettingsSchema* schema)
        : gio_(gio), hasDoubleClick_(gio.schemaHasKey(schema, "double-click")),
          hasSpeed_(gio.schemaHasKey(schema, "speed")),
          hasProfile_(gio.schemaHasKey(schema, "accel-profile")), settings_(gio.settingsNew(kMouseSchema)) {}
    ~GnomePointerBackend() override { gio_.objectUnref(settings_); }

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
        return hasSpeed_ && stored(gio_.setDouble(settings_, "speed", desktopPointerSpeed(speed)));
    }

    // GNOME has no thresholds: no acceleration is the flat profile, any other the adaptive one.
    bool setAcceleration(const AccelerationRow& row) override {
        std::lock_guard lock(mutex_);
        const char* profile = row == AccelerationRow{} ? "flat" : "adaptive";
        return hasProfile_ &&
               stored(gio_.setValue(settings_, "accel-profile", g_variant_new_string(profile)));
    }

    // GNOME's wheel scrolls as the application decides; it has no such setting.
    bool setWheelLines(int) override { return false; }
    bool setWheelPage() override { return false; }

    bool setDoubleClickTime(int milliseconds) override {
        std::lock_guard lock(mutex_);
        return hasDoubleClick_ && stored(gio_.setInt(settings_, "double-click", milliseconds));
    }

private:
    // Writes go to the desktop before the call returns.
    bool stored(gboolean written) const {
        if (written) gio_.sync();
        return written;
    }

    const Gio& gio_;
    const bool hasDoubleClick_;
    const bool hasSpeed_;
    const bool hasProfile_;
    std::mutex mutex_; // one GSettings object, used from any thread
    GSettings* settings_;
};

} // namespace

bool gnomePointerSchemaInstalled() {
    const Gio* g = gio();
    GSettingsSchema* schema = lookUpMouseSchema(g);
    if (!schema) return false;
    g->schemaUnref(schema);
    return true;
}

std::unique_ptr<PointerBackend> makeGnomePointerBackend() {
    const Gio* g = gio();
    GSettingsSchema* schema = lookUpMouseSchema(g);
    if (!schema) return nullptr;
    auto backend = std::make_unique<GnomePointerBackend>(*g, schema);
    g->schemaUnref(schema);
    return backend;
}

} // namespace platform
