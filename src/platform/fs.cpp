#include "platform/fs.h"

#include "platform/trust.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString errnoText(const char* what, const QString& path) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

thread_local WriteFailure lastFailure;

// A write that failed on path with errno: said with what was being done, and kept for
// lastWriteFailure.
void failWrite(QString* error, const char* what, const QString& shown, const QString& path) {
    const int code = errno;
    lastFailure = {localPath(path), code};
    errno = code;
    setError(error, errnoText(what, shown));
}

bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

std::mutex programFolderMutex;
QString programFolderOverride;

// The folder part of a native path ("." for a bare name).
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// The folder of a path (stored or local) as a user reads it, with a separator at its end.
QString shownFolder(const QString& path) {
    const QString folder = QFile::decodeName(folderOf(QFile::encodeName(localPath(path))));
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The file a save to path must replace: path itself, or the final target of the symbolic
// links it names, so that saving through a link changes the linked file and keeps the link.
// A link to a file that does not exist yet gives that file.
std::optional<QByteArray> finalTarget(QByteArray path) {
    constexpr int kMaxLinks = 40; // as the kernel allows before ELOOP
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        // Any other failure (a missing file, a folder that cannot be searched) is left to the
        // steps that follow, which report it for the path as given.
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
        if (n < 0 || static_cast<size_t>(n) == sizeof buf) {
            if (n >= 0) errno = ENAMETOOLONG;
            return std::nullopt;
        }
        const QByteArray link(buf, n);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    errno = ELOOP;
    return std::nullopt;
}

// The names of the temporary files of a save: the prefix, then kTemporaryLetters of kLetters.
constexpr char kTemporaryPrefix[] = ".kx-";
constexpr int kTemporaryLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isTemporaryName(const QByteArray& name) {
    const qsizetype prefix = qsizetype(sizeof kTemporaryPrefix - 1);
    if (name.size() != prefix + kTemporaryLetters || !name.startsWith(kTemporaryPrefix)) return false;
    return std::all_of(name.begin() + prefix, name.end(),
                       [](char c) { return std::memchr(kLetters, c, sizeof kLetters - 1) != nullptr; });
}

// Creates a new temporary file in the folder dirfd under a short name of its own (".kx-" and six
// characters), so that any name that fits the folder can be replaced. The umask (and a default
// ACL) narrows mode as for any other new file; it is never wider than the file it replaces.
int createTemporary(int dirfd, mode_t mode, QByteArray* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = kTemporaryPrefix;
        for (int i = 0; i < kTemporaryLetters; ++i)
            *name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd =
            ::openat(dirfd, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1; // errno is still EEXIST
}

// Whether the regular file of that size already holds exactly these bytes.
bool holdsExactly(const QByteArray& path, const struct stat& st, const QByteArray& data) {
    if (!S_ISREG(st.st_mode) || st.st_size != data.size()) return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    QByteArray held(data.size() + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, held.data() + got, size_t(held.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
        if (got == held.size()) break; // longer than its size said: it is changing
    }
    ::close(fd);
    return got == data.size() && std::memcmp(held.constData(), data.constData(), size_t(got)) == 0;
}

bool syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

// Keeps errno across a close.
void closeKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// The replacement itself, in an open folder: a temporary file of the folder, written and synced,
// renamed over name, the folder synced. keptMode: the mode of the file replaced, if any.
bool replaceInFolder(int dirfd, const QByteArray& name, const QByteArray& data, std::optional<mode_t> keptMode,
                     const QString& shown, QString* error) {
    QByteArray temporary;
    int fd = createTemporary(dirfd, keptMode ? *keptMode & 0777 : 0666, &temporary);
    if (fd < 0) {
        failWrite(error, "cannot create a temporary file for", shown, shownFolder(shown));
        return false;
    }
    bool written = (!keptMode || ::fchmod(fd, *keptMode) == 0) &&
                   writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        errno = savedErrno;
        failWrite(error, "cannot write", shown, shown);
        ::unlinkat(dirfd, temporary.constData(), 0);
        return false;
    }
    if (::renameat(dirfd, temporary.constData(), dirfd, name.constData()) != 0) {
        failWrite(error, "cannot replace", shown, shown);
        ::unlinkat(dirfd, temporary.constData(), 0);
        return false;
    }
    // Make the rename itself durable; until then a crash may still bring the old content back.
    // ("." of the folder is the folder itself, also when dirfd was opened with O_PATH.)
    const int sync = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sync < 0 || ::fsync(sync) != 0) {
        failWrite(error, "cannot sync the folder of", shown, shownFolder(shown));
        if (sync >= 0) closeKeepingErrno(sync);
        return false;
    }
    ::close(sync);
    return true;
}

} // namespace

bool fileExists(const QString& path) {
    QFileInfo info(localPath(path));
    return info.exists() && !info.isDir();
}

bool folderExists(const QString& path) {
    return QFileInfo(localPath(path)).isDir();
}

bool createFolder(const QString& path) {
    lastFailure = {};
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(localPath(path));
    if (::mkdir(native.constData(), 0755) == 0) return true;
    const int code = errno;
    lastFailure = {localPath(path), code};
    return false;
}

WriteFailure lastWriteFailure() {
    return lastFailure;
}

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes, QString* error) {
    const QByteArray native = QFile::encodeName(localPath(path));
    // O_NONBLOCK: a named pipe placed where a file is expected must not hang the reader; it is
    // refused below as not a regular file. (The flag means nothing for regular files.)
    int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("cannot open", path));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("not a regular file: %1").arg(path));
        ::close(fd);
        return std::nullopt;
    }
    if (st.st_size > maxBytes) {
        setError(error, QStringLiteral("file too large: %1").arg(path));
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size));
    qint64 done = 0;
    while (done < st.st_size) {
        ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(st.st_size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the file shrank under us: keep what was there
        done += n;
    }
    data.truncate(static_cast<qsizetype>(done));
    ::close(fd);
    return data;
}

bool replaceFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    lastFailure = {};
    const auto target = finalTarget(QFile::encodeName(localPath(path)));
    if (!target) {
        failWrite(error, "cannot follow the link", path, path);
        return false;
    }
    const QByteArray folder = folderOf(*target);
    const QByteArray name = target->mid(target->lastIndexOf('/') + 1);

    // A replaced file keeps its permissions (a 0600 file of recorded keystrokes stays private).
    std::optional<mode_t> keptMode;
    struct stat st {};
    if (::stat(target->constData(), &st) == 0) {
        if (S_ISREG(st.st_mode)) keptMode = st.st_mode & 07777;
        // Nothing to replace: the stores write every record at every save, and most of them
        // have not changed; each rewrite would cost two fsyncs.
        if (holdsExactly(*target, st, data)) return true;
    } else if (errno != ENOENT) {
        failWrite(error, "cannot inspect", path, path);
        return false;
    }
    const int dirfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        failWrite(error, "cannot create a temporary file for", path,
                  QFile::decodeName(folder) + QLatin1Char('/'));
        return false;
    }
    const bool replaced = replaceInFolder(dirfd, name, data, keptMode, path, error);
    closeKeepingErrno(dirfd);
    return replaced;
}

bool replaceFileAt(int folderFd, const QString& name, const QByteArray& data, QString* error,
                   mode_t newFileMode) {
    const QByteArray native = QFile::encodeName(name);
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        setError(error, QStringLiteral("\"%1\" is not a file name").arg(name));
        return false;
    }
    std::optional<mode_t> keptMode = newFileMode;
    struct stat st {};
    if (::fstatat(folderFd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            setError(error, QStringLiteral("%1 is a symbolic link; it is left alone").arg(name));
            return false;
        }
        if (S_ISREG(st.st_mode)) keptMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        setError(error, errnoText("cannot inspect", name));
        return false;
    }
    return replaceInFolder(folderFd, native, data, keptMode, name, error);
}

bool appendToFileAt(int folderFd, const QString& name, const QByteArray& data, QString* error) {
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, errno == ELOOP ? QStringLiteral("%1 is a symbolic link; it is left alone").arg(name)
                                       : errnoText("cannot open", name));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("not a regular file: %1").arg(name));
        ::close(fd);
        return false;
    }
    // A file another user owns or may write is not root's to extend.
    if (const QString why = whyDistrusted(st); !why.isEmpty()) {
        setError(error, QStringLiteral("%1 %2; it is left alone").arg(name, why));
        ::close(fd);
        return false;
    }
    const bool written = writeAll(fd, data.constData(), data.size());
    if (!written) setError(error, errnoText("cannot write", name));
    ::close(fd);
    return written;
}

int removeStaleTemporaryFiles(const QString& folder, qint64 maxAgeSeconds) {
    if (folder.isEmpty()) return 0;
    const QByteArray native = QFile::encodeName(localPath(folder));
    DIR* dir = ::opendir(native.constData());
    if (!dir) return 0;
    const qint64 now = qint64(::time(nullptr));
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name)) continue;
        const QByteArray path = native + '/' + name;
        struct stat st {};
        // Only a regular file of the save's own kind; a link or a folder of that name is not one.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - qint64(st.st_mtime) <= maxAgeSeconds) continue;
        if (::unlink(path.constData()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool renameDurably(const QString& from, const QString& to, QString* error) {
    const QByteArray target = QFile::encodeName(localPath(to));
    if (::rename(QFile::encodeName(localPath(from)).constData(), target.constData()) != 0) {
        setError(error, errnoText("cannot rename", from));
        return false;
    }
    if (!syncFolder(folderOf(target))) {
        setError(error, errnoText("cannot sync the folder of", to));
        return false;
    }
    return true;
}

QString localPath(const QString& stored) {
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('\\');
}

QString joinPath(const QString& folder, const QString& name) {
    QString left = localPath(folder);
    QString right = localPath(name);
    while (left.size() > 1 && left.endsWith(QLatin1Char('/')))
        left.chop(1);
    while (right.startsWith(QLatin1Char('/')))
        right.remove(0, 1);
    if (left.isEmpty()) return right;
    if (right.isEmpty()) return left;
    if (left == QLatin1String("/")) return left + right;
    return left + QLatin1Char('/') + right;
}

QString programFolder() {
    {
        std::lock_guard lock(programFolderMutex);
        if (!programFolderOverride.isEmpty()) return programFolderOverride;
    }
    const QString env = trustedSwitch("KX_PROGRAM_DIR");
    if (!env.isEmpty()) return env;
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return QDir::currentPath();
    buf[n] = '\0';
    return QFileInfo(QFile::decodeName(buf)).absolutePath();
}

void setProgramFolder(const QString& folder) {
    std::lock_guard lock(programFolderMutex);
    programFolderOverride = folder;
}

} // namespace platform
