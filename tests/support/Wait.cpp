#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace kxtest {

void ensureCoreApplication() {
    static int argc = 1;
    static char name[] = "kxtest";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(1);
    }
}

void runEventsFor(int ms) {
    waitUntil([] { return false; }, ms);
}

} // namespace kxtest
