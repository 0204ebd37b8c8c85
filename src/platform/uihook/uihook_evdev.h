#pragma once
// The evdev source of the mouse hook: every physical pointer is grabbed, so the system sees
// only what its reader writes on to our uinput device after the verdict. Pointers are found in
// sysfs by their capabilities at each Enable; virtual devices (ours among them) are never
// opened. Without read access to the pointers' nodes or write access to /dev/uinput the source
// does not start and the hook falls back to the program's own windows.

#include "platform/uihook/uihook_frame.h"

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

class EvdevSource {
public:
    static std::unique_ptr<EvdevSource> start(QObject* dispatcher, std::uint64_t generation,
                                              std::string* error);
    ~EvdevSource(); // stops the readers and releases the grabs

private:
    struct Reader;
    EvdevSource() = default;
    std::unique_ptr<UinputDevice> uinput_;
    std::vector<std::unique_ptr<Reader>> readers_;
    int stop_ = -1;
};

} // namespace uihook
