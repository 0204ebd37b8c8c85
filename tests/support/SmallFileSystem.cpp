#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kxtest {

namespace {

QString errnoText(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Once per thread: a mount namespace of its own whose mounts propagate nowhere.
QString enterPrivateMounts() {
    thread_local bool entered = false;
    if (entered) return {};
    if (::unshare(CLONE_NEWNS) != 0) return errnoText("a mount namespace of the test's own cannot be made");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errnoText("the test's mounts cannot be made private");
    entered = true;
    return {};
}

} // namespace

SmallFileSystem::SmallFileSystem(const QString& folder, qint64 bytes) : folder_(folder) {
    QDir().mkpath(folder_);
    if (!QDir(folder_).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        error_ = QStringLiteral("%1 is not empty").arg(folder_);
        return;
    }
    error_ = enterPrivateMounts();
    if (!error_.isEmpty()) return;
    const QByteArray options = QStringLiteral("size=%1,mode=0700").arg(bytes).toLatin1();
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        error_ = errnoText("a small file system cannot be mounted");
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
    // Detached: a program of the test may still hold a file there.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallFileSystem::setReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount(nullptr, QFile::encodeName(folder_).constData(), nullptr, flags, nullptr) != 0) {
        error_ = errnoText(readOnly ? "the small file system cannot be made read-only"
                                    : "the small file system cannot be made writable");
        return false;
    }
    return true;
}

qint64 SmallFileSystem::freeBytes() const {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &fs) != 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool SmallFileSystem::fillLeaving(qint64 bytes) {
    const qint64 take = freeBytes() - bytes;
    if (take <= 0) {
        error_ = QStringLiteral("less than %1 bytes are free").arg(bytes);
        return false;
    }
    const QByteArray path = QFile::encodeName(folder_ + QLatin1Char('/') + fillerName());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errnoText("the filler cannot be made");
        return false;
    }
    const int failed = ::posix_fallocate(fd, 0, take);
    ::close(fd);
    if (failed != 0) {
        errno = failed;
        error_ = errnoText("the filler cannot take the space");
        return false;
    }
    return true;
}

void SmallFileSystem::free() {
    QFile::remove(folder_ + QLatin1Char('/') + fillerName());
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(folder) {
    error_ = enterPrivateMounts();
    if (!error_.isEmpty()) return;
    const QByteArray path = QFile::encodeName(folder_);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        error_ = errnoText("the folder cannot be bound over itself");
        return;
    }
    bound_ = true;
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        error_ = errnoText("the folder cannot be made read-only");
        ::umount2(path.constData(), MNT_DETACH);
        bound_ = false;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (bound_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

} // namespace kxtest
