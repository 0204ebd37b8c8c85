#include "config/HelpUnit.h"

#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString entryFor(const QStringList& helpFiles, const QString& languageId) {
    for (const QString& line : helpFiles) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator < 0) continue;
        if (line.left(separator).compare(languageId, Qt::CaseInsensitive) != 0) continue;
        const QString value = line.mid(separator + 1);
        if (!value.isEmpty()) return value;
    }
    return {};
}

} // namespace

QString HelpFileForLanguage(const QStringList& helpFiles, const QString& languageId) {
    QString file = languageId.isEmpty() ? QString() : entryFor(helpFiles, languageId);
    if (file.isEmpty()) file = entryFor(helpFiles, QStringLiteral("0409"));
    return file;
}

QString HelpFilePath(const QString& fileName) {
    if (fileName.isEmpty()) return {};
    const QString folder = QFileInfo(platform::programFolder()).canonicalFilePath();
    if (folder.isEmpty()) return {};
    // The name is outside input: resolve "..", links and separators before deciding.
    const QFileInfo file(platform::joinPath(folder, fileName));
    const QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return {};
    if (!resolved.startsWith(folder + QLatin1Char('/'))) return {};
    return resolved;
}

THelpForm::THelpForm(QWidget* parent) : skin::FramelessWindow(574, 638, parent) {
    setObjectName(QStringLiteral("HelpForm"));

    ImageMain = new skin::Picture(QStringLiteral("help_background"), this);
    ImageMain->setObjectName(QStringLiteral("ImageMain"));
    ImageMain->setGeometry(5, 5, 564, 628);
    connect(ImageMain, &skin::Picture::clicked, this, &THelpForm::ImageMainClick);

    // Left column (20 pixels from the left, 260 wide) and right column, between 200 pixels
    // below the picture's top and 170 above its bottom. The right column ends 8 pixels inside
    // its box in the background picture (x 288 to 552), as the left column starts 8 pixels
    // inside its own, so no text runs up to a box's border.
    const int left = 20, leftWidth = 260, right = 300, rightWidth = 244;
    const int topTitle = 214, bottomTitle = 334, line = 22;
    const char* title = "labelTitleRed";
    const char* text = "labelstyle";

    LabelProductTitle =
        addLabel("LabelProductTitle", "Product Info", title, 14, {left, topTitle, leftWidth, 24});
    LabelName = addLabel("LabelName", "Name: KORBANIX", text, 13, {left, topTitle + 30, leftWidth, 20});
    LabelModel = addLabel("LabelModel", HelpModelLine, text, 13, {left, topTitle + 30 + line, leftWidth, 20});
    LabelClass = addLabel("LabelClass", "Class: Wired optical gaming mouse", text, 13,
                          {left, topTitle + 30 + 2 * line, leftWidth, 20});

    LabelVersionTitle =
        addLabel("LabelVersionTitle", "Version Info", title, 14, {left, bottomTitle, leftWidth, 24});
    LabelHardware = addLabel("LabelHardware", "Hardware Core: 1.00.00", text, 13,
                             {left, bottomTitle + 30, leftWidth, 20});
    LabelSoftware = addLabel("LabelSoftware", "Software Core: 1.00.00", text, 13,
                             {left, bottomTitle + 30 + line, leftWidth, 20});

    LabelHelpTitle = addLabel("LabelHelpTitle", "Help Info", title, 14, {right, topTitle, rightWidth, 24});
    const int row1 = topTitle + 30, row2 = topTitle + 30 + 30;
    const int buttonX = right + 44, afterButton = buttonX + 39 + 6;
    LabelHelp = addLabel("LabelHelp", "Help:", text, 13, {right, row1, buttonX - right - 2, 20});
    bsbtnopen1 = addOpenButton("bsbtnopen1", {buttonX, row1, 39, 20});
    connect(bsbtnopen1, &QAbstractButton::clicked, this, &THelpForm::bsbtnopen1Click);
    LabelUserManual = addLabel("LabelUserManual", "user manual", text, 13,
                               {afterButton, row1, right + rightWidth - afterButton, 20});

    LabelWeb = addLabel("LabelWeb", "Web:", text, 13, {right, row2, buttonX - right - 2, 20});
    bsbtnweb = addOpenButton("bsbtnweb", {buttonX, row2, 39, 20});
    connect(bsbtnweb, &QAbstractButton::clicked, this, &THelpForm::bsbtnwebClick);
    lblwebsite = addLabel("lblwebsite", HelpWebAddressShown, text, 13,
                          {afterButton, row2, right + rightWidth - afterButton, 20});
    // The label shows exactly the address the button opens.
    lblwebsite->setAutoTranslate(false);

    LabelContactTitle =
        addLabel("LabelContactTitle", "Contact Info", title, 14, {right, bottomTitle, rightWidth, 24});
    LabelMail = addLabel("LabelMail", HelpSupportMail, text, 13, {right, bottomTitle + 30, rightWidth, 20});
    LabelPhone =
        addLabel("LabelPhone", HelpSupportPhone, text, 13, {right, bottomTitle + 30 + line, rightWidth, 20});
}

skin::Label* THelpForm::addLabel(const char* name, const QString& text, const char* style, int size,
                                 QRect at) {
    auto* label = new skin::Label(ImageMain);
    label->setObjectName(QLatin1String(name));
    label->setStyleLookup(QLatin1String(style));
    label->setFontSize(size);
    if (style == QLatin1String("labelTitleRed")) label->setBold(true);
    label->setWordWrap(false);
    label->setText(text);
    label->setGeometry(at);
    return label;
}

skin::BitmapStateButton* THelpForm::addOpenButton(const char* name, QRect at) {
    auto* button = new skin::BitmapStateButton(QStringLiteral("OPEN"), ImageMain);
    button->setObjectName(QLatin1String(name));
    button->setStyleLookup(QStringLiteral("MyButtonopen"));
    button->setGeometry(at);
    return button;
}

void THelpForm::bsbtnopen1Click() {
    const QString languageId = FLanguage ? FLanguage->Lang() : QString();
    const QString path = HelpFilePath(HelpFileForLanguage(FHelpFiles, languageId));
    if (path.isEmpty()) return;
    // The message window translates its texts itself. The opener may fail after the help
    // window has closed; the message then comes on its own.
    const auto cannotOpen = [](const char* why) {
        ShowMessageDialog(QStringLiteral("Warning"), QStringLiteral("The user manual could not be opened."),
                          QLatin1String(why));
    };
    if (!platform::shellOpen(path, [cannotOpen](const QString&) {
            cannotOpen("The program that opens it failed.");
        }))
        cannotOpen("No program to open it was found.");
}

void THelpForm::bsbtnwebClick() {
    platform::shellOpen(HelpWebAddress);
}

void THelpForm::ImageMainClick() {
    done(skin::mrCancel);
}

int ShowHelpDialog(TuiLanguage* ALanguage, const QStringList& AHelpFiles) {
    THelpForm form;
    form.FLanguage = ALanguage;
    form.FHelpFiles = AHelpFiles;
    return form.runModal();
}
