#pragma once
// The look and size parameters of a skinned popup menu (TMenuParams): fills of the background
// and of the three row highlights, the check and sub-menu marks, the check picture, the row
// font and its fill, row sizes, margins, fixed popup sizes and the row cursor; the cursor
// names; and the named looks the programs' menus are given.
//
// Part of unit uiMenuEx (config/uiMenuEx.h includes it). Plain values only: nothing here
// shows anything.

#include "skin/PopupHost.h"
#include "skin/SkinFill.h"

#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QString>

#include <optional>

// The names the menus are written with, for the skin's wrap modes and placements.
using TvgWrapMode = skin::WrapMode;
inline constexpr TvgWrapMode vgWrapTile = skin::WrapMode::Tile;
inline constexpr TvgWrapMode vgWrapTileOriginal = skin::WrapMode::TileOriginal;
inline constexpr TvgWrapMode vgWrapTileStretch = skin::WrapMode::TileStretch;

using TvgPlacement = skin::Placement;
inline constexpr TvgPlacement vgPlacementRight = skin::Placement::Right;
inline constexpr TvgPlacement vgPlacementRightCenter = skin::Placement::RightCenter;

// Cursor identifiers, stored by name ("crDefault", ...).
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHandPoint = -21;
// The name of a cursor identifier ("crDefault"); an unnamed identifier gives its number.
QString CursorToIdent(TCursor cursor);
// The identifier of a cursor name (letter case ignored) or of a number; none for other texts.
std::optional<TCursor> IdentToCursor(const QString& ident);
Qt::CursorShape CursorShapeOf(TCursor cursor);

// A font as the menus describe it. Every family maps to the skin's text font with its CJK
// fallback; sizes are pixels; ClearType off means grayscale antialiasing.
struct TMenuFont {
    QString Family = QStringLiteral("Tahoma");
    qreal Size = 11;
    bool Bold = false;
    bool Italic = false;
    bool ClearType = true;

    QFont ToQFont() const;
    bool operator==(const TMenuFont&) const = default;
};

// A picture counts only when it has more than one pixel: 0 x 0 and 1 x 1 are no picture.
bool HasPicture(const QImage& image);

// Owned values throughout: assigning a property copies the given content into it.
struct TMenuParams {
    skin::Fill BGFill;                 // fill of the list's background
    QImage BGImage;                    // shown over the background when it is a picture
    QMarginsF BGMargins;               // the list's margins (left, top, right, bottom)
    QString BGResource;                // art shown as the alternating background, when named
    skin::Fill ItemNormalFill;         // normal row highlight
    skin::Fill ItemOverFill;           // hovered row highlight
    skin::Fill ItemDownFill;           // pressed or selected row highlight
    skin::Fill ItemCheckFill;          // check mark
    skin::Fill ItemExtenderFill;       // sub-menu mark
    skin::Fill ItemFontFill;           // row text
    TMenuFont ItemFont;                // row font
    qint32 ItemHeight = 30;            // row height (the root menu's raised to 20)
    qint32 ItemWidth = 0;              // popup width less margins when ItemAutoSize is False
    bool ItemShowCheck = true;         // no effect
    bool ItemAutoSize = true;          // width from the widest caption
    TCursor ItemCursor = crDefault;    // cursor over the rows
    QImage ItemCheckImage;             // picture of the check mark, when a picture
    bool MenuShowCheckbox = false;     // no effect
    bool MenuShowSelectedState = true; // no effect
    bool MenuShowSelectedCheckMark = true;
    qint32 CustomWidth = 0;  // fixed popup width when not 0
    qint32 CustomHeight = 0; // fixed popup height when not 0
};

// The looks of the programs' menus, by the name of the menu that wears each.
enum class TMenuLook { uiMenuEx1, uiMenuExLRBUTTON, uiMenuEx2, uiMenuEx3, uiMenuMacro, uiMenuMacroList };
// The parameters of a look (a menu wearing it also uses custom parameters, see ApplyMenuLook).
TMenuParams MenuLookParams(TMenuLook look);
