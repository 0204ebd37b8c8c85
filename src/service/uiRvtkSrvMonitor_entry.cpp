// The program entry of qvgmsrv and the small service framework around the module: the switches,
// registration, the stop signals and the run in the foreground.
#include "service/uiRvtkSrvMonitor.h"

#include "platform/commandline.h"
#include "platform/errors.h"
#include "platform/trust.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

namespace svc = platform::service;

int StopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(StopPipe[1], &b, 1);
    errno = saved;
}

// A framework switch: its name after "/" or "-", in any case.
bool IsSwitch(const QString& argument, const char* name) {
    return (argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'))) &&
           argument.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool HasSwitch(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (IsSwitch(QString::fromLocal8Bit(argv[i]), name)) return true;
    return false;
}

const char* const Usage =
    "Usage: qvgmsrv [/start | /stop | -install | -uninstall] [-silent]\n"
    "The service that keeps the mouse's filter driver on it. Without a switch it runs as the\n"
    "service, in the foreground (the service manager starts it so).\n"
    "  /start       ask the service manager to start the installed service\n"
    "  /stop        ask the service manager to stop it\n"
    "  -install     register the service\n"
    "  -uninstall   stop the service, take the filter driver off the mouse, unregister the service\n"
    "  -silent      with -install or -uninstall: no message on success\n"
    "  -h, --help   print this help and end\n"
    "/start and /stop come first, as written; the other switches take \"/\" or \"-\", in any letter case.\n";

// The command line before anything runs: --help prints the usage (0), an argument the program
// does not know prints it with the reason (2); nullopt: go on. A first argument that is /start or
// /stop in other letters is no control switch: it runs the service, as the framework does.
std::optional<int> HelpOrUnknownArgument(int argc, char** argv) {
    if (platform::printUsageWhenAsked(argc, argv, Usage)) return 0;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const bool control = i == 1 && (a.compare(QLatin1String("/start"), Qt::CaseInsensitive) == 0 ||
                                        a.compare(QLatin1String("/stop"), Qt::CaseInsensitive) == 0);
        if (control || IsSwitch(a, "INSTALL") || IsSwitch(a, "UNINSTALL") || IsSwitch(a, "SILENT")) continue;
        std::fprintf(stderr, "qvgmsrv: unknown argument \"%s\"\n", argv[i]);
        std::fputs(Usage, stderr);
        return 2;
    }
    return std::nullopt;
}

void Say(bool silent, const QString& text) {
    if (silent) return;
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

int Fail(const QString& text) {
    std::fprintf(stderr, "qvgmsrv: %s\n", qPrintable(text));
    return 1;
}

QString Reason(std::uint32_t code, const svc::Manager& manager) {
    const QString said = manager.lastMessage();
    return said.isEmpty() ? QStringLiteral("error %1").arg(code)
                          : QStringLiteral("error %1: %2").arg(code).arg(said);
}

int Install(bool silent) {
    TQVGMRvtkSrv module;
    const svc::ServiceConfig settings = module.ServiceSettings();
    // The registered program runs as root at every boot: a copy that another user could change
    // (it, or a folder above it), or one of another user's, would hand them root.
    QString distrust;
    if (!platform::isTrustedPath(settings.binaryPath, &distrust))
        return Fail(QStringLiteral("the service could not be installed: %1; the service runs as root, so its "
                                   "program and every folder above it must belong to root and be writable by "
                                   "no one else")
                        .arg(distrust));
    const auto manager = svc::managerFor(svc::SERVICE_WIN32_OWN_PROCESS);
    std::uint32_t e = manager->connect();
    if (!e) e = manager->create(settings);
    if (e) return Fail(QStringLiteral("the service could not be installed: %1").arg(Reason(e, *manager)));
    Say(silent, QStringLiteral("Service installed successfully"));
    return 0;
}

int Uninstall(bool silent) {
    const auto manager = svc::managerFor(svc::SERVICE_WIN32_OWN_PROCESS);
    if (const std::uint32_t e = manager->connect())
        return Fail(QStringLiteral("the service could not be uninstalled: %1").arg(Reason(e, *manager)));
    // A running service would put the filter back after the removal's restarts: it stops first,
    // and the manager waits for it.
    const std::uint32_t stopped = manager->stop(QLatin1String(TQVGMRvtkSrv::ServiceName));
    if (stopped && stopped != ERROR_SERVICE_NOT_ACTIVE && stopped != ERROR_SERVICE_DOES_NOT_EXIST)
        return Fail(
            QStringLiteral("the running service could not be stopped: %1").arg(Reason(stopped, *manager)));
    {
        TQVGMRvtkSrv module;
        module.ServiceBeforeUninstall();
    }
    const std::uint32_t e = manager->remove(QLatin1String(TQVGMRvtkSrv::ServiceName));
    if (e) return Fail(QStringLiteral("the service could not be uninstalled: %1").arg(Reason(e, *manager)));
    Say(silent, QStringLiteral("Service uninstalled successfully"));
    return 0;
}

int RunService() {
    if (::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return Fail(QStringLiteral("cannot set up the stop control"));
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);

    TQVGMRvtkSrv module;
    QVGMRvtkSrv = &module;
    QSocketNotifier stops(StopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stops, &QSocketNotifier::activated, [&] {
        char b[16];
        while (::read(StopPipe[0], b, sizeof b) > 0) {
        }
        module.GetServiceController()(SERVICE_CONTROL_STOP);
    });
    const auto manager = svc::managerFor(svc::SERVICE_WIN32_OWN_PROCESS);
    const QString name = QLatin1String(TQVGMRvtkSrv::ServiceName);
    manager->reportRunning(name, ::getpid());
    qInfo("%s started", TQVGMRvtkSrv::ServiceName);
    module.ServiceExecute();
    qInfo("%s stopped", TQVGMRvtkSrv::ServiceName);
    manager->reportStopped(name);
    QVGMRvtkSrv = nullptr;
    return 0;
}

} // namespace

int ServiceProgramEntry(int argc, char** argv) {
    if (const auto status = HelpOrUnknownArgument(argc, argv)) return *status;
    QCoreApplication app(argc, argv);
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == QLatin1String("/start") || first == QLatin1String("/stop")) {
        const bool start = first == QLatin1String("/start");
        QString reason;
        bool ok;
        {
            TQVGMRvtkSrv module;
            ok = module.ControlService(QLatin1String(TQVGMRvtkSrv::ServiceName), start, &reason);
        }
        if (!ok)
            return Fail(
                QStringLiteral("the service could not be %1: %2").arg(start ? "started" : "stopped", reason));
        return 0;
    }
    const bool silent = HasSwitch(argc, argv, "SILENT");
    if (HasSwitch(argc, argv, "INSTALL")) return Install(silent);
    if (HasSwitch(argc, argv, "UNINSTALL")) return Uninstall(silent);
    return RunService();
}
