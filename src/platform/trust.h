#pragma once
// Whether a file or folder may steer a program that runs as root: it must belong to root or to
// the user running the program (tests and a user's own build), be writable by no one else
// (neither group nor others), and not be a symbolic link. Used for config.ini and the driver
// package folders and files before the service acts on them.

#include <QString>

namespace platform {

// True when path passes; otherwise false with the reason ("... is writable by its group").
bool isTrustedPath(const QString& path, QString* reason = nullptr);

} // namespace platform
