#include "platform/trust.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isTrustedPath(const QString& path, QString* reason) {
    auto refuse = [&](const QString& why) {
        if (reason) *reason = QStringLiteral("%1 %2").arg(path, why);
        return false;
    };
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return refuse(QStringLiteral("cannot be examined: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    if (S_ISLNK(st.st_mode)) return refuse(QStringLiteral("is a symbolic link"));
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return refuse(QStringLiteral("belongs to user %1, neither root nor the running user").arg(st.st_uid));
    if (st.st_mode & S_IWGRP) return refuse(QStringLiteral("is writable by its group"));
    if (st.st_mode & S_IWOTH) return refuse(QStringLiteral("is writable by others"));
    return true;
}

} // namespace platform
