#pragma once
// The evdev source of the mouse hook: every physical pointer is grabbed, so the system sees
// only what its reader writes on to our uinput device after the verdict. Pointers are found in
// sysfs by their capabilities at each Enable; virtual devices (ours among them) are never
// opened. Without read access to the pointers' nodes or write access to /dev/uinput the source
// does not start and the hook falls back to the program's own windows.

#include "platform/uihook/uihook_frame.h"
#include "platform/uihook/uihook_handover.h"

#include <QString>

#include <linux/input.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace uihook {

class FrameSink;
class UinputDevice;

// The event nodes (devRoot + "/eventN") of the physical pointers under sysRoot: relative X and
// Y and a left button, not below devices/virtual.
std::vector<QString> findPointerNodes(const QString& sysRoot = QStringLiteral("/sys"),
                                      const QString& devRoot = QStringLiteral("/dev/input"));

// Collects a node's events into frames. After SYN_DROPPED the events up to the next
// SYN_REPORT are incomplete and are dropped.
class FrameAssembler {
public:
    std::optional<Frame> push(const input_event& event);

private:
    Frame frame_;
    bool dropping_ = false;
};

// One grabbed pointer node, read on a thread of its own: frames of motion alone go straight on to
// the sink, every other frame after the hook's verdict. The reader ends when stopFd becomes
// readable or the node fails (unplugged, or any other read error); either way it then releases
// the grab and closes the node, and after a failure says so once.
class PointerReader {
public:
    // Takes fd, the node opened and grabbed; node names it in what the reader says.
    PointerReader(QString node, int fd, int stopFd, QObject* dispatcher, std::uint64_t generation,
                  FrameSink* sink);
    ~PointerReader(); // waits for the thread
    PointerReader(const PointerReader&) = delete;
    PointerReader& operator=(const PointerReader&) = delete;

    void start();
    // Frees a frame that waits for the hook's verdict (before stopping).
    void cancel();
    void join();

private:
    // Reads until the stop or a failure; the failure, or nothing after a stop.
    std::string run();
    void release(const std::string& failure);

    QString node_;
    int fd_;
    int stop_;
    HandOver handOver_;
    FrameSink* sink_;
    std::thread thread_;
};

class EvdevSource {
public:
    static std::unique_ptr<EvdevSource> start(QObject* dispatcher, std::uint64_t generation,
                                              std::string* error);
    ~EvdevSource(); // stops the readers and releases the grabs

private:
    EvdevSource() = default;
    std::unique_ptr<UinputDevice> uinput_;
    std::vector<std::unique_ptr<PointerReader>> readers_;
    int stop_ = -1;
};

} // namespace uihook
