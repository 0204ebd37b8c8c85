#include "device/pubunit_tellmark.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// A sentinel after the array shows a reader that runs past its end.
struct Guarded {
    char16_t text[21];
    char16_t sentinel[3];
};

} // namespace

TEST(FixedText, ReadStopsAtFirstZeroOrArrayEnd) {
    Guarded g;
    std::fill(std::begin(g.text), std::end(g.text), u'x');
    std::fill(std::begin(g.sentinel), std::end(g.sentinel), u'!');
    EXPECT_EQ(ReadFixedText(g.text), QString(21, QChar(u'x'))) << "a full array is read whole, never beyond";

    g.text[5] = u'\0';
    EXPECT_EQ(ReadFixedText(g.text), QString("xxxxx"));
    g.text[0] = u'\0';
    EXPECT_TRUE(ReadFixedText(g.text).isEmpty());
}

TEST(FixedText, WriteTerminatesAndKeepsUnitsBehindTheZero) {
    char16_t units[8];
    std::fill(std::begin(units), std::end(units), u'#');
    ASSERT_TRUE(WriteFixedText(units, u"abc"));
    EXPECT_EQ(ReadFixedText(units), QString("abc"));
    EXPECT_EQ(units[3], u'\0');
    EXPECT_EQ(units[4], u'#') << "units behind the terminator keep their content";

    ASSERT_TRUE(WriteFixedText(units, u"12345678")) << "a text as long as the array fits without a zero";
    EXPECT_EQ(ReadFixedText(units), QString("12345678"));
}

TEST(FixedText, WriteRefusesWhatDoesNotFitAndChangesNothing) {
    char16_t units[4] = {u'a', u'b', u'\0', u'z'};
    const struct {
        QString text;
        const char* why;
    } cases[] = {
        {"abcde", "longer than the array"},
        {QString("a") + QChar(u'\0') + "b", "an embedded zero would cut the text on reading"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WriteFixedText(units, c.text)) << c.why;
        EXPECT_EQ(units[0], u'a');
        EXPECT_EQ(units[2], u'\0');
        EXPECT_EQ(units[3], u'z');
    }
    EXPECT_TRUE(FixedTextFits(4, u"abcd"));
    EXPECT_FALSE(FixedTextFits(4, u"abcde"));
}

TEST(FixedText, CutKeepsTheFirstUnitsAndNeverSplitsASurrogatePair) {
    TMACROKEYINFO macro{};
    const QString fifty(50, QChar(u'n'));
    EXPECT_EQ(WriteFixedTextCut(macro.szMacroName, fifty + "tail"), 50u);
    EXPECT_EQ(ReadFixedText(macro.szMacroName), fifty) << "a 50-unit name fills the field with no terminator";
    EXPECT_EQ(macro.Version, 0u) << "nothing is written past the name";

    // 49 units and then a character outside the basic plane: its pair would straddle the end.
    const QString straddling = QString(49, QChar(u'a')) + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(WriteFixedTextCut(macro.szMacroName, straddling), 49u);
    EXPECT_EQ(ReadFixedText(macro.szMacroName), QString(49, QChar(u'a')));
}

TEST(MacroKey, WordIsLittleEndianOverTheTwoValueBytes) {
    TMACROKEY key{};
    SetMacroKeyWord(key, 65535);
    EXPECT_EQ(key.DELAY_L, 0xFF);
    EXPECT_EQ(key.DELAY_H, 0xFF);
    SetMacroKeyWord(key, 0x1234);
    unsigned char raw[sizeof key];
    std::memcpy(raw, &key, sizeof key);
    EXPECT_EQ(raw[4], 0x34);
    EXPECT_EQ(raw[5], 0x12);
    EXPECT_EQ(MacroKeyWord(key), 0x1234);
}

TEST(MacroFileName, RefusesNamesThatAreNotPlainFileNames) {
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        {"Reload", true},
        {"Combo 2 (fast)", true},
        {QString::fromUtf8("宏一"), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../escape", false},
        {"a/b", false},
        {"a\\b", false},
        {QString("tab") + QChar(u'\t'), false},
        {QString("nl") + QChar(u'\n'), false},
        {QString(250, QChar(u'x')), false},
        {QString(85, QChar(u'宏')), false}, // 255 bytes of UTF-8 before the extension
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_EQ(IsSafeMacroFileName(c.name, &reason), c.safe) << c.name.toStdString();
        EXPECT_EQ(reason.isEmpty(), c.safe) << "a refusal says why: " << c.name.toStdString();
    }
}

TEST(MacroFile, WritesTheRawRecordIntoANewMacroFolder) {
    kxtest::TempEnv env;
    TMACROKEYINFO macro{};
    ASSERT_TRUE(WriteFixedText(macro.szMacroName, u"Burst"));
    macro.MacroListCount = 1;
    macro.MacroList[0].nKeyType = MacroKeyTypeKey;
    macro.Version = MacroFileVersion;

    const QString folder = env.path("KXProfile1_Macros");
    QString error;
    ASSERT_TRUE(WriteMacroFile(folder, macro, &error)) << error.toStdString();
    QFile file(folder + "/Burst.macro");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    ASSERT_EQ(image.size(), 892);
    EXPECT_EQ(std::memcmp(image.constData(), &macro, sizeof macro), 0);

    // A stored name that could leave the folder writes nothing.
    TMACROKEYINFO evil = macro;
    ASSERT_TRUE(WriteFixedText(evil.szMacroName, u"../Burst"));
    EXPECT_FALSE(WriteMacroFile(folder, evil, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(env.path("Burst.macro")));

    // The folder is created one level only.
    EXPECT_FALSE(WriteMacroFile(env.path("missing/Macros"), macro, &error));
    EXPECT_FALSE(QDir(env.path("missing")).exists());
}
