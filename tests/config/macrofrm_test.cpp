// The macro manager's list, New and Delete, the delay edit, and how it closes.

#include "macrofrm_fixture.h"

#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "skin/SkinFocus.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace macrotest;

// A macro recorded with delays: press A, 300 ms, release A, 40 ms, press B (never released).
TMACROKEYINFO recorded(const QString& name) {
    return macroNamed(
        name, {keyAction(1, 0x41), delayAction(300), keyAction(0, 0x41), delayAction(40), keyAction(1, 0x42)},
        1);
}

QPoint rowCentre(const skin::ListBox* box, int row) {
    int y = -box->scrollOffset();
    for (int i = 0; i < row; ++i)
        y += box->row(i)->height();
    return {box->width() / 2, y + box->row(row)->height() / 2};
}

void doubleClickRow(skin::ListBox* box, int row) {
    QTest::mouseDClick(box, Qt::LeftButton, {}, rowCentre(box, row));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST_F(MacroManagerTest, OpensOnTheGivenMacroOrTheFirstAndShowsItsActions) {
    setList(
        {macroNamed("Plain", {keyAction(1, 0x41), delayAction(300), keyAction(0, 0x41)}), recorded("Rec")});
    for (int given : {1, -1, 7}) {
        index = given;
        run([&](TFrmMacro& w) {
            const int expected = given == 1 ? 1 : 0;
            EXPECT_EQ(w.ListBoxMacroList->selectedIndex(), expected);
            EXPECT_TRUE(w.ListBoxMacroList->isEnabled());
            EXPECT_EQ(w.TextBoxSelectedMacroName->text(), expected == 1 ? "Rec" : "Plain");
            if (expected == 0) {
                // Delay rows only for a macro recorded with delays; the total counts them anyway.
                EXPECT_EQ(rowTexts(w.ListBoxMacroKey), QStringList({"ListItemKeyDown:A", "ListItemKeyUp:A"}));
                EXPECT_FALSE(w.BtnAutoDelay->isPressed());
                EXPECT_EQ(w.LabelAllDelayTime->text(), "300");
            } else {
                EXPECT_EQ(rowTexts(w.ListBoxMacroKey),
                          QStringList({"ListItemKeyDown:A", "ListItemDelay:300", "ListItemKeyUp:A",
                                       "ListItemDelay:40", "ListItemKeyDown:B"}));
                EXPECT_TRUE(w.BtnAutoDelay->isPressed());
                EXPECT_EQ(w.LabelAllDelayTime->text(), "340");
            }
        });
        EXPECT_EQ(index, given == 1 ? 1 : 0) << "handed back whatever the result";
    }
    EXPECT_FALSE(needUpdate);
}

TEST_F(MacroManagerTest, ClickingAMacroShowsItsActionsAndSelectingAnActionMovesTheEditor) {
    setList({recorded("Rec"), macroNamed("Other", {keyAction(1, 0x43), keyAction(0, 0x43)})});
    run([&](TFrmMacro& w) {
        kxtest::click(w.ListBoxMacroList, rowCentre(w.ListBoxMacroList, 1));
        EXPECT_EQ(w.FMacroClass.MacroListIndex(), 1);
        EXPECT_EQ(rowTexts(w.ListBoxMacroKey), QStringList({"ListItemKeyDown:C", "ListItemKeyUp:C"}));
        kxtest::click(w.ListBoxMacroKey, rowCentre(w.ListBoxMacroKey, 1));
        EXPECT_EQ(w.FMacroClass.CurrentMacroAction()->ActionIndex(), 1);
    });
}

// "Total Actions" shows the count of the macro shown, on opening and on every change of macro,
// not only during a recording: a saved macro reopened shows its own count above its rows.
TEST_F(MacroManagerTest, TotalActionsShowsTheCountOfTheMacroShown) {
    setList({recorded("Rec"), macroNamed("Other", {keyAction(1, 0x43), keyAction(0, 0x43)})});
    answers = {1, 1};
    run([&](TFrmMacro& w) {
        EXPECT_EQ(w.lableTotalActions->text(), "5") << "on opening";
        kxtest::click(w.ListBoxMacroList, rowCentre(w.ListBoxMacroList, 1));
        EXPECT_EQ(w.lableTotalActions->text(), "2") << "another macro selected";
        w.BSBTNDELETEMACROClick();
        EXPECT_EQ(w.lableTotalActions->text(), "5") << "the one left";
        w.BSBTNDELETEMACROClick();
        EXPECT_EQ(w.lableTotalActions->text(), "0") << "none left";
        EXPECT_EQ(w.LabelAllDelayTime->text(), "0") << "none left";
    });
}

TEST_F(MacroManagerTest, NewIsRefusedAtTwentyMacrosWithoutOpeningTheDialog) {
    std::vector<TMACROKEYINFO> macros;
    for (int i = 0; i < 20; ++i)
        macros.push_back(macroNamed(QStringLiteral("M%1").arg(i)));
    setList(macros);
    run([&](TFrmMacro& w) {
        w.BSBTNNEWMACRO->click();
        EXPECT_EQ(w.ListBoxMacroList->count(), 20);
    });
    EXPECT_EQ(messages, QStringList{"You can create macros shall not exceed 20 ."});
    EXPECT_EQ(createRuns, 0);
}

TEST_F(MacroManagerTest, NewAddsAndSelectsTheMacroAnExistingNameSelectsThatOne) {
    setList({recorded("Rec"), macroNamed("Other")});
    QDir().mkpath(folder);
    kxtest::writeFile(folder + "/Rec.macro", QByteArray(892, '\x05'));
    run([&](TFrmMacro& w) {
        newName = "Fresh";
        w.BSBTNNEWMACRO->click();
        ASSERT_EQ(w.ListBoxMacroList->count(), 3);
        EXPECT_EQ(w.ListBoxMacroList->selectedIndex(), 2);
        EXPECT_EQ(w.TextBoxSelectedMacroName->text(), "Fresh");
        EXPECT_EQ(w.ListBoxMacroKey->count(), 0);
        EXPECT_FALSE(w.BtnAutoDelay->isPressed()) << "a new macro has nAutoAddDelay 0";

        newName = "Rec";
        w.BSBTNNEWMACRO->click();
        EXPECT_EQ(w.ListBoxMacroList->count(), 3) << "no second macro of that name";
        EXPECT_EQ(w.ListBoxMacroList->selectedIndex(), 0);
        EXPECT_EQ(w.FMacroClass.MacroListIndex(), 0);
        EXPECT_EQ(w.ListBoxMacroKey->count(), 5);
    });
    EXPECT_EQ(createRuns, 2);
    EXPECT_EQ(platform::readWholeFile(folder + "/Rec.macro"), QByteArray(892, '\x05'))
        << "its file untouched";
    EXPECT_TRUE(QFileInfo(folder + "/Fresh.macro").isFile());
}

TEST_F(MacroManagerTest, DeleteAnsweredNoKeepsAllDeletingTheLastEmptiesAndDisablesTheLists) {
    setList({recorded("Only")});
    QDir().mkpath(folder);
    kxtest::writeFile(folder + "/Only.macro", QByteArray(892, '\x01'));
    answers = {2, 1};
    run([&](TFrmMacro& w) {
        w.BSBTNDELETEMACRO->click();
        EXPECT_EQ(w.ListBoxMacroList->count(), 1);
        EXPECT_EQ(w.ListBoxMacroKey->count(), 5);
        w.BSBTNDELETEMACRO->click();
        EXPECT_EQ(w.ListBoxMacroList->count(), 0);
        EXPECT_FALSE(w.ListBoxMacroList->isEnabled());
        EXPECT_EQ(w.ListBoxMacroKey->count(), 0);
        EXPECT_TRUE(w.FMacroClass.IsEmpty());
        w.BtnCANCEL->click(); // answered 1 by default
    });
    EXPECT_EQ(messages.mid(0, 2), QStringList(2, "Are your sure you want to delete this macro?"));
    EXPECT_TRUE(QFileInfo(folder + "/Only.macro").isFile()) << "Delete leaves the macro's file";
}

struct DelayEditCase {
    const char* typed;
    int stored;
};

TEST_F(MacroManagerTest, DelayEditClampsOnEnterAndFocusLossStoresNothing) {
    for (const DelayEditCase c :
         {DelayEditCase{"70000", 65535}, DelayEditCase{"5", 10}, DelayEditCase{"1234", 1234}}) {
        setList({macroNamed("Plain", {keyAction(1, 0x41), delayAction(300), keyAction(0, 0x41)})});
        run([&](TFrmMacro& w) {
            // A macro recorded without delays shows none; after an edit they show.
            w.FMacroClass.CurrentMacroAction()->SetDelayValue(1, 300);
            w.ShowMacroActions(true);
            ASSERT_EQ(w.ListBoxMacroKey->row(1)->templateName(), "ListItemDelay");
            doubleClickRow(w.ListBoxMacroKey, 1);
            skin::NumberBox* box = w.ListBoxMacroKey->row(1)->existingSpinBox("DELAYEDIT");
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->value(), 300);
            box->clear();
            kxtest::typeText(box, c.typed);
            kxtest::key(box, Qt::Key_Return, "\r");
            EXPECT_EQ(w.FMacroClass.CurrentMacroAction()->GetDelayValue(1), c.stored) << c.typed;
            EXPECT_EQ(rowTexts(w.ListBoxMacroKey).value(1), "ListItemDelay:" + QString::number(c.stored));
            EXPECT_EQ(w.LabelAllDelayTime->text(), QString::number(c.stored));
            EXPECT_FALSE(w.BtnAutoDelay->isPressed()) << "a delay edit leaves the option alone";

            doubleClickRow(w.ListBoxMacroKey, 1);
            box = w.ListBoxMacroKey->row(1)->existingSpinBox("DELAYEDIT");
            ASSERT_NE(box, nullptr);
            box->clear();
            kxtest::typeText(box, "999");
            kxtest::focusOut(box);
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(w.FMacroClass.CurrentMacroAction()->GetDelayValue(1), c.stored)
                << "focus loss stores nothing";
            w.BtnOK->click();
        });
        EXPECT_EQ(MacroKeyWord(list.MacroInfos[0].MacroList[1]), c.stored);
    }
}

TEST_F(MacroManagerTest, DoubleClickOnAKeyRowEditsNothing) {
    setList({recorded("Rec")});
    run([&](TFrmMacro& w) {
        doubleClickRow(w.ListBoxMacroKey, 0);
        EXPECT_EQ(w.ListBoxMacroKey->row(0)->existingSpinBox("DELAYEDIT"), nullptr);
        EXPECT_EQ(w.ListBoxMacroKey->selectedIndex(), 0);
    });
}

TEST_F(MacroManagerTest, OkWritesEveryMacroFileAndHandsBackTheListAndIndex) {
    setList({recorded("Rec"), macroNamed("Other")});
    EXPECT_EQ(run([&](TFrmMacro& w) {
                  kxtest::click(w.ListBoxMacroList, rowCentre(w.ListBoxMacroList, 1));
                  w.BtnOK->click();
              }),
              1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(filesIn(folder), QStringList({"Other.macro", "Rec.macro"}))
        << "unchanged macros are written too";
    const auto bytes = platform::readWholeFile(folder + "/Rec.macro");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, QByteArray(reinterpret_cast<const char*>(&list.MacroInfos[0]), sizeof(TMACROKEYINFO)));
    EXPECT_TRUE(messages.isEmpty());

    setList({});
    EXPECT_EQ(run([&](TFrmMacro& w) { w.BtnOK->click(); }), 1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.nMacroInfoCount, 0);
}

TEST_F(MacroManagerTest, AnUnwritableFileShowsWhyAndStillHandsBackTheEditedList) {
    setList({recorded("Rec"), macroNamed("Other")});
    // A folder where Rec's file goes stops that write even for root; a read-only folder (for
    // other users) stops every write.
    QDir().mkpath(folder + "/Rec.macro");
    const bool readOnly = ::geteuid() != 0;
    if (readOnly) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    const int result = run([&](TFrmMacro& w) {
        kxtest::click(w.BtnMacroLoop);
        w.BtnOK->click();
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.nMacroInfoCount, 2);
    EXPECT_EQ(list.MacroInfos[0].nLoopCount, 1) << "the edited list goes back to the caller";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("These macro files could not be saved: | "))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Rec.macro")) << messages[0].toStdString();
    EXPECT_EQ(filesIn(folder), readOnly ? QStringList() : QStringList{"Other.macro"})
        << "the others are still written";
}

TEST_F(MacroManagerTest, CloseButtonLeavesWithoutAskingCancelAsks) {
    setList({recorded("Rec")});
    EXPECT_EQ(run([&](TFrmMacro& w) {
                  kxtest::click(w.BtnMacroLoop);
                  kxtest::click(w.BtnClose);
              }),
              2);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(list.MacroInfos[0].nLoopCount, 0) << "the caller's list is unchanged";
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(MacroManagerTest, MinimiseMinimisesTheMainWindowAndLeavesTheManagerOpen) {
    skin::FramelessWindow main(200, 100);
    main.show();
    skin::setMainWindow(&main);
    setList({recorded("Rec")});
    run([&](TFrmMacro& w) {
        kxtest::click(w.BtnMin);
        EXPECT_TRUE(main.isMinimized());
        EXPECT_EQ(w.result(), 0);
    });
    skin::setMainWindow(nullptr);
}

TEST_F(MacroManagerTest, ScrollArrowsMoveTheMacroListByOneRow) {
    std::vector<TMACROKEYINFO> macros;
    for (int i = 0; i < 20; ++i)
        macros.push_back(macroNamed(QStringLiteral("Macro %1").arg(i)));
    setList(macros);
    run([&](TFrmMacro& w) {
        const int row = w.ListBoxMacroList->row(0)->height();
        ASSERT_GT(w.ListBoxMacroList->maximumScroll(), row);
        kxtest::click(w.IMGMACROLISTSCROLLDOWN);
        EXPECT_EQ(w.ListBoxMacroList->scrollOffset(), row);
        kxtest::click(w.IMGMACROLISTSCROLLDOWN);
        kxtest::click(w.IMGMACROLISTSCROLLUP);
        EXPECT_EQ(w.ListBoxMacroList->scrollOffset(), row);
    });
}

// Every control takes the keyboard, the buttons as well as the two lists, and the one that has
// it shows so.
TEST_F(MacroManagerTest, TabReachesTheControlsInReadingOrderAndEachShowsTheGlow) {
    setList({recorded("Rec"), macroNamed("Other")});
    run([&](TFrmMacro& w) {
        EXPECT_EQ(QApplication::focusWidget(), w.ListBoxMacroList) << "the list has the focus at first";
        // The macro list's column, then the editor's, then the bottom row; the title bar's
        // buttons are no stops.
        const QStringList expected = {"BSBTNNEWMACRO", "BSBTNDELETEMACRO", "ListBoxMacroKey", "BtnMacroStart",
                                      "BtnAutoDelay",  "BtnCustomDelay",   "BtnMacroLoop",    "BtnOK",
                                      "BtnCANCEL",     "ListBoxMacroList"};
        QStringList stops;
        for (int i = 0; i < expected.size(); ++i) {
            kxtest::tapKey(w, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            stops << (focus ? focus->objectName() : QString());
            QWidget* glow = skin::focusGlowOf(&w);
            EXPECT_TRUE(glow && focus && glow->geometry().contains(QRect(focus->mapTo(&w, QPoint()), focus->size())))
                << "no glow around " << stops.last().toStdString();
        }
        EXPECT_EQ(stops, expected);
        // Space on a reached toggle works it as a click does.
        while (QApplication::focusWidget() != w.BtnMacroLoop)
            kxtest::tapKey(w, Qt::Key_Tab);
        kxtest::tapKey(w, Qt::Key_Space);
        EXPECT_TRUE(w.BtnMacroLoop->isPressed());
        EXPECT_TRUE(w.BoxMacroLoop->isEnabled());
        kxtest::saveScreenshot(kxtest::renderWindow(w), QStringLiteral("macro_manager_focus"));
    });
}

TEST_F(MacroManagerTest, DrawsInEnglishAndChinese) {
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow); // the build's ui.local
    ASSERT_EQ(language->LanguageCount(), 3);
    QStringList titles;
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        setList({recorded("Rocket Jump"), macroNamed("Reload"), macroNamed("Dash")});
        index = 0;
        run([&](TFrmMacro& w) {
            record(w, {{1000, KEY_LEFTSHIFT, 1},
                       {1120, KEY_R, 1},
                       {1180, KEY_R, 0},
                       {1400, KEY_LEFTSHIFT, 0},
                       {1650, KEY_E, 1}});
            doubleClickRow(w.ListBoxMacroKey, 1);
            titles << w.LabelTitle->shownText();
            kxtest::saveScreenshot(kxtest::renderWindow(w), QStringLiteral("macro_manager_%1").arg(id));

            kxtest::click(w.BtnAutoDelay); // delays off: 127 key rows fill the preview
            startRecording(w);
            std::uint32_t t = 5000;
            for (int i = 0; i < 128; ++i)
                play({{t += 30, KEY_W, 1 - i % 2}});
            EXPECT_FALSE(w.LayoutActionsFull->isHidden());
            kxtest::saveScreenshot(kxtest::renderWindow(w), QStringLiteral("macro_manager_full_%1").arg(id));
            kxtest::click(w.BtnMacroStop);
        });
    }
    language->SetLang("0409");
    EXPECT_EQ(titles, QStringList({"Macro Manager", QString::fromUtf8("宏管理器")}));
}

} // namespace
