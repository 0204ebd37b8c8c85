#pragma once
// Device installation: the device tree of the setup layer, with one node per HID interface (its
// hardware ids, whether it is present, its upper and lower filter lists, its status word and
// whether it is enabled), the filter lists written into it, and restarts.
//
// The tree is simulated in a state folder ($KX_DEVSETUP_DIR, else /var/lib/kxsuite/devsetup),
// shared by every program and tool that installs the driver, under one lock. Each look at the
// tree first seeds it from the HID interfaces present (platform/hid): a new interface becomes a
// node, a node whose interface went away is kept as not present. A node starts when it appears
// and when it is enabled: it has a problem when it is disabled, when a filter of its lists has
// no usable kernel-driver service (platform/service) or that service's file is missing, or when
// a test made it fail. With kxmouse-emu, disabling a node unplugs the mouse and enabling it
// plugs it back, which every program sees.
//
// The simulated Windows folder, where the driver file is installed, is $KX_WINDOWS_DIR, else
// /var/lib/kxsuite/windows. Nothing here shows anything.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/devinfo.h"

namespace platform::devsetup {

// Status bits and problem codes of a device node.
inline constexpr std::uint32_t DN_DRIVER_LOADED = 0x002;
inline constexpr std::uint32_t DN_STARTED = 0x008;
inline constexpr std::uint32_t DN_HAS_PROBLEM = 0x400;
inline constexpr std::uint32_t CM_PROB_FAILED_START = 10;
inline constexpr std::uint32_t CM_PROB_DISABLED = 22;
inline constexpr std::uint32_t CM_PROB_DRIVER_FAILED_LOAD = 39;

struct Node {
    QString id; // the most specific hardware id and a number: stable while the tree lives
    QStringList hardwareIds;
    bool present = false;
    QString interfacePath; // while present
    QStringList upperFilters;
    QStringList lowerFilters;
    std::uint32_t status = 0;
    std::uint32_t problem = 0;
    bool enabled = true;
    bool failsToStart = false;  // a test's fault: the node does not start whatever it carries
    bool refusesWrites = false; // a test's fault: its filter lists cannot be written
    int starts = 0;             // how often the node started (appeared or was enabled)
    bool operator==(const Node&) const = default;
};

QString stateFolder();
QString windowsFolder();

// The whole tree after seeding, present nodes and vanished ones; nullopt when the tree cannot be
// read (error says why): then nothing can be enumerated.
std::optional<std::vector<Node>> nodes(QString* error = nullptr);

// The device information set of the present nodes (the HID device setup class, present devices
// only): instance id the node id, with SPDRP_HARDWAREID, SPDRP_UPPERFILTERS and
// SPDRP_LOWERFILTERS. Invalid when the tree cannot be read.
DeviceInfoSet presentDevices(QString* error = nullptr);

// Replaces a filter list (SPDRP_UPPERFILTERS or SPDRP_LOWERFILTERS) of a node, present or not.
bool setFilters(const QString& nodeId, std::uint32_t property, const QStringList& filters,
                QString* error = nullptr);

struct NodeStatus {
    std::uint32_t status = 0;
    std::uint32_t problem = 0;
};
// The node's status; nullopt when the node is unknown, not present or the tree unreadable.
std::optional<NodeStatus> nodeStatus(const QString& nodeId);

// Disables or enables a present node. Enabling starts it again (its status is worked out anew).
bool setEnabled(const QString& nodeId, bool enable, QString* error = nullptr);

// Makes a node fail to start (tests): its next start gives CM_PROB_FAILED_START.
bool setFailsToStart(const QString& nodeId, bool fails, QString* error = nullptr);
// Makes the writes of a node's filter lists fail (tests).
bool setRefusesWrites(const QString& nodeId, bool refuses, QString* error = nullptr);

} // namespace platform::devsetup
