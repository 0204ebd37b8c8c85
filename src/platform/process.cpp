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

namespace {

// The argument vector of a run: the words and the pointers into them.
struct ArgumentVector {
    ArgumentVector(const QString& program, const QStringList& args) {
        words.push_back(QFile::encodeName(program));
        for (const QString& a : args)
            words.push_back(a.toUtf8());
        for (QByteArray& w : words)
            pointers.push_back(w.data());
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> words;
    std::vector<char*> pointers;
};

// Reads the output of the started program until it ends or the limit passes, then ends its group
// and reaps it.
void collect(ProgramRun& run, pid_t pid, int readFd, int timeoutMs) {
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
}

} // namespace

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workingFolder,
                      int timeoutMs) {
    ProgramRun run;
    if (!program.startsWith(QLatin1Char('/'))) {
        run.error = QStringLiteral("\"%1\" is not an absolute path").arg(program);
        return run;
    }
    ArgumentVector argv(program, args);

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
    const int rc = ::posix_spawn(&pid, argv.pointers[0], &actions, &attr, argv.pointers.data(), environ);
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
    collect(run, pid, readFd, timeoutMs);
    return run;
}

ProgramRun runProgramAt(int programFd, const QString& shownName, const QStringList& args, int workingFolderFd,
                        int timeoutMs) {
    ProgramRun run;
    ArgumentVector argv(shownName, args);
    int output[2];
    int failure[2]; // the child's errno when the exec fails; closed by a successful exec
    if (::pipe2(output, O_CLOEXEC) != 0) {
        run.error = QString::fromLocal8Bit(strerror(errno));
        return run;
    }
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        run.error = QString::fromLocal8Bit(strerror(errno));
        closeFd(output[0]);
        closeFd(output[1]);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to the exec: the parent may run threads.
        ::setpgid(0, 0);
        const int nul = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        int e = 0;
        if (nul < 0 || ::dup2(nul, 0) < 0 || ::dup2(output[1], 1) < 0 || ::dup2(output[1], 2) < 0 ||
            ::fchdir(workingFolderFd) != 0)
            e = errno;
        if (!e) {
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            for (int sig = 1; sig < NSIG; ++sig)
                ::sigaction(sig, &dfl, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // A script's interpreter reads the script through the descriptor: it stays open.
            ::fcntl(programFd, F_SETFD, 0);
            ::execveat(programFd, "", argv.pointers.data(), environ, AT_EMPTY_PATH);
            e = errno;
        }
        [[maybe_unused]] const ssize_t n = ::write(failure[1], &e, sizeof e);
        ::_exit(127);
    }
    closeFd(output[1]);
    closeFd(failure[1]);
    if (pid < 0) {
        run.error = QString::fromLocal8Bit(strerror(errno));
        closeFd(output[0]);
        closeFd(failure[0]);
        return run;
    }
    ::setpgid(pid, pid); // also here, so that the group exists before any kill of it
    int childErrno = 0;
    ssize_t got;
    do {
        got = ::read(failure[0], &childErrno, sizeof childErrno);
    } while (got < 0 && errno == EINTR);
    closeFd(failure[0]);
    if (got == sizeof childErrno) {
        closeFd(output[0]);
        reap(pid);
        run.error = QString::fromLocal8Bit(strerror(childErrno));
        return run;
    }
    collect(run, pid, output[0], timeoutMs);
    return run;
}

} // namespace platform
