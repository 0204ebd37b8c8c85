// Opening the button function menu (16 rows, four of them with sub-menus) to its first
// painted frame: the first showing builds the popup and its rows (target: 16 ms at most), a
// later showing refreshes them (target: 4 ms at most).

#include "config/uiMenuEx.h"
#include "support/GuiApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

const char* const kCaptions[] = {"Click",    "Right Click", "Middle Button", "Forward",
                                 "Backward", "Single Key",  "Combo Key",     "Basic",
                                 "Advanced", "Media",       "Macro",         "DPI Switch",
                                 "DPI +",    "DPI -",       "Fire Key...",   "Disable"};

struct Scene {
    Scene() {
        window.setGeometry(0, 0, 700, 500);
        target = new QWidget(&window);
        target->setGeometry(40, 300, 120, 30);
        window.show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TuiMenuEx> makeMenu() {
        auto menu = std::make_unique<TuiMenuEx>(&window);
        ApplyMenuLook(*menu, TMenuLook::uiMenuEx1);
        for (const char* caption : kCaptions) {
            TuiMenuItemEx* item = menu->Items.Add(caption);
            if (item->ItemID() >= 8 && item->ItemID() <= 11)
                for (int i = 0; i < 8; ++i)
                    item->SubItems.Add(QStringLiteral("Entry %1").arg(i + 1));
        }
        return menu;
    }
    // Opens the menu and paints its popup once, as its first frame on screen.
    static void openAndPaint(TuiMenuEx& menu, QWidget* target) {
        menu.ShowMainMenu(2, target, vgPlacementRightCenter);
        menu.Items.PopupWindow()->repaint();
    }
    bool app = (kxtest::guiApp(), true); // before any widget
    QWidget window;
    QWidget* target = nullptr;
};

void BM_MenuFirstShowing(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        auto menu = scene.makeMenu();
        state.ResumeTiming();
        Scene::openAndPaint(*menu, scene.target);
        state.PauseTiming();
        menu.reset();
        QCoreApplication::processEvents(); // the popups go away with their menu
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuFirstShowing)->Unit(benchmark::kMillisecond);

void BM_MenuLaterShowing(benchmark::State& state) {
    Scene scene;
    auto menu = scene.makeMenu();
    Scene::openAndPaint(*menu, scene.target);
    menu->Items.CloseAll();
    for (auto _ : state) {
        Scene::openAndPaint(*menu, scene.target);
        state.PauseTiming();
        menu->Items.CloseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuLaterShowing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
