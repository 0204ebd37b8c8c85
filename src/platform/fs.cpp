#include "platform/fs.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

} // namespace

bool fileExists(const QString& path) {
    QFileInfo info(localPath(path));
    return info.exists() && !info.isDir();
}

bool folderExists(const QString& path) {
    return QFileInfo(localPath(path)).isDir();
}

bool createFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(localPath(path));
    return ::mkdir(native.constData(), 0755) == 0;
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
    const QString target = localPath(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    QByteArray tmpl =
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1Char('.') + info.fileName() + ".XXXXXX");
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("cannot create a temporary file for", path));
        return false;
    }
    const bool written =
        writeAll(fd, data.constData(), data.size()) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        errno = savedErrno;
        setError(error, errnoText("cannot write", path));
        ::unlink(tmpl.constData());
        return false;
    }
    if (::rename(tmpl.constData(), QFile::encodeName(target).constData()) != 0) {
        setError(error, errnoText("cannot replace", path));
        ::unlink(tmpl.constData());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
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
    const QByteArray env = qgetenv("KX_PROGRAM_DIR");
    if (!env.isEmpty()) return QFile::decodeName(env);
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
