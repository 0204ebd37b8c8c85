#include "platform/devnotify.h"

#include <gtest/gtest.h>

using platform::DeviceNotice;
using platform::noticeFromUdevEvent;

TEST(DevNotify, UdevEventsBecomeNotices) {
    struct Case {
        const char* action;
        bool initialised;
        std::optional<DeviceNotice::Kind> kind;
        bool keepsPath;
    } cases[] = {
        {"add", true, DeviceNotice::Arrival, true},
        {"remove", true, DeviceNotice::Removal, true},
        {"change", true, DeviceNotice::DevicesChanged, false},
        {"bind", true, DeviceNotice::DevicesChanged, false},
        {"move", true, DeviceNotice::DevicesChanged, false},
        {"add", false, std::nullopt, false}, // udev has not finished with it
        {"remove", false, std::nullopt, false},
        {nullptr, true, std::nullopt, false},
    };
    const QString path = "/dev/hidraw5";
    for (const auto& c : cases) {
        const auto notice = noticeFromUdevEvent(c.action, c.initialised, path);
        const char* name = c.action ? c.action : "(none)";
        ASSERT_EQ(notice.has_value(), c.kind.has_value()) << name << " " << c.initialised;
        if (!notice) continue;
        EXPECT_EQ(notice->kind, *c.kind) << name;
        EXPECT_EQ(notice->interfacePath, c.keepsPath ? path : QString()) << name;
    }
}
