#pragma once
// The warnings a test's code logs (qWarning) while a WarningLog lives, from any thread; other
// messages go on as before. One log at a time.
//
//     kxtest::WarningLog log;
//     ...
//     EXPECT_EQ(log.count("no longer read"), 1);

#include <QString>
#include <QStringList>

#include <QtGlobal>

namespace kxtest {

class WarningLog {
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList lines() const;
    // How many warnings contain the text.
    int count(const QString& text) const;
    bool mentions(const QString& text) const { return count(text) > 0; }

private:
    QtMessageHandler previous_;
};

} // namespace kxtest
