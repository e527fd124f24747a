// The list row and grid cell: their equality, the texts they show, and how they look.
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/features/files/list/FileGridCell.h"
#include "Quorvel/features/files/list/FileListRow.h"
#include "Quorvel/features/files/list/FilesColumnHeaders.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// The id is derived from the name, so two items of one name are equal in both. The size of 1536
// bytes is what the texts below show as 1.50KB.
czk::FileItem file(const QString &name, const QString &ext)
{
    czk::FileItem item;
    item.id = QStringLiteral("id-") + name;
    item.name = name;
    item.ext = ext;
    item.size = 1536;
    return item;
}

// Keeps the 1536 bytes of file(), so the tests can tell a folder whose size is hidden from one
// that has none.
czk::FileItem folder(const QString &name)
{
    czk::FileItem item = file(name, QString());
    item.isFolder = true;
    return item;
}

czk::FileLabel label(const QString &name, const QString &color)
{
    return czk::FileLabel{QStringLiteral("l-") + name, name, color, 0, 0};
}

// A video with every mark: starred, rated, remark, hidden, five labels, a watch percentage.
czk::FileItem everything()
{
    czk::FileItem item = file(QStringLiteral("旅行 Travel 2023.mp4"), QStringLiteral("mp4"));
    // 700 × 1024 × 1024 bytes, which the row shows as 700MB.
    item.size = 734003200;
    item.isStarred = true;
    item.score = 4;
    item.hasRemark = true;
    item.isHidden = true;
    item.isTop = true;
    // 1 hour, 2 minutes and 5 seconds.
    item.playDuration = 3725;
    item.videoDefinition = 4;
    // Five labels, two more than the row or the cell shows.
    item.labels = {label(QStringLiteral("重要"), QStringLiteral("#FF5A5A")), label(QStringLiteral("Work"), QStringLiteral("#3D7BFF")),
                   label(QStringLiteral("plain"), QString()), label(QStringLiteral("4th"), QStringLiteral("#00FF00")),
                   label(QStringLiteral("5th"), QStringLiteral("#0000FF"))};
    item.starTime = QDateTime(QDate(2023, 11, 20), QTime(8, 30), Qt::UTC);
    item.receiveState = 1;
    item.receiveStateText = QStringLiteral("已接收");
    return item;
}

// Two std::function values cannot be compared with each other, so equality can at most ask whether
// a callback is set. It asks that for onOpenLocation and onFolderNameClick, and ignores the others
// altogether: here one row has onDownload and the other has not, and they are still equal.
TEST(FileListRow, EqualityComparesDataAndOptionalActionsByPresenceOnly)
{
    FileListRow a;
    a.item = file(QStringLiteral("a.txt"), QStringLiteral("txt"));
    a.onDownload = [] {};
    FileListRow b = a;
    b.onDownload = nullptr;
    b.onShare = [] {};
    b.onRename = [] {};
    b.onRemark = [] {};
    b.onToggleSelection = [] {};
    b.onMore = [] {};
    b.dragProvider = [] { return QVariantMap(); };
    EXPECT_TRUE(a == b) << "closures take no part";

    // Every change has to break equality by itself. A watch percentage of 0 and an empty location
    // are among them because a value that is set, even to nothing much, differs from one that is
    // unset.
    const std::vector<std::function<void(FileListRow &)>> changes{
        [](FileListRow &r) { r.onOpenLocation = [] {}; },
        [](FileListRow &r) { r.onFolderNameClick = [] {}; },
        [](FileListRow &r) { r.showSelectionCheckbox = true; },
        [](FileListRow &r) { r.selected = true; },
        [](FileListRow &r) { r.thumbnailReloadToken = 2; },
        [](FileListRow &r) { r.highlight = QStringLiteral("a"); },
        [](FileListRow &r) { r.displayTime = QDateTime::fromSecsSinceEpoch(0, Qt::UTC); },
        [](FileListRow &r) { r.watchPercent = 0; },
        [](FileListRow &r) { r.item.score = 1; },
        [](FileListRow &r) { r.locationText = QString(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy for each change, so that an earlier one cannot hide a field the comparison
        // misses.
        FileListRow changed = a;
        changes[i](changed);
        EXPECT_FALSE(a == changed) << "change " << i;
    }
}

TEST(FileListRow, TextsOfTheColumns)
{
    FileListRow row;
    row.item = folder(QStringLiteral("文档"));
    // The folder does carry 1536 bytes; without the receive column the row does not show them.
    EXPECT_EQ(row.sizeText(), QStringLiteral("-"));
    row.showReceiveStatus = true;
    EXPECT_EQ(row.sizeText(), QStringLiteral("1.50KB")) << "with the receive column folders show a size";
    // The missing values differ in their text: no display time gives an empty string, while no
    // star time and no receive state give "-".
    EXPECT_EQ(row.timeText(), QString());
    EXPECT_EQ(row.starTimeText(), QStringLiteral("-"));
    EXPECT_EQ(row.receiveText(), QStringLiteral("-"));

    // Locations: blanks only is plain "-" even with an action; a link otherwise.
    row.locationText = QStringLiteral(" \t ");
    row.onOpenLocation = [] {};
    EXPECT_EQ(row.locationShown(), QStringLiteral("-"));
    EXPECT_FALSE(row.locationIsLink());
    row.locationText = QStringLiteral("  文档/项目 ");
    // The blanks around the path do not count, neither for the link nor in the tooltip.
    EXPECT_TRUE(row.locationIsLink());
    EXPECT_EQ(row.locationTooltip(), QStringLiteral("进入「文档/项目」"));
    // Without the action the tooltip is the bare path, with no words about entering it.
    row.onOpenLocation = nullptr;
    EXPECT_EQ(row.locationTooltip(), QStringLiteral("文档/项目"));

    // The duration shows for folders and documents, never for video or audio files.
    row.videoDurationSeconds = 3725;
    // 3725 − 3600 leaves 125 seconds, which are 2 minutes and 5 seconds.
    EXPECT_EQ(row.videoDurationText(), QStringLiteral("(视频：1小时2分钟5秒)"));
    // The same 3725 seconds stay set while the item changes, so the item alone decides whether the
    // text shows.
    row.item = file(QStringLiteral("a.mp4"), QStringLiteral("mp4"));
    EXPECT_TRUE(row.videoDurationText().isEmpty());
    row.item = file(QStringLiteral("a.flac"), QStringLiteral("flac"));
    EXPECT_TRUE(row.videoDurationText().isEmpty());
    row.item = file(QStringLiteral("a.pdf"), QStringLiteral("pdf"));
    EXPECT_FALSE(row.videoDurationText().isEmpty());
    // Zero seconds hide the text for the same document that has just shown it.
    row.videoDurationSeconds = 0;
    EXPECT_TRUE(row.videoDurationText().isEmpty());

    // Unlike a duration of zero, zero percent is a value to show; only an unset percentage means
    // there is none.
    row.watchPercent = 0;
    EXPECT_EQ(row.watchText(), QStringLiteral("观看至0%"));

    // Receive states: 1 finished; anything else with a text pending; an empty text "-".
    row.item.receiveStateText = QStringLiteral("已接收");
    row.item.receiveState = 1;
    EXPECT_TRUE(row.receiveFinished());
    row.item.receiveState = 2;
    EXPECT_FALSE(row.receiveFinished());
    EXPECT_TRUE(row.receiveHasText());
    row.item.receiveStateText = QString();
    EXPECT_EQ(row.receiveText(), QStringLiteral("-"));

    row.item = everything();
    EXPECT_EQ(row.labels().size(), 3) << "five labels show three chips";
}

TEST(FileListRow, HighlightedNamesMarkEveryOccurrenceAndEscape)
{
    // The keyword is trimmed to "ab" and matched without regard to case, so both "AB" and "ab" are
    // marked, each on its own even though they end up side by side. The tab and the line break
    // vanish from the result. The angle brackets of the name are escaped, while the marking tags
    // have to stay real ones.
    EXPECT_EQ(highlightedNameText(QStringLiteral("a<b>\tAB\nab"), QStringLiteral(" ab "), QColor(0x27, 0x77, 0xF8)),
              QStringLiteral("a&lt;b&gt;<b><font color=\"#2777f8\">AB</font></b><b><font color=\"#2777f8\">ab</font></b>"));
    // A keyword of blanks only is empty after trimming and marks nothing; an empty text would
    // otherwise match at every position.
    EXPECT_EQ(highlightedNameText(QStringLiteral("x y"), QStringLiteral("  "), QColor()), QStringLiteral("x y"));
}

TEST(FilesColumnHeaders, FixedColumnsGiveWayFromTheRightSoTheNameKeepsItsRoom)
{
    using FilesColumnHeaders::fittingColumns;
    // The four widths add up to 520, and a column stays only while at least 160 remain for the
    // name.
    const QList<double> widths{110, 170, 150, 90};
    EXPECT_EQ(fittingColumns(868, widths), 4);
    EXPECT_EQ(fittingColumns(680, widths), 4) << "160 left for the name";
    // All four would leave 159, so the 90 wide column goes and 249 remain.
    EXPECT_EQ(fittingColumns(679, widths), 3);
    // Two columns take 280 and would leave 138; the first alone leaves 308.
    EXPECT_EQ(fittingColumns(418, widths), 1);
    // Even the first column would leave only 159.
    EXPECT_EQ(fittingColumns(269, widths), 0);
    EXPECT_EQ(fittingColumns(0, widths), 0);
    EXPECT_EQ(fittingColumns(500, {}), 0);
}

TEST(FileGridCell, EqualityAndTexts)
{
    FileGridCell a;
    a.item = folder(QStringLiteral("Photos"));
    FileGridCell b = a;
    b.thumbSize = 40;
    b.onDownload = [] {};
    b.onMore = [] {};
    EXPECT_TRUE(a == b) << "thumbnail side and hover actions take no part";
    // This callback counts as set or unset, as in the row's equality.
    b.onFolderNameClick = [] {};
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.showsHoverBar());
    a.onShare = [] {};
    EXPECT_FALSE(a.showsHoverBar()) << "without a download action there is no bar";

    // Folders: modified time, else update time, else no line; files their size.
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(a.secondLine(now), QString());
    a.item.updateTime = QDateTime(QDate(2022, 3, 4), QTime(5, 6), Qt::UTC);
    EXPECT_EQ(a.secondLine(now), QStringLiteral("2022-03-04"));
    // The update time is still set, so this shows that the modified time goes first.
    a.item.modifiedTime = QDateTime(QDate(2023, 1, 2), QTime(5, 6), Qt::UTC);
    EXPECT_EQ(a.secondLine(now), QStringLiteral("2023-01-02"));
    a.item.isFolder = false;
    // A file of zero bytes shows "-", and the times set above play no part for a file.
    a.item.size = 0;
    EXPECT_EQ(a.secondLine(now), QStringLiteral("-"));

    // The duration badge is a folder's; watch progress a file's, with a one-line name.
    a.videoDuration = 75;
    EXPECT_TRUE(a.folderDurationText().isEmpty());
    a.watchPercent = 42;
    EXPECT_TRUE(a.showsWatchProgress());
    EXPECT_EQ(a.nameLines(), 1);
    EXPECT_EQ(a.watchText(), QStringLiteral("观看至42%"));
    // Back to a folder with both values still set: the 75 seconds appear as 01:15, and the 42
    // percent no longer show.
    a.item.isFolder = true;
    EXPECT_EQ(a.folderDurationText(), QStringLiteral("01:15"));
    EXPECT_FALSE(a.showsWatchProgress());

    // Marks in order, label dots by colour.
    const QColor accent(0x27, 0x77, 0xF8);
    const QColor grey(0x9A, 0xA5, 0xB1);
    // Replaces the whole item, so it is a file again with every mark set.
    a.item = everything();
    a.item.labels = {label(QStringLiteral("w"), QStringLiteral("#ffffff")), label(QStringLiteral("o"), QStringLiteral("#FF8800")),
                     label(QStringLiteral("bad"), QStringLiteral("orange")), label(QStringLiteral("4th"), QStringLiteral("#00FF00"))};
    // Only the first three of the four labels get a dot. White turns into the grey and "#FF8800"
    // is kept. "orange" falls back to the accent, although QColor knows that name, so only the
    // hexadecimal form is read as a colour. The score and the top flag add no mark.
    EXPECT_EQ(a.marks(accent, grey), (QStringList{QStringLiteral("star"), QStringLiteral("dot:#9aa5b1"),
                                                 QStringLiteral("dot:#ff8800"), QStringLiteral("dot:#2777f8"),
                                                 QStringLiteral("note"), QStringLiteral("lock")}));
}

// ---- how they look

FileListRow richRow(const czk::FileItem &item, bool selected)
{
    // Turns on every optional column at once, so the row is drawn at its most crowded. The keyword
    // is in lower case while the video's name has "Travel".
    FileListRow row;
    row.item = item;
    row.selected = selected;
    row.showCover = true;
    row.highlight = QStringLiteral("travel");
    row.showStarTime = true;
    row.showLocation = true;
    row.locationText = QStringLiteral("视频 Videos");
    row.onOpenLocation = [] {};
    row.showReceiveStatus = true;
    row.displayTime = QDateTime(QDate(2023, 11, 14), QTime(22, 13), Qt::UTC);
    row.videoDurationSeconds = item.playDuration;
    row.watchPercent = 42;
    row.showSelectionCheckbox = true;
    return row;
}

TEST(FileListRowView, RowsWithEveryMarkAndTheHoverButtons)
{
    // The callbacks below hold this by reference, so it is declared before the rows that keep
    // them.
    std::vector<std::pair<QString, bool>> pressed;
    FileListRow hovered = richRow(everything(), false);
    hovered.onDownload = [&] { pressed.push_back({QStringLiteral("download"), true}); };
    hovered.onMore = [&] { pressed.push_back({QStringLiteral("more"), true}); };
    czk::FileItem shared = folder(QStringLiteral("家庭共享 文件夹"));
    shared.isShared = true;
    shared.modifiedTime = QDateTime(QDate(2023, 11, 1), QTime(9, 0), Qt::UTC);
    FileListRow folderRow = richRow(shared, true);
    // folder() sets no play duration, so the folder's duration is given here, and the percentage
    // that richRow set is taken away again.
    folderRow.videoDurationSeconds = 600;
    folderRow.watchPercent.reset();
    folderRow.item.receiveState = 2;
    folderRow.item.receiveStateText = QStringLiteral("接收中");
    FileListRow plain;
    plain.item = file(QStringLiteral("readme.txt"), QStringLiteral("txt"));
    plain.displayTime = QDateTime(QDate(2023, 7, 22), QTime(4, 26), Qt::UTC);

    // Declared before the harness, which is destroyed first: the scene holds plain pointers to
    // these objects and must not outlive them.
    FileListRowObject first;
    FileListRowObject second;
    FileListRowObject third;
    first.setRow(hovered);
    second.setRow(folderRow);
    third.setRow(plain);
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            required property FileListRowObject first
            required property FileListRowObject second
            required property FileListRowObject third
            implicitWidth: 1160; implicitHeight: 3 * 48
            color: Colors.windowBackground
            Column {
                Rectangle { width: 1160; height: 48; color: Colors.accentTint
                    FileListRow { objectName: "folderRow"; anchors.fill: parent; row: second; hovering: false } }
                FileListRow { objectName: "hoveredRow"; width: 1160; height: 48; row: first; hovering: true }
                FileListRow { width: 1160; height: 48; row: third; hovering: false }
            }
        })",
                                 {{QStringLiteral("first"), QVariant::fromValue(&first)},
                                  {QStringLiteral("second"), QVariant::fromValue(&second)},
                                  {QStringLiteral("third"), QVariant::fromValue(&third)}});
    ASSERT_NE(root, nullptr);
    QQuickItem *row = h.require(QStringLiteral("hoveredRow"));
    ASSERT_TRUE(h.require(QStringLiteral("rowHoverButtons"))->isVisible());
    // Rows are built anew for every change, the language's included.
    h.writeVariants(QStringLiteral("FileListRow"), [&] {
        for (FileListRowObject *object : {&first, &second, &third}) {
            FileListRow blank;
            // A copy taken before the blank row goes in, since that replaces what the object
            // holds.
            const FileListRow shown = object->row();
            // Going through a blank row makes the next setRow a real change of value; the row put
            // back is the same one as before.
            object->setRow(blank);
            object->setRow(shown);
        }
    });

    // The hover buttons run the row's actions; the name is marked where it matches.
    h.click(h.require(QStringLiteral("rowDownload")));
    h.click(h.require(QStringLiteral("rowMore")));
    // Fatal, because the next line reads the first entry. The order of the entries follows the two
    // clicks.
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].first, QStringLiteral("download"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("rowDownload"))), QStringLiteral("下载"));
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("rowHoverPatch")), QPointF(2, 4)).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(h.require(QStringLiteral("rowSize"))->property("text").toString(), QStringLiteral("700MB"));
    Q_UNUSED(row);
}

// One row of the list, 900 wide, on the window's background.
QQuickItem *loadWideRow(ScreenHarness &h, FileListRowObject &object)
{
    // The scene gets a pointer to the object, so the caller has to keep the object alive for
    // longer than the harness.
    return h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            required property FileListRowObject shown
            implicitWidth: 900; implicitHeight: 48
            color: Colors.windowBackground
            FileListRow { anchors.fill: parent; row: shown; hovering: false }
        })",
                     {{QStringLiteral("shown"), QVariant::fromValue(&object)}});
}

// A search result's marked keyword is bold, so the marked name is wider than the plain one: a
// name with room to spare shows whole.
TEST(FileListRowView, AMarkedNameWithRoomShowsWhole)
{
    FileListRowObject object;
    FileListRow row;
    row.item = file(QStringLiteral("File1.txt"), QStringLiteral("txt"));
    // Lower case against "File1.txt", so the match also has to ignore case here.
    row.highlight = QStringLiteral("file");
    object.setRow(row);
    ScreenHarness h;
    ASSERT_NE(loadWideRow(h, object), nullptr);
    QQuickItem *marked = h.require(QStringLiteral("rowNameHighlighted"));
    // Makes sure the marked text is the one on screen; the checks below would mean nothing for a
    // hidden item.
    ASSERT_TRUE(marked->isVisible());
    EXPECT_FALSE(marked->property("truncated").toBool());
    // Compares the geometry as well as the flag: the item must be given at least the width its
    // text asks for.
    EXPECT_GE(marked->width(), marked->implicitWidth());
}

// A record's receive state comes in after its row is laid out: the state's text stands beside
// its mark at once, not only after the next layout pass.
TEST(FileListRowView, AReceiveStateComingInLaterStandsBesideItsMark)
{
    FileListRowObject object;
    FileListRow row;
    row.item = file(QStringLiteral("收到的文件.pdf"), QStringLiteral("pdf"));
    row.showReceiveStatus = true;
    // First laid out with the receive column on but without a state; the state comes only after
    // the scene is loaded.
    object.setRow(row);
    ScreenHarness h;
    ASSERT_NE(loadWideRow(h, object), nullptr);
    row.item.receiveState = 2;
    row.item.receiveStateText = QStringLiteral("已取消");
    // There is no settle after this on purpose, as it would run the layout pass the row must not
    // depend on.
    object.setRow(row);
    // Read before anything settles.
    const QStringList faults = h.layoutFaults();
    // Only a fault that names this item counts; faults of other items do not fail the test.
    EXPECT_FALSE(faults.join(QLatin1Char('\n')).contains(QStringLiteral("rowReceiveStatus"))) << faults.join(QLatin1Char('\n')).toStdString();
    QQuickItem *status = h.require(QStringLiteral("rowReceiveStatus"));
    // The mark comes first and the text second. The count is checked fatally because both are read
    // by index below.
    ASSERT_EQ(status->childItems().size(), 2);
    // The text may not start before the right edge of the mark; two items both left at 0 would
    // fail here.
    EXPECT_GE(status->childItems()[1]->x(), status->childItems()[0]->x() + status->childItems()[0]->width());
}

TEST(FileGridCellView, CellsWithBadgesMarksAndTheHoverBar)
{
    // Sets the download action along with the others, since a cell without it has no hover bar.
    auto cellOf = [](const czk::FileItem &item) {
        FileGridCell cell;
        cell.item = item;
        cell.showCover = true;
        cell.onDownload = [] {};
        cell.onShare = [] {};
        cell.onRename = [] {};
        cell.onMore = [] {};
        return cell;
    };
    // Covers already in the cache: the cells show them without a request.
    const auto cover = [](QColor top, QColor bottom) {
        QImage image(64, 48, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 64, 24, top);
        painter.fillRect(0, 24, 64, 24, bottom);
        return image;
    };
    // The key is the host and the path, without the scheme or the query, so the address with
    // `?t=1` below still finds this cover. Both covers have to be stored before the scene is
    // loaded.
    ThumbnailCache::store(QStringLiteral("thumb.zarnimg.example/cover/travel.jpg"),
                          cover(QColor(0x4F, 0x9D, 0xE0), QColor(0x3A, 0x7D, 0x44)));
    ThumbnailCache::store(QStringLiteral("thumb.zarnimg.example/cover/album.jpg"),
                          cover(QColor(0xF0, 0xC0, 0x90), QColor(0xC0, 0x60, 0x50)));
    czk::FileItem travel = everything();
    travel.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/travel.jpg?t=1"));
    FileGridCell video = cellOf(travel);
    video.watchPercent = 42;
    video.highlight = QStringLiteral("Travel");
    czk::FileItem photos = folder(QStringLiteral("我的相册"));
    photos.modifiedTime = QDateTime(QDate(2023, 3, 9), QTime(10, 0), Qt::UTC);
    photos.score = 2;
    photos.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/album.jpg"));
    FileGridCell folderCell = cellOf(photos);
    // 754 seconds are 12 minutes and 34 seconds, so the badge reads 12:34.
    folderCell.videoDuration = 754;
    folderCell.selected = true;
    // A long name and no cover address, so this cell has to do without a picture.
    FileGridCell doc = cellOf(file(QStringLiteral("年度报告 2023 (最终版) 请勿外传.pdf"), QStringLiteral("pdf")));

    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            required property var a
            required property var b
            required property var c
            implicitWidth: 3 * 124 + 16; implicitHeight: cells.implicitHeight + 16
            color: Colors.windowBackground
            Row {
                id: cells
                x: 8; y: 8; spacing: 4
                FileGridCell { objectName: "videoCell"; width: 120; cell: a; hovering: true }
                FileGridCell { width: 120; cell: b; hovering: false }
                FileGridCell { width: 120; cell: c; hovering: false }
            }
        })",
                                 {{QStringLiteral("a"), QVariant::fromValue(video)},
                                  {QStringLiteral("b"), QVariant::fromValue(folderCell)},
                                  {QStringLiteral("c"), QVariant::fromValue(doc)}});
    ASSERT_NE(root, nullptr);
    // Needs both the download action from cellOf and `hovering: true`, which only this first cell
    // has.
    EXPECT_TRUE(h.require(QStringLiteral("cellHoverBar"))->isVisible());
    // The cell is as tall as its marked name, size and watch lines need (152 at least).
    const QQuickItem *videoCell = h.require(QStringLiteral("videoCell"));
    const QQuickItem *watch = h.require(QStringLiteral("cellWatchProgress"));
    EXPECT_GE(videoCell->height(), 152);
    // The line's bottom edge is mapped into the cell's own coordinates before it is compared with
    // the cell's height, as the line may be nested deeper.
    EXPECT_LE(watch->mapToItem(videoCell, QPointF(0, watch->height())).y(), videoCell->height());
    h.writeVariants(QStringLiteral("FileGridCell"), [&] {
        // The cells are handed over as values and not through objects, so a rebuild sets the
        // root's properties again.
        root->setProperty("a", QVariant::fromValue(video));
        root->setProperty("b", QVariant::fromValue(folderCell));
        root->setProperty("c", QVariant::fromValue(doc));
    });
    // Of the three items only the one from everything() sets a videoDefinition.
    const QQuickItem *badge = h.require(QStringLiteral("thumbResolutionBadge"));
    EXPECT_TRUE(badge->isVisible());
}

} // namespace
} // namespace quorvel::test
