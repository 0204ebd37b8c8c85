#include "support/RuntimeFolder.h"

#include "support/OtherUser.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxtest {

bool takeFallbackRuntimeFolder(TempEnv& env, FallbackTakenBy how) {
    if (how == FallbackTakenBy::AnotherUser && !OtherUser::available()) return false;
    const passwd* user = ::getpwuid(::geteuid());
    if (!user) return false;
    const QString temporary = env.path("tmp");
    QDir().mkpath(temporary);
    const QString fallback = temporary + "/runtime-" + QString::fromLocal8Bit(user->pw_name);
    if (how == FallbackTakenBy::File) {
        writeFile(fallback, "not a folder");
    } else {
        QDir().mkpath(fallback);
        if (::chmod(QFile::encodeName(fallback).constData(), 0700) != 0) return false;
        OtherUser::give(fallback);
    }
    env.setVar("TMPDIR", temporary.toStdString());
    env.setVar("XDG_RUNTIME_DIR", std::nullopt);
    return true;
}

} // namespace kxtest
