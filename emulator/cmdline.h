#pragma once
// The words of kxmouse-emu's command line: numbers, hex strings and the control commands with
// their arguments. The program's options (main.cpp) and the control commands the server runs
// (server.cpp) read their words here, so every refusal says the same thing in the same way:
// what was given, and what would have been taken. Nothing here does any I/O.

#include <cstddef>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace emu {

// A number as the command line takes it: decimal digits, or 0x followed by hex digits, within
// min..max. nullopt with error saying which of the two it is not, naming the word as what.
std::optional<std::size_t> parseNumber(const QString& what, const QString& text, std::size_t min,
                                       std::size_t max, QString& error);

// Bytes as hex digits, two per byte; empty text is no bytes.
std::optional<QByteArray> parseHex(const QString& what, const QString& text, QString& error);

// A control command (the words after `kxmouse-emu ctl --socket PATH`).
struct ControlCommand {
    const char* name;
    const char* arguments; // as the usage shows them
    int minArguments;
    int maxArguments;
};

// The command named by words[0] when it is known and has as many arguments as it takes;
// otherwise nullptr with error saying which.
const ControlCommand* findControlCommand(const QStringList& words, QString& error);

// True when name is a control command, whatever its arguments.
bool isControlCommand(const QString& name);

// "reports, clear, dump ADDR LEN, …": every control command with its arguments.
QString controlCommandList();

} // namespace emu
