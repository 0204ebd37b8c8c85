#include "support/GuiApp.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

namespace kxtest {

namespace {

// Ends the application when the test program ends, before the library's own statics go: a
// QApplication left to static destruction outlives parts of Qt it still needs.
class EndApplication : public ::testing::EmptyTestEventListener {
public:
    explicit EndApplication(QApplication* app) : app_(app) {}
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_;
};

} // namespace

QApplication& guiApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kxtest";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndApplication(app));
    return *app;
}

} // namespace kxtest
