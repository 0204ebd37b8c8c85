#pragma once
// What the desktop shell tells a program about the user's folders.

#include <QString>

namespace platform {

// The user's home folder: $HOME, or the password database's entry when $HOME is not set.
QString homeFolder();

// The user's documents folder, as the desktop names it: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else $HOME/Documents. The folder
// need not exist. Never ends in a separator (except for "/").
QString documentsFolder();

} // namespace platform
