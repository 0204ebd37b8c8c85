#pragma once
// The look of the skinned controls: named styles (fonts, colours, state pictures) held in
// one process-wide registry, and the fonts every window draws its texts with.

#include "skin/SkinFill.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPolygonF>
#include <QString>

class QPainter;
class QRect;

namespace skin {

// Latin texts use the first family; characters it lacks (Chinese) come from the CJK fallback
// (Debian package fonts-noto-cjk). Traditional Chinese takes the family drawn with its own
// glyph shapes.
inline constexpr char kTextFontFamily[] = "DejaVu Sans";
inline constexpr char kCjkFallbackFontFamily[] = "Noto Sans CJK SC";
inline constexpr char kTraditionalCjkFontFamily[] = "Noto Sans CJK TC";

// Chooses the CJK family of every font made from now on (looks are re-applied on a language
// switch); true selects the Traditional Chinese family.
void useTraditionalChineseGlyphs(bool traditional);

// A font of the skin at a pixel size (window layouts are fixed in pixels).
QFont skinFont(int pixelSize, bool bold = false);

// A named part of a composite control's look (a highlight, a background, a mark): its fill,
// an outline for marks (points in a 16 x 16 box), a blur radius for soft variants, and
// whether the part shows before the control decides otherwise.
struct StylePart {
    Fill fill = Fill::none();
    QPolygonF shape;
    qreal blur = 0;
    bool visible = true;
};

struct Style {
    QString name;

    // Text.
    int fontPixelSize = 12;
    bool bold = false;
    QColor textColor{0xe8, 0xe8, 0xec};
    QColor disabledTextColor{0x80, 0x80, 0x88};
    QColor hotTextColor; // invalid: same as textColor
    QColor textShadow;   // invalid: no shadow behind the text
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    // State pictures of buttons (art names, see SkinArt.h); empty for none. A missing hot,
    // pressed or disabled picture falls back to the normal one.
    QString normalArt;
    QString hotArt;
    QString pressedArt;
    QString disabledArt;

    // Boxes, tracks and marks of check boxes, radio buttons, number boxes, track bars, combo
    // boxes, tab controls and text boxes: the inside, the outline, and the colour of what is
    // checked, filled, selected or glowing.
    QColor backgroundColor{0x16, 0x16, 0x1b};
    QColor frameColor{0x4a, 0x4a, 0x55};
    QColor accentColor{0xe8, 0x3a, 0x3f};

    Qt::CursorShape cursor = Qt::ArrowCursor;

    // Parts of composite controls, by name (names as the controls look them up).
    QMap<QString, StylePart> parts;
    // The part of that name, or none.
    const StylePart* part(const QString& partName) const {
        auto it = parts.constFind(partName);
        return it == parts.cend() ? nullptr : &it.value();
    }
};

// The frame of a field (combo box, text box) over the whole area: a rounded outline in the
// frame colour, filled with the background colour, drawn with antialiasing (left on).
void paintFieldFrame(QPainter& painter, const QRect& area, const Style& look);

// The style sheet of a skinned line edit (edit box, number box): the style's background, text,
// frame, selection and disabled colours; padding ("0 4px") only when given.
QString lineEditStyleSheet(const Style& look, const QString& padding = {});

// Adds a style or replaces the one of the same name (names are compared without case).
void registerStyle(const Style& style);
bool hasStyle(const QString& name);
// The style of that name; when there is none, the style named fallbackName; when there is
// none of that either, a plain default look.
const Style& styleByName(const QString& name, const QString& fallbackName = {});

} // namespace skin
