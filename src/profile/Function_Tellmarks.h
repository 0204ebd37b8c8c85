#pragma once
// Moving a game profile between the data module's current profile and a .pfd file of the
// user's choice: load through an open dialog, load a given file (the preset), save through a
// save dialog. All of them work on DM and its current profile.

#include <QString>

#include <functional>

// The dialogs these functions open, one seam for each, so that a test can script the user's
// answers. The defaults are Qt file dialogs and a Qt message box; the configuration window shows
// the messages in its own message window instead.
struct TProfileFileDialogs {
    // The chosen file, or an empty string when the user cancels.
    std::function<QString(const QString& AFolder, const QString& AFilter)> OpenFile;
    std::function<QString(const QString& AFolder, const QString& AFilter, const QString& ADefaultSuffix)>
        SaveFile;
    std::function<void(const QString& AText)> ShowMessage;
};
TProfileFileDialogs& ProfileFileDialogs();
// Puts the Qt dialogs back (after a test replaced them).
void ResetProfileFileDialogs();

// APath unchanged when it ends in a separator, otherwise APath + "\".
QString AddTrailingBackslash(const QString& APath);

enum class TProfileFileCheck {
    Valid,        // file version 258
    WrongVersion, // another version, or no readable file
    TooShort,     // shorter than the profile record: damaged, or not a profile
    TooLarge,     // more than MaxProfileFileSize bytes: not a profile file
};
inline constexpr qint64 MaxProfileFileSize = qint64(16) << 20;

// The version check of a profile file: its first 32-bit integer must be 258.
TProfileFileCheck CheckProfileFileVersion(const QString& AFileName);

// Every refusal of a chosen or named file is told through ShowMessage; a refused file changes
// nothing.
//
// Chooses a .pfd file starting in AFolder and makes it the current profile's file and content;
// the new name and folder are stored at once. A file in a folder this user cannot write is loaded
// as LoadProfileFile does: content only. False when cancelled or refused.
bool LoadProfileFileDialog(const QString& AFolder);
// Loads AFileName into the current profile (which keeps its own file name) and stores it in the
// registry, behind the mark of an unfinished Apply. False when the file is missing or refused.
bool LoadProfileFile(const QString& AFileName);
// Chooses a file name starting in AFolder and writes the current profile's saved state into it.
// The file where another profile is stored is refused (saving there would replace that
// profile); any other existing file is replaced.
bool SaveProfileFileDialog(const QString& AFolder);
