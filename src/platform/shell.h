#pragma once
// What the desktop shell tells a program about the user's folders.

#include <QString>

#include <functional>

namespace platform {

// The user's home folder: $HOME, or the password database's entry when $HOME is not set.
QString homeFolder();

// The user's documents folder, as the desktop names it: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else $HOME/Documents. The folder
// need not exist. Never ends in a separator (except for "/").
QString documentsFolder();

// Opens a document or a web address with the desktop's handler for it (xdg-open), the
// counterpart of the shell's "open" verb. The target goes to the handler as one argument,
// never through a shell; a target beginning with "-" (which the handler would read as an
// option) is refused. False when nothing could be started.
bool shellOpen(const QString& target);

// Replaces what shellOpen does (tests record the targets instead of starting programs);
// returns the previous replacement. An empty function restores the desktop's handler.
using ShellOpener = std::function<bool(const QString& target)>;
ShellOpener setShellOpener(ShellOpener opener);

} // namespace platform
