#include "platform/devsetup.h"

#include "platform/emuwire.h"
#include "platform/filelock.h"
#include "platform/fs.h"
#include "platform/hid.h"
#include "platform/service.h"
#include "platform/trust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform::devsetup {

namespace {

const char* const TreeFile = "tree.json";
const char* const LockFile = "tree.lock";
constexpr qint64 MaxTreeBytes = 8 << 20;

QString folderFrom(const char* variable, const char* fallback) {
    const QString set = trustedSwitch(variable);
    return set.isEmpty() ? QString::fromLatin1(fallback) : set;
}

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

QJsonObject toJson(const Node& n) {
    QJsonObject o;
    o[QStringLiteral("id")] = n.id;
    o[QStringLiteral("hardwareIds")] = QJsonArray::fromStringList(n.hardwareIds);
    o[QStringLiteral("present")] = n.present;
    o[QStringLiteral("interfacePath")] = n.interfacePath;
    o[QStringLiteral("upperFilters")] = QJsonArray::fromStringList(n.upperFilters);
    o[QStringLiteral("lowerFilters")] = QJsonArray::fromStringList(n.lowerFilters);
    o[QStringLiteral("status")] = qint64(n.status);
    o[QStringLiteral("problem")] = qint64(n.problem);
    o[QStringLiteral("enabled")] = n.enabled;
    o[QStringLiteral("failsToStart")] = n.failsToStart;
    o[QStringLiteral("refusesWrites")] = n.refusesWrites;
    o[QStringLiteral("starts")] = n.starts;
    return o;
}

std::optional<QStringList> stringList(const QJsonValue& v) {
    if (!v.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& s : v.toArray()) {
        if (!s.isString()) return std::nullopt;
        out << s.toString();
    }
    return out;
}

std::optional<Node> fromJson(const QJsonValue& v) {
    if (!v.isObject()) return std::nullopt;
    const QJsonObject o = v.toObject();
    Node n;
    const auto ids = stringList(o.value(QStringLiteral("hardwareIds")));
    const auto upper = stringList(o.value(QStringLiteral("upperFilters")));
    const auto lower = stringList(o.value(QStringLiteral("lowerFilters")));
    if (!o.value(QStringLiteral("id")).isString() || !ids || !upper || !lower) return std::nullopt;
    n.id = o.value(QStringLiteral("id")).toString();
    n.hardwareIds = *ids;
    n.upperFilters = *upper;
    n.lowerFilters = *lower;
    n.present = o.value(QStringLiteral("present")).toBool();
    n.interfacePath = o.value(QStringLiteral("interfacePath")).toString();
    n.status = std::uint32_t(o.value(QStringLiteral("status")).toInteger());
    n.problem = std::uint32_t(o.value(QStringLiteral("problem")).toInteger());
    n.enabled = o.value(QStringLiteral("enabled")).toBool(true);
    n.failsToStart = o.value(QStringLiteral("failsToStart")).toBool();
    n.refusesWrites = o.value(QStringLiteral("refusesWrites")).toBool();
    n.starts = o.value(QStringLiteral("starts")).toInt();
    if (n.id.isEmpty()) return std::nullopt;
    return n;
}

// Whether a filter can load: a kernel-driver service of that name that is not on its way out,
// whose file is there.
bool filterLoads(service::Manager& manager, const QString& name) {
    service::ServiceConfig config;
    service::ServiceStatus status;
    if (manager.query(name, config, status) != 0) return false;
    return config.type == service::SERVICE_KERNEL_DRIVER && !status.markedForDelete &&
           QFileInfo(config.binaryPath).isFile();
}

void start(Node& n) {
    ++n.starts;
    n.status = DN_HAS_PROBLEM;
    if (!n.enabled) {
        n.problem = CM_PROB_DISABLED;
        return;
    }
    if (n.failsToStart) {
        n.problem = CM_PROB_FAILED_START;
        return;
    }
    const auto manager = service::makeSimulatedManager(service::stateFolder());
    for (const QString& filter : n.upperFilters + n.lowerFilters) {
        if (!filterLoads(*manager, filter)) {
            n.problem = CM_PROB_DRIVER_FAILED_LOAD;
            return;
        }
    }
    n.status = DN_DRIVER_LOADED | DN_STARTED;
    n.problem = 0;
}

// Brings the tree in line with the HID interfaces present. A disabled node keeps its place: its
// interface may be gone only because disabling it unplugged the mouse.
void seed(std::vector<Node>& tree) {
    const auto interfaces = hid::currentBackend()->enumerate();
    if (!interfaces) return;
    std::vector<bool> seen(tree.size(), false);
    for (const hid::InterfaceInfo& i : *interfaces) {
        const QString first = i.hardwareIds.value(0, QStringLiteral("HID_DEVICE"));
        auto same = [&](const Node& n) {
            return n.hardwareIds.value(0, QStringLiteral("HID_DEVICE")) == first;
        };
        std::optional<std::size_t> match;
        for (std::size_t k = 0; k < tree.size() && !match; ++k)
            if (!seen[k] && tree[k].present && tree[k].interfacePath == i.path && same(tree[k])) match = k;
        for (std::size_t k = 0; k < tree.size() && !match; ++k)
            if (!seen[k] && !tree[k].present && same(tree[k])) match = k;
        if (!match) {
            int number = 0;
            for (const Node& n : tree)
                if (same(n)) ++number;
            Node n;
            n.id = QStringLiteral("%1\\%2").arg(first).arg(number, 4, 10, QLatin1Char('0'));
            tree.push_back(n);
            seen.push_back(false);
            match = tree.size() - 1;
        }
        Node& n = tree[*match];
        seen[*match] = true;
        n.hardwareIds = i.hardwareIds;
        n.interfacePath = i.path;
        if (!n.present) {
            n.present = true;
            start(n);
        }
    }
    for (std::size_t k = 0; k < tree.size(); ++k) {
        if (seen[k] || !tree[k].present || !tree[k].enabled) continue;
        tree[k].present = false;
        tree[k].interfacePath.clear();
    }
}

// The tree under its lock: loaded and seeded on construction, written by save(). The service
// writes it as root: its folder is checked from "/" down and the tree and its lock are reached
// through the folder's descriptor, never through a symbolic link.
class LockedTree {
public:
    explicit LockedTree(QString* error) {
        const QString folder = stateFolder();
        QString why;
        dir_ = openTrustedFolder(folder, 0700, &why);
        if (!dir_) {
            fail(error, QStringLiteral("the device tree's folder is refused: %1").arg(why));
            return;
        }
        lock_.emplace(dir_.get(), QString::fromLatin1(LockFile));
        path_ = joinPath(folder, QString::fromLatin1(TreeFile));
        std::vector<Node> tree;
        bool missing = false;
        const auto bytes = readTrustedFile(dir_, folder, QString::fromLatin1(TreeFile), MaxTreeBytes, &why, &missing);
        if (!missing) {
            if (!bytes) {
                fail(error, QStringLiteral("the device tree %1 cannot be read: %2").arg(path_, why));
                return;
            }
            const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
            if (!doc.isArray()) {
                fail(error, QStringLiteral("the device tree %1 is damaged").arg(path_));
                return;
            }
            for (const QJsonValue& v : doc.array()) {
                const auto n = fromJson(v);
                if (!n) {
                    fail(error, QStringLiteral("the device tree %1 is damaged").arg(path_));
                    return;
                }
                tree.push_back(*n);
            }
        }
        const std::vector<Node> before = tree;
        seed(tree);
        tree_ = std::move(tree);
        if (*tree_ != before && !save(error)) tree_.reset();
    }

    bool ok() const { return tree_.has_value(); }
    std::vector<Node>& tree() { return *tree_; }

    Node* find(const QString& id) {
        for (Node& n : *tree_)
            if (n.id == id) return &n;
        return nullptr;
    }

    bool save(QString* error) {
        QJsonArray a;
        for (const Node& n : *tree_)
            a.append(toJson(n));
        QString why;
        if (!replaceFileAt(dir_.get(), QString::fromLatin1(TreeFile), QJsonDocument(a).toJson(), &why))
            return fail(error, QStringLiteral("the device tree cannot be written: %1").arg(why));
        return true;
    }

private:
    TrustedFd dir_;
    std::optional<FileLock> lock_;
    QString path_;
    std::optional<std::vector<Node>> tree_;
};

// Plays the restart on the emulated mouse, so that every program sees the device go and come.
void playOnEmulator(bool plugged) {
    const QString socket = trustedSwitch("KX_MOUSE_EMULATOR");
    if (socket.isEmpty()) return;
    QString output;
    emu::control(socket, {plugged ? QStringLiteral("plug") : QStringLiteral("unplug")}, output);
}

} // namespace

QString stateFolder() {
    return folderFrom("KX_DEVSETUP_DIR", "/var/lib/kxsuite/devsetup");
}

QString windowsFolder() {
    return folderFrom("KX_WINDOWS_DIR", "/var/lib/kxsuite/windows");
}

std::optional<std::vector<Node>> nodes(QString* error) {
    LockedTree t(error);
    if (!t.ok()) return std::nullopt;
    return t.tree();
}

DeviceInfoSet presentDevices(QString* error) {
    DeviceInfoSet set;
    LockedTree t(error);
    if (!t.ok()) return set;
    set.valid = true;
    for (const Node& n : t.tree()) {
        if (!n.present) continue;
        DeviceInfoData d;
        d.instanceId = n.id;
        d.interfacePath = n.interfacePath;
        d.multiStringProperties[SPDRP_HARDWAREID] = n.hardwareIds;
        if (!n.upperFilters.isEmpty()) d.multiStringProperties[SPDRP_UPPERFILTERS] = n.upperFilters;
        if (!n.lowerFilters.isEmpty()) d.multiStringProperties[SPDRP_LOWERFILTERS] = n.lowerFilters;
        set.devices.push_back(std::move(d));
    }
    return set;
}

bool setFilters(const QString& nodeId, std::uint32_t property, const QStringList& filters, QString* error) {
    if (property != SPDRP_UPPERFILTERS && property != SPDRP_LOWERFILTERS)
        return fail(error, QStringLiteral("property %1 is not a filter list").arg(property));
    LockedTree t(error);
    if (!t.ok()) return false;
    Node* n = t.find(nodeId);
    if (!n) return fail(error, QStringLiteral("no device %1").arg(nodeId));
    if (n->refusesWrites)
        return fail(error, QStringLiteral("the settings of %1 refuse the write").arg(nodeId));
    (property == SPDRP_UPPERFILTERS ? n->upperFilters : n->lowerFilters) = filters;
    return t.save(error);
}

std::optional<NodeStatus> nodeStatus(const QString& nodeId) {
    LockedTree t(nullptr);
    if (!t.ok()) return std::nullopt;
    const Node* n = t.find(nodeId);
    if (!n || !n->present) return std::nullopt;
    return NodeStatus{n->status, n->problem};
}

bool setEnabled(const QString& nodeId, bool enable, QString* error) {
    LockedTree t(error);
    if (!t.ok()) return false;
    Node* n = t.find(nodeId);
    if (!n || !n->present) return fail(error, QStringLiteral("no present device %1").arg(nodeId));
    n->enabled = enable;
    if (enable) {
        start(*n);
    } else {
        n->status = DN_HAS_PROBLEM;
        n->problem = CM_PROB_DISABLED;
    }
    if (!t.save(error)) return false;
    playOnEmulator(enable);
    return true;
}

bool setFailsToStart(const QString& nodeId, bool fails, QString* error) {
    LockedTree t(error);
    if (!t.ok()) return false;
    Node* n = t.find(nodeId);
    if (!n) return fail(error, QStringLiteral("no device %1").arg(nodeId));
    n->failsToStart = fails;
    return t.save(error);
}

bool setRefusesWrites(const QString& nodeId, bool refuses, QString* error) {
    LockedTree t(error);
    if (!t.ok()) return false;
    Node* n = t.find(nodeId);
    if (!n) return fail(error, QStringLiteral("no device %1").arg(nodeId));
    n->refusesWrites = refuses;
    return t.save(error);
}

} // namespace platform::devsetup
