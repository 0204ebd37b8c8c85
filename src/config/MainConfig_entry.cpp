// The program entry of kxcfg.

#include "config/MainConfig.h"

#include "platform/ipc.h"
#include "profile/DMUnit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

int ConfigProgramEntry(int argc, char** argv) {
    QElapsedTimer sinceEntry;
    sinceEntry.start();
    bool reportFirstFrame = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report-first-frame") == 0) reportFirstFrame = true;

    // One copy per user: a second start ends here, before any window, and raises nothing.
    platform::SingleInstance instance(CfgMainClassName);
    if (!instance.acquired()) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(CfgExeName);
    QApplication::setApplicationDisplayName(CfgAppTitle);

    TDM dataModule;
    DM = &dataModule;
    int result = 0;
    {
        TKorbanixCfgMain window;
        if (reportFirstFrame)
            QObject::connect(&window, &TKorbanixCfgMain::firstFramePainted, &window, [&sinceEntry] {
                std::printf("first frame %lld ms\n", static_cast<long long>(sinceEntry.elapsed()));
                std::fflush(stdout);
            });
        if (!window.Terminated()) {
            window.show();
            result = QApplication::exec();
        }
    }
    DM = nullptr;
    return result;
}
