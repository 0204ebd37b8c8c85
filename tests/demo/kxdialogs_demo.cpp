// kxdialogs-demo: the windows that exist so far, for a person to look at until the configuration
// window arrives (scripts/run.sh starts it). It shows the message window and then the help
// window; with $KX_SCREENSHOT_DIR set it shows nothing and writes a picture of each there
// instead, printing each file's path. It never talks to the mouse.

#include "config/HelpUnit.h"
#include "config/dialogmessage.h"
#include "device/pubunit_tellmark_otherconfig.h"
#include "support/Screenshot.h"

#include <cstdio>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TOtherConfig options{};
    QStringList helpFiles;
    LoadOtherConfig(options, helpFiles); // the help window's manuals, from config.ini

    auto showBoth = [&] {
        ShowMessageDialog(QStringLiteral("Reset This Profile"),
                          QStringLiteral("Are you sure you want to reset this profile ?"),
                          QStringLiteral("Reset the current profile back to factory setting."));
        ShowHelpDialog(nullptr, helpFiles);
    };
    if (qEnvironmentVariableIsEmpty("KX_SCREENSHOT_DIR")) {
        showBoth();
        return 0;
    }
    int failed = 0;
    skin::ScriptedModal script([&](skin::FramelessWindow& window) {
        const QString name = window.objectName() == QLatin1String("HelpForm")
                                 ? QStringLiteral("help_window")
                                 : QStringLiteral("message_dialog");
        const QString path = kxtest::saveScreenshot(kxtest::renderWindow(window), name);
        if (path.isEmpty()) {
            std::fprintf(stderr, "kxdialogs-demo: cannot write %s.png into %s\n", qPrintable(name),
                         qPrintable(qEnvironmentVariable("KX_SCREENSHOT_DIR")));
            ++failed;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    });
    showBoth();
    return failed ? 1 : 0;
}
