#pragma once
// kxfilter-emu for one test: serves the control device `device` in the TempEnv's runtime folder
// and logs every request to logPath(); the destructor ends it. Declare it after its TempEnv.
//
//     kxtest::TempEnv env;
//     kxtest::FilterEmulator filter(env, "usbrvtk00001");
//     ... code under test sends control requests ...
//     EXPECT_EQ(filter.logLines().at(0), "0x8000800C 2 0 0200");

#include "support/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kxtest {

class TempEnv;

class FilterEmulator {
public:
    FilterEmulator(TempEnv& env, const QString& device);
    FilterEmulator(const FilterEmulator&) = delete;
    FilterEmulator& operator=(const FilterEmulator&) = delete;

    QString logPath() const { return log_; }
    // The log's lines so far.
    QStringList logLines() const;
    pid_t pid() const { return process_.pid(); }

private:
    QString log_;
    ChildProcess process_;
};

// The filter-driver stand-in of this build.
QString filterEmulatorProgram();

} // namespace kxtest
