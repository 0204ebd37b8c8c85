// The main window's controls, as tables: per kind of control one table of names, places, texts,
// styles and ranges. The code below only walks the tables; what the window shows is read here.

#include "config/MainConfig.h"

#include "skin/SkinBusyIndicator.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinLabel.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinStyle.h"
#include "skin/SkinTabControl.h"
#include "skin/SkinTrackBar.h"

#include <QPainter>
#include <QPixmap>

namespace {

using W = TKorbanixCfgMain;

// Where a control sits: on the window or on one of the pages of TabControlMain.
enum class On { Form, General, Light, Advanced, TestArea };

// Buttons. A button that stays pressed keeps its state between clicks (profiles, DPI levels).
struct ButtonRow {
    skin::BitmapStateButton* W::*member;
    const char* name;
    On on;
    QRect at;
    const char* caption;
    const char* style;
    int tag;
    bool staysPressed;
    const char* hint;
};

// clang-format off
const ButtonRow kButtons[] = {
    // Top bar.
    {&W::BSBTNHELP, "BSBTNHELP", On::Form, {700, 11, 24, 24}, "", "MyHelpButton", 0, false, "Help"},
    {&W::BSBTNMIN, "BSBTNMIN", On::Form, {730, 11, 24, 24}, "", "MyMinButton", 0, false, ""},
    {&W::BtnClose, "BtnClose", On::Form, {760, 11, 24, 24}, "", "MyCloseButton", 0, false, ""},
    // The mouse's buttons (left column) and its right side and wheel (right column).
    {&W::BtnSet1, "BtnSet1", On::Form, {18, 100, 116, 24}, "", "MyFuncButton", 0, false, ""},
    {&W::BtnSet2, "BtnSet2", On::Form, {278, 100, 116, 24}, "", "MyFuncButton", 1, false, ""},
    {&W::BtnSet3, "BtnSet3", On::Form, {278, 146, 116, 24}, "", "MyFuncButton", 2, false, ""},
    {&W::BtnSet4, "BtnSet4", On::Form, {18, 192, 116, 24}, "", "MyFuncButton", 3, false, ""},
    {&W::BtnSet5, "BtnSet5", On::Form, {18, 238, 116, 24}, "", "MyFuncButton", 4, false, ""},
    {&W::BtnSet6, "BtnSet6", On::Form, {18, 146, 116, 24}, "", "MyFuncButton", 5, false, ""},
    {&W::BtnSet7, "BtnSet7", On::Form, {18, 284, 116, 24}, "", "MyFuncButton", 6, false, ""},
    {&W::BtnSet8, "BtnSet8", On::Form, {278, 192, 116, 24}, "", "MyFuncButton", 0, false, ""},
    {&W::Btnset9, "Btnset9", On::Form, {278, 238, 116, 24}, "", "MyFuncButton", 1, false, ""},
    // Modes and profiles.
    {&W::BSBTNMODE1, "BSBTNMODE1", On::Form, {40, 384, 150, 28}, "Mode 1", "MyModeButton", 0, false, ""},
    {&W::BSBTNMODE2, "BSBTNMODE2", On::Form, {212, 384, 150, 28}, "Mode 2", "MyModeButton", 1, false, ""},
    {&W::BtnLoadProfile, "BtnLoadProfile", On::Form, {18, 446, 76, 28}, "PRESET", "MyPresetButton", 0, false, ""},
    {&W::BtnProfile1, "BtnProfile1", On::Form, {18, 494, 72, 28}, "PROFILE1", "MyProfileButton", 0, true, ""},
    {&W::BtnProfile2, "BtnProfile2", On::Form, {95, 494, 72, 28}, "PROFILE2", "MyProfileButton", 1, true, ""},
    {&W::BtnProfile3, "BtnProfile3", On::Form, {172, 494, 72, 28}, "PROFILE3", "MyProfileButton", 2, true, ""},
    {&W::BtnProfile4, "BtnProfile4", On::Form, {249, 494, 72, 28}, "PROFILE4", "MyProfileButton", 3, true, ""},
    {&W::BtnProfile5, "BtnProfile5", On::Form, {326, 494, 72, 28}, "PROFILE5", "MyProfileButton", 4, true, ""},
    // Bottom.
    {&W::BSBTNRESTOREDEFAULTS, "BSBTNRESTOREDEFAULTS", On::Form, {18, 594, 110, 26}, "Reset All", "mainbuttonstyle", 0, false, ""},
    {&W::BSBTNAPPLY, "BSBTNAPPLY", On::Form, {486, 594, 92, 26}, "Apply", "mainbuttonstyle", 0, false, ""},
    {&W::BSBTNCANCEL, "BSBTNCANCEL", On::Form, {588, 594, 92, 26}, "Cancel", "mainbuttonstyle", 0, false, ""},
    {&W::BSBTNOK, "BSBTNOK", On::Form, {690, 594, 92, 26}, "OK", "mainbuttonstyle", 0, false, ""},
    // Tab "General": the DPI levels' buttons, and the tab's defaults.
    {&W::DPI1, "DPI1", On::General, {14, 48, 64, 26}, "DPI1", "MyDPIBtnA", 0, true, ""},
    {&W::dpi2, "dpi2", On::General, {14, 90, 64, 26}, "DPI2", "MyDPIBtnA", 1, true, ""},
    {&W::DPI3, "DPI3", On::General, {14, 132, 64, 26}, "DPI3", "MyDPIBtnA", 2, true, ""},
    {&W::DPI4, "DPI4", On::General, {14, 174, 64, 26}, "DPI4", "MyDPIBtnA", 3, true, ""},
    {&W::BSBTNSENSDEFAULTS, "BSBTNSENSDEFAULTS", On::General, {262, 440, 96, 26}, "Defaults", "mainbuttonstyle", 0, false, ""},
    // Tab "Light".
    {&W::BSBTNADVDEFAULTS, "BSBTNADVDEFAULTS", On::Light, {262, 440, 96, 26}, "Defaults", "mainbuttonstyle", 0, false, ""},
};

struct LabelRow {
    const char* name;
    On on;
    QRect at;
    const char* text;
    const char* style;
    bool hidden;
};

const LabelRow kLabels[] = {
    {"LabelXAxis", On::General, {92, 18, 96, 22}, "X-Axis", "MyCaptionLabel", false},
    {"LabelYAxis", On::General, {196, 18, 96, 22}, "Y-Axis", "MyCaptionLabel", false},
    {"LabelXYAxis", On::General, {292, 18, 76, 22}, "X/Y Axis(Hardware)", "MyCaptionLabel", true},
    {"LabelReportRate", On::General, {14, 300, 340, 22}, "Mouse Report Rate", "MyTitleLabel", false},
    {"LabelBreathingState", On::Light, {14, 16, 340, 22}, "Breathing State", "MyTitleLabel", false},
    {"LabelBreathingColor", On::Light, {14, 124, 340, 22}, "Breathing Color", "MyTitleLabel", false},
    {"LabelCurrentColor", On::Light, {14, 214, 340, 22}, "Current light color", "MyTitleLabel", false},
    {"LabelLightsOptions", On::Light, {14, 310, 160, 22}, "Lights Options:", "MyTitleLabel", true},
    {"LabelFireOptions", On::Light, {14, 370, 200, 22}, "Fire key speed options:", "MyTitleLabel", true},
    {"LabelFireDelay", On::Light, {14, 400, 60, 22}, "Delay:", "MyLabel", true},
    {"LabelFireCount", On::Light, {170, 400, 50, 22}, "Fire:", "MyLabel", true},
    {"LabelDoubleClick", On::Advanced, {14, 16, 340, 22}, "Double Click Speed", "MyTitleLabel", false},
    {"LabelPointerSpeed", On::Advanced, {14, 90, 340, 22}, "Pointer Speed", "MyTitleLabel", false},
    {"LabelTestArea", On::Advanced, {14, 300, 340, 22}, "Test area", "MyTitleLabel", false},
};

struct NumberRow {
    skin::NumberBox* W::*member;
    const char* name;
    On on;
    QRect at;
    int min, max, step;
    int tag;
    bool hidden;
};

const NumberRow kNumbers[] = {
    {&W::X1, "X1", On::General, {92, 48, 90, 26}, 100, 3500, 100, 0, false},
    {&W::X2, "X2", On::General, {92, 90, 90, 26}, 100, 3500, 100, 1, false},
    {&W::X3, "X3", On::General, {92, 132, 90, 26}, 100, 3500, 100, 2, false},
    {&W::X4, "X4", On::General, {92, 174, 90, 26}, 100, 3500, 100, 3, false},
    {&W::Y1, "Y1", On::General, {196, 48, 90, 26}, 100, 3500, 100, 0, false},
    {&W::Y2, "Y2", On::General, {196, 90, 90, 26}, 100, 3500, 100, 1, false},
    {&W::Y3, "Y3", On::General, {196, 132, 90, 26}, 100, 3500, 100, 2, false},
    {&W::Y4, "Y4", On::General, {196, 174, 90, 26}, 100, 3500, 100, 3, false},
    {&W::XY1, "XY1", On::General, {292, 48, 70, 26}, 100, 3500, 100, 0, true},
    {&W::XY2, "XY2", On::General, {292, 90, 70, 26}, 100, 3500, 100, 1, true},
    {&W::XY3, "XY3", On::General, {292, 132, 70, 26}, 100, 3500, 100, 2, true},
    {&W::XY4, "XY4", On::General, {292, 174, 70, 26}, 100, 3500, 100, 3, true},
    {&W::NBFireDelay, "NBFireDelay", On::Light, {72, 400, 80, 24}, 10, 250, 1, 0, true},
    {&W::NBFIRECOUNT, "NBFIRECOUNT", On::Light, {222, 400, 80, 24}, 1, 60, 1, 0, true},
};

struct CheckRow {
    skin::CheckBox* W::*member;
    const char* name;
    On on;
    QRect at;
    const char* caption;
    bool hidden;
};

const CheckRow kChecks[] = {
    {&W::CHKApplyDiffirentXY, "CHKApplyDiffirentXY", On::General, {14, 220, 340, 24}, "Diffirent X/Y setting", false},
    {&W::CHKApplyAccelaration, "CHKApplyAccelaration", On::General, {14, 250, 340, 24}, "Accelaration", false},
    {&W::CHKAPPLYSETTINGEACHPROFILE, "CHKAPPLYSETTINGEACHPROFILE", On::General, {14, 400, 240, 24}, "Apply cpi setting for each profile", true},
    {&W::CHKENHANCEPOINTER, "CHKENHANCEPOINTER", On::Advanced, {14, 160, 340, 24}, "Enhance pointer precision", false},
};

struct RadioRow {
    skin::RadioButton* W::*member;
    const char* name;
    On on;
    QRect at;
    const char* caption;
    const char* group;
    bool hidden;
};

const RadioRow kRadios[] = {
    {&W::RD125HZ, "RD125HZ", On::General, {14, 332, 84, 24}, "125Hz", "ReportRate", false},
    {&W::RD250HZ, "RD250HZ", On::General, {100, 332, 84, 24}, "250Hz", "ReportRate", false},
    {&W::RD500HZ, "RD500HZ", On::General, {186, 332, 84, 24}, "500Hz", "ReportRate", false},
    {&W::RD1000HZ, "RD1000HZ", On::General, {272, 332, 90, 24}, "1000Hz", "ReportRate", false},
    {&W::rClose, "rClose", On::Light, {14, 48, 170, 24}, "Closed", "Breathing", false},
    {&W::rlow, "rlow", On::Light, {190, 48, 170, 24}, "Low Speed", "Breathing", false},
    {&W::rMedium, "rMedium", On::Light, {14, 80, 170, 24}, "Medium Speed", "Breathing", false},
    {&W::rHigh, "rHigh", On::Light, {190, 80, 170, 24}, "High Speed", "Breathing", false},
    {&W::RDLIGHTON, "RDLIGHTON", On::Light, {14, 338, 100, 24}, "Turn On", "LightsOptions", true},
    {&W::RDLIGHTOFF, "RDLIGHTOFF", On::Light, {120, 338, 100, 24}, "Turn Off", "LightsOptions", true},
    {&W::RDSCROLL, "RDSCROLL", On::Advanced, {14, 198, 340, 24}, "Scroll Speed", "Scroll", false},
    {&W::RDSCROLLONEPAGE, "RDSCROLLONEPAGE", On::Advanced, {14, 262, 340, 24}, "Scroll for one page", "Scroll", false},
};

struct TrackRow {
    skin::TrackBar* W::*member;
    const char* name;
    On on;
    QRect at;
    int min, max, step;
    bool hidden;
};

const TrackRow kTracks[] = {
    {&W::TrackBarCPIX, "TrackBarCPIX", On::General, {14, 430, 110, 22}, 100, 3500, 100, true},
    {&W::TrackBarCPIY, "TrackBarCPIY", On::General, {130, 430, 110, 22}, 100, 3500, 100, true},
    {&W::TrackBarLightSpeed, "TrackBarLightSpeed", On::Light, {226, 338, 120, 22}, 1, 3, 1, true},
    {&W::TrackBarDoubleClickSpeed, "TrackBarDoubleClickSpeed", On::Advanced, {14, 44, 340, 26}, 200, 900, 10, false},
    {&W::TrackBarPointerSpeed, "TrackBarPointerSpeed", On::Advanced, {14, 118, 340, 26}, 1, 20, 1, false},
    {&W::TRACKBARSCROLLSPEED, "TRACKBARSCROLLSPEED", On::Advanced, {34, 226, 320, 26}, 1, 10, 1, false},
};

struct PictureRow {
    skin::Picture* W::*member;
    const char* name;
    On on;
    QRect at;
    const char* art;
    bool fit;
};

const PictureRow kPictures[] = {
    {&W::ImageMouse, "ImageMouse", On::Form, {142, 74, 128, 260}, "mouse", true},
    {&W::ImageLightColor, "ImageLightColor", On::Light, {14, 244, 120, 44}, "", false},
    {&W::ListBoxTest, "ListBoxTest", On::Advanced, {14, 326, 340, 140}, "test_area", false},
    {&W::imageTest, "imageTest", On::TestArea, {130, 30, 80, 80}, "test_target", true},
};

// The six preset light colours, left to right.
struct ColourRow {
    skin::Picture* W::*member;
    const char* name;
    QRgb colour;
};

const ColourRow kColours[] = {
    {&W::C1, "C1", 0xFFFF0000}, {&W::C2, "C2", 0xFFFFFF00}, {&W::C3, "C3", 0xFF00FF00},
    {&W::C4, "C4", 0xFF006060}, {&W::C5, "C5", 0xFFFF00FF}, {&W::C6, "C6", 0xFF0000FF},
};
constexpr QRect kFirstColour{14, 156, 46, 32};
constexpr int kColourPitch = 58;
// clang-format on

// The window's own styles (buttons of the left half, DPI level buttons, captions).
void RegisterMainWindowStyles() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto button = [](const char* name, const char* art, int size, bool bold, bool hot = true,
                     bool pressed = false) {
        skin::Style s;
        s.name = name;
        s.fontPixelSize = size;
        s.bold = bold;
        s.alignment = Qt::AlignCenter;
        s.textColor = QColor(0xf4, 0xf4, 0xf6);
        s.hotTextColor = QColor(0xff, 0xff, 0xff);
        const QString base = QLatin1String(art);
        s.normalArt = base + "_normal";
        if (hot) s.hotArt = base + "_hot";
        if (pressed) s.pressedArt = base + "_pressed";
        s.cursor = Qt::PointingHandCursor;
        return s;
    };
    auto label = [](const char* name, int size, bool bold, QColor colour, Qt::Alignment align) {
        skin::Style s;
        s.name = name;
        s.fontPixelSize = size;
        s.bold = bold;
        s.textColor = colour;
        s.alignment = align;
        return s;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    for (const skin::Style& s : {
             button("mainbuttonstyle", "button_main", 13, false, true, true),
             button("MyFuncButton", "button_func", 11, false),
             button("MyModeButton", "button_mode", 13, true, true, true),
             button("MyPresetButton", "button_mode", 12, true, true, true),
             button("MyProfileButton", "button_profile", 10, true, true, true),
             button("MyHelpButton", "button_help", 12, false),
             button("MyMinButton", "button_min", 12, false),
             button("MyCloseButton", "button_close", 12, false),
             label("MyTitleLabel", 13, true, QColor(0xe8, 0x3a, 0x3f), left),
             label("MyCaptionLabel", 12, false, QColor(0xc8, 0xc8, 0xd0), Qt::AlignCenter),
         })
        skin::registerStyle(s);
}

// A colour picture's face: the colour in a rounded frame.
QPixmap ColourSwatch(QRgb colour, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x6a, 0x6a, 0x74), 1.5));
    p.setBrush(QColor::fromRgba(colour));
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1), 4, 4);
    return pixmap;
}

} // namespace

void TKorbanixCfgMain::CreateControls() {
    RegisterMainWindowStyles();
    setBackgroundArt(QStringLiteral("main_background"));

    TabControlMain = new skin::TabControl(this);
    TabControlMain->setObjectName(QStringLiteral("TabControlMain"));
    TabControlMain->setGeometry(410, 58, 374, 520);
    QWidget* general = TabControlMain->addTab(QStringLiteral("General"));
    QWidget* light = TabControlMain->addTab(QStringLiteral("Light"));
    QWidget* advanced = TabControlMain->addTab(QStringLiteral("Advanced"));

    // The test area comes before its picture: it carries it.
    QWidget* testArea = nullptr;
    auto parentOf = [&](On on) -> QWidget* {
        switch (on) {
        case On::Form: return this;
        case On::General: return general;
        case On::Light: return light;
        case On::Advanced: return advanced;
        case On::TestArea: return testArea;
        }
        return this;
    };
    auto place = [](QWidget* w, const char* name, QRect at, bool hidden) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(at);
        if (hidden) w->hide();
    };

    PopBoxLanguage = new skin::ComboBox(this);
    place(PopBoxLanguage, "PopBoxLanguage", {514, 11, 176, 24}, false);
    PopBoxLanguage->setStyleLookup(QStringLiteral("popupboxstyle"));

    for (const PictureRow& r : kPictures) {
        auto* p = new skin::Picture(parentOf(r.on));
        if (*r.art) p->setArt(QLatin1String(r.art));
        if (r.fit) p->setScale(skin::Picture::Scale::Fit);
        place(p, r.name, r.at, false);
        this->*r.member = p;
        if (r.member == &W::ListBoxTest) testArea = p;
    }
    for (const ButtonRow& r : kButtons) {
        auto* b = new skin::BitmapStateButton(QLatin1String(r.caption), parentOf(r.on));
        b->setStyleLookup(QLatin1String(r.style));
        b->setProperty("Tag", r.tag);
        if (r.staysPressed) b->setStaysPressed(true);
        if (*r.hint) b->setHint(QLatin1String(r.hint));
        place(b, r.name, r.at, false);
        this->*r.member = b;
    }
    for (const LabelRow& r : kLabels) {
        auto* l = new skin::Label(QLatin1String(r.text), parentOf(r.on));
        l->setStyleLookup(QLatin1String(r.style));
        l->setWordWrap(false);
        place(l, r.name, r.at, r.hidden);
    }
    for (const NumberRow& r : kNumbers) {
        auto* n = new skin::NumberBox(parentOf(r.on));
        n->setRange(r.min, r.max);
        n->setStep(r.step);
        n->setProperty("Tag", r.tag);
        place(n, r.name, r.at, r.hidden);
        this->*r.member = n;
    }
    for (const CheckRow& r : kChecks) {
        auto* c = new skin::CheckBox(QLatin1String(r.caption), parentOf(r.on));
        place(c, r.name, r.at, r.hidden);
        this->*r.member = c;
    }
    for (const RadioRow& r : kRadios) {
        auto* rb = new skin::RadioButton(QLatin1String(r.caption), QLatin1String(r.group), parentOf(r.on));
        place(rb, r.name, r.at, r.hidden);
        this->*r.member = rb;
    }
    for (const TrackRow& r : kTracks) {
        auto* t = new skin::TrackBar(parentOf(r.on));
        t->setRange(r.min, r.max);
        t->setStep(r.step);
        place(t, r.name, r.at, r.hidden);
        this->*r.member = t;
    }
    for (int i = 0; i < int(std::size(kColours)); ++i) {
        const ColourRow& r = kColours[i];
        auto* p = new skin::Picture(light);
        const QRect at = kFirstColour.translated(i * kColourPitch, 0);
        p->setPixmap(ColourSwatch(r.colour, at.size()));
        p->setProperty("Tag", i);
        p->setCursor(Qt::PointingHandCursor);
        place(p, r.name, at, false);
        this->*r.member = p;
    }

    // Over the mouse, above every other control of the left half; hidden until Apply runs.
    APPLYAniIndicator = new skin::BusyIndicator(this);
    place(APPLYAniIndicator, "APPLYAniIndicator", {174, 172, 64, 64}, false);
    APPLYAniIndicator->raise();
}

void TKorbanixCfgMain::BuildControlTables() {
    CPILevelControls = {{{DPI1, X1, Y1, XY1}, {dpi2, X2, Y2, XY2}, {DPI3, X3, Y3, XY3}, {DPI4, X4, Y4, XY4}}};
    for (int i = 0; i < 4; ++i)
        FCPI_NBOX_INFO[i] = {CPILevelControls[i].X, CPILevelControls[i].Y, CPILevelControls[i].XY};
    for (int i = 0; i < int(std::size(kColours)); ++i) FLight_Colors[i] = {kColours[i].colour, this->*kColours[i].member};
    FConfigButtonSet = {BtnSet1, BtnSet2, BtnSet3, BtnSet4, BtnSet5, BtnSet6, BtnSet7, nullptr, nullptr, nullptr};
    FWheelConfigButtonSet = {BtnSet8, Btnset9};
    // The function buttons show what they do as a hint.
    for (auto* set : {&FConfigButtonSet, &FWheelConfigButtonSet})
        for (skin::BitmapStateButton* b : *set)
            if (b) b->setAttribute(Qt::WA_AlwaysShowToolTips);
}
