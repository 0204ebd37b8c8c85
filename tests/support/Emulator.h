#pragma once
// kxmouse-emu for one test. The constructor starts the emulator on a socket in the TempEnv's
// runtime folder and names it in KX_MOUSE_EMULATOR, so every HID call of the code under test
// reaches it; the destructor ends the process. Declare it after the TempEnv it uses.
//
//     kxtest::TempEnv env;
//     kxtest::Emulator emu(env);                    // or emu(env, {2}): two vendor interfaces
//     ... code under test sets and gets feature reports ...
//     EXPECT_EQ(emu.reports().at(0).bytes.toHex(), "0202...");
//     emu.input(8, QByteArray::fromHex("0203"));    // the mouse sends input report 8
//
// Every helper throws std::runtime_error when the emulator refuses the command.

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <vector>

namespace kxtest {

class TempEnv;

class Emulator {
public:
    struct Options {
        Options(int interfaces = 1, QStringList hardwareIds = {}, int maxFeature = 0)
            : interfaces(interfaces), hardwareIds(std::move(hardwareIds)), maxFeature(maxFeature) {}
        int interfaces;          // interfaces with the vendor collection 0xFFA0/1
        QStringList hardwareIds; // of each vendor interface; empty: the emulator's own
        int maxFeature;          // the largest feature report offered; 0: all of them (4096)
    };

    explicit Emulator(TempEnv& env);
    Emulator(TempEnv& env, const Options& options);
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    QString socketPath() const { return socket_; }

    // One feature report the mouse saw: set or get, and the whole report, id byte first.
    struct Report {
        bool set = false;
        int id = 0;
        QByteArray bytes;
    };
    // Every feature report since start or the last clear(), in order.
    std::vector<Report> reports();
    void clear();
    QByteArray dump(int address, int length);
    // The mouse sends input report id with data after the id byte (zero-filled to its length).
    void input(int id, const QByteArray& data);
    void unplug();
    void plug();
    // The mouse goes as the k-th feature report from now arrives (that one is not taken).
    void unplugAt(int k);

    // Any control command (the words after `kxmouse-emu ctl --socket PATH`); returns its output.
    QString ctl(const QStringList& words);

private:
    QString socket_;
    ChildProcess process_;
};

// The emulator program of this build.
QString emulatorProgram();

} // namespace kxtest
