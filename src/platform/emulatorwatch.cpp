#include "platform/emulatorwatch.h"

#include "platform/emuwire.h"
#include "platform/errors.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <unistd.h>

namespace platform::hid {

using emu::MessageReader;
using emu::MsgType;

EmulatorWatch::EmulatorWatch(const QString& socketPath, QObject* parent) : QObject(parent) {
    std::uint32_t error = 0;
    fd_ = emu::connectTo(socketPath, error);
    if (fd_ < 0) return;
    std::uint32_t status = 0;
    // The subscription is acknowledged, so a plug made after the constructor returns is seen.
    auto reply = emu::request(fd_, emu::MessageWriter(MsgType::Watch).message(), status);
    if (!reply || status != ERROR_SUCCESS) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (QAbstractEventDispatcher::instance(thread())) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &EmulatorWatch::processPending);
    }
}

EmulatorWatch::~EmulatorWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void EmulatorWatch::processPending() {
    while (fd_ >= 0) {
        std::uint32_t error = 0;
        auto message = emu::receiveMessage(fd_, 0, error);
        if (!message) {
            if (error == ERROR_SEM_TIMEOUT) return; // nothing more waiting
            closeConnection();
            emit connectionLost();
            return;
        }
        MessageReader reader(*message);
        const QString path = reader.text();
        if (!reader.ok()) continue;
        if (reader.type() == MsgType::Arrival)
            emit interfaceArrived(path);
        else if (reader.type() == MsgType::Removal)
            emit interfaceRemoved(path);
    }
}

void EmulatorWatch::closeConnection() {
    if (notifier_) {
        // Called from the notifier's own signal: let it go once the signal has returned.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    ::close(fd_);
    fd_ = -1;
}

} // namespace platform::hid
