#pragma once
// Whether a file or folder may steer a program that runs as root, and descriptors of what was
// checked, so that what root then runs, reads or writes is what passed the check and not what a
// path names a moment later.
//
// A path passes when every folder from "/" down to it and the object itself belong to root or to
// the user running the program (tests and a user's own build) and are writable by no one else
// (neither group nor others); a sticky folder such as /tmp may be writable by others, since no
// one but an entry's owner can rename or remove that entry. No step may be a symbolic link. When
// a folder on the way could be changed by another user, that user could swap whatever lies below
// it between the check and the use; so the folders count as much as the file.
//
// Used by the driver installer (config.ini, the package folders, the installer tool, the driver
// file), by the service manager and the device tree for their state folders, by qvgmsrv -install
// for its own program, and for the KX_* test switches of programs that run as root.

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// A descriptor of a checked file or folder (O_PATH unless said otherwise, close-on-exec) with the
// status it was checked with; closed when it goes. Invalid when the check failed.
class TrustedFd {
public:
    TrustedFd() = default;
    TrustedFd(int fd, const struct stat& st) : fd_(fd), st_(st) {}
    ~TrustedFd();
    TrustedFd(TrustedFd&& other) noexcept;
    TrustedFd& operator=(TrustedFd&& other) noexcept;
    TrustedFd(const TrustedFd&) = delete;
    TrustedFd& operator=(const TrustedFd&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    const struct stat& status() const { return st_; }
    bool isFolder() const { return fd_ >= 0 && S_ISDIR(st_.st_mode); }
    bool isFile() const { return fd_ >= 0 && S_ISREG(st_.st_mode); }

private:
    int fd_ = -1;
    struct stat st_ {};
};

// Why an object with this status fails the check (a link, another user's, writable by its group
// or others outside a sticky folder), or an empty text when it passes.
QString whyDistrusted(const struct stat& st);

// True when path (absolute) and every folder above it pass; otherwise false with the reason
// ("/opt/kx is writable by others").
bool isTrustedPath(const QString& path, QString* reason = nullptr);

// The object at path, opened step by step from "/" with O_PATH|O_NOFOLLOW, every step checked.
TrustedFd openTrusted(const QString& path, QString* reason = nullptr);

// The folder at path for a writer: as openTrusted, but missing levels are made (the folder itself
// with mode, those above it 0755, less the umask) and checked in their turn. Invalid with the reason when a level fails or is no
// folder.
TrustedFd openTrustedFolder(const QString& path, mode_t mode, QString* reason = nullptr);

// The entry name (one level, no "/") of a checked folder, opened with O_PATH|O_NOFOLLOW and
// checked; invalid with the reason otherwise. path names the folder in the reason.
TrustedFd openTrustedAt(const TrustedFd& folder, const QString& path, const QString& name,
                        QString* reason = nullptr);

// Reads the regular file name of a checked folder through one descriptor (O_NOFOLLOW), which is
// checked as above before a byte is read; nullopt with the reason when it is missing
// (*missing set), unsafe, not a regular file or larger than maxBytes.
std::optional<QByteArray> readTrustedFile(const TrustedFd& folder, const QString& path, const QString& name,
                                          qint64 maxBytes, QString* reason = nullptr, bool* missing = nullptr);

// The value of a KX_* switch that names a folder, a socket or a file. When the program runs as
// root, the value is ignored (empty is returned, and the reason is logged once) unless it is an
// absolute path whose every level exists and passes the check, except that levels may be missing
// below a folder where no one but its owner may make entries: there no other user can fill the
// gap between this check and root's use of the name. A missing level below a sticky folder open
// to others, such as /tmp, is refused. Otherwise the value as set.
QString trustedSwitch(const char* variable);

} // namespace platform
