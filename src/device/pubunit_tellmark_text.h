#pragma once
// Texts inside records are fixed arrays of UTF-16 code units. A text ends at its first zero unit
// or at the end of its array; a shorter text is written followed by one zero unit and the units
// behind that zero keep what they held (so an image read and written back stays byte-identical).

#include <QString>
#include <QStringView>

#include <cstddef>
#include <span>

// The text of a fixed array; never reads past the array.
QString ReadFixedText(std::span<const char16_t> units);
template <std::size_t N> QString ReadFixedText(const char16_t (&units)[N]) {
    return ReadFixedText(std::span<const char16_t>(units, N));
}

// Whether text can be stored in an array of capacity units without losing anything: it is no
// longer than the array and holds no zero unit (which would end it early on reading).
bool FixedTextFits(std::size_t capacity, QStringView text);

// Stores text when it fits (see FixedTextFits) and returns true; otherwise returns false and
// leaves the array untouched, so the caller can tell the user instead of keeping a cut text.
bool WriteFixedText(std::span<char16_t> units, QStringView text);
template <std::size_t N> bool WriteFixedText(char16_t (&units)[N], QStringView text) {
    return WriteFixedText(std::span<char16_t>(units, N), text);
}

// Stores text cut to the array where cutting is the intended behaviour (a macro name is cut to
// its first 50 units): stops at an embedded zero unit and never splits a surrogate pair.
// Returns the number of units stored.
std::size_t WriteFixedTextCut(std::span<char16_t> units, QStringView text);
template <std::size_t N> std::size_t WriteFixedTextCut(char16_t (&units)[N], QStringView text) {
    return WriteFixedTextCut(std::span<char16_t>(units, N), text);
}
