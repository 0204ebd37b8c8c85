#include "platform/fs.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace platform;

TEST(JoinPath, TreatsBackslashAsSeparatorAndAvoidsDoubles) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/a/b", "c.pfd", "/a/b/c.pfd"},
        {"/a/b/", "c.pfd", "/a/b/c.pfd"},
        {"/a/b\\", "c.pfd", "/a/b/c.pfd"},
        {"C:\\Users\\x", "Korbanix\\p.pfd", "C:/Users/x/Korbanix/p.pfd"},
        {"/a", "/b", "/a/b"},
        {"", "b", "b"},
        {"/a", "", "/a"},
        {"/", "b", "/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(c.folder, c.name), QString(c.joined)) << c.folder << " + " << c.name;
}

TEST(Files, CreateOneLevelAndReadBack) {
    kxtest::TempEnv env;
    const QString folder = env.path("one");
    EXPECT_FALSE(folderExists(folder));
    EXPECT_TRUE(createFolder(folder));
    EXPECT_FALSE(createFolder(folder)) << "an existing folder is not created again";
    EXPECT_FALSE(createFolder(env.path("missing/two"))) << "only one level is created";
    EXPECT_TRUE(folderExists(folder));

    const QString file = joinPath(folder, "data.bin");
    EXPECT_FALSE(fileExists(file));
    QByteArray bytes("\x00\x01\x02zz", 5);
    ASSERT_TRUE(replaceFileAtomically(file, bytes));
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(folder)) << "a folder is not a file";
    EXPECT_EQ(readWholeFile(file).value(), bytes);

    ASSERT_TRUE(replaceFileAtomically(file, "new"));
    EXPECT_EQ(readWholeFile(file).value(), QByteArray("new"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

TEST(Files, ReadRefusesMissingFoldersAndOversizedFiles) {
    kxtest::TempEnv env;
    QString error;
    EXPECT_FALSE(readWholeFile(env.path("nope"), 100, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readWholeFile(env.root()));
    kxtest::writeFile(env.path("big"), QByteArray(101, 'x'));
    EXPECT_FALSE(readWholeFile(env.path("big"), 100));
    EXPECT_TRUE(readWholeFile(env.path("big"), 101));
}

TEST(Files, ReadRefusesANamedPipeWithoutWaitingForAWriter) {
    kxtest::TempEnv env;
    const QByteArray fifo = QFile::encodeName(env.path("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(readWholeFile(env.path("pipe"), 100, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Files, ReplaceFailsInMissingFolderAndKeepsNothing) {
    kxtest::TempEnv env;
    QString error;
    EXPECT_FALSE(replaceFileAtomically(env.path("missing/x"), "data", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProgramFolder, OverrideWins) {
    setProgramFolder("/some/where");
    EXPECT_EQ(programFolder(), QString("/some/where"));
    setProgramFolder({});
    EXPECT_FALSE(programFolder().isEmpty());
}
