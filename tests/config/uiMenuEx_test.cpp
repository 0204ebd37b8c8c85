// The popup menu's model and building: numbering, click dispatch, parameters, sizes, the
// selected row, check marks, highlights and placement. Real popups, offscreen.

#include "uiMenuEx_fixture.h"

#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "support/LanguageImage.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace {

using namespace kxtest;

std::vector<std::pair<QString, quint32>> namesAndIds(const TuiMenuItemsEx& level) {
    std::vector<std::pair<QString, quint32>> out;
    for (int i = 0; i < level.Count(); ++i)
        out.emplace_back(level.Items(i)->Name, level.Items(i)->ItemID());
    return out;
}

std::vector<std::pair<QString, quint32>> numbered(int from, int to, quint32 base) {
    std::vector<std::pair<QString, quint32>> out;
    for (int n = from; n <= to; ++n)
        out.emplace_back(QStringLiteral("Item%1").arg(n), base + quint32(n));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Numbering

TEST(MenuNumbering, ItemsInStoredOrderGetTheMenuCodes) {
    TuiMenuEx menu;
    for (int i = 0; i < 16; ++i)
        menu.Items.Add();
    TuiMenuItemEx* eighth = menu.Items.Items(7);
    for (int i = 0; i < 8; ++i)
        eighth->SubItems.Add();
    EXPECT_EQ(namesAndIds(menu.Items), numbered(1, 16, 0));
    EXPECT_EQ(namesAndIds(eighth->SubItems), numbered(1, 8, 800));

    TuiMenuItemEx* deeper = eighth->SubItems.Items(0);
    deeper->SubItems.Add();
    deeper->SubItems.Add();
    EXPECT_EQ(namesAndIds(deeper->SubItems), numbered(1, 2, 80100)) << "a third level continues x 100";
    EXPECT_EQ(deeper->SubItems.Items(1)->GetRootMenu(), &menu);
}

TEST(MenuNumbering, AClearedLevelNumbersFromOneAgainUnderItsParent) {
    TuiMenuEx menu;
    for (int i = 0; i < 11; ++i)
        menu.Items.Add();
    TuiMenuItemsEx& macro = menu.Items.Items(10)->SubItems;
    for (int i = 0; i < 5; ++i)
        macro.Add();
    macro.Clear();
    EXPECT_EQ(macro.Count(), 0);
    macro.Add("Macro Manager");
    macro.Add("Macro<a>");
    macro.Add("Macro<b>");
    EXPECT_EQ(namesAndIds(macro), numbered(1, 3, 1100));
}

TEST(MenuNumbering, TheFreeNameSearchIgnoresLetterCase) {
    TuiMenuEx menu;
    menu.Items.Add()->Name = "item2";
    TuiMenuItemEx* first = menu.Items.Add();
    TuiMenuItemEx* second = menu.Items.Add();
    EXPECT_EQ(first->Name, "Item1");
    EXPECT_EQ(first->ItemID(), 1u);
    EXPECT_EQ(second->Name, "Item3");
    EXPECT_EQ(second->ItemID(), 3u);

    TuiFunctionManager functions;
    functions.Items.Add()->Name = "ITEM1";
    TuiFunctionItem* entry = functions.Items.Add();
    EXPECT_EQ(entry->Name, "Item2");
    EXPECT_EQ(entry->ItemID(), 2u);
    EXPECT_EQ(entry->GetDisplayName(), "Item2");
}

// ---------------------------------------------------------------------------------------------
// Click dispatch

TEST(MenuClick, TheItemsOwnHandlerFirstThenTheMenusWithTheFunctionBuffer) {
    struct Call {
        QString who;
        TuiMenuItemEx* sender = nullptr;
        QString name;
        quint32 id = 0;
        const void* buffer = nullptr;
        qint32 size = -1;
    };
    const QByteArray first("abc"), second("hello");
    struct Case {
        const char* name;
        bool ownHandler;
        bool functionManager;
        int functionIndex;
        QByteArray expectBuffer; // empty: none
    } cases[] = {
        {"own OnClick", true, false, 0, {}},
        {"menu handler, no function manager", false, false, 0, {}},
        {"function entry 1", false, true, 1, second},
        {"function entry 0, own OnClick", true, true, 0, first},
        {"negative function index", false, true, -1, {}},
        {"function index past the entries", false, true, 7, {}},
    };
    for (const Case& c : cases) {
        TuiMenuEx menu;
        TuiFunctionManager functions;
        functions.Items.Add()->SetBuffer(first.constData(), quint32(first.size()));
        functions.Items.Add()->SetBuffer(second.constData(), quint32(second.size()));
        if (c.functionManager) menu.FunctionManager = &functions;
        menu.FunctionItemIndex = c.functionIndex;
        menu.Items.Add("Click");
        TuiMenuItemEx* item = menu.Items.Add("Right Click");
        std::vector<Call> calls;
        menu.OnItemsClick = [&](TuiMenuItemEx* s, const QString& n, quint32 id, const void* b, qint32 size) {
            calls.push_back({"menu", s, n, id, b, size});
        };
        if (c.ownHandler)
            item->OnClick = [&](TuiMenuItemEx* s, const void* b, qint32 size) {
                calls.push_back({"item", s, {}, 0, b, size});
            };
        item->DoClick();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const Call& call = calls[0];
        EXPECT_EQ(call.who, c.ownHandler ? "item" : "menu") << c.name;
        EXPECT_EQ(call.sender, item) << c.name;
        if (!c.ownHandler) {
            EXPECT_EQ(call.name, "Item2") << c.name;
            EXPECT_EQ(call.id, 2u) << c.name;
        }
        if (c.expectBuffer.isEmpty()) {
            EXPECT_EQ(call.buffer, nullptr) << c.name;
            EXPECT_EQ(call.size, 0) << c.name;
        } else {
            ASSERT_NE(call.buffer, nullptr) << c.name;
            EXPECT_EQ(QByteArray(static_cast<const char*>(call.buffer), call.size), c.expectBuffer) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST(MenuParameters, Defaults) {
    const TMenuParams p;
    const skin::Fill black = skin::Fill::solid(0xff000000);
    for (const skin::Fill* fill : {&p.BGFill, &p.ItemNormalFill, &p.ItemOverFill, &p.ItemDownFill,
                                   &p.ItemCheckFill, &p.ItemExtenderFill, &p.ItemFontFill})
        EXPECT_EQ(*fill, black);
    EXPECT_TRUE(p.BGImage.isNull());
    EXPECT_TRUE(p.ItemCheckImage.isNull());
    EXPECT_EQ(p.BGMargins, QMarginsF());
    EXPECT_TRUE(p.BGResource.isEmpty());
    EXPECT_EQ(p.ItemFont, (TMenuFont{"Tahoma", 11, false, false, true}));
    EXPECT_EQ(p.ItemHeight, 30);
    EXPECT_EQ(p.ItemWidth, 0);
    EXPECT_TRUE(p.ItemShowCheck);
    EXPECT_TRUE(p.ItemAutoSize);
    EXPECT_EQ(p.ItemCursor, crDefault);
    EXPECT_FALSE(p.MenuShowCheckbox);
    EXPECT_TRUE(p.MenuShowSelectedState);
    EXPECT_TRUE(p.MenuShowSelectedCheckMark);
    EXPECT_EQ(p.CustomWidth, 0);
    EXPECT_EQ(p.CustomHeight, 0);

    const TuiMenuItemsEx level(static_cast<TuiMenuEx*>(nullptr));
    EXPECT_EQ(level.DefaultItemFont, (TMenuFont{"楷体_GB2312", 18, true, false, false}));
    EXPECT_EQ(level.DefaultFontFill, black);
    EXPECT_TRUE(level.UseParentParameter);
    EXPECT_EQ(level.ItemIndex, -1);
}

TEST(MenuParameters, AssigningAPropertyCopiesTheContentIntoTheOwnedValue) {
    TMenuParams p;
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QImage* owned = &p.BGImage;
    p.BGImage = picture;
    picture.fill(Qt::blue);
    EXPECT_EQ(&p.BGImage, owned);
    EXPECT_EQ(p.BGImage.pixelColor(0, 0), QColor(Qt::red))
        << "a later change of the source does not reach it";

    TMenuParams copy = p;
    copy.ItemFont.Size = 40;
    EXPECT_EQ(p.ItemFont.Size, 11);
}

TEST(MenuParameters, CursorsByNameAndPicturesByPixelCount) {
    EXPECT_EQ(CursorToIdent(crDefault), "crDefault");
    EXPECT_EQ(CursorToIdent(crHandPoint), "crHandPoint");
    EXPECT_EQ(IdentToCursor("CRHANDPOINT"), crHandPoint);
    EXPECT_EQ(IdentToCursor("-3"), -3);
    EXPECT_EQ(IdentToCursor("hand"), std::nullopt);
    EXPECT_EQ(CursorShapeOf(crHandPoint), Qt::PointingHandCursor);

    EXPECT_FALSE(HasPicture(QImage()));
    EXPECT_FALSE(HasPicture(QImage(1, 1, QImage::Format_ARGB32)));
    EXPECT_TRUE(HasPicture(QImage(2, 1, QImage::Format_ARGB32)));
}

TEST(MenuParameters, TheProgramsLooks) {
    struct Case {
        TMenuLook look;
        qint32 itemHeight, itemWidth;
        qreal margin;
        QRgb check, extender;
        bool checkImage, selectedCheckMark, bgImage;
    } cases[] = {
        {TMenuLook::uiMenuEx1, 25, 200, 4, 0xffffe4f3, 0xff9af304, true, true, false},
        {TMenuLook::uiMenuExLRBUTTON, 30, 200, 4, 0xfffbd91e, 0xffffffff, true, true, false},
        {TMenuLook::uiMenuEx2, 30, 200, 4, 0xfff5ed05, 0xffffffff, false, true, false},
        {TMenuLook::uiMenuEx3, 25, 126, 5, 0xfff5ed05, 0xffffffff, false, false, true},
    };
    guiApp();
    for (const Case& c : cases) {
        const TMenuParams p = MenuLookParams(c.look);
        EXPECT_EQ(p.ItemHeight, c.itemHeight);
        EXPECT_EQ(p.ItemWidth, c.itemWidth);
        EXPECT_EQ(p.BGMargins, QMarginsF(c.margin, c.margin, c.margin, c.margin));
        EXPECT_EQ(p.ItemCheckFill, skin::Fill::solid(c.check));
        EXPECT_EQ(p.ItemExtenderFill, skin::Fill::solid(c.extender));
        EXPECT_EQ(HasPicture(p.ItemCheckImage), c.checkImage);
        EXPECT_EQ(p.MenuShowSelectedCheckMark, c.selectedCheckMark);
        EXPECT_EQ(HasPicture(p.BGImage), c.bgImage);
        for (const skin::Fill* f : {&p.ItemNormalFill, &p.ItemOverFill, &p.ItemDownFill}) {
            EXPECT_EQ(f->kind, skin::FillKind::Bitmap);
            EXPECT_EQ(f->wrap, vgWrapTileStretch);
            EXPECT_TRUE(HasPicture(f->bitmap));
        }
        EXPECT_EQ(p.ItemFont, (TMenuFont{"黑体", 13, false, false, false}));
        EXPECT_EQ(p.ItemFontFill, skin::Fill::solid(0xffffffff));
        EXPECT_EQ(p.BGFill, skin::Fill::solid(0xff440000));
        EXPECT_FALSE(p.ItemAutoSize);
        EXPECT_FALSE(p.MenuShowSelectedState);
    }
    const TMenuParams macro = MenuLookParams(TMenuLook::uiMenuMacro);
    EXPECT_EQ(macro.ItemOverFill.kind, skin::FillKind::Gradient);
    EXPECT_EQ(macro.ItemExtenderFill, skin::Fill::solid(0xffb00202));
    EXPECT_EQ(macro.ItemHeight, 20);
    EXPECT_EQ(macro.ItemWidth, 400);
    EXPECT_EQ(macro.ItemFont, TMenuFont());
}

// ---------------------------------------------------------------------------------------------
// Building and showing

class MenuShowing : public ::testing::Test {
protected:
    void TearDown() override {
        for (TuiMenuEx* m : menus)
            m->Items.CloseAll();
    }
    TuiMenuEx& newMenu() {
        menus.push_back(new TuiMenuEx(win.window.get()));
        return *menus.back();
    }
    MenuWindow win;
    std::vector<TuiMenuEx*> menus;
};

TEST_F(MenuShowing, Sizes) {
    const int screenHeight = screenRect().height();
    struct Case {
        const char* name;
        std::function<void(TuiMenuEx&)> setUp;
        int rows;
        QStringList captions; // empty: "Copy" on every row
        int rowHeight;
        int popupHeight;
        int popupWidth; // -1: not checked here
    } cases[] = {
        {"root ItemHeight 15 is raised to 20",
         [](TuiMenuEx& m) {
             m.UseCustomMenuParams = true;
             m.Parameters.ItemHeight = 15;
         },
         3,
         {},
         20,
         3 * 20 + 5,
         -1},
        {"16 rows of 25 with margins 4 and 4",
         [](TuiMenuEx& m) {
             m.UseCustomMenuParams = true;
             m.Parameters.ItemHeight = 25;
             m.Parameters.BGMargins = QMarginsF(4, 4, 4, 4);
         },
         16,
         {},
         25,
         413,
         -1},
        {"without custom parameters: rows 40, capped at the screen",
         [](TuiMenuEx&) {},
         16,
         {},
         40,
         std::min(16 * 40 + 5, screenHeight),
         -1},
        {"the root's CustomHeight is applied uncapped",
         [](TuiMenuEx& m) {
             m.UseCustomMenuParams = true;
             m.Parameters.CustomHeight = 5000;
         },
         2,
         {},
         30,
         5000,
         -1},
        {"a level's own parameters: no lower bound, fixed width",
         [](TuiMenuEx& m) {
             m.UseCustomMenuParams = true;
             m.Parameters.BGMargins = QMarginsF(4, 4, 4, 4);
             m.Items.UseParentParameter = false;
             m.Items.Parameters.ItemHeight = 12;
             m.Items.Parameters.ItemAutoSize = false;
             m.Items.Parameters.ItemWidth = 150;
             m.Items.Parameters.BGMargins = QMarginsF(3, 9, 3, 9);
         },
         3,
         {},
         12,
         3 * 12 + 5 + 8,
         156},
        {"a level's own CustomHeight is capped",
         [](TuiMenuEx& m) {
             m.UseCustomMenuParams = true;
             m.Items.UseParentParameter = false;
             m.Items.Parameters.CustomHeight = 5000;
         },
         2,
         {},
         30,
         screenHeight,
         -1},
        {"CustomWidth",
         [](TuiMenuEx& m) {
             m.UseCustomMenuParams = true;
             m.Parameters.CustomWidth = 333;
         },
         2,
         {},
         30,
         65,
         333},
        {"captions of one character or none keep the width",
         [](TuiMenuEx&) {},
         3,
         {"A", "", "B"},
         40,
         125,
         100},
    };
    for (const Case& c : cases) {
        TuiMenuEx& menu = newMenu();
        c.setUp(menu);
        for (int i = 0; i < c.rows; ++i)
            menu.Items.Add(c.captions.isEmpty() ? QStringLiteral("Copy") : c.captions.value(i));
        menu.ShowMainMenu(win.target, vgPlacementRightCenter);
        TuiMenuBox* box = menu.Items.MenuBox();
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->ItemByIndex(0)->height(), c.rowHeight) << c.name;
        EXPECT_EQ(menu.Items.PopupWindow()->height(), c.popupHeight) << c.name;
        if (c.popupWidth >= 0) {
            EXPECT_EQ(menu.Items.PopupWindow()->width(), c.popupWidth) << c.name;
        }
        menu.Items.CloseAll();
    }
}

TEST_F(MenuShowing, WidthFromTheCaptionWithTheMostCharacters) {
    struct Case {
        QStringList captions;
        QString measured;
    } cases[] = {
        {{"Cut", "Select All", "Paste"}, "Select All"},
        {{"iiii", "WWWW"}, "iiii"}, // equal lengths: the first one, however narrow
    };
    for (const Case& c : cases) {
        TuiMenuEx& menu = newMenu();
        ApplyMenuLook(menu, TMenuLook::uiMenuEx1);
        for (const QString& caption : c.captions)
            menu.Items.Add(caption);
        menu.ShowMainMenu(win.target, vgPlacementRightCenter);
        const QFontMetricsF metrics(menu.Parameters.ItemFont.ToQFont());
        EXPECT_EQ(menu.Items.PopupWindow()->width(), int(metrics.horizontalAdvance(c.measured) + 100 + 8))
            << c.measured.toStdString();
        menu.Items.CloseAll();
    }
}

TEST_F(MenuShowing, TheSelectedIdSelectsItsRowOnEveryLevel) {
    struct Case {
        qint64 id;
        int rootRow;
        int basicRow;
    } cases[] = {
        {2, 1, 5},
        {801, 3, 0},                   // the root row of "Basic" never keeps the selection
        {-1, 3, 5},                    // the levels' own ItemIndex decides
        {(qint64(1) << 32) | 2, 3, 5}, // an id above 32 bits names no row
    };
    for (const Case& c : cases) {
        TuiMenuEx& menu = newMenu();
        addItems(menu.Items, buttonMenuTree());
        TuiMenuItemsEx& basic = menu.Items.Items(7)->SubItems;
        menu.Items.ItemIndex = 3;
        basic.ItemIndex = 5;
        menu.ShowMainMenu(c.id, win.target, vgPlacementRightCenter);
        EXPECT_EQ(SharedSelectedMenuID, c.id);
        EXPECT_EQ(menu.Items.MenuBox()->ItemIndex(), c.rootRow) << c.id;
        EXPECT_EQ(menu.Items.ItemIndex, c.rootRow) << c.id;
        basic.Popup(menu.Items.MenuBox()->ItemByIndex(7), vgPlacementRight);
        EXPECT_EQ(basic.MenuBox()->ItemIndex(), c.basicRow) << c.id;
        if (c.basicRow >= 0) {
            EXPECT_TRUE(basic.MenuBox()->ItemByIndex(c.basicRow)->IsSelected());
        }
        menu.Items.CloseAll();
    }
}

// An opening without an id selects no row: the id that the last id-giving opening of any menu
// stored is not its own. After a button's menu is opened on "Right Click" (2), the preset menu
// shows no row chosen, not "Load from file" (2).
TEST_F(MenuShowing, PresetMenuOpenedWithoutAnIdSelectsNoRowByAnotherMenusId) {
    TuiMenuEx& preset = newMenu();
    for (const char* caption : {"Default Profile", "Load from file", "Save to file"})
        preset.Items.Add(caption);
    TuiMenuEx& buttons = newMenu();
    buttons.Items.Add("Click");
    buttons.Items.Add("Right Click");

    buttons.ShowMainMenu(2, win.target, vgPlacementRightCenter);
    EXPECT_EQ(buttons.Items.MenuBox()->ItemIndex(), 1);
    buttons.Items.CloseAll();

    preset.ShowMainMenu(win.target, vgPlacementRightCenter);
    EXPECT_EQ(preset.Items.MenuBox()->ItemIndex(), -1);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(preset.Items.MenuBox()->ItemByIndex(row)->IsSelected()) << row;
    EXPECT_EQ(SharedSelectedMenuID, 2) << "the id-giving opening still stored its id";
}

TEST_F(MenuShowing, CheckMarks) {
    for (bool showSelected : {true, false})
        for (bool checked : {true, false})
            for (bool selected : {true, false}) {
                TuiMenuEx& menu = newMenu();
                ApplyMenuLook(menu, TMenuLook::uiMenuEx2); // no check picture: the mark is a path
                menu.Parameters.MenuShowSelectedCheckMark = showSelected;
                menu.Items.Add("Wheel Up");
                menu.Items.Add("Wheel Down")->Checked = checked;
                menu.ShowMainMenu(selected ? 2 : 1, win.target, vgPlacementRightCenter);
                TuiMenuBoxItem* row = menu.Items.MenuBox()->ItemByIndex(1);
                EXPECT_EQ(row->CheckMarkVisible(), checked || (selected && showSelected))
                    << "show selected " << showSelected << ", checked " << checked << ", selected "
                    << selected;
                EXPECT_FALSE(row->CheckMarkImageVisible());
                menu.Items.CloseAll();
            }

    struct Picture {
        const char* name;
        QImage image;
        bool imageShows;
    } pictures[] = {
        {"1 x 1 counts as none", QImage(1, 1, QImage::Format_ARGB32), false},
        {"a picture", QImage(16, 16, QImage::Format_ARGB32), true},
    };
    for (const Picture& p : pictures) {
        TuiMenuEx& menu = newMenu();
        ApplyMenuLook(menu, TMenuLook::uiMenuEx2);
        menu.Parameters.ItemCheckImage = p.image;
        menu.Items.Add("Wheel Up")->Checked = true;
        menu.ShowMainMenu(win.target, vgPlacementRightCenter);
        TuiMenuBoxItem* row = menu.Items.MenuBox()->ItemByIndex(0);
        EXPECT_EQ(row->CheckMarkImageVisible(), p.imageShows) << p.name;
        EXPECT_EQ(row->CheckMarkVisible(), !p.imageShows) << p.name;
        menu.Items.CloseAll();
    }
}

TEST_F(MenuShowing, HighlightsOverDownAndNormalOnlyForRowsInView) {
    TuiMenuEx& menu = newMenu();
    menu.UseCustomMenuParams = true;
    menu.Parameters.ItemHeight = 25;
    menu.Parameters.ItemNormalFill = skin::Fill::solid(0xff203040);
    menu.Parameters.ItemOverFill = skin::Fill::solid(0xffff0000);
    menu.Parameters.ItemDownFill = skin::Fill::solid(0xff0000ff);
    for (int i = 0; i < 40; ++i) // 40 x 25 is more than the screen holds
        menu.Items.Add(QStringLiteral("Row %1").arg(i + 1));
    menu.ShowMainMenu(1, win.target, vgPlacementRightCenter);
    TuiMenuBox* box = menu.Items.MenuBox();
    ASSERT_EQ(menu.Items.PopupWindow()->height(), screenRect().height());
    pointerMove(rowCenter(menu.Items, 2));

    auto kinds = [box] {
        std::map<int, TuiMenuBox::HighlightKind> out;
        for (const auto& h : box->Highlights())
            out[h.Row] = h.Kind;
        return out;
    };
    const int inView = int(std::ceil((screenRect().height() - 5.0) / 25));
    auto shown = kinds();
    EXPECT_EQ(int(shown.size()), inView);
    EXPECT_EQ(shown[0], TuiMenuBox::HighlightKind::Down) << "the selected row";
    EXPECT_EQ(shown[2], TuiMenuBox::HighlightKind::Over);
    EXPECT_EQ(shown[1], TuiMenuBox::HighlightKind::Normal);
    EXPECT_EQ(shown.count(39), 0u) << "out of view";

    // The pixels say the same.
    const QImage image = box->grab().toImage();
    auto colourAt = [&](int row) {
        TuiMenuBoxItem* r = box->ItemByIndex(row);
        return image.pixelColor(box->mapFromGlobal(r->mapToGlobal(QPoint(r->width() - 2, r->height() / 2))));
    };
    EXPECT_EQ(colourAt(0), QColor(0, 0, 255));
    EXPECT_EQ(colourAt(1), QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(colourAt(2), QColor(255, 0, 0));

    box->ScrollTo(40 * 25);
    shown = kinds();
    EXPECT_EQ(shown.count(0), 0u) << "scrolled out of view";
    EXPECT_EQ(shown.count(39), 1u);

    menu.Items.CloseAll();
    menu.ShowMainMenu(36, win.target, vgPlacementRightCenter);
    shown = kinds();
    ASSERT_EQ(shown.count(35), 1u) << "an opening brings the selected row into view";
    EXPECT_EQ(shown[35], TuiMenuBox::HighlightKind::Down);
}

TEST_F(MenuShowing, NearTheRightScreenEdgeThePopupMovesLeftAndDown) {
    const int screenWidth = screenRect().width();
    struct Case {
        const char* name;
        QRect target;
        bool shifted;
    } cases[] = {
        {"far from the edge", {100, 100, 120, 30}, false},
        {"near the edge", {screenWidth - 200, 100, 120, 30}, true},
    };
    for (const Case& c : cases) {
        MenuWindow at(c.target);
        at.window->resize(screenWidth, 400);
        TuiMenuEx menu(at.window.get());
        menu.Items.Add("Click");
        menu.Items.Add("Right Click");
        menu.ShowMainMenu(at.target, vgPlacementRightCenter);
        skin::PopupHost* popup = menu.Items.PopupWindow();
        const QPoint targetAt = at.target->mapToGlobal(QPoint(0, 0));
        const QPoint placed(targetAt.x() + c.target.width(),
                            targetAt.y() + (c.target.height() - popup->height()) / 2);
        EXPECT_EQ(popup->pos(), c.shifted ? placed + QPoint(-c.target.width(), 20) : placed) << c.name;
        menu.Items.CloseAll();
    }
}

TEST_F(MenuShowing, WithoutCustomParametersTheSoftLookAndTheBoldFont) {
    TuiMenuEx& menu = newMenu();
    menu.Items.Add("Click");
    menu.ShowMainMenu(win.target, vgPlacementRightCenter);
    TuiMenuBoxItem* row = menu.Items.MenuBox()->ItemByIndex(0);
    EXPECT_EQ(row->height(), 40);
    EXPECT_EQ(row->Font.pixelSize(), 18);
    EXPECT_TRUE(row->Font.bold());
    EXPECT_FALSE(row->TextShadowVisible());

    ApplyMenuLook(menu, TMenuLook::uiMenuEx1);
    menu.Items.CloseAll();
    menu.ShowMainMenu(win.target, vgPlacementRightCenter);
    EXPECT_EQ(row->Font.pixelSize(), 13);
    EXPECT_FALSE(row->Font.bold());
    EXPECT_TRUE(row->Font.styleStrategy() & QFont::NoSubpixelAntialias) << "ClearType off";
}

class MenuLanguage : public MenuShowing {
protected:
    void SetUp() override {
        SwitchLanguageOff();
        platform::setProgramFolder(env.path("programs"));
        writeFile(env.path("programs/ui.local"),
                  languageFile({"Copy", "Paste"}, {{"0804", {"Copy=复制", "Paste=粘贴"}}}));
    }
    void TearDown() override {
        MenuShowing::TearDown();
        SwitchLanguageOff();
        platform::setProgramFolder(QString());
    }
    TempEnv env;
};

TEST_F(MenuLanguage, CaptionsAreTranslatedAtEveryOpening) {
    TuiMenuEx& menu = newMenu();
    menu.Items.Add("Copy");
    menu.Items.Add("Paste");
    auto* language = new TuiLanguage(win.window.get());
    language->SetLang("0804");
    menu.ShowMainMenu(win.target, vgPlacementRightCenter);
    EXPECT_EQ(menu.Items.MenuBox()->ItemByIndex(0)->Text(), "复制");
    menu.Items.CloseAll();
    SwitchLanguageOff();
    menu.ShowMainMenu(win.target, vgPlacementRightCenter);
    EXPECT_EQ(menu.Items.MenuBox()->ItemByIndex(1)->Text(), "Paste");
    EXPECT_EQ(menu.Items.Items(1)->Caption, "Paste");
}

} // namespace
