#include "profile/Function_Tellmarks.h"

#include "device/pubunit_tellmark_records.h"
#include "platform/fs.h"
#include "profile/DMUnit.h"
#include "profile/uiProfile.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryFile>

namespace {

const QString kProfileFilter = QStringLiteral("pfd (*.pfd)");
const QString kProfileSuffix = QStringLiteral("pfd");

QString chooseFile(QFileDialog::AcceptMode mode, const QString& folder, const QString& filter,
                   const QString& defaultSuffix) {
    QFileDialog dialog(nullptr, QString(), folder, filter);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

TProfileFileDialogs qtDialogs() {
    return {
        [](const QString& folder, const QString& filter) {
            return chooseFile(QFileDialog::AcceptOpen, folder, filter, QString());
        },
        [](const QString& folder, const QString& filter, const QString& suffix) {
            return chooseFile(QFileDialog::AcceptSave, folder, filter, suffix);
        },
        [](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
            box.exec();
        },
    };
}

// Tells the user why a chosen file was refused; false for the caller to return.
bool refuse(const QString& text) {
    ProfileFileDialogs().ShowMessage(text);
    return false;
}

// True when the file passes; otherwise the user is told what is wrong with it. The texts name no
// file, so the message window can show them in the user's language.
bool passesVersionCheck(const QString& file) {
    if (!platform::fileExists(file)) return refuse(QStringLiteral("The profile file cannot be found."));
    switch (CheckProfileFileVersion(file)) {
    case TProfileFileCheck::Valid:
        return true;
    case TProfileFileCheck::TooShort:
        return refuse(QStringLiteral("This file is too short to be a profile."));
    case TProfileFileCheck::TooLarge:
        return refuse(QStringLiteral("This file is too large to be a profile."));
    case TProfileFileCheck::WrongVersion:
        break;
    }
    return refuse(QStringLiteral("This file is not a profile of this version."));
}

// The file a path names once links, "." and ".." are resolved; a file that does not exist yet
// is named in its resolved folder.
QString resolvedPath(const QString& path) {
    const QFileInfo file(platform::localPath(path));
    if (file.exists()) return file.canonicalFilePath();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + QLatin1Char('/') + file.fileName();
}

// True when file is where a profile other than the current one is stored: saving there would
// replace that profile.
bool isAnotherProfilesFile(const QString& file) {
    const QString chosen = resolvedPath(file);
    for (int i = 0; i < GameProfileCount; ++i) {
        const TuiProfile* component = DM->FProfileGroup[static_cast<size_t>(i)];
        if (i == DM->FProfileIndex || component->FilePath().isEmpty()) continue;
        if (resolvedPath(platform::joinPath(component->FilePath(), component->FileName())) == chosen) return true;
    }
    return false;
}

// True when a new file can be made in the folder of file: a temporary file of a unique name is
// made there and removed at once.
bool folderTakesFiles(const QString& file) {
    QTemporaryFile probe(QFileInfo(platform::localPath(file)).absolutePath() +
                         QStringLiteral("/.kxprobe-XXXXXX"));
    return probe.open();
}

// Stores the current profile (now holding the loaded image) and the group record. The mouse has
// not got it yet: the mark of an unfinished Apply goes first, and without it nothing is stored
// (the window keeps the loaded profile as not yet applied either way).
void storeLoadedProfile() {
    if (!DM->MarkApplyUnfinished(true)) return;
    DM->SaveCurrentProfileInfoToRegistry();
    DM->SaveBackToProfileGroupSettingInfo();
    DM->SaveProfileGroupSettingInfoToRegistry();
}

} // namespace

TProfileFileDialogs& ProfileFileDialogs() {
    static TProfileFileDialogs dialogs = qtDialogs();
    return dialogs;
}

void ResetProfileFileDialogs() {
    ProfileFileDialogs() = qtDialogs();
}

QString AddTrailingBackslash(const QString& APath) {
    return platform::withTrailingSeparator(APath);
}

TProfileFileCheck CheckProfileFileVersion(const QString& AFileName) {
    const QFileInfo info(platform::localPath(AFileName));
    if (!info.isFile()) return TProfileFileCheck::WrongVersion;
    if (info.size() > MaxProfileFileSize) return TProfileFileCheck::TooLarge;
    // A file shorter than the record would leave the tail of the working copy as it was.
    if (info.size() < qint64(sizeof(TMOUSEPROFILEINFO))) return TProfileFileCheck::TooShort;

    TuiProfile probe;
    TProfileHeader header{};
    if (probe.LoadStreamFromFile(AFileName)) probe.Read(&header, sizeof header);
    return header.FFileVersion == ProfileFileVersion ? TProfileFileCheck::Valid
                                                     : TProfileFileCheck::WrongVersion;
}

bool LoadProfileFileDialog(const QString& AFolder) {
    if (!DM) return false;
    const QString file =
        ProfileFileDialogs().OpenFile(platform::localPath(AddTrailingBackslash(AFolder)), kProfileFilter);
    if (file.isEmpty() || !passesVersionCheck(file)) return false;
    // A file in a folder this user cannot write (a read-only stick or share) could not take the
    // profile's saves: its content is loaded as the preset's is, and the profile keeps its file.
    if (!folderTakesFiles(file)) return LoadProfileFile(file);
    QString why;
    if (!DM->ChangeCurrentProfileFileNameAndPath(file, &why)) return refuse(why);
    DM->LoadCurrentProfileInfoFromFile(file);
    storeLoadedProfile();
    return true;
}

bool LoadProfileFile(const QString& AFileName) {
    if (!DM || AFileName.isEmpty() || !passesVersionCheck(AFileName)) return false;
    DM->LoadCurrentProfileInfoFromFile(AFileName);
    storeLoadedProfile();
    return true;
}

bool SaveProfileFileDialog(const QString& AFolder) {
    if (!DM) return false;
    const QString file = ProfileFileDialogs().SaveFile(platform::localPath(AddTrailingBackslash(AFolder)),
                                                       kProfileFilter, kProfileSuffix);
    if (file.isEmpty()) return false;
    if (isAnotherProfilesFile(file))
        return refuse(QStringLiteral("This file stores another of your profiles. Please choose another name."));

    if (!folderTakesFiles(file))
        return refuse(QStringLiteral("No permission to save file!please change directory!"));
    if (!DM->SaveCurrentProfileInfoToFile(file))
        return refuse(
            QStringLiteral("The profile could not be saved to \"%1\".").arg(platform::localPath(file)));
    return true;
}
