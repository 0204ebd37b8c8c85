#pragma once
// Arrival and removal of the mouse emulator's HID interfaces, as its plug and unplug make them.
//
//     platform::hid::EmulatorWatch watch(socketPath);          // subscribed once constructed
//     QObject::connect(&watch, &EmulatorWatch::interfaceArrived, [](const QString& path) {...});
//     QObject::connect(&watch, &EmulatorWatch::interfaceRemoved, [](const QString& path) {...});
//
// One signal per interface: an unplug of a mouse with three interfaces gives three removals.
// The paths are those the HID bus reports for the interfaces (platform/hid.h). Signals come on
// the thread the watch lives in, from its Qt event loop. A caller without a Qt event loop polls
// fd() for POLLIN and calls processPending().

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform::hid {

class EmulatorWatch : public QObject {
    Q_OBJECT
public:
    // Connects to kxmouse-emu at socketPath and subscribes; when isConnected() is true afterwards,
    // every plug and unplug made from then on is reported.
    explicit EmulatorWatch(const QString& socketPath, QObject* parent = nullptr);
    ~EmulatorWatch() override;

    bool isConnected() const { return fd_ >= 0; }
    // The socket to poll for POLLIN; -1 when not connected.
    int fd() const { return fd_; }
    // Emits the notices that have arrived, without waiting.
    void processPending();

signals:
    void interfaceArrived(const QString& devicePath);
    void interfaceRemoved(const QString& devicePath);
    // The emulator ended or broke the connection: no more notices come.
    void connectionLost();

private:
    void closeConnection();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform::hid
