// kxmouse-emu: plays the mouse for the programs and the tests, and scripts it from the command line.
//
//   kxmouse-emu serve --socket PATH [--interfaces N] [--hardware-id ID]... [--max-feature LEN]
//   kxmouse-emu ctl --socket PATH reports|clear|dump ADDR LEN|input ID HEX|unplug|plug

#include "mouse.h"
#include "server.h"

#include "platform/emuwire.h"

#include <cstdio>

#include <QStringList>

namespace {

const char* const Usage =
    "usage:\n"
    "  kxmouse-emu serve --socket PATH [--interfaces N] [--hardware-id ID]... [--max-feature LEN]\n"
    "      play the mouse until ended: N interfaces with the vendor collection (1-8, default 1),\n"
    "      each with the given hardware ids (default: made from the mouse's USB ids), offering\n"
    "      feature reports up to LEN bytes (16, 64, 1024, 2048 or 4096, default 4096)\n"
    "  kxmouse-emu ctl --socket PATH reports        every feature report since start or the last clear:\n"
    "                                               set|get <report id> <length> <hex of the whole report>\n"
    "  kxmouse-emu ctl --socket PATH clear\n"
    "  kxmouse-emu ctl --socket PATH dump ADDR LEN  hex of the device memory\n"
    "  kxmouse-emu ctl --socket PATH input ID HEX   send input report ID with these bytes after the id\n"
    "  kxmouse-emu ctl --socket PATH unplug|plug\n";

int usage(const QString& problem = {}) {
    if (!problem.isEmpty()) std::fprintf(stderr, "kxmouse-emu: %s\n", qPrintable(problem));
    std::fputs(Usage, stderr);
    return 2;
}

int serve(const QStringList& args) {
    QString socket;
    emu::MouseOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (i + 1 >= args.size()) return usage(QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args[++i];
        if (arg == QLatin1String("--socket")) {
            socket = value;
        } else if (arg == QLatin1String("--interfaces")) {
            bool ok = false;
            options.vendorInterfaces = value.toInt(&ok);
            if (!ok || options.vendorInterfaces < 1 || options.vendorInterfaces > 8)
                return usage(QStringLiteral("--interfaces takes 1 to 8"));
        } else if (arg == QLatin1String("--hardware-id")) {
            if (value.isEmpty()) return usage(QStringLiteral("--hardware-id needs an id"));
            options.hardwareIds << value;
        } else if (arg == QLatin1String("--max-feature")) {
            options.maxFeatureLength = value.toUInt();
            if (!QList<std::size_t>{16, 64, 1024, 2048, 4096}.contains(options.maxFeatureLength))
                return usage(QStringLiteral("--max-feature takes 16, 64, 1024, 2048 or 4096"));
        } else {
            return usage(QStringLiteral("unknown option %1").arg(arg));
        }
    }
    if (socket.isEmpty()) return usage(QStringLiteral("serve needs --socket PATH"));

    emu::Mouse mouse(options);
    emu::Server server(mouse);
    QString error;
    if (!server.listen(socket, error)) {
        std::fprintf(stderr, "kxmouse-emu: %s\n", qPrintable(error));
        return 1;
    }
    return server.run();
}

int ctl(const QStringList& args) {
    if (args.size() < 3 || args[0] != QLatin1String("--socket"))
        return usage(QStringLiteral("ctl needs --socket PATH and a command"));
    QString output;
    const bool ok = platform::emu::control(args[1], args.mid(2), output);
    const QByteArray text = output.toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), ok ? stdout : stderr);
    if (!ok && !text.endsWith('\n')) std::fputc('\n', stderr);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    if (command == QLatin1String("serve")) return serve(args.mid(1));
    if (command == QLatin1String("ctl")) return ctl(args.mid(1));
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return usage(command.isEmpty() ? QString() : QStringLiteral("unknown command %1").arg(command));
}
