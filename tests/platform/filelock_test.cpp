#include "platform/filelock.h"

#include "support/TempEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool lockIsFree(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST(FileLock, ExcludesOtherProcessesUntilReleased) {
    kxtest::TempEnv env;
    const QString path = env.runtimeDir() + "/test.lock";
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        {
            platform::FileLock lock("test.lock");
            if (!lock.held() || ::write(toParent[1], "L", 1) != 1) ::_exit(2);
            if (::read(toChild[0], &c, 1) != 1) ::_exit(3);
        }
        if (::write(toParent[1], "U", 1) != 1) ::_exit(4);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, 'L');
    EXPECT_FALSE(lockIsFree(path));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, 'U');
    {
        platform::FileLock lock("test.lock");
        EXPECT_TRUE(lock.held());
        EXPECT_FALSE(lockIsFree(path)); // a second open file of this process is excluded as well
    }
    EXPECT_TRUE(lockIsFree(path));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        ::close(fd);
}

TEST(FileLock, NothingHeldWhereTheFileCannotBeMade) {
    kxtest::TempEnv env;
    platform::FileLock lock("no-such-folder/test.lock");
    EXPECT_FALSE(lock.held());
}

} // namespace
