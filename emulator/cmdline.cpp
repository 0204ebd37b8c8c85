#include "cmdline.h"

#include <algorithm>
#include <iterator>

namespace emu {

namespace {

const ControlCommand Commands[] = {
    {"reports", "", 0, 0}, {"clear", "", 0, 0}, {"dump", "ADDR LEN", 2, 2}, {"input", "ID [HEX]", 1, 2},
    {"unplug", "", 0, 0},  {"plug", "", 0, 0},  {"unplug-at", "K", 1, 1},
};

bool allOf(const QString& text, bool (*digit)(QChar)) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), digit);
}

bool isDecimal(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHex(QChar c) {
    return isDecimal(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A bound written the way the user wrote the number.
QString shown(std::size_t v, bool hex) {
    return hex ? QLatin1String("0x") + QString::number(qulonglong(v), 16).toUpper()
               : QString::number(qulonglong(v));
}

QString withArguments(const ControlCommand& c) {
    return *c.arguments ? QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.arguments))
                        : QLatin1String(c.name);
}

const ControlCommand* commandNamed(const QString& name) {
    const auto it = std::find_if(std::begin(Commands), std::end(Commands),
                                 [&](const ControlCommand& c) { return name == QLatin1String(c.name); });
    return it == std::end(Commands) ? nullptr : it;
}

} // namespace

std::optional<std::size_t> parseNumber(const QString& what, const QString& text, std::size_t min,
                                       std::size_t max, QString& error) {
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    if (!allOf(digits, hex ? isHex : isDecimal)) {
        error = QStringLiteral("%1 \"%2\" is not a number (write it in decimal, or in hex after 0x)")
                    .arg(what, text);
        return std::nullopt;
    }
    bool fits = false;
    const qulonglong v = digits.toULongLong(&fits, hex ? 16 : 10); // false only when too large
    if (!fits || v < min || v > max) {
        error = QStringLiteral("%1 %2 is out of range (%3 to %4)")
                    .arg(what, text, shown(min, hex), shown(max, hex));
        return std::nullopt;
    }
    return std::size_t(v);
}

std::optional<QByteArray> parseHex(const QString& what, const QString& text, QString& error) {
    const auto bad = std::find_if_not(text.begin(), text.end(), isHex);
    if (bad != text.end()) {
        error = QStringLiteral("%1 \"%2\" is not hex: '%3' is not a hex digit").arg(what, text, *bad);
        return std::nullopt;
    }
    if (text.size() % 2) {
        error =
            QStringLiteral("%1 \"%2\" has an odd number of hex digits (two make one byte)").arg(what, text);
        return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

bool isControlCommand(const QString& name) {
    return commandNamed(name) != nullptr;
}

const ControlCommand* findControlCommand(const QStringList& words, QString& error) {
    const QString name = words.value(0);
    const ControlCommand* it = commandNamed(name);
    if (!it) {
        error = name.isEmpty()
                    ? QStringLiteral("no command given; commands: %1").arg(controlCommandList())
                    : QStringLiteral("unknown command \"%1\"; commands: %2").arg(name, controlCommandList());
        return nullptr;
    }
    const int given = int(words.size()) - 1;
    if (given < it->minArguments || given > it->maxArguments) {
        const QString takes = it->maxArguments == 0
                                  ? QStringLiteral("%1 takes no arguments").arg(name)
                                  : QStringLiteral("%1 takes %2").arg(name, QLatin1String(it->arguments));
        error = QStringLiteral("%1; %2 given").arg(takes).arg(given);
        return nullptr;
    }
    return it;
}

QString controlCommandList() {
    QStringList all;
    for (const ControlCommand& c : Commands)
        all << withArguments(c);
    return all.join(QLatin1String(", "));
}

} // namespace emu
