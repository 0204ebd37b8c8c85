// The controls of the macro manager, their places, looks and initial states, and the row
// templates of its two lists.

#include "config/macrofrm.h"

#include "skin/SkinButton.h"
#include "skin/SkinIndicator.h"
#include "skin/SkinLabel.h"
#include "skin/SkinListBox.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinStyle.h"
#include "skin/SkinTextBox.h"

namespace {

// Button looks of this window (pictures in resources/art).
void registerMacroStyles() {
    auto pictures = [](const char* name, const QString& art) {
        skin::Style s;
        s.name = QLatin1String(name);
        s.normalArt = art + "_normal";
        s.hotArt = art + "_hot";
        s.pressedArt = art + "_pressed";
        s.disabledArt = art + "_disabled";
        s.cursor = Qt::PointingHandCursor;
        skin::registerStyle(s);
    };
    pictures("macrotogglestyle", QStringLiteral("macro_toggle"));
    pictures("macrorecordstyle", QStringLiteral("macro_record"));
    pictures("macrostopstyle", QStringLiteral("macro_stop"));
    pictures("titleclosestyle", QStringLiteral("title_close"));
    pictures("titleminimizestyle", QStringLiteral("title_minimize"));
}

skin::Label* label(QWidget* parent, const char* name, const QString& text, QRect at, int size = 13,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new skin::Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleLookup(QStringLiteral("MyLabel"));
    l->setFontSize(size);
    l->setAlignment(alignment);
    l->setWordWrap(false);
    l->setGeometry(at);
    l->setText(text);
    return l;
}

skin::BitmapStateButton* button(QWidget* parent, const char* name, const QString& caption, const char* style,
                                QRect at) {
    auto* b = new skin::BitmapStateButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setStyleLookup(QLatin1String(style));
    // Tab reaches the buttons; a click leaves the keyboard where it was. While a recording runs
    // the recorder takes every key before a button could act on it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setGeometry(at);
    return b;
}

skin::BitmapStateButton* toggle(QWidget* parent, const char* name, const char* style, QRect at,
                                bool pressed) {
    skin::BitmapStateButton* b = button(parent, name, QString(), style, at);
    b->setStaysPressed(true);
    b->setPressed(pressed);
    return b;
}

skin::NumberBox* numberBox(QWidget* parent, const char* name, int min, int max, int value, QRect at) {
    auto* box = new skin::NumberBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setValue(value);
    box->setGeometry(at);
    return box;
}

// Column starts of the action list: status, button, elapsed time.
constexpr int kStatusLeft = 8;
constexpr int kButtonLeft = 96;
constexpr int kElapsedLeft = 300;

} // namespace

void TFrmMacro::BuildControls() {
    registerMacroStyles();
    ImageMain = new skin::Picture(QStringLiteral("macro_background"), this);
    ImageMain->setObjectName(QStringLiteral("ImageMain"));
    ImageMain->setGeometry(0, 0, 765, 665);

    LabelTitle = new skin::Label(ImageMain);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setStyleLookup(QStringLiteral("wlabel"));
    LabelTitle->setFontSize(17);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelTitle->setGeometry(100, 0, 565, 38);
    LabelTitle->setText(QStringLiteral("Macro Manager"));
    BtnMin = button(ImageMain, "BtnMin", QString(), "titleminimizestyle", {700, 7, 24, 24});
    BtnClose = button(ImageMain, "BtnClose", QString(), "titleclosestyle", {730, 7, 24, 24});
    // The title bar's buttons are the window's, not its content's: Tab passes them by.
    BtnMin->setFocusPolicy(Qt::NoFocus);
    BtnClose->setFocusPolicy(Qt::NoFocus);

    // The macro list.
    LabelMacroList = label(ImageMain, "LabelMacroList", QStringLiteral("Macro Name:"), {24, 58, 200, 22}, 14);
    IMGMACROLISTSCROLLUP = new skin::Picture(QStringLiteral("macro_scroll_up"), ImageMain);
    IMGMACROLISTSCROLLUP->setObjectName(QStringLiteral("IMGMACROLISTSCROLLUP"));
    IMGMACROLISTSCROLLUP->setGeometry(244, 61, 16, 16);
    IMGMACROLISTSCROLLUP->setCursor(Qt::PointingHandCursor);
    ListBoxMacroList = new skin::ListBox(ImageMain);
    ListBoxMacroList->setObjectName(QStringLiteral("ListBoxMacroList"));
    ListBoxMacroList->setGeometry(24, 84, 236, 404);
    skin::ListRowTemplate macroRow;
    macroRow.name = QStringLiteral("ListItemMacro");
    macroRow.height = 26;
    macroRow.fontPixelSize = 14;
    macroRow.textLeft = 8;
    macroRow.pictures.push_back(
        {QStringLiteral("ErrorIcon"), QStringLiteral("macro_error"), {-24, 4, 18, 18}, false});
    ListBoxMacroList->addTemplate(macroRow);
    ListBoxMacroList->setEnabled(false);
    IMGMACROLISTSCROLLDOWN = new skin::Picture(QStringLiteral("macro_scroll_down"), ImageMain);
    IMGMACROLISTSCROLLDOWN->setObjectName(QStringLiteral("IMGMACROLISTSCROLLDOWN"));
    IMGMACROLISTSCROLLDOWN->setGeometry(134, 492, 16, 16);
    IMGMACROLISTSCROLLDOWN->setCursor(Qt::PointingHandCursor);

    LabelSelected = label(ImageMain, "LabelSelected", QStringLiteral("Select:"), {24, 520, 60, 26});
    TextBoxSelectedMacroName = new skin::TextBox(ImageMain);
    TextBoxSelectedMacroName->setObjectName(QStringLiteral("TextBoxSelectedMacroName"));
    TextBoxSelectedMacroName->setGeometry(86, 520, 174, 26);
    TextBoxSelectedMacroName->setEnabled(false);
    TextBoxSelectedMacroName->setAttribute(Qt::WA_TransparentForMouseEvents);
    BSBTNNEWMACRO =
        button(ImageMain, "BSBTNNEWMACRO", QStringLiteral("New"), "mainbuttonstyle2", {24, 562, 108, 28});
    BSBTNDELETEMACRO = button(ImageMain, "BSBTNDELETEMACRO", QStringLiteral("Delete"), "mainbuttonstyle2",
                              {152, 562, 108, 28});

    // The action editor.
    LabelMacroKey =
        label(ImageMain, "LabelMacroKey", QStringLiteral("Macro Action Editor:"), {292, 58, 300, 22}, 14);
    LabelStatus =
        label(ImageMain, "LabelStatus", QStringLiteral("Status"), {292 + kStatusLeft, 84, 80, 20}, 12);
    LabelButton =
        label(ImageMain, "LabelButton", QStringLiteral("Button"), {292 + kButtonLeft, 84, 190, 20}, 12);
    LabelElapsed = label(ImageMain, "LabelElapsed", QStringLiteral("Elapsed time (ms)"),
                         {292 + kElapsedLeft, 84, 150, 20}, 12);
    ListBoxMacroKey = new skin::ListBox(ImageMain);
    ListBoxMacroKey->setObjectName(QStringLiteral("ListBoxMacroKey"));
    ListBoxMacroKey->setGeometry(292, 106, 448, 330);
    auto actionRow = [](const char* name, const char* caption, const char* art, int textLeft) {
        skin::ListRowTemplate t;
        t.name = QLatin1String(name);
        t.height = 22;
        t.caption = QLatin1String(caption);
        t.captionArt = QLatin1String(art);
        t.captionLeft = kStatusLeft;
        t.textLeft = textLeft;
        return t;
    };
    ListBoxMacroKey->addTemplate(actionRow("ListItemKeyDown", "Down", "macro_key_down", kButtonLeft));
    ListBoxMacroKey->addTemplate(actionRow("ListItemKeyUp", "Up", "macro_key_up", kButtonLeft));
    ListBoxMacroKey->addTemplate(actionRow("ListItemMouse", "", "", kButtonLeft));
    skin::ListRowTemplate delayRow = actionRow("ListItemDelay", "", "macro_delay", kElapsedLeft);
    delayRow.spins.push_back({QStringLiteral("DELAYEDIT"), {kElapsedLeft - 4, 1, 90, 20}, 10, 65535, 1});
    ListBoxMacroKey->addTemplate(delayRow);

    BtnMacroStart = toggle(ImageMain, "BtnMacroStart", "macrorecordstyle", {292, 446, 36, 36}, false);
    BtnMacroStart->setProperty("Tag", 0);
    BtnMacroStop = toggle(ImageMain, "BtnMacroStop", "macrostopstyle", {336, 446, 36, 36}, false);
    BtnMacroStop->setProperty("Tag", 1);
    BtnMacroStop->setEnabled(false);
    LayoutActionsFull = new skin::Indicator(QStringLiteral("Reached Max"), ImageMain);
    LayoutActionsFull->setObjectName(QStringLiteral("LayoutActionsFull"));
    LayoutActionsFull->setGeometry(384, 454, 140, 20);
    LayoutActionsFull->hide();

    LabelTotalActions = label(ImageMain, "LabelTotalActions", QStringLiteral("Total Actions"),
                              {528, 446, 130, 18}, 12, Qt::AlignRight | Qt::AlignVCenter);
    lableTotalActions = label(ImageMain, "lableTotalActions", QStringLiteral("0"), {662, 446, 40, 18}, 12,
                              Qt::AlignRight | Qt::AlignVCenter);
    lableTotalActions->setAutoTranslate(false);
    LabelEntries = label(ImageMain, "LabelEntries", QStringLiteral("Entries"), {706, 446, 44, 18}, 12);
    LabelTotalElapsed = label(ImageMain, "LabelTotalElapsed", QStringLiteral("Total Elapsed Time"),
                              {528, 466, 130, 18}, 12, Qt::AlignRight | Qt::AlignVCenter);
    LabelAllDelayTime = label(ImageMain, "LabelAllDelayTime", QStringLiteral("0"), {662, 466, 40, 18}, 12,
                              Qt::AlignRight | Qt::AlignVCenter);
    LabelAllDelayTime->setAutoTranslate(false);
    LabelAllDelayMs = label(ImageMain, "LabelAllDelayMs", QStringLiteral("ms"), {706, 466, 44, 18}, 12);

    // Options of the next recording, and the loop.
    BtnAutoDelay = toggle(ImageMain, "BtnAutoDelay", "macrotogglestyle", {292, 498, 22, 22}, true);
    LabelAutoDelay = label(ImageMain, "LabelAutoDelay", QStringLiteral("Record delays between action"),
                           {322, 498, 300, 22});
    BtnCustomDelay = toggle(ImageMain, "BtnCustomDelay", "macrotogglestyle", {292, 530, 22, 22}, false);
    LabelCustomDelay =
        label(ImageMain, "LabelCustomDelay", QStringLiteral("Insert default delay"), {322, 530, 220, 22});
    NumBoxDelay = numberBox(ImageMain, "NumBoxDelay", 10, 65535, 10, {560, 529, 84, 24});
    NumBoxDelay->setEnabled(false);
    LabelDelayMs = label(ImageMain, "LabelDelayMs", QStringLiteral("ms"), {650, 530, 40, 22});
    BtnMacroLoop = toggle(ImageMain, "BtnMacroLoop", "macrotogglestyle", {292, 562, 22, 22}, false);
    LabelMacroLoop =
        label(ImageMain, "LabelMacroLoop", QStringLiteral("Number of loops(1-255)"), {322, 562, 220, 22});
    BoxMacroLoop = numberBox(ImageMain, "BoxMacroLoop", 0, 255, 1, {560, 561, 84, 24});
    BoxMacroLoop->setEnabled(false);

    BtnOK = button(ImageMain, "BtnOK", QStringLiteral("OK"), "mainbuttonstyle2", {556, 626, 88, 26});
    BtnCANCEL =
        button(ImageMain, "BtnCANCEL", QStringLiteral("CANCEL"), "mainbuttonstyle2", {652, 626, 88, 26});
}
