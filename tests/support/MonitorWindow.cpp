#include "support/MonitorWindow.h"

#include "support/GuiApp.h"
#include "support/ProfileStore.h"

#include "config/MainConfig_ids.h"
#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "profile/DMUnit.h"

#include <QDir>
#include <QFile>

namespace kxtest {

namespace {

Emulator::Options emulatorOptions(const MonitorWindow::Options& options) {
    return Emulator::Options(options.interfaces, options.hardwareIds);
}

QByteArray configIni(const QStringList& includeList) {
    QByteArray ini = "[IncludeHIDDeviceList]\n";
    for (int i = 0; i < includeList.size(); ++i)
        ini += QStringLiteral("id%1=%2\n").arg(i + 1).arg(includeList[i]).toUtf8();
    return ini;
}

} // namespace

MonitorWindow::MonitorWindow(const Options& options)
    : emu(env, emulatorOptions(options)), dm(nullptr, [](TDM*) {}) {
    guiApp();
    clock.start();
    SwitchLanguageOff();
    env.setVar("KX_HOOK_NO_EVDEV", "1");
    if (!options.mouse) emu.unplug();

    programFolder = env.path("bin");
    writeFile(programFolder + "/config.ini", configIni(options.includeList));
    const QString built = QStringLiteral(KX_PROGRAM_DIR);
    QFile::link(built + "/uiHook.so", programFolder + "/uiHook.so");
    if (options.uiLocal) QFile::link(built + "/ui.local", programFolder + "/ui.local");
    platform::setProgramFolder(programFolder);

    previousStarter_ = platform::setProgramStarter([this](const platform::ProgramLaunch& launch) {
        launches.push_back(launch);
        return true;
    });
    previousOpener_ = platform::setShellOpener([this](const QString& target) {
        opened << target;
        return true;
    });
    MonitorSeamCalls() = {};
    if (options.configWindow) startConfigWindow();
    dm = startDataModule();
}

MonitorWindow::~MonitorWindow() {
    window.reset();
    config.reset();
    dm.reset();
    platform::setProgramStarter(previousStarter_);
    platform::setShellOpener(previousOpener_);
    platform::setProgramFolder(QString());
    SwitchLanguageOff();
}

TKorbanixMonMain& MonitorWindow::open() {
    window = std::make_unique<TKorbanixMonMain>();
    return *window;
}

void MonitorWindow::startConfigWindow() {
    config = std::make_unique<platform::Endpoint>(CfgMainClassName);
    config->setHandler(WM_QUITCONFIG, [this](std::int64_t, std::int64_t) -> std::int64_t {
        quitAt.push_back(clock.elapsed());
        return 0;
    });
    QObject::connect(config.get(), &platform::Endpoint::raiseRequested, [this] { raisedAt.push_back(clock.elapsed()); });
}

void MonitorWindow::endConfigWindow() {
    config.reset();
}

} // namespace kxtest
