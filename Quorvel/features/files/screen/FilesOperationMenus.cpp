// FilesOperations: what the context menu of a row or cell (also its more button's), the
// selection bar and its "更多" menu offer. The menus are entry lists rebuilt for each showing
// (by the menus part); their buttons run the operations.
#include "Quorvel/features/files/screen/FilesOperations.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <algorithm>

namespace quorvel {

namespace {

// Builds the entries of the row menu, the selection bar and its further menu from the state at the
// moment of the call. Titles and actions are decided together, so a click does what its label said
// even if the items change meanwhile. Each action holds its own copy of the items and a guarded
// pointer, and does nothing once the object behind it is gone. selectionOperations makes the
// grouped operations, and selectionMoreMenu turns the groups it is handed into menu entries and
// adds those that have no operation of their own.
const QStringList kEbookExtensions{QStringLiteral("pdf"), QStringLiteral("txt")};
// The same formats as the opener's archive test plus iso: opening a disc image plays it, so this
// menu entry is its way to extraction.
const QStringList kArchiveExtensions{QStringLiteral("zip"), QStringLiteral("rar"), QStringLiteral("7z"),
                                     QStringLiteral("tar"), QStringLiteral("gz"),  QStringLiteral("tgz"),
                                     QStringLiteral("bz2"), QStringLiteral("xz"),  QStringLiteral("iso"),
                                     QStringLiteral("cab"), QStringLiteral("z")};
// Wider than the office formats the opener shows in the document window: a txt file opens in the
// preview but can be edited online.
const QStringList kEditableExtensions{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
                                      QStringLiteral("xlsx"), QStringLiteral("ppt"), QStringLiteral("pptx"),
                                      QStringLiteral("txt")};

// True for an empty list, as std::all_of is; callers to whom that matters check for emptiness
// themselves.
template<typename Test>
bool allOf(const QList<czk::FileItem> &items, Test test)
{
    return std::all_of(items.cbegin(), items.cend(), test);
}

// Goes by the preview kind and not by the extension, so it agrees with the kind dispatchOpen looks
// at.
bool previewsAsMedia(const czk::FileItem &item)
{
    const czk::PreviewKind kind = czk::PreviewKinds::forItem(item);
    return kind == czk::PreviewKind::video || kind == czk::PreviewKind::audio;
}

// Whether the one item may take a cover: a folder, or a file that plays.
bool takesCover(const czk::FileItem &item)
{
    return item.isFolder || previewsAsMedia(item);
}

QString coverTitle(const czk::FileItem &item)
{
    return item.thumbURL ? QStringLiteral("修改封面") : QStringLiteral("设置封面");
}

// The flags the star, pin and hide entries go by: each true when no item lacks it.
struct SharedFlags {
    // With three items of which two are starred this is false: the entry offers to star, and only
    // when the third is starred too does it offer to remove the star.
    bool starred;
    bool pinned;
    bool hidden;
};

// An empty list yields true for all three flags.
SharedFlags sharedFlags(const QList<czk::FileItem> &items)
{
    return {allOf(items, [](const czk::FileItem &t) { return t.isStarred; }),
            allOf(items, [](const czk::FileItem &t) { return t.isTop; }),
            allOf(items, [](const czk::FileItem &t) { return t.isHidden; })};
}

// An entry's action on the items, which does nothing once the screen is gone.
template<typename Op>
std::function<void()> onItems(FilesOperations *operations, const QList<czk::FileItem> &items, Op op)
{
    // The list is captured by value, because the selection may change or its list be destroyed
    // between building the menu and the click.
    return [self = QPointer<FilesOperations>(operations), items, op] {
        if (self)
            op(*self, items);
    };
}

} // namespace

// ---- the row menu

QList<RowMenuEntry> FilesOperations::rowContextMenu(const czk::FileItem &item)
{
    using Entry = RowMenuEntry;
    // The screen decides whether a click on this item covers it alone or several items. Entries
    // for one item use the item itself, the others use the whole list.
    const QList<czk::FileItem> targets = m_screen.contextTargets(item);
    const bool one = targets.size() == 1;
    // This, like the extension below, describes the clicked item alone; with several targets the
    // rest may be of another sort.
    const bool folder = item.isFolder;
    const QString ext = item.ext.toLower();
    const SharedFlags flags = sharedFlags(targets);
    const bool allStarred = flags.starred;
    const bool allPinned = flags.pinned;
    const bool allHidden = flags.hidden;
    const bool history = m_pane && m_pane->isHistoryList();

    // Every action acts on the item or targets of this moment, and only while the screen lives.
    QPointer<FilesOperations> self(this);
    // Binds a method of this class to a copy of the clicked item. The data() call is needed
    // because QPointer has no operator for member pointers.
    const auto onItem = [self, item](void (FilesOperations::*op)(const czk::FileItem &)) {
        return [self, item, op] {
            if (self)
                (self.data()->*op)(item);
        };
    };
    QPointer<FilesView> screen(&m_screen);
    // The same for methods of the screen; it holds its own guard, since the screen is a separate
    // object from the operations.
    const auto onScreen = [screen, item](auto op) {
        return [screen, item, op] {
            if (screen)
                (screen.data()->*op)(item);
        };
    };
    // The reference to the targets is used only while this function runs; onItems copies the list
    // into each entry.
    const auto onTargets = [this, &targets](auto op) { return onItems(this, targets, op); };
    // The opener is fetched from the screen at the click, so nothing here has to keep a pointer to
    // it.
    const auto onOpener = [screen, item](void (FilesOpener::*op)(const czk::FileItem &)) {
        return [screen, item, op] {
            if (screen)
                (screen->opener()->*op)(item);
        };
    };

    QList<Entry> menu;
    if (folder)
        menu << Entry::button(QStringLiteral("打开"), QStringLiteral("client_open_file"), onItem(&FilesOperations::openFolder));
    // A torrent gets this entry in place of the preview one, but only when there is a
    // cloud-download model; without it the torrent falls back to the preview entry. Both run
    // openItem, so only the title and icon differ.
    const bool cloudDownload = !folder && m_screen.cloudModel() && ext == QLatin1String("torrent");
    if (cloudDownload)
        menu << Entry::button(QStringLiteral("云下载"), QStringLiteral("client_cloud_download"),
                              onScreen(&FilesView::openItem));
    // Also shown when several items are targeted, and then opens just the clicked one.
    if (!folder && !cloudDownload)
        menu << Entry::button(QStringLiteral("打开预览"), QStringLiteral("client_open_file"), onScreen(&FilesView::openItem));
    // Offered in addition to the preview entry: opening a pdf or txt normally leads to the preview
    // window or reader by its kind, while this always asks for the reader.
    if (!folder && one && kEbookExtensions.contains(ext))
        menu << Entry::button(QStringLiteral("电子书预览"), QStringLiteral("client_open_file"),
                              onOpener(&FilesOpener::openEbook));
    if (!folder && one && kArchiveExtensions.contains(ext))
        menu << Entry::button(QStringLiteral("云解压"), QStringLiteral("client_open_file"),
                              onOpener(&FilesOpener::openArchive));
    // Only a history list mixes files from different folders in this way, and without a parent id
    // there is no folder to go to.
    if (!folder && one && history && !item.parentId.isEmpty())
        menu << Entry::button(QStringLiteral("打开所在文件夹"), QStringLiteral("client_open_file"),
                              onItem(&FilesOperations::openEnclosingFolder));
    menu << Entry::button(QStringLiteral("分享"), QStringLiteral("client_share"),
                          onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.share(t); }));
    menu << Entry::button(QStringLiteral("下载"), QStringLiteral("client_download"),
                          onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.download(t); }));
    menu << Entry::divider();
    menu << Entry::button(allStarred ? QStringLiteral("取消星标") : QStringLiteral("星标"),
                          allStarred ? QStringLiteral("client_star_cancel") : QStringLiteral("client_star"),
                          onTargets([allStarred](FilesOperations &v, const QList<czk::FileItem> &t) {
                              // Receives the state as it is now, not the one wanted: true means
                              // all are starred and the stars are to go. The pin entry works the
                              // same way.
                              v.toggleStar(t, allStarred);
                          }));
    menu << Entry::button(allPinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"),
                          allPinned ? QStringLiteral("client_top_list_cancel") : QStringLiteral("client_top_list"),
                          onTargets([allPinned](FilesOperations &v, const QList<czk::FileItem> &t) {
                              v.togglePin(t, allPinned);
                          }));
    menu << Entry::button(allHidden ? QStringLiteral("取消加密") : QStringLiteral("加密隐藏"), QStringLiteral("client_lock"),
                          onTargets([allHidden](FilesOperations &v, const QList<czk::FileItem> &t) {
                              // Here the argument is the state wanted, hence the negation: when
                              // all are hidden, false is passed and the request is to unhide.
                              // Mixing up the two conventions would reverse the entry.
                              v.m_screen.naming()->requestHide(t, !allHidden);
                          }));
    // Two entries share one title: several targets go to the batch-rename sheet, a single one to
    // the dialog further down, so exactly one of them appears.
    if (!one)
        menu << Entry::button(QStringLiteral("重命名"), QStringLiteral("client_rename"),
                              onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.m_screen.naming()->beginBatchRename(t); }));
    if (one && folder)
        menu << Entry::button(QStringLiteral("设置共享"), QStringLiteral("client_family_share"),
                              onItem(&FilesOperations::createSharedFolder));
    // Comes in addition to the sharing entry above, which a folder already shared keeps.
    if (one && folder && item.isShared)
        menu << Entry::button(QStringLiteral("取消家庭共享"), QStringLiteral("client_family_share_cancel"),
                              onItem(&FilesOperations::requestCancelFamilyShare));
    // Written out by hand because the call goes through the naming part, which neither the item
    // nor the screen helper reaches.
    if (one)
        menu << Entry::button(QStringLiteral("重命名"), QStringLiteral("client_rename"), [screen, item] {
                                  if (screen)
                                      screen->naming()->beginRename(item);
                              });
    if (one && !folder && kEditableExtensions.contains(ext))
        menu << Entry::button(QStringLiteral("编辑"), QStringLiteral("client_edit"), onOpener(&FilesOpener::openWebEditor));
    // Move and copy open the same picker; the mode alone tells it which of the two to do.
    menu << Entry::button(QStringLiteral("移动到…"), QStringLiteral("client_move"),
                          onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) {
                              v.presentFolderPicker(FolderPickerMode::move, t);
                          }));
    menu << Entry::button(QStringLiteral("复制到…"), QStringLiteral("client_move_to"),
                          onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) {
                              v.presentFolderPicker(FolderPickerMode::copy, t);
                          }));
    menu << Entry::divider();
    menu << Entry::button(QStringLiteral("评分"), QStringLiteral("client_file_rating"),
                          onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.showRating(t); }));
    menu << Entry::button(QStringLiteral("标签"), QStringLiteral("client_label"),
                          onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.showLabels(t); }));
    if (one)
        menu << Entry::button(QStringLiteral("备注…"), QStringLiteral("client_edit"),
                              onScreen(&FilesView::showRemarkEditor));
    menu << Entry::divider();
    if (one && folder) {
        // The title says which way the entry goes, as decided now.
        const bool isShortcut = m_screen.shortcuts()->contains(item.id);
        // The direction is chosen now and stored as a method pointer. A folder that is a shortcut
        // gets the removal, and the click removes it even if the shortcuts have changed since.
        void (FilesOperations::*toggle)(const czk::FileItem &) = &FilesOperations::addShortcut;
        if (isShortcut)
            toggle = &FilesOperations::removeShortcut;
        menu << Entry::button(isShortcut ? QStringLiteral("取消快捷入口") : QStringLiteral("设为快捷入口"),
                              isShortcut ? QStringLiteral("client_quick_access_cancel")
                                         : QStringLiteral("client_quick_access"),
                              onItem(toggle));
    }
    // A single file is the only case left out; several files without a folder among them still
    // qualify.
    if (!one || folder)
        menu << Entry::button(QStringLiteral("导出目录树"), QStringLiteral("client_file_tree"),
                              onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) {
                                  // The guard in onItems covers this object only, so the pane is
                                  // checked separately at the click.
                                  if (v.m_pane)
                                      v.m_pane->requestTreeExport(t);
                              }));
    // Asked about the whole list, unlike the cover picker below, which takes one folder or
    // playable file.
    if (FilesView::canGenerateCovers(targets))
        menu << Entry::button(QStringLiteral("生成封面"), QStringLiteral("client_cover_generation"),
                              onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.enableCovers(t); }));
    if (one && takesCover(item))
        menu << Entry::button(coverTitle(item), QStringLiteral("client_cover"), onScreen(&FilesView::showCoverPicker));
    // The action gets the item as it was when the menu was built, with the same flag the title was
    // chosen by.
    if (one && folder)
        menu << Entry::button(item.showsPlayDuration ? QStringLiteral("取消显示时长") : QStringLiteral("显示视频时长"),
                              QStringLiteral("client_time"), onItem(&FilesOperations::togglePlayDurationDisplay));
    // While a lookup for this very item runs, only the title changes; the entry keeps its action.
    // A lookup for another item leaves the title as it is.
    if (one && !folder && m_screen.allowsDuplicateLookup())
        menu << Entry::button(m_duplicateLookupTargetID == item.id ? QStringLiteral("查找中…")
                                                                   : QStringLiteral("查找重复文件"),
                              QStringLiteral("client_search"), onItem(&FilesOperations::lookUpDuplicates));
    if (one)
        menu << Entry::button(QStringLiteral("属性"), QStringLiteral("client_info"), onItem(&FilesOperations::showProperties));
    // In a history list the entry removes the records of the items and not the files, so it goes
    // to another request with its own confirmation.
    if (history)
        menu << Entry::button(QStringLiteral("删除记录"), QStringLiteral("client_delete"),
                              onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.requestRecordDelete(t); }),
                              true);
    else
        menu << Entry::button(QStringLiteral("删除"), QStringLiteral("client_delete"),
                              onTargets([](FilesOperations &v, const QList<czk::FileItem> &t) { v.requestDelete(t); }), true);
    return menu;
}

// Operations come out in the order they are added, each tagged with its group, and the ids tell
// apart entries that share a title. Titles and flags are worked out over the whole list, as there
// is no clicked item here.
QList<SelOp> FilesOperations::selectionOperations(const QList<czk::FileItem> &items)
{
    // Without the emptiness check an empty selection would count as all folders and be offered the
    // shortcut entry.
    const bool allFolders = !items.isEmpty() && allOf(items, [](const czk::FileItem &t) { return t.isFolder; });
    const SharedFlags flags = sharedFlags(items);
    const bool allStarred = flags.starred;
    const bool allPinned = flags.pinned;
    const bool allHidden = flags.hidden;
    // The shortcuts are looked up only when the selection is all folders; one folder that is not a
    // shortcut makes this false, and the entry then offers to add.
    const bool allShortcuts =
        allFolders && allOf(items, [this](const czk::FileItem &t) { return m_screen.shortcuts()->contains(t.id); });

    // The reference serves only during the build; each action carries its own copy.
    const auto run = [this, &items](auto op) { return onItems(this, items, op); };
    using Items = const QList<czk::FileItem> &;
    QList<SelOp> ops;
    const auto add = [&ops](QString id, QString title, QString icon, SelOpGroup group, std::function<void()> action) {
        ops << SelOp{std::move(id), std::move(title), std::move(icon), group, std::move(action)};
    };
    add(QStringLiteral("share"), QStringLiteral("分享"), QStringLiteral("client_share"), SelOpGroup::core,
        run([](FilesOperations &v, Items t) { v.share(t); }));
    add(QStringLiteral("download"), QStringLiteral("下载"), QStringLiteral("client_download"), SelOpGroup::core,
        run([](FilesOperations &v, Items t) { v.download(t); }));
    add(QStringLiteral("move"), QStringLiteral("移动"), QStringLiteral("client_move"), SelOpGroup::core,
        run([](FilesOperations &v, Items t) { v.presentFolderPicker(FolderPickerMode::move, t); }));
    // Exactly one item, so taking the first in the action always finds it. With an empty selection
    // neither this nor the batch entry is added.
    if (items.size() == 1)
        add(QStringLiteral("rename"), QStringLiteral("重命名"), QStringLiteral("client_rename"), SelOpGroup::core,
            run([](FilesOperations &v, Items t) { v.m_screen.naming()->beginRename(t.first()); }));
    if (items.size() > 1)
        add(QStringLiteral("batchRename"), QStringLiteral("重命名"), QStringLiteral("client_rename"), SelOpGroup::core,
            run([](FilesOperations &v, Items t) { v.m_screen.naming()->beginBatchRename(t); }));
    add(QStringLiteral("star"), allStarred ? QStringLiteral("取消星标") : QStringLiteral("星标"),
        allStarred ? QStringLiteral("client_star_cancel") : QStringLiteral("client_star"), SelOpGroup::core,
        run([allStarred](FilesOperations &v, Items t) { v.toggleStar(t, allStarred); }));
    // As in the row menu, the hide request takes the wanted state, while starring and pinning take
    // the current one.
    add(QStringLiteral("hide"), allHidden ? QStringLiteral("取消加密") : QStringLiteral("加密隐藏"),
        QStringLiteral("client_lock"), SelOpGroup::core,
        run([allHidden](FilesOperations &v, Items t) { v.m_screen.naming()->requestHide(t, !allHidden); }));
    // With a single item, all folders means that this item is a folder.
    if (items.size() == 1 && allFolders)
        add(QStringLiteral("familyshare"), QStringLiteral("设置共享"), QStringLiteral("client_family_share"),
            SelOpGroup::core, run([](FilesOperations &v, Items t) { v.createSharedFolder(t.first()); }));
    add(QStringLiteral("copyto"), QStringLiteral("复制到"), QStringLiteral("client_move_to"), SelOpGroup::core,
        run([](FilesOperations &v, Items t) { v.presentFolderPicker(FolderPickerMode::copy, t); }));
    add(QStringLiteral("top"), allPinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"),
        allPinned ? QStringLiteral("client_top_list_cancel") : QStringLiteral("client_top_list"), SelOpGroup::core,
        run([allPinned](FilesOperations &v, Items t) { v.togglePin(t, allPinned); }));
    // One file in the selection is enough to drop this entry. Unlike the row menu, it handles
    // several folders in one call and passes their shared state along.
    if (allFolders)
        add(QStringLiteral("shortcut"), allShortcuts ? QStringLiteral("取消快捷入口") : QStringLiteral("设为快捷入口"),
            allShortcuts ? QStringLiteral("client_quick_access_cancel") : QStringLiteral("client_quick_access"),
            SelOpGroup::core, run([allShortcuts](FilesOperations &v, Items t) { v.toggleShortcuts(t, allShortcuts); }));
    // From here on the operations belong to the second group, which the further menu lists after
    // its own divider.
    add(QStringLiteral("label"), QStringLiteral("标签"), QStringLiteral("client_label"), SelOpGroup::info,
        run([](FilesOperations &v, Items t) { v.showLabels(t); }));
    if (items.size() == 1)
        add(QStringLiteral("remark"), QStringLiteral("备注"), QStringLiteral("client_edit"), SelOpGroup::info,
            run([](FilesOperations &v, Items t) { v.m_screen.showRemarkEditor(t.first()); }));
    return ops;
}

// The operations handed in are already bound to the list they were built from, while the entries
// added here act on the items argument. Both must come from the same selection, or one menu would
// act on two different sets.
QList<RowMenuEntry> FilesOperations::selectionMoreMenu(const QList<SelOp> &core, const QList<SelOp> &info,
                                                 const QList<czk::FileItem> &items)
{
    using Entry = RowMenuEntry;
    const auto run = [this, &items](auto op) { return onItems(this, items, op); };
    using Items = const QList<czk::FileItem> &;

    QList<Entry> menu;
    // The stored action is reused as it is, so an operation does the same from the menu as from
    // the bar.
    for (const SelOp &op : core)
        menu << Entry::button(op.title, op.icon, op.action);
    // Written only after core entries, so the menu never begins with a divider.
    if (!core.isEmpty())
        menu << Entry::divider();
    for (const SelOp &op : info)
        menu << Entry::button(op.title, op.icon, op.action);
    // Rating is not among the selection operations, so it is added here, and regardless of what
    // the selection holds.
    menu << Entry::button(QStringLiteral("评分"), QStringLiteral("client_file_rating"),
                          run([](FilesOperations &v, Items t) { v.showRating(t); }));
    if (!items.isEmpty() && FilesView::canGenerateCovers(items)) {
        menu << Entry::divider();
        menu << Entry::button(QStringLiteral("生成封面"), QStringLiteral("client_cover_generation"),
                              run([](FilesOperations &v, Items t) { v.enableCovers(t); }));
    }
    // The size test comes first because the cover check and the title both read the first item.
    if (items.size() == 1 && takesCover(items.first()))
        menu << Entry::button(coverTitle(items.first()), QStringLiteral("client_cover"),
                              run([](FilesOperations &v, Items t) { v.m_screen.showCoverPicker(t.first()); }));
    // Everything below reads the first item, and leaving here also keeps a divider from ending the
    // menu.
    if (items.isEmpty())
        return menu;
    menu << Entry::divider();
    // Two files qualify by number and one folder by its type; a single file gets no tree export.
    if (items.size() > 1 || items.first().isFolder)
        menu << Entry::button(QStringLiteral("导出目录树"), QStringLiteral("client_file_tree"),
                              run([](FilesOperations &v, Items t) {
                                  if (v.m_pane)
                                      v.m_pane->requestTreeExport(t);
                              }));
    if (items.size() == 1) {
        // Used only to choose titles and entries; the actions take the item from their own copy of
        // the list.
        const czk::FileItem &item = items.first();
        if (m_screen.allowsDuplicateLookup() && !item.isFolder)
            menu << Entry::button(m_duplicateLookupTargetID == item.id ? QStringLiteral("查找中…")
                                                                       : QStringLiteral("查找重复文件"),
                                  QStringLiteral("client_search"),
                                  run([](FilesOperations &v, Items t) { v.lookUpDuplicates(t.first()); }));
        menu << Entry::button(QStringLiteral("属性"), QStringLiteral("client_info"),
                              run([](FilesOperations &v, Items t) { v.showProperties(t.first()); }));
    }
    return menu;
}

} // namespace quorvel
