#include "support/WarningLog.h"

#include <mutex>

namespace kxtest {

namespace {

std::mutex logMutex;
QStringList& logged() {
    static QStringList all;
    return all;
}

} // namespace

WarningLog::WarningLog() {
    {
        std::lock_guard lock(logMutex);
        logged().clear();
    }
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg) return;
        std::lock_guard lock(logMutex);
        logged() << text;
    });
}

WarningLog::~WarningLog() {
    qInstallMessageHandler(previous_);
}

QStringList WarningLog::lines() const {
    std::lock_guard lock(logMutex);
    return logged();
}

int WarningLog::count(const QString& text) const {
    std::lock_guard lock(logMutex);
    int n = 0;
    for (const QString& line : logged())
        if (line.contains(text)) ++n;
    return n;
}

} // namespace kxtest
