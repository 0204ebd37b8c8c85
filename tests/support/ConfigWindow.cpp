#include "support/ConfigWindow.h"

#include "support/GuiApp.h"
#include "support/ProfileStore.h"
#include "support/Wait.h"

#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_protocol.h"
#include "device/uiStdCmd_thread.h"
#include "platform/fs.h"
#include "profile/DMUnit.h"

#include <cstdio>

namespace kxtest {

namespace {

Emulator::Options emulatorOptions(const ConfigWindow::Options& options) {
    Emulator::Options o;
    o.maxFeature = options.maxFeature;
    return o;
}

} // namespace

ConfigWindow::ConfigWindow(const Options& options)
    : emu(env, emulatorOptions(options)), dm(nullptr, [](TDM*) {}) {
    guiApp();
    clock.start();
    SwitchLanguageOff();
    if (!options.mouse) emu.unplug();
    platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    auto recording = std::make_unique<platform::RecordingPointerBackend>(QStringLiteral("recording"),
                                                                         options.pointerTakes);
    pointer = recording.get();
    platform::setPointerBackend(std::move(recording));
    previousStarter_ = platform::setProgramStarter([this](const platform::ProgramLaunch& launch) {
        launches.push_back(launch);
        return true;
    });
    if (options.monitor) {
        monitor = std::make_unique<platform::Endpoint>(MonMainClassName);
        for (std::uint32_t number : {WM_RELOADPROFILE, WM_LANGUAGECHANGED}) {
            monitor->setHandler(number, [this, number](std::int64_t w, std::int64_t l) -> std::int64_t {
                messages.push_back({number, w, l, emu.reports().size(), clock.elapsed()});
                return 0;
            });
        }
        QObject::connect(monitor.get(), &platform::Endpoint::raiseRequested, [this] { ++monitorRaised; });
    }
    dm = startDataModule();
}

ConfigWindow::~ConfigWindow() {
    window.reset();
    // Background pointer calls still running must not outlive the backend.
    waitUntil([] { return TuiThread::RunningCount() == 0; }, 3000);
    monitor.reset();
    dm.reset();
    platform::setProgramStarter(previousStarter_);
    platform::setPointerBackend(nullptr);
    platform::setProgramFolder(QString());
    SwitchLanguageOff();
}

TKorbanixCfgMain& ConfigWindow::open() {
    window = std::make_unique<TKorbanixCfgMain>();
    return *window;
}

std::vector<ConfigWindow::Message> ConfigWindow::messagesOf(std::uint32_t message) const {
    std::vector<Message> found;
    for (const Message& m : messages)
        if (m.message == message) found.push_back(m);
    return found;
}

std::string describeReport(const Emulator::Report& report) {
    if (!report.set || report.bytes.size() < 8) return {};
    auto at = [&](int i) { return static_cast<std::uint8_t>(report.bytes.at(i)); };
    const int op = at(WireHeaderOffset);
    char line[64];
    if (op == DeviceOpWriteBlock || op == DeviceOpReadBlock) {
        const int address = at(2) | (at(3) << 8);
        const int length = at(4) | (at(5) << 8);
        std::snprintf(line, sizeof line, "%s %04X+%d", op == DeviceOpWriteBlock ? "write" : "read", address, length);
    } else {
        std::snprintf(line, sizeof line, "op%d %d %d", op, at(2), at(3));
    }
    return line;
}

std::vector<std::string> ConfigWindow::trace() {
    std::vector<std::string> lines;
    for (const Emulator::Report& r : emu.reports()) {
        std::string line = describeReport(r);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

QStringList ConfigWindow::pointerCalls() {
    waitUntil([] { return TuiThread::RunningCount() == 0; }, 3000);
    return pointer->calls();
}

} // namespace kxtest
