// Writes the system files the package installs, from the sources the programs themselves use,
// so that each has one source:
//
//   kx_make_system_files udev-rule CONFIG_INI OUTPUT
//       the udev rule for the hardware ids of [IncludeHIDDeviceList] and [usbdevicelist]
//   kx_make_system_files systemd-unit PROGRAM_PATH OUTPUT
//       the service's systemd unit, as the service program registers itself from PROGRAM_PATH
//
// Exits non-zero, saying why, when an input cannot be read or the output cannot be written.

#include "platform/fs.h"
#include "platform/inifile.h"
#include "platform/service.h"
#include "platform/udevrule.h"
#include "service/uiRvtkSrvMonitor.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "kx_make_system_files: %s\n", qPrintable(message));
    return 1;
}

int write(const QString& path, const QString& text) {
    QString error;
    if (!platform::replaceFileAtomically(path, text.toUtf8(), &error))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, error));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail(QStringLiteral("usage: kx_make_system_files udev-rule|systemd-unit INPUT OUTPUT"));
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    if (what == QLatin1String("udev-rule")) {
        if (!QFileInfo(input).isFile()) return fail(QStringLiteral("no such file: %1").arg(input));
        // The lists as the programs read them (the device link and the driver installer).
        const platform::IniFile ini(input);
        QStringList ids = ini.readSeries(QStringLiteral("IncludeHIDDeviceList"), QStringLiteral("id"), 101);
        ids += ini.readSeries(QStringLiteral("usbdevicelist"), QStringLiteral("id"), 101);
        return write(output, platform::udev::ruleText(ids));
    }
    if (what == QLatin1String("systemd-unit")) {
        const auto text = platform::service::systemdUnitText(TQVGMRvtkSrv::ServiceSettingsFor(input));
        if (!text) return fail(QStringLiteral("%1 cannot be the program of a unit").arg(input));
        return write(output, *text);
    }
    return fail(QStringLiteral("unknown file kind: %1").arg(what));
}
