// The program entry of kxcfg.

#include "config/MainConfig.h"

#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "platform/commandline.h"
#include "platform/ipc.h"
#include "platform/memtrim.h"
#include "profile/DMUnit.h"
#include "skin/FontWarmUp.h"
#include "skin/SkinArt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const Usage =
    "Usage: kxcfg [--report-first-frame] [Qt options]\n"
    "The configuration window of the gaming mouse: button functions, DPI levels, report rate,\n"
    "light, pointer settings, profiles, modes and macros; Apply writes them into the mouse.\n"
    "One window per user: a second start ends at once.\n"
    "  --report-first-frame   print \"first frame <ms> ms\" once the window is first drawn\n"
    "  -h, --help             print this help and end\n"
    "The toolkit's own options (-platform, -display, ...) are taken as well.\n";

} // namespace

int ReportNoPrivateFolder() {
    std::fprintf(stderr, "kxcfg: %s\n", qUtf8Printable(platform::noPrivateFolderText()));
    // The system's language: the user's stored choice comes with the data module, which is not
    // made for a program that does not run.
    TuiLanguage language(nullptr);
    language.SetLang(TuiLanguage::GetOSDefaultLang());
    ShowMessageDialog(Translate(QStringLiteral("Warning")), Translate(QStringLiteral("No private runtime folder!")),
                      Translate(QStringLiteral("Set XDG_RUNTIME_DIR to a folder of your own.")));
    return 1;
}

int ConfigProgramEntry(int argc, char** argv) {
    // Before the application object, which needs a display.
    if (platform::printUsageWhenAsked(argc, argv, Usage)) return 0;
    QElapsedTimer sinceEntry;
    sinceEntry.start();
    bool reportFirstFrame = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report-first-frame") == 0) reportFirstFrame = true;

    // One copy per user: a second start ends here, before any window, and raises nothing.
    platform::SingleInstance instance(CfgMainClassName);
    if (!instance.noPrivateFolder() && !instance.acquired()) return 0;

    // The fonts are made ready beside the application object and the data module.
    skin::FontWarmUp fontWarmUp;
    QApplication app(argc, argv);
    QApplication::setApplicationName(CfgExeName);
    QApplication::setApplicationDisplayName(CfgAppTitle);
    // Without a private runtime folder there is no copy to find and no window to reach.
    if (instance.noPrivateFolder()) return ReportNoPrivateFolder();
    fontWarmUp.listFonts();
    const auto fontsDoneBeforeTheApplicationGoes = qScopeGuard([&fontWarmUp] { fontWarmUp.wait(); });

    TDM dataModule;
    DM = &dataModule;
    int result = 0;
    fontWarmUp.awaitConfiguration();
    {
        TKorbanixCfgMain window;
        if (reportFirstFrame)
            QObject::connect(&window, &TKorbanixCfgMain::firstFramePainted, &window, [&sinceEntry] {
                std::printf("first frame %lld ms\n", static_cast<long long>(sinceEntry.elapsed()));
                std::fflush(stdout);
            });
        // Once the window stands, what only the start needed goes back to the system: the free
        // pages its passing allocations left inside the heap (the font configuration, the
        // first layouts), and the pages of the pictures and font files it drew from.
        QObject::connect(&window, &TKorbanixCfgMain::firstFramePainted, &window, [] {
            QTimer::singleShot(0, [] {
                skin::releaseArtPages();
                platform::releaseFontFilePages();
                platform::releaseFreeHeap();
            });
        });
        if (!window.Terminated()) {
            window.show();
            result = QApplication::exec();
        }
    }
    DM = nullptr;
    return result;
}
