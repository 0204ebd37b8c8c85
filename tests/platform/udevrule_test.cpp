// The udev rule made from hardware ids: which ids give a match, the lines, and that nothing of an
// id beyond its hex numbers reaches the rule.

#include "platform/udevrule.h"

#include <gtest/gtest.h>

namespace {

using platform::udev::HidIdMatch;

TEST(UdevRule, HardwareIdsGiveVendorAndProductWhenTheyNameThem) {
    struct Case {
        const char* id;
        std::optional<HidIdMatch> match;
    } cases[] = {
        {"HID\\VID_4B58&UP:FFA0_U:0001", HidIdMatch{0x4B58, std::nullopt}},
        {"HID\\VID_4B58&PID_0001&REV_0100&Col02", HidIdMatch{0x4B58, 0x0001}},
        {"hid\\vid_4b58&pid_00ab", HidIdMatch{0x4B58, 0x00AB}},
        {"HID\\VID_4B58", HidIdMatch{0x4B58, std::nullopt}},
        {"HID_DEVICE_UP:FFA0_U:0001", std::nullopt},
        {"HID_DEVICE", std::nullopt},
        {"USB\\VID_4B58&PID_0001", std::nullopt},
        {"HID\\VID_4B5", std::nullopt},
        {"HID\\VID_4B58X", std::nullopt},
        {"HID\\VID_4B58&PID_00", std::nullopt},
        {"HID\\VID_4B58&PID_00ABC", std::nullopt},
        {"HID\\VID_4B58\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::udev::hidIdMatchOf(c.id), c.match) << c.id;
}

TEST(UdevRule, LinesMatchTheKernelsNameOfTheHidDevice) {
    EXPECT_EQ(platform::udev::ruleLine({0x4b58, std::nullopt}),
              R"(SUBSYSTEM=="hidraw", KERNELS=="*:4B58:*", TAG+="uaccess")");
    EXPECT_EQ(platform::udev::ruleLine({0x00ab, 0x0c01}),
              R"(SUBSYSTEM=="hidraw", KERNELS=="*:00AB:0C01.*", TAG+="uaccess")");
}

TEST(UdevRule, TextHasOneLinePerDistinctMatchAndSkipsIdsWithoutOne) {
    const QString text = platform::udev::ruleText({"HID\\VID_4B58&UP:FFA0_U:0001", "HID_DEVICE",
                                                   "hid\\vid_4b58&up:ffa0_u:0002", "HID\\VID_4B58&PID_0001",
                                                   "HID\\VID_4B58&PID_0001\", RUN+=\"/bin/sh"});
    QStringList rules;
    for (const QString& line : text.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) rules << line;
    EXPECT_EQ(rules, (QStringList{R"(SUBSYSTEM=="hidraw", KERNELS=="*:4B58:*", TAG+="uaccess")",
                                  R"(SUBSYSTEM=="hidraw", KERNELS=="*:4B58:0001.*", TAG+="uaccess")"}));
    EXPECT_FALSE(text.contains("RUN")) << text.toStdString();
    EXPECT_TRUE(text.contains("# HID\\VID_4B58&UP:FFA0_U:0001\n"));
    EXPECT_FALSE(text.contains("HID_DEVICE"));
}

} // namespace
