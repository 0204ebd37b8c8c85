// kxmouse-emu: plays the mouse for the programs and the tests, and scripts it from the command line.
//
//   kxmouse-emu serve --socket PATH [--interfaces N] [--hardware-id ID]... [--max-feature LEN] [--quiet]
//   kxmouse-emu ctl --socket PATH reports|clear|dump ADDR LEN|input ID HEX|unplug|plug|unplug-at K

#include "cmdline.h"
#include "mouse.h"
#include "server.h"

#include "platform/emuwire.h"

#include <algorithm>
#include <cstdio>

#include <QStringList>

namespace {

const char* const Usage =
    "usage:\n"
    "  kxmouse-emu serve --socket PATH [--interfaces N] [--hardware-id ID]... [--max-feature LEN] [--quiet]\n"
    "      play the mouse until ended: N interfaces with the vendor collection (1-8, default 1),\n"
    "      each with the given hardware ids (default: made from the mouse's USB ids), offering\n"
    "      feature reports up to LEN bytes (16, 64, 1024, 2048 or 4096, default 4096); a line on\n"
    "      standard error for each command, light preview and write bracket the mouse takes,\n"
    "      unless --quiet (plugs, unplugs and errors are always said)\n"
    "  kxmouse-emu ctl --socket PATH reports        every feature report since start or the last clear:\n"
    "                                               set|get <report id> <length> <hex of the whole report>\n"
    "  kxmouse-emu ctl --socket PATH clear\n"
    "  kxmouse-emu ctl --socket PATH dump ADDR LEN  hex of the device memory (65536 bytes)\n"
    "  kxmouse-emu ctl --socket PATH input ID HEX   send input report ID with these bytes after the id;\n"
    "                                               report 8 with 0100 or 0101 is the mode key: the\n"
    "                                               mouse switches to mode 1 or 2 (byte 0x0040) first\n"
    "  kxmouse-emu ctl --socket PATH unplug|plug\n"
    "  kxmouse-emu ctl --socket PATH unplug-at K    unplug as the K-th feature report from now arrives\n"
    "                                               (that report is not taken; plug or unplug disarms it)\n"
    "  Options come before the command's words. Numbers are decimal or hex after 0x (0x1A0);\n"
    "  HEX is two hex digits per byte (0a0b0c).\n";

int usage(const QString& problem = {}) {
    if (!problem.isEmpty()) std::fprintf(stderr, "kxmouse-emu: %s\n", qPrintable(problem));
    std::fputs(Usage, stderr);
    return 2;
}

bool isOption(const QString& word) {
    return word.startsWith(QLatin1String("--"));
}

int serve(const QStringList& args) {
    static const QStringList Options{"--socket", "--interfaces", "--hardware-id", "--max-feature"};
    QString socket;
    emu::MouseOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!isOption(arg)) return usage(QStringLiteral("serve takes options only, not \"%1\"").arg(arg));
        if (arg == QLatin1String("--quiet")) {
            options.commandLines = false;
            continue;
        }
        if (!Options.contains(arg)) return usage(QStringLiteral("unknown option %1 for serve").arg(arg));
        if (i + 1 >= args.size()) return usage(QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args[++i];
        QString error;
        if (arg == QLatin1String("--socket")) {
            socket = value;
        } else if (arg == QLatin1String("--interfaces")) {
            const auto n = emu::parseNumber(arg, value, 1, 8, error);
            if (!n) return usage(error);
            options.vendorInterfaces = int(*n);
        } else if (arg == QLatin1String("--hardware-id")) {
            if (value.isEmpty()) return usage(QStringLiteral("--hardware-id needs an id"));
            options.hardwareIds << value;
        } else {
            const auto n = emu::parseNumber(arg, value, 0, 65536, error);
            if (!n) return usage(error);
            if (!QList<std::size_t>{16, 64, 1024, 2048, 4096}.contains(*n))
                return usage(
                    QStringLiteral("--max-feature takes 16, 64, 1024, 2048 or 4096, not %1").arg(value));
            options.maxFeatureLength = *n;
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
    std::printf("kxmouse-emu: listening on %s (KX_MOUSE_EMULATOR=%s)\n", qPrintable(socket),
                qPrintable(socket));
    std::fflush(stdout);
    return server.run();
}

int ctl(const QStringList& args) {
    QString socket;
    qsizetype i = 0;
    for (; i < args.size() && isOption(args[i]); ++i) {
        if (args[i] != QLatin1String("--socket"))
            return usage(QStringLiteral("unknown option %1 for ctl").arg(args[i]));
        if (i + 1 >= args.size()) return usage(QStringLiteral("--socket needs a value"));
        socket = args[++i];
    }
    const QStringList words = args.mid(i);
    const auto late = std::find_if(words.begin(), words.end(), isOption);
    if (late != words.end())
        return usage(QStringLiteral("option %1 comes after the command \"%2\"; options go before it")
                         .arg(*late, words.first()));
    if (socket.isEmpty()) return usage(QStringLiteral("ctl needs --socket PATH"));
    if (words.isEmpty())
        return usage(QStringLiteral("ctl needs a command: %1").arg(emu::controlCommandList()));
    QString output;
    const bool ok = platform::emu::control(socket, words, output);
    const QByteArray text = output.toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), ok ? stdout : stderr);
    if (!ok && !text.endsWith('\n')) std::fputc('\n', stderr);
    return ok ? 0 : 1;
}

// What to say about a first word that is neither serve nor ctl.
QString unknownCommand(const QString& command) {
    if (isOption(command))
        return QStringLiteral("option %1 comes before the command; write serve or ctl first").arg(command);
    if (emu::isControlCommand(command))
        return QStringLiteral("%1 is a control command: kxmouse-emu ctl --socket PATH %1").arg(command);
    return QStringLiteral("unknown command %1 (serve or ctl)").arg(command);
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
    return usage(command.isEmpty() ? QString() : unknownCommand(command));
}
