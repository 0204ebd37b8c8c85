#include "platform/filelock.h"

#include "platform/fs.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

QString runtimeFolder() {
    // The session's folder as the login set it; Qt's fallback (a private folder it makes and
    // checks in the temporary folder) only when there is none.
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (session.startsWith(u'/')) return session;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

int openLocked(const QByteArray& path, bool wait) {
    return openLockedAt(AT_FDCWD, path, wait);
}

int openLockedAt(int folderFd, const QByteArray& name, bool wait) {
    int fd;
    do {
        fd = ::openat(folderFd, name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int rc;
    do {
        rc = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileLock::FileLock(const QString& name) : FileLock(runtimeFolder(), name) {}

FileLock::FileLock(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return;
    fd_ = openLocked(QFile::encodeName(joinPath(folder, name)), true);
}

FileLock::FileLock(int folderFd, const QString& name) {
    if (folderFd >= 0) fd_ = openLockedAt(folderFd, QFile::encodeName(name), true);
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_); // closing the only descriptor releases the lock
}

} // namespace platform
