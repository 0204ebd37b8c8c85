#pragma once
// Device information sets: the devices one walk of the device tree found, each with the
// multi-string properties the setup layer keeps for it (hardware ids, filter lists, ...).
// The HID stand-in fills them from its interfaces; the device-installation stand-in from its
// device tree.

#include <cstdint>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

namespace platform {

// Property codes, with the values the programs pass.
inline constexpr std::uint32_t SPDRP_HARDWAREID = 0x01;
inline constexpr std::uint32_t SPDRP_UPPERFILTERS = 0x11;
inline constexpr std::uint32_t SPDRP_LOWERFILTERS = 0x12;

struct DeviceInfoData {
    QString instanceId;    // the device, stable while it is present
    QString interfacePath; // the interface the walk found it through (may be empty)
    std::map<std::uint32_t, QStringList> multiStringProperties;
};

struct DeviceInfoSet {
    bool valid = false; // false: the walk could not be made at all
    std::vector<DeviceInfoData> devices;
};

// Bytes a multi-string property takes in the setup layer's form: UTF-16 strings, each ending in
// a zero unit, and one more zero unit after the last.
std::size_t multiStringByteSize(const QStringList& strings);

} // namespace platform
