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

// True when the file passes. A file that cannot be a profile at all (too short, too large) is
// explained to the user when explain is set; a file of another version is refused silently.
bool passesVersionCheck(const QString& file, bool explain) {
    const TProfileFileCheck check = CheckProfileFileVersion(file);
    if (check == TProfileFileCheck::Valid) return true;
    if (explain && check != TProfileFileCheck::WrongVersion) {
        const QString name = QFileInfo(platform::localPath(file)).fileName();
        refuse(check == TProfileFileCheck::TooShort
                   ? QStringLiteral("\"%1\" is too short to be a profile file.").arg(name)
                   : QStringLiteral("\"%1\" is too large to be a profile file.").arg(name));
    }
    return false;
}

// Stores the current profile (now holding the loaded image) and the group record.
void storeLoadedProfile() {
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
    if (file.isEmpty() || !passesVersionCheck(file, true)) return false;
    QString why;
    if (!DM->ChangeCurrentProfileFileNameAndPath(file, &why)) return refuse(why);
    DM->LoadCurrentProfileInfoFromFile(file);
    storeLoadedProfile();
    return true;
}

bool LoadProfileFile(const QString& AFileName) {
    if (!DM || AFileName.isEmpty() || !platform::fileExists(AFileName)) return false;
    if (!passesVersionCheck(AFileName, false)) return false;
    DM->LoadCurrentProfileInfoFromFile(AFileName);
    storeLoadedProfile();
    return true;
}

bool SaveProfileFileDialog(const QString& AFolder) {
    if (!DM) return false;
    const QString file = ProfileFileDialogs().SaveFile(platform::localPath(AddTrailingBackslash(AFolder)),
                                                       kProfileFilter, kProfileSuffix);
    if (file.isEmpty()) return false;

    // Write probe: a temporary file of a unique name in the chosen folder, removed at once.
    {
        QTemporaryFile probe(QFileInfo(platform::localPath(file)).absolutePath() +
                             QStringLiteral("/.kxprobe-XXXXXX"));
        if (!probe.open())
            return refuse(QStringLiteral("No permission to save file!please change directory!"));
    }
    if (!DM->SaveCurrentProfileInfoToFile(file))
        return refuse(
            QStringLiteral("The profile could not be saved to \"%1\".").arg(platform::localPath(file)));
    return true;
}
