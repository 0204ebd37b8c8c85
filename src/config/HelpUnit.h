#pragma once
// The help window: product and version information, the user manual of the current language,
// the maker's web site and contact details. A click on the background closes it.

#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "skin/SkinPicture.h"
#include "skin/SkinWindow.h"

#include <QString>
#include <QStringList>

class TuiLanguage;

// The maker's details that the window shows. The web button always opens HelpWebAddress,
// whatever the label shows in the current language.
inline const QString HelpWebAddress = QStringLiteral("https://www.korbanix.example/");
inline const QString HelpWebAddressShown = QStringLiteral("www.korbanix.example");
inline const QString HelpModelLine = QStringLiteral("Model: KX-M1");
inline const QString HelpSupportMail = QStringLiteral("E-mail: support@korbanix.example");
inline const QString HelpSupportPhone = QStringLiteral("Tel: +1 555 0100");

// The help document for a language from the [HelpFiles] entries ("0409=manual.pdf", keys
// compared without case, an empty value counts as absent): the language's own, else the
// "0409" one, else the empty text.
QString HelpFileForLanguage(const QStringList& helpFiles, const QString& languageId);

// The full path of a help document named in config.ini: inside the program's folder, an
// existing regular file. Empty for a name that leads anywhere else or to nothing.
QString HelpFilePath(const QString& fileName);

class THelpForm : public skin::FramelessWindow {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);

    // Set before the window is shown.
    TuiLanguage* FLanguage = nullptr;
    QStringList FHelpFiles;

    skin::Picture* ImageMain;
    skin::Label* LabelProductTitle;
    skin::Label* LabelName;
    skin::Label* LabelModel;
    skin::Label* LabelClass;
    skin::Label* LabelVersionTitle;
    skin::Label* LabelHardware;
    skin::Label* LabelSoftware;
    skin::Label* LabelHelpTitle;
    skin::Label* LabelHelp;
    skin::BitmapStateButton* bsbtnopen1;
    skin::Label* LabelUserManual;
    skin::Label* LabelWeb;
    skin::BitmapStateButton* bsbtnweb;
    skin::Label* lblwebsite;
    skin::Label* LabelContactTitle;
    skin::Label* LabelMail;
    skin::Label* LabelPhone;

    // Opens the user manual of the current language; nothing happens when there is none. When
    // no program can open it, or that program fails, a message window says so.
    void bsbtnopen1Click();
    void bsbtnwebClick();
    void ImageMainClick();

private:
    skin::Label* addLabel(const char* name, const QString& text, const char* style, int size, QRect at);
    skin::BitmapStateButton* addOpenButton(const char* name, QRect at);
};

// Shows the help window modally; ALanguage gives the current language and AHelpFiles the
// [HelpFiles] entries of config.ini as "language id=file name" lines.
int ShowHelpDialog(TuiLanguage* ALanguage, const QStringList& AHelpFiles);
