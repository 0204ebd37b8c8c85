// The systemd manager of the service program: a system unit written to /etc/systemd/system and
// systemctl, run by absolute path with an argument vector and a time limit, never asking for a
// password.
#include "platform/service.h"

#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/trust.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform::service {

namespace {

const char* const UnitFolder = "/etc/systemd/system";
constexpr int SystemctlTimeLimitMs = 120000; // a stop waits for the service's own stop timeout

QString systemctlProgram() {
    for (const char* p : {"/usr/bin/systemctl", "/bin/systemctl"})
        if (QFileInfo(QString::fromLatin1(p)).isExecutable()) return QString::fromLatin1(p);
    return {};
}

class SystemdManager : public Manager {
public:
    std::uint32_t connect() override {
        if (systemctlProgram().isEmpty())
            return fail(ERROR_NOT_SUPPORTED, QStringLiteral("systemctl is not installed"));
        return ERROR_SUCCESS;
    }

    std::uint32_t query(const QString& name, ServiceConfig& config, ServiceStatus& status) override {
        if (const std::uint32_t e = connect()) return e;
        if (!isValidServiceName(name))
            return fail(ERROR_SERVICE_DOES_NOT_EXIST, QStringLiteral("no such service"));
        const ProgramRun run = systemctl({QStringLiteral("show"),
                                          QStringLiteral("--property=LoadState,ActiveState,MainPID,"
                                                         "Description,UnitFileState"),
                                          unit(name)});
        if (!run.succeeded()) return failed(run);
        QHash<QString, QString> p;
        for (const QByteArray& line : run.output.split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0) p.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        if (p.value(QStringLiteral("LoadState")) != QLatin1String("loaded"))
            return fail(ERROR_SERVICE_DOES_NOT_EXIST, QStringLiteral("%1 is not installed").arg(unit(name)));
        config = {};
        config.name = name;
        config.displayName = p.value(QStringLiteral("Description"));
        config.type = SERVICE_WIN32_OWN_PROCESS;
        config.startType = p.value(QStringLiteral("UnitFileState")) == QLatin1String("enabled")
                               ? SERVICE_AUTO_START
                               : SERVICE_DEMAND_START;
        status = {};
        status.state = p.value(QStringLiteral("ActiveState")) == QLatin1String("active") ? SERVICE_RUNNING
                                                                                         : SERVICE_STOPPED;
        status.pid = p.value(QStringLiteral("MainPID")).toLongLong();
        return ERROR_SUCCESS;
    }

    std::uint32_t create(const ServiceConfig& config) override {
        if (const std::uint32_t e = connect()) return e;
        if (!isValidServiceName(config.name))
            return fail(ERROR_INVALID_NAME, QStringLiteral("invalid service name"));
        if (QFileInfo::exists(unitPath(config.name)))
            return fail(ERROR_SERVICE_EXISTS, QStringLiteral("%1 exists").arg(unitPath(config.name)));
        return write(config);
    }

    std::uint32_t change(const ServiceConfig& config) override {
        if (const std::uint32_t e = connect()) return e;
        if (!isValidServiceName(config.name) || !QFileInfo::exists(unitPath(config.name)))
            return fail(ERROR_SERVICE_DOES_NOT_EXIST, QStringLiteral("no such service"));
        return write(config);
    }

    std::uint32_t remove(const QString& name) override {
        if (const std::uint32_t e = connect()) return e;
        if (!isValidServiceName(name) || !QFileInfo::exists(unitPath(name)))
            return fail(ERROR_SERVICE_DOES_NOT_EXIST, QStringLiteral("no such service"));
        const ProgramRun disable = systemctl({QStringLiteral("disable"), unit(name)});
        if (!disable.succeeded()) return failed(disable);
        if (!QFile::remove(unitPath(name)))
            return fail(ERROR_ACCESS_DENIED, QStringLiteral("cannot remove %1").arg(unitPath(name)));
        const ProgramRun reload = systemctl({QStringLiteral("daemon-reload")});
        return reload.succeeded() ? ERROR_SUCCESS : failed(reload);
    }

    std::uint32_t start(const QString& name) override { return control(QStringLiteral("start"), name); }
    std::uint32_t stop(const QString& name) override { return control(QStringLiteral("stop"), name); }
    void reportRunning(const QString&, qint64) override {}
    void reportStopped(const QString&) override {}
    QString lastMessage() const override { return message_; }

private:
    static QString unit(const QString& name) { return name + QStringLiteral(".service"); }
    static QString unitPath(const QString& name) {
        return joinPath(QString::fromLatin1(UnitFolder), unit(name));
    }

    std::uint32_t fail(std::uint32_t code, const QString& why) {
        message_ = why;
        return code;
    }

    // The code of a failed systemctl run, from what it said.
    std::uint32_t failed(const ProgramRun& run) {
        const QString said = QString::fromUtf8(run.output).trimmed();
        message_ = said.isEmpty() ? QStringLiteral("systemctl: %1").arg(run.describe()) : said;
        if (!run.started) return ERROR_NOT_SUPPORTED;
        if (run.timedOut) return ERROR_SERVICE_REQUEST_TIMEOUT;
        if (said.contains(QLatin1String("Access denied"), Qt::CaseInsensitive) ||
            said.contains(QLatin1String("authentication required"), Qt::CaseInsensitive) ||
            said.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive))
            return ERROR_ACCESS_DENIED;
        if (said.contains(QLatin1String("not found"), Qt::CaseInsensitive) ||
            said.contains(QLatin1String("not loaded"), Qt::CaseInsensitive))
            return ERROR_SERVICE_DOES_NOT_EXIST;
        return ERROR_GEN_FAILURE;
    }

    ProgramRun systemctl(QStringList args) {
        args.prepend(QStringLiteral("--no-ask-password"));
        return runProgram(systemctlProgram(), args, QStringLiteral("/"), SystemctlTimeLimitMs);
    }

    std::uint32_t control(const QString& verb, const QString& name) {
        if (const std::uint32_t e = connect()) return e;
        if (!isValidServiceName(name))
            return fail(ERROR_SERVICE_DOES_NOT_EXIST, QStringLiteral("no such service"));
        const ProgramRun run = systemctl({verb, unit(name)});
        return run.succeeded() ? ERROR_SUCCESS : failed(run);
    }

    std::uint32_t write(const ServiceConfig& config) {
        const std::optional<QString> text = systemdUnitText(config);
        if (!text)
            return fail(ERROR_INVALID_PARAMETER, QStringLiteral("the program path cannot go into a unit"));
        if (const auto hidden = hiddenFromUnit(config.binaryPath)) return fail(ERROR_INVALID_PARAMETER, *hidden);
        QString error;
        if (::geteuid() != 0)
            return fail(ERROR_ACCESS_DENIED, QStringLiteral("only root can install a system service"));
        // Written as root: into the checked unit folder, never through a link, mode 0644.
        const TrustedFd folder = openTrustedFolder(QString::fromLatin1(UnitFolder), 0755, &error);
        if (!folder || !replaceFileAt(folder.get(), unit(config.name), text->toUtf8(), &error, 0644))
            return fail(ERROR_ACCESS_DENIED, error);
        const ProgramRun reload = systemctl({QStringLiteral("daemon-reload")});
        if (!reload.succeeded()) return failed(reload);
        const QString verb =
            config.startType == SERVICE_AUTO_START ? QStringLiteral("enable") : QStringLiteral("disable");
        const ProgramRun enable = systemctl({verb, unit(config.name)});
        return enable.succeeded() ? ERROR_SUCCESS : failed(enable);
    }

    QString message_;
};

} // namespace

std::unique_ptr<Manager> makeSystemdManager() {
    return std::make_unique<SystemdManager>();
}

} // namespace platform::service
