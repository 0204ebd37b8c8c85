#include "support/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxtest {

bool takeFallbackRuntimeFolder(TempEnv& env, FallbackTakenBy how) {
    if (how == FallbackTakenBy::AnotherUser && ::geteuid() != 0) return false;
    const passwd* user = ::getpwuid(::geteuid());
    if (!user) return false;
    const QString temporary = env.path("tmp");
    QDir().mkpath(temporary);
    const QString fallback = temporary + "/runtime-" + QString::fromLocal8Bit(user->pw_name);
    if (how == FallbackTakenBy::File) {
        writeFile(fallback, "not a folder");
    } else {
        QDir().mkpath(fallback);
        const QByteArray path = QFile::encodeName(fallback);
        if (::chown(path.constData(), 65534, 65534) != 0 || ::chmod(path.constData(), 0700) != 0) return false;
    }
    env.setVar("TMPDIR", temporary.toStdString());
    env.setVar("XDG_RUNTIME_DIR", std::nullopt);
    return true;
}

} // namespace kxtest
