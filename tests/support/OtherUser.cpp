#include "support/OtherUser.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kxtest {

bool OtherUser::available() {
    return ::geteuid() == 0;
}

const char* OtherUser::whyUnavailable() {
    return "needs root: only root can act as a second user id or give a file to one";
}

bool OtherUser::availableForCase(const char* caseName) {
    if (available()) return true;
    std::printf("skipped case \"%s\": %s\n", caseName, whyUnavailable());
    return false;
}

void OtherUser::give(const QString& path) {
    if (::lchown(QFile::encodeName(path).constData(), Uid, Gid) != 0)
        throw std::runtime_error("cannot give " + path.toStdString() + " to the other user");
}

OtherUser::Acting::Acting(const std::function<void()>& body) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork the other user's process");
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
        if (::setgroups(0, nullptr) != 0 || ::setresgid(Gid, Gid, Gid) != 0 || ::setresuid(Uid, Uid, Uid) != 0)
            ::_exit(126);
        body();
        ::_exit(0);
    }
}

OtherUser::Acting::~Acting() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace kxtest
