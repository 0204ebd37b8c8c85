#include "platform/inifile.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

using platform::IniFile;

namespace {
const QByteArray kSample = "\xEF\xBB\xBF; comment\r\n"
                           "[OtherConfig]\r\n"
                           "  NoLogo = 1 \r\n"
                           "Hex=0x1F\n"
                           "Dollar=$10\n"
                           "Bad=12abc\n"
                           "[HelpFiles]\n"
                           "0409 = \"manual en.pdf\"\n"
                           "0804=\n"
                           "0404=manual_tw.pdf\n"
                           "0409=second wins not\n"
                           "[IncludeHIDDeviceList]\n"
                           "id1=HID\\VID_1234&PID_5678\n"
                           "id2=HID\\VID_AAAA\n"
                           "id4=after a gap\n"
                           "[otherconfig]\n"
                           "Late=7\n";
}

TEST(IniFile, NamesWithoutCaseValuesTrimmed) {
    auto ini = IniFile::fromText(kSample);
    EXPECT_EQ(ini.readInteger("otherconfig", "nologo", 0), 1);
    EXPECT_EQ(ini.readInteger("OtherConfig", "Late", 0), 7) << "a repeated section continues the first";
    EXPECT_EQ(ini.readString("HELPFILES", "0409"), QString("manual en.pdf")) << "quotes go, first key wins";
    EXPECT_EQ(ini.readString("HelpFiles", "0804", "def"), QString()) << "present but empty is empty";
    EXPECT_EQ(ini.readString("HelpFiles", "0C04", "def"), QString("def"));
    EXPECT_EQ(ini.readString("Nope", "x", "def"), QString("def"));
}

TEST(IniFile, IntegersTakeDefaultsOnBadText) {
    auto ini = IniFile::fromText(kSample);
    EXPECT_EQ(ini.readInteger("OtherConfig", "Hex", 0), 0x1F);
    EXPECT_EQ(ini.readInteger("OtherConfig", "Dollar", 0), 16);
    EXPECT_EQ(ini.readInteger("OtherConfig", "Bad", -3), -3);
    EXPECT_EQ(ini.readInteger("OtherConfig", "Missing", 42), 42);
}

TEST(IniFile, KeysInFileOrderAndSeriesStopAtGap) {
    auto ini = IniFile::fromText(kSample);
    EXPECT_EQ(ini.keys("helpfiles"), (QStringList{"0409", "0804", "0404"}));
    EXPECT_EQ(ini.readSeries("IncludeHIDDeviceList", "id", 101),
              (QStringList{"HID\\VID_1234&PID_5678", "HID\\VID_AAAA"}));
}

TEST(IniFile, MissingFileIsEmptyAndJunkDoesNotCrash) {
    kxtest::TempEnv env;
    IniFile missing(env.path("config.ini"));
    EXPECT_FALSE(missing.loaded());
    EXPECT_TRUE(missing.keys("HelpFiles").isEmpty());

    QByteArray junk("[S]\nk=");
    junk += QByteArray(1 << 20, 'v');
    junk += "\n\xff\xfe\x80=\x81\n[unterminated\nk2=1\n";
    junk += QByteArray("\0\0[S]\0", 6);
    kxtest::writeFile(env.path("junk.ini"), junk);
    IniFile ini(env.path("junk.ini"));
    EXPECT_TRUE(ini.loaded());
    EXPECT_EQ(ini.readString("S", "k").size(), 1 << 20);
}

TEST(IniFile, NamesMatchWithoutCaseBeyondAscii) {
    auto ini = IniFile::fromText("[Größe]\nÄrger=1\närger=2\nKEY=3\n[GRÖßE]\nkey=4\nNeu=5\n");
    EXPECT_EQ(ini.readInteger("größe", "ÄRGER", 0), 1) << "the first occurrence wins";
    EXPECT_EQ(ini.readInteger("GRÖßE", "Key", 0), 3);
    EXPECT_EQ(ini.readInteger("größe", "neu", 0), 5) << "a repeated section continues the first";
    EXPECT_EQ(ini.keys("Größe"), (QStringList{"Ärger", "KEY", "Neu"}));
    EXPECT_FALSE(ini.sectionExists("GRÖSSE")) << "ß is not ss";
}
