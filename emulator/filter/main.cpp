// kxfilter-emu: stands in for the filter driver's control device, so that the programs' control
// requests can be run and checked without the driver.
//
//   kxfilter-emu serve --device NAME [--log FILE]

#include "filterdriver.h"
#include "stopsignals.h"

#include "platform/ctldev.h"

#include <cstdio>

#include <QStringList>

#include <unistd.h>

namespace {

const char* const Usage =
    "usage:\n"
    "  kxfilter-emu serve --device NAME [--log FILE]\n"
    "      serve the control device NAME (a socket in $XDG_RUNTIME_DIR/kx-ctldev) until ended,\n"
    "      appending one line per request to FILE:\n"
    "      <control code as 0x%08X> <byte count> <status> <hex of the bytes received>\n";

int usage(const QString& problem = {}) {
    if (!problem.isEmpty()) std::fprintf(stderr, "kxfilter-emu: %s\n", qPrintable(problem));
    std::fputs(Usage, stderr);
    return 2;
}

int serve(const QStringList& args) {
    QString device, logPath;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage(QStringLiteral("%1 needs a value").arg(args[i]));
        if (args[i] == QLatin1String("--device"))
            device = args[i + 1];
        else if (args[i] == QLatin1String("--log"))
            logPath = args[i + 1];
        else
            return usage(QStringLiteral("unknown option %1").arg(args[i]));
    }
    if (device.isEmpty()) return usage(QStringLiteral("serve needs --device NAME"));

    filteremu::FilterDriver driver;
    QString error;
    if (!logPath.isEmpty() && !driver.openLog(logPath, error)) {
        std::fprintf(stderr, "kxfilter-emu: %s\n", qPrintable(error));
        return 1;
    }
    platform::ctldev::Server server(
        [&driver](std::uint32_t code, QByteArray& bytes) { return driver.handle(code, bytes); });
    if (!server.listen(device, error)) {
        std::fprintf(stderr, "kxfilter-emu: %s\n", qPrintable(error));
        return 1;
    }

    const int signalFd = emu::stopSignalFd();
    if (signalFd < 0) {
        std::perror("kxfilter-emu: signalfd");
        return 1;
    }
    server.serve(signalFd);
    ::close(signalFd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    if (command == QLatin1String("serve")) return serve(args.mid(1));
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return usage(command.isEmpty() ? QString() : QStringLiteral("unknown command %1").arg(command));
}
