#include "platform/udevrule.h"

#include <QRegularExpression>

namespace platform::udev {

std::optional<HidIdMatch> hidIdMatchOf(const QString& hardwareId) {
    // A product part, when there is one, must be whole: a broken one must not widen the match
    // to every device of the vendor.
    static const QRegularExpression form(
        QStringLiteral("^HID\\\\VID_([0-9A-F]{4})(?:&PID_([0-9A-F]{4})(?=&|\\z)|(?!&PID_))(?:&.*)?\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(hardwareId);
    if (!m.hasMatch()) return std::nullopt;
    HidIdMatch result;
    result.vendorId = std::uint16_t(m.captured(1).toUInt(nullptr, 16));
    if (m.hasCaptured(2)) result.productId = std::uint16_t(m.captured(2).toUInt(nullptr, 16));
    return result;
}

QString ruleLine(const HidIdMatch& match) {
    // The kernel names a HID device BBBB:VVVV:PPPP.NNNN in upper-case hex.
    const auto hex = [](std::uint16_t v) {
        return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
    };
    const QString device = match.productId
                               ? QStringLiteral("*:%1:%2.*").arg(hex(match.vendorId), hex(*match.productId))
                               : QStringLiteral("*:%1:*").arg(hex(match.vendorId));
    return QStringLiteral("SUBSYSTEM==\"hidraw\", KERNELS==\"%1\", TAG+=\"uaccess\"").arg(device);
}

QString ruleText(const QStringList& hardwareIds) {
    QString text = QStringLiteral(
        "# Lets the user at the seat open the mouse's hidraw nodes, so that the suite's programs\n"
        "# need no root. Made from the hardware ids of config.ini when the suite is built.\n");
    QStringList lines;
    for (const QString& id : hardwareIds) {
        const auto match = hidIdMatchOf(id);
        if (!match) continue;
        const QString line = ruleLine(*match);
        if (lines.contains(line)) continue;
        lines << line;
        // Only ids that matched the form above reach the comment: no line break can be in them.
        text += QStringLiteral("\n# %1\n%2\n").arg(id, line);
    }
    return text;
}

} // namespace platform::udev
