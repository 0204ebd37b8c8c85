#include "platform/uihook/uihook_evdev.h"

#include "platform/uihook/uihook_handover.h"
#include "platform/uihook/uihook_uinput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace uihook {

namespace {

// A sysfs capability bitmap: hexadecimal words of the kernel's long, most significant first.
bool hasBit(const QString& file, int bit) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> words = f.read(4096).trimmed().split(' ');
    constexpr int kWordBits = sizeof(long) * 8;
    const int index = static_cast<int>(words.size()) - 1 - bit / kWordBits;
    if (index < 0) return false;
    bool ok = false;
    const qulonglong word = words[index].toULongLong(&ok, 16);
    return ok && (word >> (bit % kWordBits)) & 1u;
}

bool isPointer(const QString& capabilities) {
    return hasBit(capabilities + "/ev", EV_REL) && hasBit(capabilities + "/rel", REL_X) &&
           hasBit(capabilities + "/rel", REL_Y) && hasBit(capabilities + "/key", BTN_LEFT);
}

std::uint32_t millis(const input_event& e) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(e.input_event_sec) * 1000u +
                                      static_cast<std::uint64_t>(e.input_event_usec) / 1000u);
}

} // namespace

std::vector<QString> findPointerNodes(const QString& sysRoot, const QString& devRoot) {
    std::vector<QString> nodes;
    const QDir classDir(sysRoot + "/class/input");
    const QStringList names =
        classDir.entryList({QStringLiteral("event*")}, QDir::Dirs | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = classDir.filePath(name);
        if (QFileInfo(path).canonicalFilePath().contains(QLatin1String("/devices/virtual/"))) continue;
        if (!isPointer(path + "/device/capabilities")) continue;
        nodes.push_back(devRoot + "/" + name);
    }
    return nodes;
}

std::optional<Frame> FrameAssembler::push(const input_event& event) {
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
        dropping_ = true;
        frame_.events.clear();
        return std::nullopt;
    }
    if (event.type == EV_SYN && event.code == SYN_REPORT) {
        Frame done = std::move(frame_);
        frame_ = {};
        if (dropping_) {
            dropping_ = false;
            return std::nullopt;
        }
        done.time = millis(event);
        return done;
    }
    if (!dropping_) frame_.events.push_back({event.type, event.code, event.value});
    return std::nullopt;
}

PointerReader::PointerReader(QString node, int fd, int stopFd, QObject* dispatcher, std::uint64_t generation,
                             FrameSink* sink)
    : node_(std::move(node)), fd_(fd), stop_(stopFd), handOver_(HookKind::Mouse, dispatcher, generation),
      sink_(sink) {}

PointerReader::~PointerReader() {
    join();
}

void PointerReader::start() {
    thread_ = std::thread([this] {
        const std::string failure = run();
        release(failure);
    });
}

void PointerReader::cancel() {
    handOver_.cancel();
}

void PointerReader::join() {
    if (thread_.joinable()) thread_.join();
}

std::string PointerReader::run() {
    FrameAssembler assembler;
    input_event events[64];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        if (fds[1].revents) return {};
        const ssize_t n = ::read(fd_, events, sizeof events);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return std::strerror(errno); // ENODEV: unplugged
        if (n == 0) return "the node ended";
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof(input_event); ++i) {
            std::optional<Frame> frame = assembler.push(events[i]);
            if (!frame) continue;
            // Motion alone never waits for the loop: the pointer stays smooth.
            if (onlyMotion(translateMouse(*frame, {0, 0}))) {
                passFrame(*frame, std::nullopt, *sink_);
                continue;
            }
            const std::optional<Verdict> verdict = handOver_.pass(*frame);
            passFrame(*frame, verdict, *sink_);
        }
    }
}

// A reader that is gone must not keep its pointer grabbed: nothing would pass its events on
// any more, and the pointer would stay frozen for as long as the program runs.
void PointerReader::release(const std::string& failure) {
    ioctl(fd_, EVIOCGRAB, 0);
    ::close(fd_);
    fd_ = -1;
    if (!failure.empty())
        qWarning("uiHook: the pointer %s is no longer read (%s); it is released to the system",
                 qUtf8Printable(node_), failure.c_str());
}

std::unique_ptr<EvdevSource> EvdevSource::start(QObject* dispatcher, std::uint64_t generation,
                                                std::string* error) {
    const std::vector<QString> nodes = findPointerNodes();
    if (nodes.empty()) {
        *error = "no pointer device found";
        return nullptr;
    }
    std::vector<int> fds;
    auto closeAll = [&fds] {
        for (int fd : fds)
            ::close(fd);
    };
    for (const QString& node : nodes) {
        const int fd = ::open(QFile::encodeName(node).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            *error = "cannot open " + node.toStdString() + ": " + std::strerror(errno);
            closeAll();
            return nullptr;
        }
        fds.push_back(fd);
    }
    std::unique_ptr<EvdevSource> source(new EvdevSource);
    source->uinput_ = UinputDevice::create(error);
    if (!source->uinput_) {
        closeAll();
        return nullptr;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (ioctl(fds[i], EVIOCGRAB, 1) != 0) {
            *error = "cannot grab " + nodes[i].toStdString() + ": " + std::strerror(errno);
            for (std::size_t j = 0; j < i; ++j)
                ioctl(fds[j], EVIOCGRAB, 0);
            closeAll();
            return nullptr;
        }
    }
    source->stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        auto reader = std::make_unique<PointerReader>(nodes[i], fds[i], source->stop_, dispatcher, generation,
                                                      source->uinput_.get());
        reader->start();
        source->readers_.push_back(std::move(reader));
    }
    return source;
}

EvdevSource::~EvdevSource() {
    for (auto& r : readers_)
        r->cancel();
    if (stop_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
    }
    readers_.clear(); // each ungrabs and closes its node as it ends
    if (stop_ >= 0) ::close(stop_);
}

} // namespace uihook
