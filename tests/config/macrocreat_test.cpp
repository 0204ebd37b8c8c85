#include "config/macrocreat.h"

#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "device/pubunit_tellmark.h"
#include "platform/fs.h"
#include "support/GuiApp.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <functional>

namespace {

// Runs the dialog; the script types and presses. Message windows the dialog opens are
// answered with OK and their texts collected.
class CreateMacroDialog : public ::testing::Test {
protected:
    CreateMacroDialog() { kxtest::guiApp(); }

    int run(const QString& folder, const std::function<void(TFrmCreat&)>& script) {
        skin::ScriptedModal modal([&](skin::FramelessWindow& window) {
            if (auto* message = dynamic_cast<TFrmMessageDialog*>(&window)) {
                messages << message->LabelText->text();
                message->BTNOK->click();
                return;
            }
            auto& d = static_cast<TFrmCreat&>(window);
            script(d);
            stillOpen = d.result() == 0;
        });
        return ShowCreateMacroDialog(name, folder);
    }
    static void type(TFrmCreat& d, const QString& text) {
        d.TextboxMacroName->setFocus();
        kxtest::typeText(d.TextboxMacroName, text);
    }

    kxtest::TempEnv env;
    QString folder = env.path("profile/Macro");
    QString name = QStringLiteral("left over");
    QStringList messages;
    bool stillOpen = false;
};

TEST_F(CreateMacroDialog, SixtyCharactersAreCutToFiftyUnitsInRecordAndFileName) {
    QDir().mkpath(folder);
    const QString typed = QString(60, QLatin1Char('m')).replace(49, 11, "Zabcdefghij");
    const int result = run(folder, [&](TFrmCreat& d) {
        type(d, typed);
        d.BTNOK->click();
    });
    ASSERT_EQ(result, 1);
    const QString cut = typed.left(50);
    EXPECT_EQ(name, cut);
    EXPECT_TRUE(messages.isEmpty());

    const auto bytes = platform::readWholeFile(folder + "/" + cut + ".macro");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size(), 892);
    TMACROKEYINFO expected{};
    for (int i = 0; i < 50; ++i)
        expected.szMacroName[i] = cut.at(i).unicode(); // no terminator
    expected.Version = 258;
    EXPECT_EQ(std::memcmp(bytes->constData(), &expected, sizeof expected), 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{cut + ".macro"});
}

TEST_F(CreateMacroDialog, FolderWithAndWithoutTrailingBackslashGiveOnePath) {
    QDir().mkpath(folder);
    for (const QString& given : {folder, folder + "\\"}) {
        ASSERT_EQ(run(given,
                      [](TFrmCreat& d) {
                          type(d, "Combo");
                          d.BTNOK->click();
                      }),
                  1);
        QFile::remove(folder + "/Combo.macro"); // the second run must write it again, to the same place
    }
    ASSERT_EQ(run(folder + "\\",
                  [](TFrmCreat& d) {
                      type(d, "Combo");
                      d.BTNOK->click();
                  }),
              1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Combo.macro"});
    EXPECT_EQ(QDir(env.path("profile")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Macro"});
}

TEST_F(CreateMacroDialog, MissingFolderIsCreatedMissingParentShowsWhyAndHandsBackNoName) {
    QDir().mkpath(env.path("profile"));
    ASSERT_EQ(run(folder,
                  [](TFrmCreat& d) {
                      type(d, "Jump");
                      d.BTNOK->click();
                  }),
              1);
    EXPECT_TRUE(QFileInfo(folder + "/Jump.macro").isFile());

    const QString orphan = env.path("gone/Macro");
    EXPECT_EQ(run(orphan,
                  [](TFrmCreat& d) {
                      type(d, "Jump");
                      d.BTNOK->click();
                  }),
              2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(name, "");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("gone")) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(env.path("gone")));
}

TEST_F(CreateMacroDialog, NamesThatCannotBeFileNamesAreRefusedWithTheReasonAndWriteNothing) {
    QDir().mkpath(folder);
    for (const QString& bad : {QString(), QStringLiteral("../x"), QStringLiteral("a/b")}) {
        messages.clear();
        const int result = run(folder, [&](TFrmCreat& d) {
            type(d, bad);
            kxtest::key(d.TextboxMacroName, Qt::Key_Return, "\r");
        });
        EXPECT_EQ(result, 2) << bad.toStdString();
        EXPECT_TRUE(stillOpen) << bad.toStdString();
        EXPECT_EQ(name, "");
        EXPECT_EQ(messages.size(), 1) << bad.toStdString();
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(env.path("profile/x.macro")));
    EXPECT_FALSE(QFileInfo::exists(folder + "/.macro"));
}

TEST_F(CreateMacroDialog, AnExistingMacroFileIsNotBlanked) {
    QDir().mkpath(folder);
    kxtest::writeFile(folder + "/Reload.macro", QByteArray(892, '\x07'));
    ASSERT_EQ(run(folder,
                  [](TFrmCreat& d) {
                      type(d, "Reload");
                      d.BTNOK->click();
                  }),
              1);
    EXPECT_EQ(name, "Reload");
    EXPECT_EQ(platform::readWholeFile(folder + "/Reload.macro"), QByteArray(892, '\x07'));
}

TEST_F(CreateMacroDialog, EnterReleasedInTheBoxConfirmsCancelHandsBackNothing) {
    QDir().mkpath(folder);
    EXPECT_EQ(run(folder,
                  [](TFrmCreat& d) {
                      type(d, "Dash");
                      kxtest::key(d.TextboxMacroName, Qt::Key_Return, "\r");
                  }),
              1);
    EXPECT_EQ(name, "Dash");

    EXPECT_EQ(run(folder,
                  [](TFrmCreat& d) {
                      type(d, "Never");
                      d.BTNCANCEL->click();
                  }),
              2);
    EXPECT_EQ(name, "");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Never.macro"));
}

TEST_F(CreateMacroDialog, ActivationFocusesTheNameBoxWithoutMovingThePointer) {
    QCursor::setPos(3, 4);
    TFrmCreat d;
    d.move(300, 200);
    d.show();
    d.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ForceForegroundWindow(&d));
    EXPECT_TRUE(d.TextboxMacroName->hasFocus());
    EXPECT_EQ(QCursor::pos(), QPoint(3, 4)) << "no pointer move, no synthetic click";

    d.showMinimized();
    QCoreApplication::processEvents();
    ForceForegroundWindow(&d);
    EXPECT_FALSE(d.isMinimized());
    EXPECT_FALSE(ForceForegroundWindow(nullptr));
}

TEST_F(CreateMacroDialog, DrawsInEnglishAndChinese) {
    QWidget mainWindow;
    platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    auto* language = new TuiLanguage(&mainWindow); // the build's ui.local
    ASSERT_EQ(language->LanguageCount(), 3);
    QStringList labels;
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        run(folder, [&](TFrmCreat& d) {
            type(d, "Rocket Jump");
            labels << d.LabelName->shownText();
            kxtest::saveScreenshot(kxtest::renderWindow(d), QStringLiteral("create_macro_dialog_%1").arg(id));
        });
    }
    language->SetLang("0409");
    platform::setProgramFolder(QString());
    EXPECT_EQ(labels, QStringList({"New macro name:", QString::fromUtf8("新宏名称：")}));
}

} // namespace
