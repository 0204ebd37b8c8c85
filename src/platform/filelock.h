#pragma once
// Locks shared by the processes of one user: an exclusive advisory lock (flock) on a file in the
// user's runtime folder. Two programs that talk to one device take the same lock around each
// exchange, so that no report of one falls between the two reports of the other.

#include <QByteArray>
#include <QString>

namespace platform {

// The user's runtime folder: $XDG_RUNTIME_DIR, else a private folder that Qt makes in the
// temporary folder. Empty when neither is usable.
QString runtimeFolder();

// Opens the file at path (created with mode 0600 when missing, never through a symbolic link)
// and takes an exclusive lock on it, retrying calls a signal interrupts. wait: until the lock is
// free; otherwise failing at once while another process holds it. The descriptor, whose close
// releases the lock, or -1.
int openLocked(const QByteArray& path, bool wait);
// The same for the file name of the open folder folderFd (a checked state folder of root's).
int openLockedAt(int folderFd, const QByteArray& name, bool wait);

// Holds an exclusive lock on the file `name` in runtimeFolder() from construction to
// destruction, waiting for it as long as another process holds it. The file is created with
// mode 0600 when it is missing. When the file cannot be opened nothing is held (held() is
// false): the lock only orders the exchanges of cooperating processes and must never keep a
// program from its device.
class FileLock {
public:
    explicit FileLock(const QString& name);
    // The same lock on the file `name` in `folder` (state folders shared by several programs).
    FileLock(const QString& folder, const QString& name);
    // The same lock on the file `name` of an open folder, looked up by no path.
    FileLock(int folderFd, const QString& name);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace platform
