#include "skin/SkinStyle.h"

#include <QPainter>

#include <atomic>

#include <map>
#include <memory>
#include <mutex>

namespace skin {

namespace {

Style makeLabel(const char* name, int size, bool bold, QColor color, Qt::Alignment align,
                QColor shadow = {}) {
    Style s;
    s.name = name;
    s.fontPixelSize = size;
    s.bold = bold;
    s.textColor = color;
    s.alignment = align;
    s.textShadow = shadow;
    return s;
}

Style makeButton(const char* name, const char* art, int size, bool bold) {
    Style s;
    s.name = name;
    s.fontPixelSize = size;
    s.bold = bold;
    s.textColor = QColor(0xf4, 0xf4, 0xf6);
    s.hotTextColor = QColor(0xff, 0xff, 0xff);
    s.disabledTextColor = QColor(0x8a, 0x84, 0x86);
    s.textShadow = QColor(0, 0, 0, 160);
    s.alignment = Qt::AlignCenter;
    const QString base = QString::fromLatin1(art);
    s.normalArt = base + "_normal";
    s.hotArt = base + "_hot";
    s.pressedArt = base + "_pressed";
    s.disabledArt = base + "_disabled";
    s.cursor = Qt::PointingHandCursor;
    return s;
}

Style makeControl(const char* name, int size, bool bold, Qt::Alignment align) {
    Style s;
    s.name = name;
    s.fontPixelSize = size;
    s.bold = bold;
    s.textColor = QColor(0xe4, 0xe4, 0xea);
    s.hotTextColor = QColor(0xff, 0xff, 0xff);
    s.alignment = align;
    s.cursor = Qt::PointingHandCursor;
    return s;
}

// A box the user types into or reads from: text cursor, not a hand.
Style makeBox(const char* name, int size, bool bold) {
    Style s = makeControl(name, size, bold, Qt::AlignCenter);
    s.textColor = QColor(0xf4, 0xf4, 0xf6);
    s.backgroundColor = QColor(0x0e, 0x0e, 0x12);
    s.cursor = Qt::IBeamCursor;
    return s;
}

StylePart makePart(Fill fill, bool visible = true, qreal blur = 0, QPolygonF shape = {}) {
    StylePart p;
    p.fill = fill;
    p.visible = visible;
    p.blur = blur;
    p.shape = shape;
    return p;
}

// The popup menu's list: a plate, and three highlights for rows (normal, hovered, pressed or
// selected), each also as a soft variant. Menus with parameters of their own replace the
// plate and the highlights' fills; the others keep these, with black row texts, so the plate
// is light.
Style makeMenuBox() {
    Style s;
    s.name = "menuboxstyle";
    s.parts = {
        {"content", makePart(Fill::none())},
        {"background", makePart(Fill::solid(0xffeeeef2))},
        {"backgroundimage", makePart(Fill::none(), false)},
        {"AlternatingBackground", makePart(Fill::none(), false)},
        {"selection", makePart(Fill::none(), false)},
        {"normalshow", makePart(Fill::none(), false)},
        {"overshow", makePart(Fill::solid(0xff8a1d22), false)},
        {"downshow", makePart(Fill::solid(0xffc0282f), false)},
        {"blurnormalshow", makePart(Fill::none(), false, 3)},
        {"blurovershow", makePart(Fill::solid(0x90e0646c), false, 3)},
        {"blurdownshow", makePart(Fill::solid(0xc0d8323a), false, 3)},
    };
    return s;
}

// A row of the popup menu: a check mark (a tick) or its picture at the left, the text, and a
// sub-menu mark (an arrow head) at the right.
Style makeMenuBoxItem() {
    Style s;
    s.name = "menuboxitemstyle";
    s.fontPixelSize = 13;
    s.textColor = QColor(0xf4, 0xf4, 0xf6);
    s.textShadow = QColor(0, 0, 0, 170);
    s.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QPolygonF tick({{2, 8.5}, {4.5, 6}, {6.5, 9}, {12.5, 2.5}, {15, 5}, {6.5, 14}});
    const QPolygonF arrow({{5, 2}, {13, 8}, {5, 14}});
    s.parts = {
        {"iconbox", makePart(Fill::none(), false)},
        {"icon", makePart(Fill::none(), false)},
        {"check", makePart(Fill::none())},
        {"checkmark", makePart(Fill::solid(0xff202024), false, 0, tick)},
        {"checkmarkimage", makePart(Fill::none(), false)},
        {"extender", makePart(Fill::none(), false)},
        {"extendermark", makePart(Fill::solid(0xff202024), true, 0, arrow)},
        {"text", makePart(Fill::solid(0xfff4f4f6))},
        {"texteffect", makePart(Fill::solid(0xaa000000))},
    };
    return s;
}

struct Registry {
    std::mutex mutex;
    // Key: the lower-case name. Nodes never move, so references handed out stay valid.
    std::map<QString, std::unique_ptr<Style>> styles;
    Style plain;

    Registry() {
        const QColor white(0xf4, 0xf4, 0xf6);
        const QColor grey(0xb4, 0xb4, 0xbe);
        const QColor red(0xe8, 0x3a, 0x3f);
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        plain.name = "labelstyle";
        for (const Style& s : {
                 makeLabel("labelstyle", 12, false, QColor(0xe8, 0xe8, 0xec), left),
                 makeLabel("wlabel", 16, false, white, Qt::AlignCenter, QColor(0, 0, 0, 200)),
                 makeLabel("MyLabel", 12, false, grey, left),
                 makeLabel("labelTitleRed", 14, true, red, left, QColor(0, 0, 0, 180)),
                 makeButton("bitmapstatebuttonstyle", "button_main", 13, false),
                 makeButton("mainbuttonstyle2", "button_main", 13, false),
                 makeButton("MyButtonopen", "button_open", 10, true),
                 makeButton("MyDPIBtn", "button_dpi", 12, true),
                 makeButton("MyDPIBtnA", "button_dpia", 12, true),
                 makeControl("checkboxstyle", 12, false, left),
                 makeControl("radiobuttonstyle", 12, false, left),
                 makeControl("trackbarstyle", 12, false, left),
                 makeControl("comboboxstyle", 12, false, left),
                 makeControl("popupboxstyle", 12, false, left),
                 makeControl("tabcontrolstyle", 13, true, Qt::AlignCenter),
                 makeBox("numberboxstyle", 12, false),
                 makeBox("textboxstyle", 12, false),
                 makeBox("KEYINPUTBOX", 14, false),
                 makeMenuBox(),
                 makeMenuBoxItem(),
             })
            styles[s.name.toLower()] = std::make_unique<Style>(s);
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

namespace {
std::atomic<bool> traditionalGlyphs{false};
}

void useTraditionalChineseGlyphs(bool traditional) {
    traditionalGlyphs = traditional;
}

QFont skinFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QString::fromLatin1(kTextFontFamily),
                      QString::fromLatin1(traditionalGlyphs ? kTraditionalCjkFontFamily : kCjkFallbackFontFamily)});
    font.setPixelSize(pixelSize > 0 ? pixelSize : 12);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void registerStyle(const Style& style) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.styles[style.name.toLower()];
    if (slot)
        *slot = style;
    else
        slot = std::make_unique<Style>(style);
}

bool hasStyle(const QString& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.styles.count(name.toLower()) != 0;
}

const Style& styleByName(const QString& name, const QString& fallbackName) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.styles.find(name.toLower());
    if (it == r.styles.end() && !fallbackName.isEmpty()) it = r.styles.find(fallbackName.toLower());
    return it == r.styles.end() ? r.plain : *it->second;
}

void paintFieldFrame(QPainter& painter, const QRect& area, const Style& look) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look.frameColor, 1));
    painter.setBrush(look.backgroundColor);
    painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

QString lineEditStyleSheet(const Style& look, const QString& padding) {
    const QString paddingRule = padding.isEmpty() ? QString() : QStringLiteral("padding: %1; ").arg(padding);
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; %4"
                          "selection-background-color: %5; }"
                          "QLineEdit:disabled { color: %6; }")
        .arg(look.backgroundColor.name(QColor::HexArgb), look.textColor.name(QColor::HexArgb),
             look.frameColor.name(QColor::HexArgb), paddingRule, look.accentColor.name(QColor::HexArgb),
             look.disabledTextColor.name(QColor::HexArgb));
}

} // namespace skin
