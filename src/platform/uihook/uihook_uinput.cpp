#include "platform/uihook/uihook_uinput.h"

#include "platform/uihook/uihook_handover.h"

#include <linux/uinput.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace uihook {

std::unique_ptr<UinputDevice> UinputDevice::create(std::string* error, const char* node) {
    const int fd = ::open(node, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::string("cannot open ") + node + ": " + std::strerror(errno);
        return nullptr;
    }
    bool ok = ioctl(fd, UI_SET_EVBIT, EV_SYN) == 0 && ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 &&
              ioctl(fd, UI_SET_EVBIT, EV_REL) == 0 && ioctl(fd, UI_SET_EVBIT, EV_MSC) == 0 &&
              ioctl(fd, UI_SET_MSCBIT, MSC_SCAN) == 0;
    for (int key = KEY_ESC; ok && key <= KEY_MICMUTE; ++key)
        ok = ioctl(fd, UI_SET_KEYBIT, key) == 0;
    for (int button = BTN_LEFT; ok && button <= BTN_TASK; ++button)
        ok = ioctl(fd, UI_SET_KEYBIT, button) == 0;
    for (int rel : {REL_X, REL_Y, REL_HWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})
        ok = ok && ioctl(fd, UI_SET_RELBIT, rel) == 0;
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x4B58; // "KX"
    setup.id.product = 0x0001;
    std::strncpy(setup.name, "KX hook pointer", UINPUT_MAX_NAME_SIZE - 1);
    ok = ok && ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
    if (!ok) {
        if (error) *error = std::string("cannot make the uinput device: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<UinputDevice>(new UinputDevice(fd));
}

UinputDevice::~UinputDevice() {
    ioctl(fd_, UI_DEV_DESTROY);
    ::close(fd_);
}

void UinputDevice::writeFrame(const std::vector<RawEvent>& frame) {
    std::vector<input_event> out(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        out[i] = {};
        out[i].type = frame[i].type;
        out[i].code = frame[i].code;
        out[i].value = frame[i].value;
    }
    std::lock_guard lock(m_);
    const char* p = reinterpret_cast<const char*>(out.data());
    std::size_t left = out.size() * sizeof(input_event);
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the device is gone or full: the frame is lost, the pointer goes on
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void passFrame(const Frame& frame, const std::optional<Verdict>& verdict, FrameSink& sink) {
    const std::vector<RawEvent> kept =
        verdict ? keptEvents(frame, verdict->events, verdict->blocked) : keptEvents(frame, {}, {});
    if (!kept.empty()) sink.writeFrame(kept);
}

} // namespace uihook
