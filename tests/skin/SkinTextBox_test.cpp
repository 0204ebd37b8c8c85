#include "skin/SkinTextBox.h"
#include "skin/SkinText.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(SkinTextBox, ShowsKeyNamesAsGivenAndTakesNoKeys) {
    kxtest::guiApp();
    QWidget dialog;
    auto* box = new skin::TextBox(&dialog);
    box->setStyleLookup("KEYINPUTBOX");
    box->resize(200, 26);
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << "the captured keys go to the dialog";
    const QImage empty = box->grab().toImage();
    box->setText("Ctrl+F5");
    const QImage shown = box->grab().toImage();
    EXPECT_NE(shown, empty);

    skin::setTextTranslator([](const QString& s) { return s.toLower(); });
    box->applyLook();
    EXPECT_EQ(box->grab().toImage(), shown) << "key names are never translated";
    skin::setTextTranslator(nullptr);

    kxtest::typeText(box, "abc");
    kxtest::key(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "Ctrl+F5") << "read-only";
}

} // namespace
