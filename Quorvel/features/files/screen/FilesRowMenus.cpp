// FilesRowMenus: the row menu's showing and its entries run by path, the selection bar's fit,
// texts and buttons, and its "更多" menu.
#include "Quorvel/features/files/screen/FilesRowMenus.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FontScale.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <algorithm>

namespace quorvel {

// Turns menu entries and selection operations from the menu source into plain data for the
// interface, and runs the entry or operation that is later named by path or id. The last row menu
// and the last "更多" menu are kept as members, because a path is only meaningful against the list
// it was made from. The bar is not kept: its split, buttons and operations are computed from the
// current selection at each call. selectionBarChanged tells the interface to read them again after
// a change of selection, items, pane kind, language, text size or width.
FilesRowMenus::FilesRowMenus(FilesMenuSource &source, QObject *parent)
    : FilesScreenPart(parent), m_source(source)
{
    // "已选 %lld 项" is formatted here, and the bar's split follows the titles as shown.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesRowMenus::selectionBarChanged);
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &FilesRowMenus::selectionBarChanged);
}

void FilesRowMenus::paneDidChange(FilesViewModel *pane)
{
    // The bar follows the selection, the items' flags and the pane kind.
    if (pane)
        relay(pane,
              {&FilesViewModel::selectionChanged, &FilesViewModel::itemsChanged, &FilesViewModel::isHistoryListChanged},
              this, &FilesRowMenus::selectionBarChanged);
}

QList<czk::FileItem> FilesRowMenus::selectedItems() const
{
    // A missing pane reads as an empty selection, which lets the bar's methods run without their
    // own test.
    return m_pane ? m_pane->selectedItems() : QList<czk::FileItem>();
}

// ---- the row menu

void FilesRowMenus::showRowMenu(const czk::FileItem &item, std::optional<QPointF> scenePos)
{
    // The entries are stored before either signal, so a handler that reads the menu finds the one
    // for this item. With no position given, a default point is sent and the second argument is
    // true.
    m_rowMenu = m_source.rowContextMenu(item);
    emit rowMenuChanged();
    emit rowMenuRequested(scenePos.value_or(QPointF()), !scenePos.has_value());
}

void FilesRowMenus::openRowMenu(const QString &itemId, QPointF scenePos)
{
    if (!m_pane)
        return;
    const QList<czk::FileItem> &items = m_pane->items();
    // The id is looked up in the pane's present items; one that has left the list opens no menu.
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const czk::FileItem &i) { return i.id == itemId; });
    if (found != items.cend())
        showRowMenu(*found, scenePos);
}

void FilesRowMenus::triggerRowMenuEntry(const QVariantList &path)
{
    trigger(m_rowMenu, path);
}

// Converts entries depth first and keeps their order, dividers included, so an index in the
// returned list is also the index in the stored entries that trigger walks. Actions are left out
// and stay on this side.
QVariantList FilesRowMenus::menuData(const QList<RowMenuEntry> &entries)
{
    QVariantList list;
    list.reserve(entries.size());
    for (const RowMenuEntry &entry : entries) {
        QString kind;
        switch (entry.kind) {
        case RowMenuEntry::Kind::button:
            kind = QStringLiteral("button");
            break;
        case RowMenuEntry::Kind::submenu:
            kind = QStringLiteral("submenu");
            break;
        case RowMenuEntry::Kind::divider:
            kind = QStringLiteral("divider");
            break;
        }
        list << QVariantMap{{QStringLiteral("kind"), kind},
                            {QStringLiteral("title"), entry.title},
                            {QStringLiteral("icon"), entry.icon},
                            {QStringLiteral("destructive"), entry.destructive},
                            {QStringLiteral("children"), menuData(entry.children)}};
    }
    return list;
}

void FilesRowMenus::trigger(const QList<RowMenuEntry> &entries, const QVariantList &path)
{
    const QList<RowMenuEntry> *level = &entries;
    // Each step of the path is an index into the current level: {2, 0} takes the third entry, then
    // the first of its children. An empty path runs nothing.
    for (qsizetype step = 0; step < path.size(); ++step) {
        bool ok = false;
        const qsizetype index = path.at(step).toLongLong(&ok);
        // A path made for an earlier menu may no longer fit, so a value that is not a number or is
        // out of range ends the walk without running anything. An entry without children stops any
        // longer path here, as its level has size 0.
        if (!ok || index < 0 || index >= level->size())
            return;
        const RowMenuEntry &entry = level->at(index);
        if (step + 1 == path.size()) {
            if (entry.kind == RowMenuEntry::Kind::button && entry.action) {
                // The entry's action may build another menu over this one.
                const std::function<void()> action = entry.action;
                // Running the copy matters: replacing the stored menu would destroy the entry, and
                // with it the function being executed. Nothing of the entry is read after this
                // call.
                action();
            }
            return;
        }
        level = &entry.children;
    }
}

// ---- the selection bar

// ---- the selection bar

bool FilesRowMenus::showsSelectionBar() const
{
    return m_pane && !m_pane->selection().isEmpty();
}

void FilesRowMenus::setSelectionBarWidth(double width)
{
    update(m_selectionBarWidth, width, &FilesRowMenus::selectionBarChanged);
}

QString FilesRowMenus::selectionCountText() const
{
    // Counts the items the pane returns, not the selected ids that showsSelectionBar tests. The
    // qint64 type matches the %lld in the format.
    const qint64 count = m_pane ? m_pane->selectedItems().size() : 0;
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), count);
}

SelectionBarFit FilesRowMenus::selectionBarFit()
{
    // Space is held back for the duplicates button only while the selection has a candidate for
    // it; otherwise the operations get the full width.
    const double reserve = m_source.duplicateLookupCandidate() ? kDuplicateButtonReserve : 0;
    const QList<SelOp> ops = m_source.selectionOperations(selectedItems());
    // The estimate counts the characters of the titles as shown, in a bar as wide as it is at
    // the normal text size: translations and larger text would otherwise push "更多", delete
    // and "取消选择" out of the bar. In Simplified Chinese at the normal size nothing changes.
    QList<SelOp> shownTitles = ops;
    for (SelOp &op : shownTitles)
        op.title = czk::AppLanguageBundle::localized(op.title);
    // The width is divided by the text scale instead of enlarging each title: at a factor 1.25
    // times the normal one, a bar 1000 wide is fitted as if it were 800 wide.
    const double scale = czk::FontScale::factor(AppFontScale::shared().level()) / czk::FontScale::factor(1);
    const qsizetype fitting = fitSelectionBarOps(shownTitles, m_selectionBarWidth / scale, reserve).shown.size();
    // Only the number of fitting titles is used, and the split is made on the original list, so
    // the returned operations keep their untranslated titles. With seven operations of which four
    // fit, the first four are shown and the last three overflow.
    return {ops.mid(0, fitting), ops.mid(fitting)};
}

QVariantList FilesRowMenus::selectionBarButtons()
{
    QVariantList buttons;
    for (const SelOp &op : selectionBarFit().shown)
        buttons << QVariantMap{{QStringLiteral("id"), op.id},
                               {QStringLiteral("title"), op.title},
                               {QStringLiteral("icon"), op.icon}};
    return buttons;
}

QString FilesRowMenus::duplicateButtonTitle() const
{
    const std::optional<czk::FileItem> candidate = m_source.duplicateLookupCandidate();
    // The busy title appears only when the selected file is the one being looked up; selecting
    // another file meanwhile brings back the normal title.
    return candidate && m_source.looksUpDuplicatesOf(candidate->id) ? QStringLiteral("查找中…")
                                                                    : QStringLiteral("查找重复文件");
}

QString FilesRowMenus::barDeleteTitle() const
{
    return m_pane && m_pane->isHistoryList() ? QStringLiteral("删除记录") : QStringLiteral("删除");
}

void FilesRowMenus::runSelectionOperation(const QString &id)
{
    if (!m_pane)
        return;
    // The operations are built anew for the current selection, so an id no longer offered does
    // nothing. The local list also keeps the found action alive while it runs, even if the action
    // changes the selection.
    const QList<SelOp> ops = m_source.selectionOperations(m_pane->selectedItems());
    const auto found = std::find_if(ops.cbegin(), ops.cend(), [&](const SelOp &op) { return op.id == id; });
    if (found != ops.cend() && found->action)
        found->action();
}

void FilesRowMenus::lookUpCandidateDuplicates()
{
    // The candidate is asked for again at the press, since the selection may have changed after
    // the button was drawn.
    if (const std::optional<czk::FileItem> candidate = m_source.duplicateLookupCandidate())
        m_source.lookUpDuplicates(*candidate);
}

void FilesRowMenus::deleteSelectionFromBar()
{
    if (!m_pane)
        return;
    const QList<czk::FileItem> items = m_pane->selectedItems();
    if (!items.isEmpty())
        m_source.requestBarDelete(items);
}

QVariantList FilesRowMenus::openSelectionMoreMenu()
{
    const QList<czk::FileItem> items = selectedItems();
    QList<SelOp> core;
    QList<SelOp> info;
    // Only operations that did not fit in the bar are sorted into the two groups, each keeping the
    // bar's order, so none appears in both the bar and the menu.
    for (const SelOp &op : selectionBarFit().overflow) {
        if (op.group == SelOpGroup::core)
            core << op;
        else if (op.group == SelOpGroup::info)
            info << op;
    }
    // Stored so that the paths sent to triggerMoreMenuEntry resolve against exactly the entries
    // returned here. Each opening replaces the previous menu.
    m_moreMenu = m_source.selectionMoreMenu(core, info, items);
    return menuData(m_moreMenu);
}

void FilesRowMenus::triggerMoreMenuEntry(const QVariantList &path)
{
    trigger(m_moreMenu, path);
}

} // namespace quorvel
