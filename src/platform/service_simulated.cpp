// The simulated service control manager: one JSON record per service in a state folder, a lock
// around every change, and a journal of the changes ("create NAME", "delete NAME", ...) that
// tests read to see what happened in which order. The service program keeps its drivers' records
// here as root: the folder is checked from "/" down (platform/trust.h) and every record, the
// journal and the lock are reached through its descriptor, never through a symbolic link.
#include "platform/service.h"

#include "platform/errors.h"
#include "platform/filelock.h"
#include "platform/fs.h"
#include "platform/trust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <QElapsedTimer>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform::service {

namespace {

constexpr int StopWaitMs = 20000;

struct Record {
    ServiceConfig config;
    ServiceStatus status;
};

QJsonObject toJson(const Record& r) {
    QJsonObject o;
    o[QStringLiteral("name")] = r.config.name;
    o[QStringLiteral("displayName")] = r.config.displayName;
    o[QStringLiteral("type")] = qint64(r.config.type);
    o[QStringLiteral("startType")] = qint64(r.config.startType);
    o[QStringLiteral("errorControl")] = qint64(r.config.errorControl);
    o[QStringLiteral("binaryPath")] = r.config.binaryPath;
    o[QStringLiteral("loadOrderGroup")] = r.config.loadOrderGroup;
    o[QStringLiteral("dependencies")] = QJsonArray::fromStringList(r.config.dependencies);
    o[QStringLiteral("account")] = r.config.account;
    o[QStringLiteral("state")] = qint64(r.status.state);
    o[QStringLiteral("markedForDelete")] = r.status.markedForDelete;
    o[QStringLiteral("pid")] = r.status.pid;
    return o;
}

std::optional<Record> fromJson(const QJsonObject& o) {
    auto u32 = [&](const char* key, std::uint32_t& out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 0xFFFFFFFFu) return false;
        out = std::uint32_t(v.toDouble());
        return true;
    };
    Record r;
    r.config.name = o.value(QStringLiteral("name")).toString();
    if (!isValidServiceName(r.config.name)) return std::nullopt;
    r.config.displayName = o.value(QStringLiteral("displayName")).toString();
    r.config.binaryPath = o.value(QStringLiteral("binaryPath")).toString();
    r.config.loadOrderGroup = o.value(QStringLiteral("loadOrderGroup")).toString();
    for (const QJsonValue& d : o.value(QStringLiteral("dependencies")).toArray())
        r.config.dependencies << d.toString();
    r.config.account = o.value(QStringLiteral("account")).toString();
    if (!u32("type", r.config.type) || !u32("startType", r.config.startType) ||
        !u32("errorControl", r.config.errorControl) || !u32("state", r.status.state))
        return std::nullopt;
    r.status.markedForDelete = o.value(QStringLiteral("markedForDelete")).toBool();
    r.status.pid = qint64(o.value(QStringLiteral("pid")).toDouble());
    return r;
}

// The program a process runs, or empty when it is gone (a zombie has none either).
QString processProgram(qint64 pid) {
    if (pid <= 0) return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

class SimulatedManager : public Manager {
public:
    explicit SimulatedManager(QString folder) : folder_(std::move(folder)) {}

    std::uint32_t connect() override {
        QString why;
        dir_ = openTrustedFolder(folder_, 0700, &why);
        if (!dir_) return fail(ERROR_ACCESS_DENIED, "the service records are refused: " + why);
        struct stat st {};
        if (::fstatat(dir_.get(), "no-rights", &st, AT_SYMLINK_NOFOLLOW) == 0)
            return fail(ERROR_ACCESS_DENIED, "no rights");
        if (::faccessat(dir_.get(), ".", R_OK | W_OK | X_OK, 0) != 0)
            return fail(ERROR_ACCESS_DENIED, "cannot write " + folder_);
        return ERROR_SUCCESS;
    }

    std::uint32_t query(const QString& name, ServiceConfig& config, ServiceStatus& status) override {
        if (const std::uint32_t e = connect()) return e;
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        if (const std::uint32_t e = load(name, r)) return e;
        config = r->config;
        status = r->status;
        return ERROR_SUCCESS;
    }

    std::uint32_t create(const ServiceConfig& config) override {
        if (const std::uint32_t e = connect()) return e;
        if (!isValidServiceName(config.name)) return fail(ERROR_INVALID_NAME, "invalid service name");
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        const std::uint32_t e = load(config.name, r);
        if (e == ERROR_SUCCESS)
            return r->status.markedForDelete ? fail(ERROR_SERVICE_MARKED_FOR_DELETE, "marked for delete")
                                             : fail(ERROR_SERVICE_EXISTS, "exists");
        if (e != ERROR_SERVICE_DOES_NOT_EXIST) return ERROR_SERVICE_EXISTS; // a damaged record holds the name
        return store(Record{config, {}}, QStringLiteral("create"));
    }

    std::uint32_t change(const ServiceConfig& config) override {
        if (const std::uint32_t e = connect()) return e;
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        if (const std::uint32_t e = load(config.name, r)) return e;
        if (r->status.markedForDelete) return fail(ERROR_SERVICE_MARKED_FOR_DELETE, "marked for delete");
        const QString name = r->config.name; // the name keeps the case it was created with
        r->config = config;
        r->config.name = name;
        return store(*r, QStringLiteral("change"));
    }

    std::uint32_t remove(const QString& name) override {
        if (const std::uint32_t e = connect()) return e;
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        if (const std::uint32_t e = load(name, r)) return e;
        if (r->status.markedForDelete) return fail(ERROR_SERVICE_MARKED_FOR_DELETE, "marked for delete");
        if (r->status.state != SERVICE_STOPPED) {
            r->status.markedForDelete = true;
            return store(*r, QStringLiteral("delete"));
        }
        return erase(r->config.name, QStringLiteral("delete"));
    }

    std::uint32_t start(const QString& name) override {
        if (const std::uint32_t e = connect()) return e;
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        if (const std::uint32_t e = load(name, r)) return e;
        if (r->status.markedForDelete) return fail(ERROR_SERVICE_MARKED_FOR_DELETE, "marked for delete");
        if (r->status.state == SERVICE_RUNNING) return fail(ERROR_SERVICE_ALREADY_RUNNING, "already running");
        r->status.state = SERVICE_RUNNING;
        return store(*r, QStringLiteral("start"));
    }

    std::uint32_t stop(const QString& name) override {
        if (const std::uint32_t e = connect()) return e;
        qint64 pid = 0;
        QString program;
        {
            FileLock lock(dir_.get(), LockName);
            std::optional<Record> r;
            if (const std::uint32_t e = load(name, r)) return e;
            if (r->status.state != SERVICE_RUNNING) return fail(ERROR_SERVICE_NOT_ACTIVE, "not running");
            pid = r->status.pid;
            program = QFileInfo(r->config.binaryPath).canonicalFilePath();
            journal(QStringLiteral("stop"), r->config.name);
        }
        // The stop control of a running service program is SIGTERM, as systemd sends it; only a
        // process that runs the service's own program gets it, and the manager waits for it.
        if (pid > 0 && !program.isEmpty() && processProgram(pid) == program) {
            ::kill(pid_t(pid), SIGTERM);
            QElapsedTimer clock;
            clock.start();
            while (processProgram(pid) == program) {
                if (clock.elapsed() > StopWaitMs)
                    return fail(ERROR_SERVICE_REQUEST_TIMEOUT, "did not stop in time");
                QThread::msleep(10);
            }
        }
        reportStopped(name);
        return ERROR_SUCCESS;
    }

    void reportRunning(const QString& name, qint64 pid) override {
        if (connect()) return;
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        if (load(name, r)) return;
        r->status.state = SERVICE_RUNNING;
        r->status.pid = pid;
        store(*r, QStringLiteral("running"));
    }

    void reportStopped(const QString& name) override {
        if (connect()) return;
        FileLock lock(dir_.get(), LockName);
        std::optional<Record> r;
        if (load(name, r) || r->status.state == SERVICE_STOPPED) return;
        if (r->status.markedForDelete) {
            erase(r->config.name, QStringLiteral("stopped"));
            return;
        }
        r->status.state = SERVICE_STOPPED;
        r->status.pid = 0;
        store(*r, QStringLiteral("stopped"));
    }

    QString lastMessage() const override { return message_; }

private:
    static constexpr const char* LockName = "manager.lock";

    std::uint32_t fail(std::uint32_t code, const QString& why) {
        message_ = why;
        return code;
    }

    static QString recordName(const QString& name) { return name.toLower() + QStringLiteral(".json"); }

    std::uint32_t load(const QString& name, std::optional<Record>& r) {
        if (!isValidServiceName(name)) return fail(ERROR_SERVICE_DOES_NOT_EXIST, "no such service");
        QString error;
        bool missing = false;
        const auto bytes = readTrustedFile(dir_, folder_, recordName(name), 1 << 20, &error, &missing);
        if (missing) return fail(ERROR_SERVICE_DOES_NOT_EXIST, "no such service");
        if (!bytes) return fail(ERROR_GEN_FAILURE, error);
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
        r = doc.isObject() ? fromJson(doc.object()) : std::nullopt;
        if (!r) return fail(ERROR_GEN_FAILURE, joinPath(folder_, recordName(name)) + " is damaged");
        return ERROR_SUCCESS;
    }

    std::uint32_t store(const Record& r, const QString& what) {
        QString error;
        if (!replaceFileAt(dir_.get(), recordName(r.config.name), QJsonDocument(toJson(r)).toJson(), &error))
            return fail(ERROR_ACCESS_DENIED, error);
        journal(what, r.config.name);
        return ERROR_SUCCESS;
    }

    std::uint32_t erase(const QString& name, const QString& what) {
        if (::unlinkat(dir_.get(), QFile::encodeName(recordName(name)).constData(), 0) != 0)
            return fail(ERROR_ACCESS_DENIED, "cannot remove the record");
        journal(what, name);
        return ERROR_SUCCESS;
    }

    void journal(const QString& what, const QString& name) {
        appendToFileAt(dir_.get(), QStringLiteral("journal.log"),
                       (what + QLatin1Char(' ') + name + QLatin1Char('\n')).toUtf8());
    }

    QString folder_;
    TrustedFd dir_; // the checked folder, from connect()
    QString message_;
};

} // namespace

std::unique_ptr<Manager> makeSimulatedManager(const QString& folder) {
    return std::make_unique<SimulatedManager>(folder);
}

} // namespace platform::service
