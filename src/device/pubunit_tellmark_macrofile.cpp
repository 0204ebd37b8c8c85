#include "device/pubunit_tellmark_macrofile.h"

#include "device/pubunit_tellmark_text.h"
#include "platform/fs.h"

#include <QByteArray>
#include <QFile>

namespace {

const QLatin1String kMacroExtension(".macro");
constexpr qsizetype kNameMaxBytes = 255; // longest file name of the usual Linux file systems

bool fail(QString* out, const QString& text) {
    if (out) *out = text;
    return false;
}

} // namespace

bool IsSafeMacroFileName(QStringView name, QString* reason) {
    if (name.isEmpty()) return fail(reason, QStringLiteral("The macro name is empty."));
    if (name == u"." || name == u"..")
        return fail(reason, QStringLiteral("The macro name \"%1\" is not a valid file name.").arg(name));
    for (QChar c : name) {
        if (c == u'/' || c == u'\\')
            return fail(reason,
                        QStringLiteral("The macro name \"%1\" must not contain \"/\" or \"\\\".").arg(name));
        if (c.category() == QChar::Other_Control)
            return fail(reason, QStringLiteral("The macro name must not contain control characters."));
    }
    if (QFile::encodeName(name.toString() + kMacroExtension).size() > kNameMaxBytes)
        return fail(reason, QStringLiteral("The macro name \"%1\" is too long for a file name.").arg(name));
    return true;
}

QString MacroFilePath(const QString& macroFolder, QStringView name) {
    return platform::joinPath(macroFolder, name.toString() + kMacroExtension);
}

bool WriteMacroFile(const QString& macroFolder, const TMACROKEYINFO& macro, QString* error) {
    const QString name = ReadFixedText(macro.szMacroName);
    if (!IsSafeMacroFileName(name, error)) return false;
    if (macroFolder.isEmpty()) return fail(error, QStringLiteral("The profile has no macro folder."));
    if (!platform::folderExists(macroFolder) && !platform::createFolder(macroFolder))
        return fail(
            error,
            QStringLiteral("Cannot create the macro folder %1.").arg(platform::localPath(macroFolder)));
    const QByteArray image(reinterpret_cast<const char*>(&macro), sizeof macro);
    QString why;
    if (!platform::replaceFileAtomically(MacroFilePath(macroFolder, name), image, &why))
        return fail(error, why);
    return true;
}
