// The file list screen's operations, its row context menu and its selection bar's rules, without
// a window: which entries a menu offers for which items and pane, what they act on, and the
// operations that reach the service (star and pin of a mixed selection, the duplicate lookup
// with its one-at-a-time rule and failures, shortcuts), read back from the stand-in.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/CloudDownloadTasks.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A screen's cloud downloads that take nothing: the menus only ask whether there are any.
class IdleCloudTasks final : public CloudDownloadTasks {
public:
    void prepareTorrentTask(const czk::FileItem &) override {}
    QCoro::Task<bool> presentAddSheet(QQuickWindow *, QString, std::function<void(const QString &)>,
                                      platform::CancelToken) override
    {
        co_return false;
    }
};

czk::FileItem entry(const QString &id, const QString &name, bool folder = false)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.isFolder = folder;
    if (!folder && name.contains(QLatin1Char('.')))
        item.ext = name.section(QLatin1Char('.'), -1);
    return item;
}

// The titles of a menu, "—" for a divider.
QStringList titles(const QList<RowMenuEntry> &menu)
{
    QStringList list;
    for (const RowMenuEntry &item : menu)
        list << (item.kind == RowMenuEntry::Kind::divider ? QStringLiteral("—") : item.title);
    return list;
}

QStringList ids(const QList<SelOp> &ops)
{
    QStringList list;
    for (const SelOp &op : ops)
        list << op.id;
    return list;
}

// Runs the menu's entry of that title (the last of them when `last`).
void choose(const QList<RowMenuEntry> &menu, const QString &title, bool last = false)
{
    const RowMenuEntry *found = nullptr;
    for (const RowMenuEntry &item : menu) {
        if (item.title == title) {
            found = &item;
            if (!last)
                break;
        }
    }
    ASSERT_TRUE(found) << title.toStdString() << " in " << titles(menu).join(u' ').toStdString();
    found->action();
}

class FilesViewOperationsTest : public FilesPaneTest {
protected:
    void TearDown() override
    {
        m_view.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // A screen over a pane that shows the items, without loading anything.
    FilesView &screenWith(QList<czk::FileItem> items, std::optional<FilesViewModel::HistoryKind> history = {})
    {
        m_pane = makePane(false, history, false, false);
        const auto count = items.size();
        FilesViewModelBenchAccess::setItems(*m_pane, std::move(items), count);
        m_view = std::make_unique<FilesView>(*m_pane);
        return *m_view;
    }
    // A screen over the demo drive's 文档 folder, its shortcuts loaded.
    FilesView &screenOnDocs()
    {
        m_pane = paneShowing(kDocs, 5);
        m_view = std::make_unique<FilesView>(*m_pane);
        markRequests();
        m_view->paneDidAppear();
        settle();
        return *m_view;
    }
    czk::FileItem shown(const QString &name) const { return shownItem(*m_pane, name); }
    void select(const QStringList &names) { selectShown(*m_pane, names); }
    QStringList shortcutIdsOnService()
    {
        QStringList list;
        czk::FileService files(env().apiClient());
        for (const czk::ShortcutEntry &shortcut : run(files.listShortcuts()))
            list << shortcut.fileId;
        return list;
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<FilesView> m_view;
};

TEST_F(FilesViewOperationsTest, RowMenuEntriesFollowTheClickedItemAndTheTargets)
{
    const czk::FileItem folder = entry(QStringLiteral("1"), QStringLiteral("Reports"), true);
    const czk::FileItem pdf = entry(QStringLiteral("2"), QStringLiteral("a.pdf"));
    const czk::FileItem txt = entry(QStringLiteral("3"), QStringLiteral("b.txt"));
    const czk::FileItem torrent = entry(QStringLiteral("4"), QStringLiteral("c.torrent"));
    czk::FileItem video = entry(QStringLiteral("5"), QStringLiteral("d.mp4"));
    video.thumbURL = QUrl(QStringLiteral("https://thumb.example/d.jpg"));
    FilesView &view = screenWith({folder, pdf, txt, torrent, video});

    // One file alone: single-target entries, no folder entries.
    EXPECT_EQ(titles(view.operations()->rowContextMenu(pdf)),
              (QStringList{"打开预览", "电子书预览", "分享", "下载", "—", "星标", "置顶", "加密隐藏", "重命名", "移动到…",
                           "复制到…", "—", "评分", "标签", "备注…", "—", "属性", "删除"}));
    // A txt file reads as an ebook and edits online; a pdf only the first.
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(txt)).contains(QStringLiteral("电子书预览")));
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(txt)).contains(QStringLiteral("编辑")));
    EXPECT_FALSE(titles(view.operations()->rowContextMenu(pdf)).contains(QStringLiteral("编辑")));
    // A video with a cover changes it; covers can be made for it.
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(video)).contains(QStringLiteral("修改封面")));
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(video)).contains(QStringLiteral("生成封面")));

    // A torrent is a cloud download only where the screen has the cloud-download model.
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(torrent)).contains(QStringLiteral("打开预览")));
    IdleCloudTasks cloud;
    view.setCloudModel(&cloud);
    EXPECT_EQ(titles(view.operations()->rowContextMenu(torrent)).mid(0, 2), (QStringList{"云下载", "分享"}));

    // A folder in a selection of several: "打开" for it and the batch entries, no single-target one.
    m_pane->setSelection({folder.id, pdf.id, txt.id});
    EXPECT_EQ(titles(view.operations()->rowContextMenu(folder)),
              (QStringList{"打开", "分享", "下载", "—", "星标", "置顶", "加密隐藏", "重命名", "移动到…", "复制到…", "—",
                           "评分", "标签", "—", "导出目录树", "删除"}));
    // The same folder alone has its single-target entries.
    m_pane->setSelection({});
    EXPECT_EQ(titles(view.operations()->rowContextMenu(folder)),
              (QStringList{"打开", "分享", "下载", "—", "星标", "置顶", "加密隐藏", "设置共享", "重命名", "移动到…",
                           "复制到…", "—", "评分", "标签", "备注…", "—", "设为快捷入口", "导出目录树", "生成封面",
                           "设置封面", "显示视频时长", "属性", "删除"}));
}

TEST_F(FilesViewOperationsTest, RowMenuActsOnTheSelectionOnlyWhenTheClickedItemIsInIt)
{
    const QList<czk::FileItem> items{entry(QStringLiteral("1"), QStringLiteral("a.txt")),
                                     entry(QStringLiteral("2"), QStringLiteral("b.txt")),
                                     entry(QStringLiteral("3"), QStringLiteral("c.txt"))};
    FilesView &view = screenWith(items);
    m_pane->setSelection({QStringLiteral("1"), QStringLiteral("2")});

    choose(view.operations()->rowContextMenu(items[2]), QStringLiteral("分享"));
    ASSERT_TRUE(view.dialogs()->shareRequest());
    EXPECT_EQ(view.dialogs()->shareRequest()->size(), 1) << "an item outside the selection acts alone";
    EXPECT_EQ(view.dialogs()->shareRequest()->first().id, QStringLiteral("3"));

    choose(view.operations()->rowContextMenu(items[0]), QStringLiteral("删除"));
    EXPECT_EQ(view.naming()->deleteTargets().size(), 2) << "a selected item acts for the whole selection";
    EXPECT_TRUE(view.naming()->recentRecordDeleteTargets().isEmpty());

    choose(view.operations()->rowContextMenu(items[1]), QStringLiteral("移动到…"));
    ASSERT_TRUE(view.sheets()->folderPicker());
    EXPECT_EQ(view.sheets()->folderPicker()->mode, FilesView::FolderPickerMode::move);
    EXPECT_EQ(view.sheets()->folderPicker()->items.size(), 2);

    // A row's own share and remark buttons act on the row alone.
    view.dialogs()->closeShareSheet();
    const FilesView::VirtualListRow row = view.makeListRow(items[0]);
    row.onShare();
    ASSERT_TRUE(view.dialogs()->shareRequest());
    EXPECT_EQ(view.dialogs()->shareRequest()->size(), 1);
    row.onRemark();
    ASSERT_TRUE(view.sheets()->remarkTarget());
    EXPECT_EQ(view.sheets()->remarkTarget()->id, QStringLiteral("1"));
}

TEST_F(FilesViewOperationsTest, HistoryListsOpenTheEnclosingFolderAndDeleteRecords)
{
    czk::FileItem placed = entry(QStringLiteral("1"), QStringLiteral("a.txt"));
    placed.parentId = kDocs;
    const czk::FileItem unplaced = entry(QStringLiteral("2"), QStringLiteral("b.txt"));
    FilesView &view = screenWith({placed, unplaced}, FilesViewModel::HistoryKind::upload);

    EXPECT_TRUE(titles(view.operations()->rowContextMenu(placed)).contains(QStringLiteral("打开所在文件夹")));
    EXPECT_FALSE(titles(view.operations()->rowContextMenu(unplaced)).contains(QStringLiteral("打开所在文件夹")));
    EXPECT_EQ(titles(view.operations()->rowContextMenu(placed)).last(), QStringLiteral("删除记录"));
    EXPECT_TRUE(view.operations()->rowContextMenu(placed).last().destructive);

    choose(view.operations()->rowContextMenu(placed), QStringLiteral("删除记录"));
    EXPECT_EQ(view.naming()->recentRecordDeleteTargets().size(), 1);
    EXPECT_TRUE(view.naming()->deleteTargets().isEmpty()) << "records, never the files";

    // The bar's delete does the same, while a delete runs too.
    view.naming()->setRecentRecordDeleteTargets({});
    m_pane->setSelection({placed.id, unplaced.id});
    FilesViewModelBenchAccess::setDeleting(*m_pane, true, 1);
    EXPECT_EQ(view.menus()->barDeleteTitle(), QStringLiteral("删除记录"));
    view.menus()->deleteSelectionFromBar();
    EXPECT_EQ(view.naming()->recentRecordDeleteTargets().size(), 2);
    EXPECT_TRUE(view.naming()->deleteTargets().isEmpty());

    // Outside history lists "打开所在文件夹" never shows, whatever the parent.
    FilesView &plain = screenWith({placed});
    EXPECT_FALSE(titles(plain.operations()->rowContextMenu(placed)).contains(QStringLiteral("打开所在文件夹")));
}

TEST_F(FilesViewOperationsTest, SelectionOperationsByKindAndCount)
{
    const czk::FileItem file = entry(QStringLiteral("1"), QStringLiteral("a.txt"));
    czk::FileItem song = entry(QStringLiteral("2"), QStringLiteral("b.mp3"));
    const czk::FileItem folderA = entry(QStringLiteral("3"), QStringLiteral("A"), true);
    const czk::FileItem folderB = entry(QStringLiteral("4"), QStringLiteral("B"), true);
    FilesView &view = screenWith({file, song, folderA, folderB});

    struct Case {
        const char *what;
        QList<czk::FileItem> items;
        QStringList ids;
    };
    const Case cases[] = {
        {"one file", {file},
         {"share", "download", "move", "rename", "star", "hide", "copyto", "top", "label", "remark"}},
        {"one folder", {folderA},
         {"share", "download", "move", "rename", "star", "hide", "familyshare", "copyto", "top", "shortcut", "label",
          "remark"}},
        {"two folders", {folderA, folderB},
         {"share", "download", "move", "batchRename", "star", "hide", "copyto", "top", "shortcut", "label"}},
        {"a folder and a file", {folderA, file},
         {"share", "download", "move", "batchRename", "star", "hide", "copyto", "top", "label"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(view.operations()->selectionOperations(c.items)), c.ids) << c.what;

    // The "更多" menu of a folder with a file: the tree export; covers only when the file plays;
    // never the one item's cover.
    EXPECT_EQ(titles(view.operations()->selectionMoreMenu({}, {}, {folderA, file})), (QStringList{"评分", "—", "导出目录树"}));
    EXPECT_EQ(titles(view.operations()->selectionMoreMenu({}, {}, {folderA, song})),
              (QStringList{"评分", "—", "生成封面", "—", "导出目录树"}));
    // One file: its duplicates (where allowed) and properties.
    view.setAllowsDuplicateLookup(true);
    EXPECT_EQ(titles(view.operations()->selectionMoreMenu({}, {}, {file})), (QStringList{"评分", "—", "查找重复文件", "属性"}));
    EXPECT_EQ(titles(view.operations()->selectionMoreMenu({}, {}, {})), (QStringList{"评分"}));
}

TEST_F(FilesViewOperationsTest, TheBarMovesWhatDoesNotFitIntoMore)
{
    const czk::FileItem file = entry(QStringLiteral("1"), QStringLiteral("a.txt"));
    const czk::FileItem other = entry(QStringLiteral("2"), QStringLiteral("b.txt"));
    FilesView &view = screenWith({file, other});
    m_pane->setSelection({file.id});

    // Narrower than the fixed part: everything goes to "更多", core first, a divider, then info.
    view.menus()->setSelectionBarWidth(300);
    EXPECT_TRUE(view.menus()->selectionBarButtons().isEmpty());
    const QVariantList more = view.menus()->openSelectionMoreMenu();
    QStringList moreTitles;
    for (const QVariant &item : more) {
        const QVariantMap map = item.toMap();
        moreTitles << (map.value(QStringLiteral("kind")) == QStringLiteral("divider") ? QStringLiteral("—")
                                                                                     : map.value(QStringLiteral("title")).toString());
    }
    EXPECT_EQ(moreTitles, (QStringList{"分享", "下载", "移动", "重命名", "星标", "加密隐藏", "复制到", "置顶", "—", "标签",
                                       "备注", "评分", "—", "属性"}));

    // At 800 points five operations fit (to "星标"); a duplicate candidate takes 132 more.
    view.menus()->setSelectionBarWidth(800);
    EXPECT_EQ(view.menus()->selectionBarButtons().size(), 5);
    view.setAllowsDuplicateLookup(true);
    EXPECT_TRUE(view.menus()->showsDuplicateButton());
    EXPECT_EQ(view.menus()->selectionBarButtons().size(), 4);
    view.setAllowsDuplicateLookup(false);
    // Larger text and longer translations show fewer, so that "更多", delete and "取消选择" stay
    // in the bar.
    AppFontScale::shared().setLevel(4);
    EXPECT_EQ(view.menus()->selectionBarButtons().size(), 4);
    AppFontScale::shared().setLevel(1);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(view.menus()->selectionBarButtons().size(), 3) << "Sharing, Download, Move";
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(view.menus()->selectionBarButtons().size(), 5);
    view.setAllowsDuplicateLookup(true);
    m_pane->setSelection({file.id, other.id});
    EXPECT_FALSE(view.menus()->showsDuplicateButton()) << "two files have no candidate";

    // A button runs its operation on the selection.
    view.menus()->runSelectionOperation(QStringLiteral("batchRename"));
    ASSERT_TRUE(view.naming()->batchRenameRequest());
    EXPECT_EQ(view.naming()->batchRenameRequest()->items.size(), 2);
    view.selection()->clearSelection();
    EXPECT_FALSE(view.menus()->showsSelectionBar());
}

TEST_F(FilesViewOperationsTest, StarAndPinAMixedSelectionAllOneWay)
{
    FilesView &view = screenOnDocs();
    const QStringList names{QStringLiteral("年度报告 2023.pdf"), QStringLiteral("file2.txt"), QStringLiteral("File1.txt")};
    select(names);
    const auto flags = [&](bool czk::FileItem::*flag) {
        QList<bool> list;
        for (const QString &name : names)
            list << shown(name).*flag;
        return list;
    };
    ASSERT_EQ(flags(&czk::FileItem::isStarred), (QList<bool>{true, false, false}));
    ASSERT_EQ(flags(&czk::FileItem::isTop), (QList<bool>{false, false, true}));

    // Two of three unstarred: "星标" stars all three; then "取消星标" unstars all three.
    const czk::FileItem clicked = shown(names[1]);
    choose(view.operations()->rowContextMenu(clicked), QStringLiteral("星标"));
    ASSERT_TRUE(waitUntil([&] { return flags(&czk::FileItem::isStarred) == QList<bool>{true, true, true}; }));
    choose(view.operations()->rowContextMenu(shown(names[1])), QStringLiteral("取消星标"));
    ASSERT_TRUE(waitUntil([&] { return flags(&czk::FileItem::isStarred) == QList<bool>{false, false, false}; }));

    // Pinning from the bar: one of three pinned pins all.
    view.menus()->runSelectionOperation(QStringLiteral("top"));
    ASSERT_TRUE(waitUntil([&] { return flags(&czk::FileItem::isTop) == QList<bool>{true, true, true}; }));
    // The service holds what the list shows.
    const QList<czk::FileItem> fresh = itemsIn(kDocs);
    for (const czk::FileItem &item : fresh)
        if (names.contains(item.name))
            EXPECT_TRUE(item.isTop && !item.isStarred) << item.name.toStdString();
}

TEST_F(FilesViewOperationsTest, OneDuplicateLookupAtATimeAndItsFailures)
{
    FilesView &view = screenOnDocs();
    view.setAllowsDuplicateLookup(true);
    const czk::FileItem report = shown(QStringLiteral("年度报告 2023.pdf"));
    const czk::FileItem other = shown(QStringLiteral("file2.txt"));

    // While one runs, its entry reads "查找中…" and no other lookup starts.
    markRequests();
    service().holdAnswers(QStringLiteral("/files/get_repeat_sha"), std::chrono::milliseconds(400));
    view.operations()->lookUpDuplicates(report);
    EXPECT_EQ(view.operations()->duplicateLookupTargetID(), report.id);
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(report)).contains(QStringLiteral("查找中…")));
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(other)).contains(QStringLiteral("查找重复文件")));
    view.operations()->lookUpDuplicates(other);
    ASSERT_TRUE(waitUntil([&] { return view.sheets()->duplicateLookup().has_value(); }));
    EXPECT_EQ(view.sheets()->duplicateLookup()->source.id, report.id);
    EXPECT_FALSE(view.operations()->duplicateLookupTargetID());
    EXPECT_EQ(requestsAt(QStringLiteral("/files/get_repeat_sha")).size(), 1u) << "the second lookup was refused";
    // The sheet names the file, then each copy found with its folder.
    const QStringList lines = view.sheets()->sheetItemNames().split(u'\n');
    const auto &copies = view.sheets()->duplicateLookup()->files;
    ASSERT_EQ(lines.size(), 1 + copies.size());
    EXPECT_EQ(lines.first(), report.name);
    if (!copies.isEmpty())
        EXPECT_TRUE(lines[1].startsWith(copies.first().name + QStringLiteral("（")));
    view.sheets()->closeDuplicatesSheet();

    // Folders are never looked up.
    view.operations()->lookUpDuplicates(shown(QStringLiteral("项目 Project")));
    EXPECT_FALSE(view.operations()->duplicateLookupTargetID());

    // A refusal shows its text; the lookup may run again afterwards.
    script(QStringLiteral("/files/get_repeat_sha"), R"({"state": false, "errno": 20018, "error": "文件不存在或已删除"})");
    view.operations()->lookUpDuplicates(other);
    ASSERT_TRUE(waitUntil([&] { return view.sheets()->duplicateLookupError().has_value(); }));
    EXPECT_EQ(*view.sheets()->duplicateLookupError(), QStringLiteral("文件不存在或已删除"));
    EXPECT_FALSE(view.operations()->duplicateLookupTargetID());
    EXPECT_FALSE(view.sheets()->duplicateLookup());
    view.sheets()->setDuplicateLookupError(std::nullopt);

    // An expired login signs out and shows nothing.
    script(QStringLiteral("/files/get_repeat_sha"), R"({"state": false, "errno": 40101032, "error": "请重新登录"})");
    view.operations()->lookUpDuplicates(other);
    ASSERT_TRUE(waitUntil([&] { return !env().hasSession(); }));
    settle();
    EXPECT_FALSE(view.sheets()->duplicateLookupError());
    EXPECT_FALSE(view.operations()->duplicateLookupTargetID());
}

TEST_F(FilesViewOperationsTest, ShortcutsFromTheMenuAndTheBar)
{
    FilesView &view = screenOnDocs();
    const czk::FileItem project = shown(QStringLiteral("项目 Project"));
    czk::FileItem photos = entry(kPhotos, QStringLiteral("Photos"), true);
    // The screen's first reads (hidden mode, then the shortcuts again) are in before anything
    // changes.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(waitUntil([&] {
            auto reads = requestsAt(QStringLiteral("/user/setting"));
            const auto loads = requestsAt(QStringLiteral("/category/shortcut"));
            reads.insert(reads.end(), loads.cbegin(), loads.cend());
            return !reads.empty()
                   && std::all_of(reads.cbegin(), reads.cend(), [](const LoggedRequest &r) { return r.completed; });
        }));
        settle();
    }
    ASSERT_FALSE(view.shortcuts()->contains(project.id));

    choose(view.operations()->rowContextMenu(project), QStringLiteral("设为快捷入口"));
    EXPECT_TRUE(view.shortcuts()->contains(project.id)) << "shown at once";
    ASSERT_TRUE(waitUntil([&] { return shortcutIdsOnService().contains(project.id); }));
    EXPECT_TRUE(titles(view.operations()->rowContextMenu(project)).contains(QStringLiteral("取消快捷入口")));

    // Two folders of which one is a shortcut: the bar adds the other.
    QList<SelOp> ops = view.operations()->selectionOperations({project, photos});
    ASSERT_EQ(ops[ids(ops).indexOf(QStringLiteral("shortcut"))].title, QStringLiteral("设为快捷入口"));
    ops[ids(ops).indexOf(QStringLiteral("shortcut"))].action();
    ASSERT_TRUE(waitUntil([&] { return shortcutIdsOnService().contains(kPhotos); }));

    // Both shortcuts: "取消快捷入口" takes both off the list before the service answers.
    ops = view.operations()->selectionOperations({project, photos});
    ASSERT_EQ(ops[ids(ops).indexOf(QStringLiteral("shortcut"))].title, QStringLiteral("取消快捷入口"));
    ops[ids(ops).indexOf(QStringLiteral("shortcut"))].action();
    EXPECT_FALSE(view.shortcuts()->contains(project.id));
    EXPECT_FALSE(view.shortcuts()->contains(kPhotos));
    ASSERT_TRUE(waitUntil([&] { return shortcutIdsOnService().isEmpty(); }));
}

} // namespace
} // namespace quorvel::test
