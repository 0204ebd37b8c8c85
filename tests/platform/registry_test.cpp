#include "platform/registry.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

using namespace platform;

namespace {

RegistryKey openKey(const QString& path = "software\\KorbanixGMMouse",
                    RegistryRoot root = RegistryRoot::CurrentUser) {
    QString error;
    auto key = RegistryKey::open(root, path, true, &error);
    if (!key) throw std::runtime_error(error.toStdString());
    return *key;
}

} // namespace

TEST(Registry, RootsLiveWhereTheEnvironmentSays) {
    kxtest::TempEnv env;
    EXPECT_EQ(registryRootFolder(RegistryRoot::CurrentUser), env.configHome() + "/kxsuite/registry");
    EXPECT_EQ(registryRootFolder(RegistryRoot::LocalMachine), env.path("machine"));
    env.setVar("KX_MACHINE_REGISTRY_DIR", std::nullopt);
    EXPECT_EQ(registryRootFolder(RegistryRoot::LocalMachine), QString("/var/lib/kxsuite/registry"));

    EXPECT_EQ(registryRootFromHandle(0x80000001u), RegistryRoot::CurrentUser);
    EXPECT_EQ(registryRootFromHandle(0x80000002u), RegistryRoot::LocalMachine);
    EXPECT_FALSE(registryRootFromHandle(0).has_value());
    EXPECT_FALSE(registryRootFromHandle(0x80000003u).has_value());
}

TEST(Registry, ValuesRoundTripOneFilePerValue) {
    kxtest::TempEnv env;
    RegistryKey key = openKey();
    const QByteArray image = QByteArray("\x00\x01\x02\xff", 4) + QByteArray(1000, 'x');
    ASSERT_TRUE(key.writeBinary("KXProfile1.pfd", image));
    ASSERT_TRUE(key.writeInteger("ProfileID", 0x01020304u));

    EXPECT_EQ(key.readBinary("KXProfile1.pfd"), image);
    EXPECT_EQ(key.readInteger("ProfileID"), 0x01020304u);
    const auto info = key.valueInfo("KXProfile1.pfd");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, RegistryValueType::Binary);
    EXPECT_EQ(info->size, image.size());

    // The value file holds exactly the bytes; an integer is four little-endian bytes.
    QFile bin(key.folder() + "/KXProfile1.pfd.bin");
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_EQ(bin.readAll(), image);
    QFile dword(key.folder() + "/ProfileID.dword");
    ASSERT_TRUE(dword.open(QIODevice::ReadOnly));
    EXPECT_EQ(dword.readAll(), QByteArray("\x04\x03\x02\x01", 4));

    // The machine root is a separate store.
    RegistryKey machine = openKey("software\\KorbanixGMMouse", RegistryRoot::LocalMachine);
    EXPECT_FALSE(machine.valueExists("ProfileID"));
    EXPECT_TRUE(machine.folder().startsWith(env.path("machine")));
}

TEST(Registry, NamesWithoutCaseKeepTheirFirstCase) {
    kxtest::TempEnv env;
    RegistryKey key = openKey("Software\\KorbanixGMMouse");
    ASSERT_TRUE(key.writeBinary("KXProfile1.pfd", "old"));
    ASSERT_TRUE(key.writeBinary("kxprofile1.PFD", "new"));

    RegistryKey again = openKey("SOFTWARE/korbanixgmmouse");
    EXPECT_EQ(again.folder(), key.folder()) << "key levels match without case";
    EXPECT_EQ(again.readBinary("KXPROFILE1.pfd"), QByteArray("new"));
    EXPECT_EQ(QDir(key.folder()).entryList(QDir::Files), QStringList{"KXProfile1.pfd.bin"});
    EXPECT_TRUE(key.folder().endsWith("/Software/KorbanixGMMouse"));
}

TEST(Registry, WrongTypeMissingOrDamagedValuesAreErrorResults) {
    kxtest::TempEnv env;
    RegistryKey key = openKey();
    ASSERT_TRUE(key.writeInteger("Number", 7));
    ASSERT_TRUE(key.writeBinary("Blob", "abc"));
    kxtest::writeFile(key.folder() + "/Short.dword", "ab");

    QString error;
    EXPECT_FALSE(key.readBinary("Number", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(key.readInteger("Blob"));
    EXPECT_FALSE(key.readInteger("Short")) << "an integer must be four bytes";
    EXPECT_FALSE(key.readBinary("Missing"));
    EXPECT_FALSE(key.valueInfo("Missing"));

    // Writing another type replaces the value and its old file.
    ASSERT_TRUE(key.writeBinary("Number", "bytes"));
    EXPECT_EQ(key.valueInfo("Number")->type, RegistryValueType::Binary);
    EXPECT_FALSE(QFile::exists(key.folder() + "/Number.dword"));
}

TEST(Registry, RefusesNamesThatLeaveTheKeyAndKeysThatAreMissing) {
    kxtest::TempEnv env;
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "software\\Absent", false));
    EXPECT_FALSE(QFileInfo::exists(registryRootFolder(RegistryRoot::CurrentUser)))
        << "opening does not create";
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "software\\..\\..\\escape", true));
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "", true));

    RegistryKey key = openKey();
    for (const char* bad : {"", ".", "..", "../x", "a\\b"}) {
        EXPECT_FALSE(key.writeBinary(bad, "x")) << bad;
        EXPECT_FALSE(key.valueExists(bad)) << bad;
    }
    EXPECT_TRUE(QDir(key.folder()).entryList(QDir::Files).isEmpty());
}

TEST(Registry, LongValueNamesThatPassTheCheckAreWritten) {
    // The name check leaves room for the longest file of a value ("Name.dword~"), so that a
    // name of 242 to 251 bytes cannot pass it and then fail in the atomic write with "File name
    // too long". Whatever the check lets through is written, under either type and through a
    // change of type; anything longer is refused and writes nothing.
    kxtest::TempEnv env;
    RegistryKey key = openKey();
    struct Case {
        QString name;
        bool fits;
    } cases[] = {
        {QString(242, 'a'), true},  {QString(244, 'b'), true},  {QString(246, 'c'), true},
        {QString(248, 'd'), true},  {QString(249, 'e'), false}, {QString(251, 'f'), false},
        {QString(124, QChar(0xE4)), true}, // 248 bytes of UTF-8
        {QString(125, QChar(0xE4)), false},
    };
    int stored = 0;
    for (const auto& c : cases) {
        const int bytes = int(c.name.toUtf8().size());
        QString error;
        EXPECT_EQ(key.writeBinary(c.name, "blob", &error), c.fits) << bytes << ": " << error.toStdString();
        if (!c.fits) {
            EXPECT_TRUE(error.contains("too long")) << bytes;
            EXPECT_FALSE(key.writeInteger(c.name, 1)) << bytes;
            EXPECT_FALSE(key.valueExists(c.name)) << bytes;
            continue;
        }
        EXPECT_EQ(key.readBinary(c.name), QByteArray("blob")) << bytes;
        EXPECT_TRUE(key.writeInteger(c.name, 5, &error)) << bytes << ": " << error.toStdString();
        EXPECT_EQ(key.readInteger(c.name), 5u) << bytes;
        EXPECT_TRUE(key.writeBinary(c.name, "again", &error)) << bytes << ": " << error.toStdString();
        EXPECT_EQ(key.readBinary(c.name), QByteArray("again")) << bytes;
        ++stored;
    }
    EXPECT_EQ(QDir(key.folder()).entryList(QDir::Files | QDir::Hidden).size(), stored)
        << "one file per value that fits, nothing else";
}

TEST(Registry, ATypeChangeCutShortByACrashLeavesOneValue) {
    // A change of type sets the old file aside before the new one is written: a crash between
    // writing the new file and removing the old one would leave two live files, and the binary
    // one would win even when it was the older. Each row is what a crash at one step of
    // "Number": 7 -> binary "new" leaves.
    const QByteArray seven("\x07\x00\x00\x00", 4);
    struct Case {
        const char* step;
        std::vector<std::pair<const char*, QByteArray>> files;
        RegistryValueType type;
        QByteArray value; // a binary value, or the integer's four bytes
    } cases[] = {
        {"before anything", {{"Number.dword", seven}}, RegistryValueType::Integer, seven},
        {"old file set aside", {{"Number.dword~", seven}}, RegistryValueType::Integer, seven},
        {"new file in place", {{"Number.dword~", seven}, {"Number.bin", "new"}}, RegistryValueType::Binary, "new"},
        {"aside file dropped", {{"Number.bin", "new"}}, RegistryValueType::Binary, "new"},
    };
    for (const auto& c : cases) {
        kxtest::TempEnv env;
        RegistryKey key = openKey();
        for (const auto& [file, bytes] : c.files)
            kxtest::writeFile(key.folder() + "/" + file, bytes);

        const auto info = key.valueInfo("Number");
        ASSERT_TRUE(info) << c.step;
        EXPECT_EQ(info->type, c.type) << c.step;
        if (c.type == RegistryValueType::Binary)
            EXPECT_EQ(key.readBinary("Number"), c.value) << c.step;
        else
            EXPECT_EQ(key.readInteger("Number"), 7u) << c.step;

        // The next write of either type leaves that value's one file.
        ASSERT_TRUE(key.writeInteger("Number", 9)) << c.step;
        EXPECT_EQ(key.readInteger("Number"), 9u) << c.step;
        EXPECT_EQ(QDir(key.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Number.dword"}) << c.step;
        ASSERT_TRUE(key.writeBinary("Number", "last")) << c.step;
        EXPECT_EQ(key.readBinary("Number"), QByteArray("last")) << c.step;
        EXPECT_EQ(QDir(key.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Number.bin"}) << c.step;
    }
}
