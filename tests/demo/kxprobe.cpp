// kxprobe: asks a program of the suite started with KX_TEST_PROBE=1 for a picture of one of its
// windows, for runs with no display to look at (scripts/run.sh):
//
//     kxprobe [--wait <seconds>] picture <window class> <window object name> <file.png>
//
// It waits for the program to answer with the window shown (15 s unless told), then writes the
// picture to the file and prints its path. Exits 1, saying why, when it cannot.

#include "platform/fs.h"
#include "platform/ipc.h"
#include "skin/SkinProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

int fail(const QString& why) {
    std::fprintf(stderr, "kxprobe: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int waitMs = 15000;
    if (args.size() > 1 && args[0] == QLatin1String("--wait")) {
        bool ok = false;
        const double seconds = args[1].toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 3600)
            return fail(QStringLiteral("--wait takes seconds, 0 to 3600"));
        waitMs = int(seconds * 1000);
        args = args.mid(2);
    }
    if (args.size() != 4 || args[0] != QLatin1String("picture"))
        return fail(QStringLiteral(
            "usage: kxprobe [--wait <seconds>] picture <window class> <window object name> <file.png>"));
    const QString& windowClass = args[1];
    const QString& windowName = args[2];
    const QString& target = args[3];

    std::optional<std::int64_t> answer;
    for (QDeadlineTimer deadline(waitMs);; QThread::msleep(100)) {
        answer = platform::sendMessage(windowClass, skin::ProbePicture, skin::probeNameHash(windowName));
        if ((answer && *answer != 0) || deadline.hasExpired()) break;
    }
    if (!answer)
        return fail(windowClass + QStringLiteral(" does not answer (is it running with KX_TEST_PROBE=1?)"));
    if (*answer == 0) return fail(windowClass + QStringLiteral(" shows no window named ") + windowName);
    QFile picture(skin::probePicturePath(windowClass));
    if (*answer < 0 || !picture.open(QIODevice::ReadOnly))
        return fail(windowClass + QStringLiteral(" could not write its picture"));
    if (!platform::replaceFileAtomically(target, picture.readAll()))
        return fail(QStringLiteral("cannot write ") + target);
    std::printf("%s\n", qPrintable(target));
    return 0;
}
