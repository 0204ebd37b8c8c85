#include "platform/process.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace platform {

namespace {

constexpr qsizetype MaxOutput = 64 * 1024;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reaps the child, waiting for it; the status of waitpid, or -1.
int reap(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid ? status : -1;
}

} // namespace

QString ProgramRun::describe() const {
    if (!started) return QStringLiteral("not started: %1").arg(error);
    if (timedOut) return QStringLiteral("ended after the time limit");
    if (signal) return QStringLiteral("killed by signal %1").arg(signal);
    return QStringLiteral("exit %1").arg(exitCode);
}

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workingFolder,
                      int timeoutMs) {
    ProgramRun run;
    if (!program.startsWith(QLatin1Char('/'))) {
        run.error = QStringLiteral("\"%1\" is not an absolute path").arg(program);
        return run;
    }
    std::vector<QByteArray> words;
    words.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        words.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.error = QString::fromLocal8Bit(strerror(errno));
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    const QByteArray folder = QFile::encodeName(workingFolder);
    if (!workingFolder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so that a time-out ends whatever the program started as well; the
    // signals the caller ignores or blocks are the child's defaults again.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    int readFd = pipeFds[0];
    int writeFd = pipeFds[1];
    closeFd(writeFd);
    if (rc != 0) {
        closeFd(readFd);
        run.error = QString::fromLocal8Bit(strerror(rc));
        return run;
    }
    run.started = true;

    // Reads output until the program closes it (ends) or the limit passes.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd p{readFd, POLLIN, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        char buf[4096];
        const ssize_t got = ::read(readFd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (run.output.size() < MaxOutput)
            run.output.append(buf, qMin<qsizetype>(got, MaxOutput - run.output.size()));
    }
    closeFd(readFd);

    // The output closed: the program ended, or handed its output to a child that lingers. Wait
    // for the program itself within what is left of the limit; it stays unreaped (its pid and
    // group held) until its group has been killed, so the kill reaches no stranger.
    while (!run.timedOut) {
        siginfo_t info{};
        const int r = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (r == 0 && info.si_pid == pid) break;
        if (r < 0 && errno != EINTR) break;
        if (clock.elapsed() >= timeoutMs)
            run.timedOut = true;
        else
            ::usleep(5000);
    }
    ::kill(-pid, SIGKILL); // nothing it started outlives it
    const int status = reap(pid);
    if (!run.timedOut && status >= 0) {
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    return run;
}

} // namespace platform
