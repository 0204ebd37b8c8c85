#pragma once
// The udev rule that lets the user at the seat open the mouse's hidraw nodes without root: one
// match line per vendor (and product, when the id names one) among the hardware ids the programs
// look for. A build tool writes it from config.ini; the configuration program names it when a
// node of the mouse is there but cannot be opened. It never touches the system's rules itself.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform::udev {

// The rule's file name: before 73-seat-late.rules, which turns the uaccess tag into an ACL.
inline constexpr char RuleFileName[] = "70-kxsuite.rules";

// What of a hardware id a rule can match: the HID device's vendor and, if named, its product.
struct HidIdMatch {
    std::uint16_t vendorId = 0;
    std::optional<std::uint16_t> productId;
    bool operator==(const HidIdMatch&) const = default;
};

// The match of a HID hardware id: "HID\VID_xxxx" with "&PID_xxxx" or further parts after it,
// any case. nullopt for ids without a vendor (HID_DEVICE_UP:..., HID_DEVICE) or not of that form.
std::optional<HidIdMatch> hidIdMatchOf(const QString& hardwareId);

// The rule line of one match: a hidraw node whose HID device is bus:VVVV:PPPP.n gets the
// uaccess tag.
QString ruleLine(const HidIdMatch& match);

// The whole rule file for these hardware ids: a header, then for each id that has a match its
// line (once per distinct match), preceded by a comment naming the id. Only hex digits of the ids
// reach a line, so an id cannot add anything else to the rule.
QString ruleText(const QStringList& hardwareIds);

} // namespace platform::udev
