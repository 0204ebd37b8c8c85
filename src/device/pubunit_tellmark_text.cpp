#include "device/pubunit_tellmark_text.h"

#include <algorithm>

QString ReadFixedText(std::span<const char16_t> units) {
    const auto end = std::find(units.begin(), units.end(), u'\0');
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(end - units.begin()));
}

bool FixedTextFits(std::size_t capacity, QStringView text) {
    return static_cast<std::size_t>(text.size()) <= capacity && !text.contains(QChar(u'\0'));
}

namespace {

void store(std::span<char16_t> units, QStringView text) {
    const auto n = static_cast<std::size_t>(text.size());
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, units.begin());
    if (n < units.size()) units[n] = u'\0';
}

} // namespace

bool WriteFixedText(std::span<char16_t> units, QStringView text) {
    if (!FixedTextFits(units.size(), text)) return false;
    store(units, text);
    return true;
}

std::size_t WriteFixedTextCut(std::span<char16_t> units, QStringView text) {
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0) text = text.first(zero);
    if (static_cast<std::size_t>(text.size()) > units.size()) {
        qsizetype n = static_cast<qsizetype>(units.size());
        if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
        text = text.first(n);
    }
    store(units, text);
    return static_cast<std::size_t>(text.size());
}
