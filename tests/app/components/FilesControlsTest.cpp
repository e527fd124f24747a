/*
 * Checks the small controls around the file list in two layers. The first tests call the plain
 * functions for chip colours, star counts, icon kinds and tag texts; the view tests load QML
 * pages, find controls by objectName, and then hover, click or type and read back pixels, sizes
 * and focus. The pages count clicks or collect requests in a property of their root item, which
 * the tests read to see what reached the owner. That property adds up over a whole test, so each
 * check depends on the steps before it.
 */
#include "tests/app/harness/LargestEnglish.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/components/LabelChipColors.h"
#include "Quorvel/foundation/components/controls/FilesControls.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;
using quorvel::test::faultsInLargestEnglish;

TEST(FilesControls, ChipColoursFillWithASetColourAndStayNeutralForWhiteOrNone)
{
    const QColor white = QColor::fromRgb(0xFFFFFF);
    // The accent fill is what a chip gets when its colour text is set but is not a six-digit hex
    // value.
    const QColor accent = ReadableColors::accentFill.resolve(ColorScheme::light);
    const QColor ink = QColor::fromRgb(0x000000);
    struct Case {
        const char *hex;
        QColor fill;
        QColor text;
    };
    // Matching ignores letter case. A name such as red and the short form #abc are not taken as
    // colours and fall back to the accent. White and an empty text both give the neutral card
    // colours. On #3D7BFF white text reaches a contrast of only about 3.8, so black is used; on
    // #1D4ED8 it reaches about 6.7, so white stays.
    const Case cases[] = {
        // Small white text where it reads at 4.5 : 1 on the label's colour, black elsewhere.
        {"#FF8800", QColor::fromRgb(0xFF8800), ink},
        {"#ff8800", QColor::fromRgb(0xFF8800), ink},
        {"#FF5A5A", QColor::fromRgb(0xFF5A5A), ink},
        {"#3D7BFF", QColor::fromRgb(0x3D7BFF), ink},
        {"#1D4ED8", QColor::fromRgb(0x1D4ED8), white},
        {"red", accent, white},
        {"#abc", accent, white},
        {"#FFFFFF", Palette::cardBackground.resolve(ColorScheme::light), Palette::textPrimary.resolve(ColorScheme::light)},
        {"#ffffff", Palette::cardBackground.resolve(ColorScheme::light), Palette::textPrimary.resolve(ColorScheme::light)},
        {"", Palette::cardBackground.resolve(ColorScheme::light), Palette::textPrimary.resolve(ColorScheme::light)},
    };
    for (const auto &c : cases) {
        const auto colors = labelChipColors(QString::fromUtf8(c.hex), ColorScheme::light);
        EXPECT_EQ(colors.fill, c.fill) << c.hex;
        EXPECT_EQ(colors.text, c.text) << c.hex;
        // A neutral chip has an opaque border and a coloured one a fully transparent border, so
        // the expected alpha follows from the expected fill.
        const bool neutral = c.fill == Palette::cardBackground.resolve(ColorScheme::light);
        EXPECT_EQ(colors.border.alpha(), neutral ? 255 : 0) << c.hex;
    }
    // The neutral fill depends on the scheme, so an empty colour is checked in the dark one as
    // well.
    EXPECT_EQ(labelChipColors(u"", ColorScheme::dark).fill, QColor::fromRgb(0x2C2C2E));
}

TEST(FilesControls, StarsAreWholeAndAtMostFive)
{
    // Scores are clamped at both ends: -3 gives 0 and 9 gives 5.
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {4, 4}, {5, 5}, {9, 5}};
    for (const auto &[score, stars] : cases)
        EXPECT_EQ(FilesControls::starCount(score), stars) << score;
}

TEST(FilesControls, IconNamesAreAssetsInTheirOwnColoursTemplatesOrSymbols)
{
    EXPECT_EQ(FilesControls::iconKindOf(QStringLiteral("star.fill")), FilesControls::SystemSymbolIcon);
    // Both kinds of asset name start with client_, so the prefix alone does not tell a coloured
    // icon from a template.
    EXPECT_EQ(FilesControls::iconKindOf(QStringLiteral("client_remarks")), FilesControls::ColouredAssetIcon);
    EXPECT_EQ(FilesControls::iconKindOf(QStringLiteral("client_star_cancel")), FilesControls::ColouredAssetIcon);
    EXPECT_EQ(FilesControls::iconKindOf(QStringLiteral("client_delete")), FilesControls::TemplateAssetIcon);
}

TEST(FilesControls, HistoryTagsAreCutAfterTenCharactersWithAnEllipsis)
{
    // Ten characters pass unchanged; an eleventh is replaced by the ellipsis, which comes on top
    // of the ten that are kept. Each thumb with a skin tone takes four UTF-16 units, so ten of
    // them are 40 units and must still not be cut. A cut by code units could also split a letter
    // from its accent.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("0123456789"), QStringLiteral("0123456789")},
        {QStringLiteral("0123456789A"), QStringLiteral("0123456789…")},
        {QStringLiteral("一二三四五六七八九十百"), QStringLiteral("一二三四五六七八九十…")},
        // Characters the user sees as one count once, however many code units they take.
        {QStringLiteral("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"), QStringLiteral("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽")},
        {QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301x"),
         QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301…")},
        {QString(), QString()},
    };
    for (const auto &[keyword, shown] : cases)
        EXPECT_EQ(FilesControls::historyTagText(keyword), shown) << keyword.toStdString();
}

namespace {

// The more button and the loading button add to the same clicks counter, so one number shows both
// that the first click arrives and that the second does not. The chips, stars and pills get both
// ordinary and extreme values: a white label, a score of 9, a very long name.
const QByteArray kRowControls = R"qml(
import QtQuick
import Quorvel
Rectangle {
    id: page
    implicitWidth: 460
    implicitHeight: column.implicitHeight + 24
    color: Colors.windowBackground
    property int clicks: 0
    Column {
        id: column
        x: 12; y: 12
        spacing: 10
        Row {
            spacing: 10
            PCCheckbox { objectName: "unchecked" }
            PCCheckbox { objectName: "checked"; checked: true }
            PCCheckbox { objectName: "hovered" }
            RowLabelChip { objectName: "orangeChip"; label: ({name: "工作", color: "#FF8800"}) }
            RowLabelChip { objectName: "whiteChip"; label: ({name: "Private", color: "#ffffff"}) }
            RowLabelChip { label: ({name: "紫色", color: "purple"}) }
            ScoreStars { objectName: "noStars"; score: 0; size: 12 }
            ScoreStars { objectName: "threeStars"; score: 3; size: 12 }
            ScoreStars { objectName: "nineStars"; score: 9; size: 12 }
        }
        Row {
            spacing: 6
            RowActionButton { objectName: "deleteButton"; iconName: "client_delete"; help: "删除"; danger: true }
            RowActionButton { objectName: "renameButton"; iconName: "client_rename"; help: "重命名" }
            RowActionButton { objectName: "remarkButton"; iconName: "client_remarks"; help: "备注" }
            RowActionButton { iconName: "star.fill"; help: "星标" }
            RowMoreButton { objectName: "moreButton"; onClicked: page.clicks++ }
        }
        Row {
            spacing: 6
            SelBarButton { objectName: "shareButton"; title: "分享"; iconName: "client_share" }
            SelBarButton { objectName: "deleteSelBar"; title: "删除"; iconName: "client_delete"; danger: true }
            ShortcutPill { objectName: "activePill"; fileName: "我的视频"; active: true }
            ShortcutPill { objectName: "longPill"; fileName: "一个名字非常非常非常非常长的文件夹" }
        }
        Row {
            spacing: 6
            ToolButton { objectName: "uploadTool"; title: "上传"; clientIcon: "client_upload_cloud"; systemIcon: "xmark"; primary: true }
            ToolButton { objectName: "refreshTool"; title: "刷新"; systemIcon: "arrow.clockwise" }
            ToolButton { objectName: "plainTool"; title: "筛选" }
            IconButton { objectName: "listMode"; asset: "client_list_mode"; accessibleName: "列表"; active: true }
            IconButton { objectName: "loadingButton"; asset: "client_grid_mode"; accessibleName: "网格"; active: true; isLoading: true; onClicked: page.clicks++ }
        }
    }
}
)qml";

} // namespace

TEST(FilesControlsView, RowControlsDrawTheirStatesAndHoverChangesOnlyColours)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kRowControls), nullptr);
    h.hover(h.require(QStringLiteral("hovered")));
    h.writeVariants(QStringLiteral("RowControls"));
    // The colours and Chinese names expected below belong to this scheme, font level and language,
    // so all three are set before anything is read.
    h.setScheme(ColorScheme::light);
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));

    // Checkbox: canvas fill and accent border while hovered; accent fill with a white mark when checked.
    QQuickItem *hovered = h.require(QStringLiteral("hovered"));
    h.hover(hovered);
    EXPECT_EQ(h.pixel(hovered, QPointF(7.5, 7.5)).name(), "#ffffff");
    // At a y of 0.6 the point falls on the top border, while 7.5 above falls on the fill inside
    // it.
    EXPECT_EQ(h.pixel(hovered, QPointF(7.5, 0.6)).name(), "#2777f8");
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("unchecked")), QPointF(7.5, 0.6)).name(), "#c3ccd6");
    // This point is left of the mark, so it reads the accent fill and not the white of the mark.
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("checked")), QPointF(2.5, 7.5)).name(), "#2777f8");
    EXPECT_EQ(h.accessibleRole(h.require(QStringLiteral("checked"))), QAccessible::CheckBox);

    // Chips: an orange fill, a neutral fill for white.
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("orangeChip")), QPointF(4, 8)).name(), "#ff8800");
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("whiteChip")), QPointF(5, 8)).name(), "#f2f5f8");

    // Stars: none for 0 (no space), three, and five for 9; the tooltip counts the shown stars.
    EXPECT_EQ(h.require(QStringLiteral("noStars"))->implicitWidth(), 0);
    // The name is built from the clamped count, so a score of 9 is announced as 5 stars.
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("nineStars"))), QStringLiteral("5 星评分"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("threeStars"))), QStringLiteral("3 星评分"));

    // A danger row button turns to the danger fill on hover, a plain one to the drop-target fill;
    // neither changes size.
    QQuickItem *del = h.require(QStringLiteral("deleteButton"));
    // The size is taken before hovering, to be compared after it: a button that grew would push
    // its neighbours in the row.
    const QSizeF size(del->width(), del->height());
    // The resting colour is read first, so that the next check shows a change and not a constant
    // fill.
    EXPECT_EQ(h.pixel(del, QPointF(2, 13)).name(), "#ffffff");
    h.hover(del);
    EXPECT_EQ(h.pixel(del, QPointF(2, 13)).name(), "#ffe4db");
    EXPECT_EQ(QSizeF(del->width(), del->height()), size);
    h.hover(h.require(QStringLiteral("renameButton")));
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("renameButton")), QPointF(2, 13)).name(), "#e3edff");
    EXPECT_EQ(h.accessibleName(del), QStringLiteral("删除"));

    // The more button: tinted square while hovered; a click reaches the owner.
    QQuickItem *more = h.require(QStringLiteral("moreButton"));
    h.hover(more);
    EXPECT_EQ(h.pixel(more, QPointF(2, 13)).name(), "#e3edff");
    h.click(more);
    EXPECT_EQ(h.root()->property("clicks").toInt(), 1);
    EXPECT_EQ(h.accessibleName(more), QStringLiteral("更多"));

    // The selection bar's danger button is drawn in the danger colour without hovering.
    QQuickItem *deleteSelBar = h.require(QStringLiteral("deleteSelBar"));
    // The pointer has to leave the controls first, so that the colour read below is a resting one.
    h.unhover();
    EXPECT_EQ(deleteSelBar->height(), 28);
    EXPECT_EQ(h.pixel(deleteSelBar, QPointF(2, 14)).name(), "#ffffff");

    // The long pill's name stops at 96 points.
    EXPECT_LE(ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
                  // The name item has the same objectName in both pills, so the match also checks
                  // that its grandparent is the long pill.
                  return item->objectName() == QLatin1String("shortcutPillName") &&
                         item->parentItem()->parentItem() == h.require(QStringLiteral("longPill"));
              })->width(),
              96);
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("activePill")), QPointF(30, 3)).name(), "#eaf2ff");

    // A client icon wins over a system icon; the loading icon button takes no clicks.
    EXPECT_TRUE(h.require(QStringLiteral("uploadTool"))->findChild<QQuickItem *>(QStringLiteral("toolButtonClientIcon"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("uploadTool"))->findChild<QQuickItem *>(QStringLiteral("toolButtonSystemIcon"))->isVisible());
    // Given no icon at all, the button still has the item but keeps it hidden.
    EXPECT_FALSE(h.require(QStringLiteral("plainTool"))->findChild<QQuickItem *>(QStringLiteral("toolButtonSystemIcon"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("uploadTool"))->height(), 32);
    QQuickItem *loading = h.require(QStringLiteral("loadingButton"));
    h.click(loading);
    // The count is still 1 from the more button, so the click on the loading button was not passed
    // on.
    EXPECT_EQ(h.root()->property("clicks").toInt(), 1);
    EXPECT_EQ(h.pixel(loading, QPointF(3, 16)).name(), "#eaf2ff");
}

namespace {

// Each request appends a word to asked, so the list keeps both the order and the number of
// requests. The first menu writes doc and the second document before the kind, which shows which
// menu sent it. The lists expected below have Word as kind 1, Excel as 2 and PPT as 3. Assigning
// the result of concat gives the property a new array, as changing the array in place would not
// signal a change.
const QByteArray kCreateMenus = R"qml(
import QtQuick
import Quorvel
Rectangle {
    implicitWidth: 420
    implicitHeight: 330
    color: Colors.windowBackground
    property var asked: []
    NewToolMenu {
        objectName: "newToolMenu"
        x: 12; y: 12
        onFolderRequested: parent.asked = parent.asked.concat(["folder"])
        onDocRequested: (kind) => parent.asked = parent.asked.concat(["doc" + kind])
    }
    CompactCreateMenuButton {
        objectName: "compactCreate"
        x: 240; y: 12
        offersCloudDownload: true
        onUploadRequested: parent.asked = parent.asked.concat(["upload"])
        onDocumentRequested: (kind) => parent.asked = parent.asked.concat(["document" + kind])
        onCloudDownloadRequested: parent.asked = parent.asked.concat(["cloud"])
    }
}
)qml";

} // namespace

TEST(FilesControlsView, CreateMenusCloseBeforeTheyAskForTheirThing)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kCreateMenus), nullptr);
    QQuickItem *newMenu = h.require(QStringLiteral("newToolMenu"));
    QQuickItem *compact = h.require(QStringLiteral("compactCreate"));
    h.click(newMenu);
    EXPECT_TRUE(newMenu->property("show").toBool());
    h.writeVariants(QStringLiteral("NewToolMenu"));
    // The menu is 206 wide with a padding of 6 on each side, which leaves 194 for a row.
    EXPECT_EQ(h.require(QStringLiteral("newMenuFolder"))->width(), 206 - 2 * 6);
    // The menu widens to a title its 206 points cannot hold.
    EXPECT_EQ(faultsInLargestEnglish(h, QStringLiteral("past its")), QStringList());
    h.click(h.require(QStringLiteral("newMenuExcel")));
    EXPECT_FALSE(newMenu->property("show").toBool());

    h.click(compact);
    EXPECT_TRUE(compact->property("show").toBool());
    EXPECT_TRUE(h.require(QStringLiteral("compactCreateCloudDownload"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("compactCreateCloudDivider"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("compactCreateUpload"))->height(), 30);
    h.writeVariants(QStringLiteral("CompactCreateMenu"));
    EXPECT_EQ(faultsInLargestEnglish(h, QStringLiteral("past its")), QStringList());
    h.click(h.require(QStringLiteral("compactCreateCloudDownload")));
    EXPECT_FALSE(compact->property("show").toBool());
    // The closing is allowed to finish before the same menu is changed and opened again.
    h.settle();

    // Without the cloud offer both the row and its divider must go, or a line would remain with
    // nothing to separate.
    compact->setProperty("offersCloudDownload", false);
    h.click(compact);
    EXPECT_FALSE(h.require(QStringLiteral("compactCreateCloudDownload"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("compactCreateCloudDivider"))->isVisible());
    h.click(h.require(QStringLiteral("compactCreatePpt")));
    // One comparison at the end covers all three presses: Excel in the first menu, then cloud
    // download and PPT in the compact one. An extra or repeated request would show as well.
    EXPECT_EQ(h.root()->property("asked").toStringList(), (QStringList{"doc2", "cloud", "document3"}));
    EXPECT_EQ(h.accessibleName(compact), QStringLiteral("上传或新建"));
}

TEST(FilesControlsView, AMenuTakesTheKeysWhenItOpensAndGivesThemBack)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kCreateMenus), nullptr);
    QQuickItem *newMenu = h.require(QStringLiteral("newToolMenu"));
    // Gives the name of the item that has the keys, or an empty string when none has, so that a
    // failed wait can print it.
    const auto focused = [&] {
        QQuickItem *item = h.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };

    // The first opening (its rows not laid out before) from the keyboard.
    newMenu->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    // Opening moves the focus, and the test waits for that. It stops here if the move fails,
    // because the keys below go to whatever item has the focus.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newMenuFolder"); })) << focused().toStdString();
    EXPECT_TRUE(h.require(QStringLiteral("newMenuFolder"))->property("visualFocus").toBool()) << "its mark shows";
    h.key(Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("newMenuWord")) << "Down steps over the divider";
    h.key(Qt::Key_Up);
    // The first Up goes from Word back to the folder row, the second wraps round to the last row.
    h.key(Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("newMenuPpt")) << "Up from the first row wraps to the last";
    h.key(Qt::Key_Return);
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newToolMenu"); })) << "the button has the focus back";
    EXPECT_FALSE(newMenu->property("show").toBool());
    // PPT was the current row when Return was pressed, hence kind 3.
    EXPECT_EQ(h.root()->property("asked").toStringList(), QStringList{"doc3"});

    // Escape closes it and gives the focus back too.
    h.key(Qt::Key_Space);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newMenuFolder"); }));
    h.key(Qt::Key_Escape);
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newToolMenu"); }));
    EXPECT_FALSE(newMenu->property("show").toBool());

    // Opened by the pointer, the menu takes the keys the same way: its first row is current and
    // marked, Down moves on, Return presses, and what had the focus has it back.
    QQuickItem *compact = h.require(QStringLiteral("compactCreate"));
    // The focus starts on the other button, so finding it on the clicked one later shows that the
    // click moved it there before the menu opened.
    compact->forceActiveFocus(Qt::MouseFocusReason);
    h.click(newMenu);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newMenuFolder"); })) << focused().toStdString();
    // The row shows its mark even though a pointer opened the menu; otherwise the user could not
    // see which row the keys act on.
    EXPECT_TRUE(h.require(QStringLiteral("newMenuFolder"))->property("visualFocus").toBool());
    h.key(Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("newMenuWord"));
    EXPECT_TRUE(h.require(QStringLiteral("newMenuWord"))->property("visualFocus").toBool());
    h.key(Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("newMenuFolder"));
    h.key(Qt::Key_Return);
    EXPECT_FALSE(newMenu->property("show").toBool());
    // The list still holds doc3 from the keyboard part, so folder is the one new entry.
    EXPECT_EQ(h.root()->property("asked").toStringList(), (QStringList{"doc3", "folder"}));
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newToolMenu"); }))
        << "the clicked button had the focus";
    // The button has the focus again but shows no mark, unlike the rows inside the menu.
    EXPECT_FALSE(newMenu->property("visualFocus").toBool());

    // Space presses a row too.
    h.click(newMenu);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("newMenuFolder"); }));
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Space);
    EXPECT_FALSE(newMenu->property("show").toBool());
    // One Down from the folder row reaches Word, so Space adds doc1.
    EXPECT_EQ(h.root()->property("asked").toStringList(), (QStringList{"doc3", "folder", "doc1"}));

    // Up from the first row goes to the last; Escape closes the menu.
    h.click(compact);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return focused() == QStringLiteral("compactCreateUpload"); }));
    h.key(Qt::Key_Up);
    // This page offers the cloud download, which makes its row the last one, and Up from upload
    // wraps to it.
    EXPECT_EQ(focused(), QStringLiteral("compactCreateCloudDownload"));
    h.key(Qt::Key_Escape);
    // Here the closing itself is waited for, not the focus that goes back.
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return !compact->property("show").toBool(); }));
}
