#include "platform/devinfo.h"

namespace platform {

std::size_t multiStringByteSize(const QStringList& strings) {
    std::size_t units = 1;
    for (const QString& s : strings)
        units += std::size_t(s.size()) + 1;
    return units * 2;
}

} // namespace platform
