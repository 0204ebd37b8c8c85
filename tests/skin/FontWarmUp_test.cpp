// The font warm-up of kxcfg's start: every way a start can end lets its thread go, and the fonts
// the skin draws with are listed once it is done.

#include "skin/FontWarmUp.h"
#include "skin/SkinStyle.h"
#include "support/GuiApp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(FontWarmUp, EveryWayAStartEndsLetsTheThreadGoAndTheSkinsFontsAreListed) {
    // A start that ends before its application object (another copy runs, say): never listed.
    { skin::FontWarmUp ended; }
    // One that ends once fontconfig is set up, before the list was asked for.
    {
        skin::FontWarmUp ended;
        ended.awaitConfiguration();
    }
    // The whole way: the application object stands, the thread lists the fonts while this one
    // lays a text out, as the window's first controls do.
    kxtest::guiApp();
    skin::FontWarmUp warmUp;
    warmUp.listFonts();
    warmUp.awaitConfiguration();
    EXPECT_GT(QFontMetrics(skin::skinFont(12)).horizontalAdvance(QStringLiteral("DPI")), 0);
    warmUp.wait();
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(skin::kTextFontFamily)));
}

} // namespace
