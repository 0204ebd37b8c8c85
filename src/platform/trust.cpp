#include "platform/trust.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString whyDistrusted(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return QStringLiteral("is a symbolic link");
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return QStringLiteral("belongs to user %1, neither root nor the running user").arg(st.st_uid);
    // In a sticky folder only an entry's owner may rename or remove it, so what a checked entry
    // holds cannot be swapped by the others who may write there.
    if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) return {};
    if (st.st_mode & S_IWOTH) return QStringLiteral("is writable by others");
    if (st.st_mode & S_IWGRP) return QStringLiteral("is writable by its group");
    return {};
}

namespace {

// The descriptor's status, checked; invalid with the reason (naming shown) when it fails.
TrustedFd checked(int fd, const QString& shown, QString* reason) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const QString why = errnoText();
        ::close(fd);
        if (reason) *reason = QStringLiteral("%1 cannot be examined: %2").arg(shown, why);
        return {};
    }
    const QString why = whyDistrusted(st);
    if (!why.isEmpty()) {
        ::close(fd);
        if (reason) *reason = QStringLiteral("%1 %2").arg(shown, why);
        return {};
    }
    return TrustedFd(fd, st);
}

bool refuse(QString* reason, const QString& why) {
    if (reason) *reason = why;
    return false;
}

enum class Missing { Refuse, Create, Accept };

// Walks path from "/" one level at a time, each opened with O_PATH|O_NOFOLLOW relative to the
// checked level above it and checked. With Missing::Create missing levels are made (mode);
// with Missing::Accept the walk ends well at the first missing level (*complete false) when no
// one but its owner may make entries in the folder above it: a gap that another user could fill
// (below /tmp, say) would let that user choose what the path names after the check.
TrustedFd walk(const QString& path, Missing missing, mode_t mode, QString* reason, bool* complete = nullptr) {
    if (complete) *complete = false;
    if (!path.startsWith(QLatin1Char('/'))) {
        refuse(reason, QStringLiteral("\"%1\" is not an absolute path").arg(path));
        return {};
    }
    const QStringList levels = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& level : levels) {
        if (level == QLatin1String("..")) {
            refuse(reason, QStringLiteral("%1 leads up a folder").arg(path));
            return {};
        }
    }
    int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        refuse(reason, QStringLiteral("/ cannot be opened: %1").arg(errnoText()));
        return {};
    }
    TrustedFd current = checked(root, QStringLiteral("/"), reason);
    QString shown;
    for (const QString& level : levels) {
        if (!current) return {};
        if (level == QLatin1String(".")) continue;
        if (!current.isFolder()) {
            refuse(reason, QStringLiteral("%1 is not a folder").arg(shown));
            return {};
        }
        shown += QLatin1Char('/') + level;
        const QByteArray name = QFile::encodeName(level);
        int fd = ::openat(current.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && missing == Missing::Accept) {
            if (current.status().st_mode & (S_IWGRP | S_IWOTH)) {
                const QString above = shown.section(QLatin1Char('/'), 0, -2);
                refuse(reason, QStringLiteral("%1 does not exist, and others may make it in %2")
                                   .arg(shown, above.isEmpty() ? QStringLiteral("/") : above));
                return {};
            }
            if (complete) *complete = false;
            return current;
        }
        if (fd < 0 && errno == ENOENT && missing == Missing::Create) {
            // The levels above the writer's own folder are made as any shared folder is.
            const mode_t made = &level == &levels.back() ? mode : mode_t(0755);
            if (::mkdirat(current.get(), name.constData(), made) != 0 && errno != EEXIST) {
                refuse(reason, QStringLiteral("%1 cannot be made: %2").arg(shown, errnoText()));
                return {};
            }
            fd = ::openat(current.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            refuse(reason, QStringLiteral("%1 cannot be opened: %2").arg(shown, errnoText()));
            return {};
        }
        current = checked(fd, shown, reason);
    }
    if (current && complete) *complete = true;
    if (current && missing == Missing::Create && !current.isFolder()) {
        refuse(reason, QStringLiteral("%1 is not a folder").arg(path));
        return {};
    }
    return current;
}

} // namespace

TrustedFd::~TrustedFd() {
    if (fd_ >= 0) ::close(fd_);
}

TrustedFd::TrustedFd(TrustedFd&& other) noexcept : fd_(other.fd_), st_(other.st_) {
    other.fd_ = -1;
}

TrustedFd& TrustedFd::operator=(TrustedFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        st_ = other.st_;
        other.fd_ = -1;
    }
    return *this;
}

bool isTrustedPath(const QString& path, QString* reason) {
    return bool(openTrusted(path, reason));
}

TrustedFd openTrusted(const QString& path, QString* reason) {
    return walk(path, Missing::Refuse, 0, reason);
}

TrustedFd openTrustedFolder(const QString& path, mode_t mode, QString* reason) {
    return walk(path, Missing::Create, mode, reason);
}

TrustedFd openTrustedAt(const TrustedFd& folder, const QString& path, const QString& name, QString* reason) {
    const QString shown = path + QLatin1Char('/') + name;
    if (!folder.isFolder()) {
        refuse(reason, QStringLiteral("%1 is not a folder").arg(path));
        return {};
    }
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        refuse(reason, QStringLiteral("\"%1\" is not a name of %2").arg(name, path));
        return {};
    }
    const int fd = ::openat(folder.get(), QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        refuse(reason, QStringLiteral("%1 cannot be opened: %2").arg(shown, errnoText()));
        return {};
    }
    return checked(fd, shown, reason);
}

std::optional<QByteArray> readTrustedFile(const TrustedFd& folder, const QString& path, const QString& name,
                                          qint64 maxBytes, QString* reason, bool* missing) {
    if (missing) *missing = false;
    const QString shown = path + QLatin1Char('/') + name;
    if (!folder.isFolder() || name.isEmpty() || name.contains(QLatin1Char('/'))) {
        refuse(reason, QStringLiteral("%1 is not a file of a checked folder").arg(shown));
        return std::nullopt;
    }
    // O_NONBLOCK: a named pipe in the file's place must not hang the reader; it is refused below.
    const int fd = ::openat(folder.get(), QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        refuse(reason, errno == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(shown)
                                      : QStringLiteral("%1 cannot be opened: %2").arg(shown, errnoText()));
        return std::nullopt;
    }
    const TrustedFd file = checked(fd, shown, reason);
    if (!file) return std::nullopt;
    if (!file.isFile()) {
        refuse(reason, QStringLiteral("%1 is not a regular file").arg(shown));
        return std::nullopt;
    }
    if (file.status().st_size > maxBytes) {
        refuse(reason, QStringLiteral("%1 is too large").arg(shown));
        return std::nullopt;
    }
    QByteArray data;
    data.resize(qsizetype(file.status().st_size));
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(file.get(), data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the file shrank under us: keep what was there
        done += n;
    }
    data.truncate(qsizetype(done));
    return data;
}

QString trustedSwitch(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || ::geteuid() != 0) return value;
    QString reason;
    bool complete = false;
    // A folder the program makes later need not exist yet; the levels that do must pass.
    if (walk(value, Missing::Accept, 0, &reason, &complete)) return value;
    static std::mutex mutex;
    static QSet<QString> told;
    std::lock_guard lock(mutex);
    const QString key = QLatin1String(variable) + QLatin1Char('=') + value;
    if (!told.contains(key)) {
        told.insert(key);
        qWarning("%s is ignored, since this program runs as root: %s", variable, qPrintable(reason));
    }
    return {};
}

} // namespace platform
