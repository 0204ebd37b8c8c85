#include "skin/SkinEditBox.h"
#include "skin/SkinIndicator.h"
#include "skin/SkinListBox.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinText.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

class SkinListBox : public ::testing::Test {
protected:
    SkinListBox() {
        box = new skin::ListBox(&window);
        box->setGeometry(0, 0, 200, 100); // four rows of 25 fit
        skin::ListRowTemplate plain;
        plain.name = "Plain";
        plain.height = 25;
        plain.pictures.push_back({"Mark", "warning", {-20, 4, 16, 16}, false});
        box->addTemplate(plain);
        skin::ListRowTemplate tall;
        tall.name = "Tall";
        tall.height = 40;
        tall.spins.push_back({"EDIT", {100, 5, 80, 30}, 10, 500, 1});
        box->addTemplate(tall);
        log.watch(box, &skin::ListBox::changed,
                  [this] { return "changed " + QString::number(box->selectedIndex()); });
        log.watch(box, &skin::ListBox::clicked, "clicked");
        log.watch(box, &skin::ListBox::doubleClicked, "doubleClicked");
    }
    bool app = (kxtest::guiApp(), true); // before the first widget
    QWidget window;
    skin::ListBox* box;
    kxtest::SignalLog log;
};

TEST_F(SkinListBox, RowsComeFromTheirTemplatesWithTheirParts) {
    EXPECT_EQ(box->addRow("Missing", "x"), nullptr);
    skin::ListRow* a = box->addRow("Plain", "alpha");
    skin::ListRow* b = box->addRow("Tall", "beta");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(b->index(), 1);
    EXPECT_EQ(b->templateName(), "Tall");
    EXPECT_EQ(box->contentHeight(), 65);
    EXPECT_EQ(b->geometry(), QRect(0, 25, 200, 40));

    EXPECT_TRUE(a->hasPart("Mark"));
    EXPECT_FALSE(a->isPictureVisible("Mark"));
    const QImage without = a->grab().toImage();
    a->setPictureVisible("Mark", true);
    EXPECT_NE(a->grab().toImage(), without);
    EXPECT_EQ(a->spinBox("EDIT"), nullptr) << "the plain template has no spin box";

    EXPECT_EQ(b->existingSpinBox("EDIT"), nullptr) << "made only when asked for";
    skin::NumberBox* spin = b->spinBox("EDIT");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(b->spinBox("EDIT"), spin);
    EXPECT_TRUE(spin->isHidden());
    EXPECT_EQ(spin->geometry(), QRect(100, 5, 80, 30));
    spin->setValue(9000);
    EXPECT_EQ(spin->value(), 500);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(SkinListBox, SelectionReportsEveryMoveByCodeOrUserAndNothingElse) {
    for (int i = 0; i < 6; ++i)
        box->addRow("Plain", QString::number(i));
    box->setSelectedIndex(2);
    box->setSelectedIndex(2);
    box->setSelectedIndex(99);
    EXPECT_EQ(box->selectedIndex(), -1);
    kxtest::click(box, {10, 30});
    EXPECT_EQ(box->selectedRow()->text(), "1");
    kxtest::click(box, {10, 30});
    kxtest::key(box, Qt::Key_Down);
    QTest::mouseDClick(box, Qt::LeftButton, {}, {10, 80});
    kxtest::click(box, {10, 99});
    EXPECT_EQ(log.take(), QStringList({"changed 2", "changed -1", "changed 1", "clicked", "clicked",
                                       "changed 2", "changed 3", "doubleClicked", "clicked"}));
    box->clear();
    EXPECT_EQ(box->selectedIndex(), -1);
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(log.take().isEmpty()) << "emptying the box is no selection change";

    box->setEnabled(false);
    box->addRow("Plain", "a");
    kxtest::click(box, {10, 10});
    EXPECT_EQ(box->selectedIndex(), -1) << "a disabled box is deaf";
}

TEST_F(SkinListBox, ScrollsByPixelsWithinItsRowsAndKeepsTheSelectionInView) {
    for (int i = 0; i < 8; ++i)
        box->addRow("Plain", QString::number(i)); // 200 px in 100
    EXPECT_EQ(box->maximumScroll(), 100);
    box->scrollBy(25);
    EXPECT_EQ(box->scrollOffset(), 25);
    box->scrollBy(500);
    EXPECT_EQ(box->scrollOffset(), 100);
    box->scrollBy(-30);
    EXPECT_EQ(box->scrollOffset(), 70);
    kxtest::click(box, {10, 5}); // the row under the pointer at this offset: 70 + 5 -> row 3
    EXPECT_EQ(box->selectedIndex(), 3);
    box->setSelectedIndex(0);
    EXPECT_EQ(box->scrollOffset(), 0);
    box->setSelectedIndex(7);
    EXPECT_EQ(box->scrollOffset(), 100);
    kxtest::wheel(box, 120);
    EXPECT_LT(box->scrollOffset(), 100);
    box->clear();
    EXPECT_EQ(box->scrollOffset(), 0);
}

TEST_F(SkinListBox, ARowEmptiedFromInsideItsSpinBoxesEventLivesUntilTheEventIsOver) {
    skin::ListRow* row = box->addRow("Tall", "1");
    QPointer<skin::NumberBox> spin = row->spinBox("EDIT");
    spin->show();
    QObject::connect(spin, &skin::NumberBox::changed, box, [this] { box->clear(); });
    spin->setText("42");
    kxtest::key(spin, Qt::Key_Return, "\r"); // commits, and the handler empties the list
    EXPECT_EQ(box->count(), 0);
    EXPECT_FALSE(spin.isNull());
    EXPECT_TRUE(spin->isHidden() || !spin->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(spin.isNull());
}

TEST(SkinEditBox, KeepsTheTypedTextUntranslatedAndReportsKeyReleases) {
    kxtest::guiApp();
    QWidget window;
    auto* box = new skin::EditBox(&window);
    kxtest::SignalLog log;
    QObject::connect(box, &skin::EditBox::keyReleased, box, [&](int key) { log.add(QString::number(key)); });
    skin::setTextTranslator([](const QString& s) { return s.toUpper(); });
    box->applyLook();
    kxtest::typeText(box, "ab");
    kxtest::key(box, Qt::Key_Return, "\r");
    skin::setTextTranslator(nullptr);
    EXPECT_EQ(box->text(), "ab");
    EXPECT_EQ(log.take(), QStringList({QString::number(Qt::Key_A), QString::number(Qt::Key_B),
                                       QString::number(Qt::Key_Return)}));
}

TEST(SkinIndicator, ShowsItsCaptionTranslatedNextToTheDot) {
    kxtest::guiApp();
    QWidget window;
    auto* full = new skin::Indicator("Reached Max", &window);
    full->resize(140, 20);
    const QImage english = full->grab().toImage();
    skin::setTextTranslator([](const QString& s) { return s == "Reached Max" ? QStringLiteral("FULL") : s; });
    full->applyLook();
    EXPECT_EQ(full->shownCaption(), "FULL");
    EXPECT_NE(full->grab().toImage(), english);
    skin::setTextTranslator(nullptr);
    EXPECT_TRUE(full->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
