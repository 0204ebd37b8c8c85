// The shipped language file and the tool that makes it from the readable sources.

#include "config/uiLanguage.h"
#include "skin/SkinStyle.h"
#include "support/GuiApp.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>

#include <set>

namespace {

QString programDir() {
    return QStringLiteral(KX_PROGRAM_DIR);
}
QString tool() {
    return programDir() + QStringLiteral("/../tools/kx_make_uilocal");
}

std::optional<TLanguageStore> readStore(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ParseLanguageStream(file.readAll());
}

QString valueOf(const TLanguageTable& table, const QString& source) {
    for (const QString& line : table.Lines)
        if (line.startsWith(source + '=')) return line.mid(source.size() + 1);
    return {};
}

TEST(ShippedLanguageFile, ThreeLanguagesTranslatingEveryText) {
    const auto store = readStore(programDir() + "/ui.local");
    ASSERT_TRUE(store) << "ui.local is made by the build";
    ASSERT_EQ(store->Languages.size(), 3u);
    EXPECT_EQ(store->Languages[0].Name, "0409");
    EXPECT_EQ(store->Languages[1].Name, "0804");
    EXPECT_EQ(store->Languages[2].Name, "0404");
    for (const TLanguageTable& table : store->Languages) {
        EXPECT_EQ(table.Lines.size(), store->SourceTexts.size()) << table.Name.toStdString();
        for (const QString& source : store->SourceTexts)
            EXPECT_FALSE(valueOf(table, source).isEmpty())
                << table.Name.toStdString() << " lacks " << source.toStdString();
    }
    // Texts the programs compose at run time and texts whose blanks matter.
    for (const char* source :
         {"Down", "Up", "ms", "Mouse Click", "Mouse Right Click", "Mouse Middle Click", "Backward(Mouse)",
          "Forward(Mouse)", "Wheel up(Mouse)", "Wheel Down(Mouse)",
          "    Please connect your mouse device before apply new settings!", "Warning", "Warning!", "OK",
          "CANCEL", "Korbanix Gaming Mouse Config", "Gaming Mouse Driver", "OPEN"})
        EXPECT_TRUE(store->SourceTexts.contains(source)) << source;
    EXPECT_EQ(valueOf(store->Languages[0], "Warning"), "Warning");
    EXPECT_EQ(valueOf(store->Languages[1], "Warning"), QString::fromUtf8("警告"));
    EXPECT_EQ(valueOf(store->Languages[2], "Macro"), QString::fromUtf8("巨集"));
}

// Some source texts are misspelt ("Diffirent X/Y setting", "Accelaration", "No permission to
// save file!please change directory!"). The source texts stay (the code looks them up); the
// English table gives the corrected wording, so that English does not show them as they stand.
TEST(ShippedLanguageFile, EnglishShowsCorrectedWordingForMisspeltSourceTexts) {
    const auto store = readStore(programDir() + "/ui.local");
    ASSERT_TRUE(store);
    const TLanguageTable& english = store->Languages[0];
    const std::pair<const char*, const char*> corrected[] = {
        {"Diffirent X/Y setting", "Different X/Y setting"},
        {"Accelaration", "Acceleration"},
        {"No permission to save file!please change directory!",
         "No permission to save the file! Please choose another folder."},
        {"Are your sure you want to delete this macro?", "Are you sure you want to delete this macro?"},
        {"The settings was changed, save the current setting anyway?",
         "The settings were changed. Save the current settings anyway?"},
        {"    Please connect your mouse device before apply new settings!",
         "Please connect your mouse device before applying new settings!"},
    };
    for (const auto& [source, shown] : corrected) {
        EXPECT_TRUE(store->SourceTexts.contains(source)) << source;
        EXPECT_EQ(valueOf(english, source), shown);
    }
    // Nothing English shows keeps one of the slips found.
    const char* slips[] = {"Diffirent", "Accelaration", "!please", "Are your", "shall not exceed", " ?", " .",
                           "was changed", "before apply "};
    for (const QString& source : store->SourceTexts)
        for (const char* slip : slips)
            EXPECT_FALSE(valueOf(english, source).contains(slip)) << "English shows \""
                                                                  << valueOf(english, source).toStdString() << '"';
}

TEST(ShippedLanguageFile, TheSkinFontsDrawEveryCharacter) {
    kxtest::guiApp();
    const QFont latin(skin::kTextFontFamily);
    const QFont cjk(skin::kCjkFallbackFontFamily);
    ASSERT_EQ(QFontInfo(cjk).family(), skin::kCjkFallbackFontFamily) << "fonts-noto-cjk is installed";
    const QFontMetrics latinMetrics(latin), cjkMetrics(cjk);
    const auto store = readStore(programDir() + "/ui.local");
    ASSERT_TRUE(store);
    std::set<char32_t> missing;
    for (const TLanguageTable& table : store->Languages)
        for (const QString& line : table.Lines)
            for (char32_t c : line.toUcs4())
                if (c > ' ' && !latinMetrics.inFontUcs4(c) && !cjkMetrics.inFontUcs4(c)) missing.insert(c);
    EXPECT_TRUE(missing.empty()) << "first character no font draws: U+" << std::hex
                                 << uint32_t(*missing.begin());
}

class LanguageTool : public ::testing::Test {
protected:
    // Runs the tool on source files named after their languages; returns its exit code.
    int run(const std::vector<std::pair<QString, QByteArray>>& sources) {
        QStringList args{env_.path("ui.local")};
        for (const auto& [name, content] : sources) {
            kxtest::writeFile(env_.path("lang/" + name + ".txt"), content);
            args.append(env_.path("lang/" + name + ".txt"));
        }
        QProcess process;
        process.start(tool(), args);
        process.waitForFinished(30000);
        errors_ = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    kxtest::TempEnv env_;
    QString errors_;
};

TEST_F(LanguageTool, MakesTheFileTheReaderReads) {
    ASSERT_EQ(run({{"0409", "# comment\n\nApply\n  Indented  \r\nOpen=Open file\n"},
                   {"0804", QString::fromUtf8("Apply=应用\n  Indented  =  缩进  \nOpen=打开\n").toUtf8()}}),
              0)
        << errors_.toStdString();
    const auto store = readStore(env_.path("ui.local"));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SourceTexts, QStringList({"  Indented  ", "Apply", "Open"}));
    ASSERT_EQ(store->Languages.size(), 2u);
    EXPECT_EQ(store->Languages[0].Lines,
              QStringList({"  Indented  =  Indented  ", "Apply=Apply", "Open=Open file"}));
    EXPECT_EQ(valueOf(store->Languages[1], "  Indented  "), QString::fromUtf8("  缩进  "));
}

TEST_F(LanguageTool, RefusesIncompleteOrAmbiguousSources) {
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> sources;
        const char* message;
    } cases[] = {
        {"a language lacks a text", {{"0409", "Apply\nCancel\n"}, {"0804", "Apply=A\n"}}, "lacks \"Cancel\""},
        {"a text translated twice", {{"0409", "Apply\nApply=Again\n"}}, "twice"},
        {"an empty translation", {{"0409", "Apply=\n"}}, "empty translation"},
        {"a line break inside a text", {{"0409", "Apply\rCancel\n"}}, "line break"},
        {"bad UTF-8", {{"0409", "Apply\xff\n"}}, "UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(run(c.sources), 0) << c.what;
        EXPECT_TRUE(errors_.contains(c.message)) << c.what << ": " << errors_.toStdString();
        EXPECT_FALSE(QFile::exists(env_.path("ui.local"))) << c.what << ": nothing is written";
    }
}

} // namespace
