#pragma once
// The macro file: one raw TMACROKEYINFO named after the macro, in the profile's macro folder.
// A macro's name is typed by the user and stored in records, so it is checked before it becomes
// part of a path: a name that could leave the folder or that the file system cannot hold writes
// nothing.

#include "device/pubunit_tellmark_records.h"

#include <QString>
#include <QStringView>

// True when name can be used as the file name of a .macro file: not empty, not "." or "..",
// no "/" or "\", no control characters, and short enough for the file system with ".macro"
// added. Otherwise false with a reason for the user in *reason.
bool IsSafeMacroFileName(QStringView name, QString* reason = nullptr);

// The macro folder joined with name + ".macro". Only meaningful for a name that passed
// IsSafeMacroFileName.
QString MacroFilePath(const QString& macroFolder, QStringView name);

// Writes the 892-byte image of macro to its file in macroFolder, named after the macro's
// name. Creates the macro folder when it is missing (one level) and replaces an existing file
// atomically. Returns false, writing nothing, when the name is not a safe file name or the
// folder or file cannot be written; *error then says why.
bool WriteMacroFile(const QString& macroFolder, const TMACROKEYINFO& macro, QString* error = nullptr);
