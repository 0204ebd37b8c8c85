#include "config/uiMenuEx_params.h"

#include "skin/SkinArt.h"
#include "skin/SkinStyle.h"

#include <iterator>

namespace {

struct CursorName {
    TCursor cursor;
    const char* name;
    Qt::CursorShape shape;
};

// The cursor identifiers a stored menu can name.
constexpr CursorName kCursors[] = {
    {0, "crDefault", Qt::ArrowCursor},
    {-1, "crNone", Qt::BlankCursor},
    {-2, "crArrow", Qt::ArrowCursor},
    {-3, "crCross", Qt::CrossCursor},
    {-4, "crIBeam", Qt::IBeamCursor},
    {-6, "crSizeNESW", Qt::SizeBDiagCursor},
    {-7, "crSizeNS", Qt::SizeVerCursor},
    {-8, "crSizeNWSE", Qt::SizeFDiagCursor},
    {-9, "crSizeWE", Qt::SizeHorCursor},
    {-10, "crUpArrow", Qt::UpArrowCursor},
    {-11, "crHourGlass", Qt::WaitCursor},
    {-12, "crDrag", Qt::DragMoveCursor},
    {-13, "crNoDrop", Qt::ForbiddenCursor},
    {-14, "crHSplit", Qt::SplitHCursor},
    {-15, "crVSplit", Qt::SplitVCursor},
    {-16, "crMultiDrag", Qt::DragCopyCursor},
    {-17, "crSQLWait", Qt::WaitCursor},
    {-18, "crNo", Qt::ForbiddenCursor},
    {-19, "crAppStart", Qt::BusyCursor},
    {-20, "crHelp", Qt::WhatsThisCursor},
    {-21, "crHandPoint", Qt::PointingHandCursor},
    {-22, "crSizeAll", Qt::SizeAllCursor},
};

const CursorName* findCursor(TCursor cursor) {
    for (const CursorName& c : kCursors)
        if (c.cursor == cursor) return &c;
    return nullptr;
}

QImage artImage(const char* name) {
    const QSize size = skin::artSize(QString::fromLatin1(name));
    return skin::art(QString::fromLatin1(name), size).toImage();
}

skin::Fill stretched(const char* art) {
    return skin::Fill::picture(artImage(art), vgWrapTileStretch);
}

// What the four menus of the main window share: picture highlights stretched over the rows,
// the text font at 13 in white without ClearType, a dark red plate, fixed widths.
TMenuParams mainWindowLook(qint32 itemHeight, qint32 itemWidth, qreal margin, QRgb check, QRgb extender) {
    TMenuParams p;
    p.ItemNormalFill = stretched("menu_item_normal");
    p.ItemOverFill = stretched("menu_item_over");
    p.ItemDownFill = stretched("menu_item_down");
    p.ItemFont = TMenuFont{QStringLiteral("黑体"), 13, false, false, false};
    p.ItemFontFill = skin::Fill::solid(0xffffffff);
    p.BGFill = skin::Fill::solid(0xff440000);
    p.ItemAutoSize = false;
    p.ItemCursor = crDefault;
    p.MenuShowSelectedState = false;
    p.CustomWidth = 0;
    p.CustomHeight = 0;
    p.ItemHeight = itemHeight;
    p.ItemWidth = itemWidth;
    p.BGMargins = QMarginsF(margin, margin, margin, margin);
    p.ItemCheckFill = skin::Fill::solid(check);
    p.ItemExtenderFill = skin::Fill::solid(extender);
    return p;
}

// The macro manager's menus: gradient highlights, no check fill, a red sub-menu mark.
TMenuParams macroWindowLook() {
    TMenuParams p;
    p.ItemNormalFill = skin::Fill::gradient({{0, QColor(0x2a, 0x2a, 0x30)}, {1, QColor(0x16, 0x16, 0x1a)}});
    p.ItemOverFill = skin::Fill::gradient({{0, QColor(0x9a, 0x22, 0x28)}, {1, QColor(0x5a, 0x0c, 0x10)}});
    p.ItemDownFill = skin::Fill::gradient({{0, QColor(0xe0, 0x3c, 0x44)}, {1, QColor(0x96, 0x14, 0x1c)}});
    p.ItemCheckFill = skin::Fill::none();
    p.ItemExtenderFill = skin::Fill::solid(0xffb00202);
    p.ItemFontFill = skin::Fill::solid(0xffffffff);
    p.ItemHeight = 20;
    p.ItemWidth = 400;
    return p;
}

} // namespace

QString CursorToIdent(TCursor cursor) {
    const CursorName* c = findCursor(cursor);
    return c ? QString::fromLatin1(c->name) : QString::number(cursor);
}

std::optional<TCursor> IdentToCursor(const QString& ident) {
    for (const CursorName& c : kCursors)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.cursor;
    bool ok = false;
    const int number = ident.trimmed().toInt(&ok);
    if (ok) return number;
    return std::nullopt;
}

Qt::CursorShape CursorShapeOf(TCursor cursor) {
    const CursorName* c = findCursor(cursor);
    return c ? c->shape : Qt::ArrowCursor;
}

QFont TMenuFont::ToQFont() const {
    QFont font = skin::skinFont(qRound(Size), Bold);
    font.setItalic(Italic);
    if (!ClearType)
        font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

bool HasPicture(const QImage& image) {
    return !image.isNull() && qint64(image.width()) * image.height() > 1;
}

TMenuParams MenuLookParams(TMenuLook look) {
    switch (look) {
    case TMenuLook::uiMenuEx1: {
        TMenuParams p = mainWindowLook(25, 200, 4, 0xffffe4f3, 0xff9af304);
        p.ItemCheckImage = artImage("menu_check_main");
        p.MenuShowSelectedCheckMark = true;
        p.ItemShowCheck = true;
        return p;
    }
    case TMenuLook::uiMenuExLRBUTTON: {
        TMenuParams p = mainWindowLook(30, 200, 4, 0xfffbd91e, 0xffffffff);
        p.ItemCheckImage = artImage("menu_check_lr");
        p.MenuShowSelectedCheckMark = true;
        p.ItemShowCheck = false;
        return p;
    }
    case TMenuLook::uiMenuEx2: {
        TMenuParams p = mainWindowLook(30, 200, 4, 0xfff5ed05, 0xffffffff);
        p.MenuShowSelectedCheckMark = true;
        p.ItemShowCheck = false;
        return p;
    }
    case TMenuLook::uiMenuEx3: {
        TMenuParams p = mainWindowLook(25, 126, 5, 0xfff5ed05, 0xffffffff);
        p.MenuShowSelectedCheckMark = false;
        p.BGImage = artImage("menu_preset_background");
        p.ItemShowCheck = false;
        return p;
    }
    case TMenuLook::uiMenuMacro:
    case TMenuLook::uiMenuMacroList:
        return macroWindowLook();
    }
    return {};
}
