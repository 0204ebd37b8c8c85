#include "support/FilterEmulator.h"

#include "support/TempEnv.h"

#include "platform/ctldev.h"

#include <QFile>

namespace kxtest {

namespace {

QStringList serveArgs(const QString& device, const QString& log) {
    return {filterEmulatorProgram(), "serve", "--device", device, "--log", log};
}

// Ready once its device opens.
bool deviceOpens(const QString& device) {
    const int handle =
        platform::ctldev::open(QString::fromLatin1(platform::ctldev::DevicePathPrefix) + device);
    if (handle < 0) return false;
    platform::ctldev::close(handle);
    return true;
}

} // namespace

QString filterEmulatorProgram() {
    return QStringLiteral(KX_PROGRAM_DIR "/kxfilter-emu");
}

FilterEmulator::FilterEmulator(TempEnv& env, const QString& device)
    : log_(env.runtimeDir() + "/kxfilter-emu-" + device + ".log"),
      process_(serveArgs(device, log_), [&device] { return deviceOpens(device); }) {}

QStringList FilterEmulator::logLines() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace kxtest
