#include "platform/ipc.h"

#include "platform/filelock.h"
#include "platform/fs.h"

#include <unistd.h>

namespace platform {

// First cut: the interface only; every peer counts as absent until the socket link lands.

QString ipcFolder() {
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? QString() : joinPath(runtime, QStringLiteral("kxsuite"));
}

QString endpointPath(const QString& windowClass) {
    const QString folder = ipcFolder();
    return folder.isEmpty() ? QString() : joinPath(folder, windowClass + QStringLiteral(".sock"));
}

struct Endpoint::Connection {};

Endpoint::Endpoint(const QString& windowClass, QObject* parent)
    : QObject(parent), windowClass_(windowClass), peerUid_(::getuid()) {
    error_ = QStringLiteral("not built yet");
}

Endpoint::~Endpoint() = default;

void Endpoint::setHandler(std::uint32_t message, MessageHandler handler) {
    handlers_[message] = std::move(handler);
}

std::optional<std::int64_t> Endpoint::handle(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    const auto it = handlers_.find(message);
    if (it == handlers_.end() || !it->second) return std::nullopt;
    return it->second(wParam, lParam);
}

void Endpoint::acceptPending() {}
void Endpoint::readFrom(int) {}
void Endpoint::closeConnection(int) {}

bool findWindow(const QString&) {
    return false;
}

std::optional<std::int64_t> sendMessage(const QString&, std::uint32_t, std::int64_t, std::int64_t, int) {
    return std::nullopt;
}

bool postMessage(const QString&, std::uint32_t, std::int64_t, std::int64_t) {
    return false;
}

bool raiseWindow(const QString&) {
    return false;
}

SingleInstance::SingleInstance(const QString&) {}
SingleInstance::~SingleInstance() = default;

} // namespace platform
