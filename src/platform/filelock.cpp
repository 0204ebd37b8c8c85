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

FileLock::FileLock(const QString& name) : FileLock(runtimeFolder(), name) {}

FileLock::FileLock(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return;
    const QByteArray path = QFile::encodeName(joinPath(folder, name));
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_); // closing the only descriptor releases the lock
}

} // namespace platform
