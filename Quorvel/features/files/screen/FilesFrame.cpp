// FilesFrame: the toolbar's layout and commands, the filter title and the suffix filter dialog,
// the content state, the return bars and the shortcut pills.
#include "Quorvel/features/files/screen/FilesFrame.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/ShortcutStore.h"
#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QQuickWindow>

namespace quorvel {

using czk::AppLanguageBundle;

// `shortcuts` is kept by reference, so it must outlive the frame. The two connections here last as
// long as the frame, while those to a pane are made in paneDidChange.
FilesFrame::FilesFrame(ShortcutStore &shortcuts, QObject *parent)
    : FilesScreenPart(parent), m_shortcuts(shortcuts)
{
    connect(&shortcuts, &ShortcutStore::itemsChanged, this, &FilesFrame::changed);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesFrame::changed);
}

// Every property of the frame shares the one `changed` signal, so a new getter that reads other
// pane state needs that state's signal added to one of these lists, or its binding goes stale.
void FilesFrame::paneDidChange(FilesViewModel *pane)
{
    if (pane)
        relay(pane,
              {&FilesViewModel::itemsChanged, &FilesViewModel::isLoadingChanged, &FilesViewModel::isHistoryListChanged,
               &FilesViewModel::historyReturnPendingChanged, &FilesViewModel::currentDirectoryIdChanged},
              this, &FilesFrame::changed);
    if (pane)
        relay(pane->sorting(),
              {&FilesSorting::viewModeChanged, &FilesSorting::typeFilterChanged, &FilesSorting::extFilterChanged},
              this, &FilesFrame::changed);
    if (pane)
        relay(pane->search(), {&FilesSearch::isSearchResultChanged, &FilesSearch::searchReturnKeywordChanged}, this,
              &FilesFrame::changed);
    if (pane)
        relay(pane->labels(), {&FilesLabels::filterChanged}, this, &FilesFrame::changed);
    // Emitted without a pane as well, so that bindings fall back to the values the getters give
    // for no pane.
    emit changed();
}

// ---- toolbar

int FilesFrame::toolbarLayoutFor(double available, double fullWidth, double compactWithSwitchWidth)
{
    // A width that fits exactly counts as fitting. With 700 available, a full width of 900 and a
    // compact width of 650, the answer is CompactWithViewSwitch; with 600 available it is
    // CompactToolbar.
    if (fullWidth <= available)
        return FullToolbar;
    if (compactWithSwitchWidth <= available)
        return CompactWithViewSwitch;
    return CompactToolbar;
}

void FilesFrame::setViewMode(bool grid)
{
    if (!m_pane)
        return;
    // The old mode is read before the new one is set, because viewModeDidChange is told what the
    // mode was. It is called even when the mode stays the same.
    const czk::FileListViewMode old = m_pane->sorting()->viewMode();
    m_pane->sorting()->setViewMode(grid ? czk::FileListViewMode::grid : czk::FileListViewMode::list);
    m_pane->sorting()->viewModeDidChange(old);
}

void FilesFrame::refresh()
{
    if (!m_pane)
        return;
    // The pane shown now is the one reloaded, even if the screen has switched to another by the
    // next turn; the guarded pointer covers a pane deleted in between. With the frame as context,
    // the queued call is dropped if the frame goes first.
    QPointer<FilesViewModel> pane = m_pane;
    QMetaObject::invokeMethod(this, [pane] {
        if (!pane)
            return;
        auto task = pane->reload(false);
        Q_UNUSED(task);
    }, Qt::QueuedConnection);
}

void FilesFrame::clearFilter()
{
    if (m_pane)
        m_pane->sorting()->applyTypeFilter(czk::FileTypeFilter::all);
}

// Answers the Chinese source text, not a translated one; activeFilterTitle looks up the
// translation.
QString FilesFrame::filterTitle(czk::FileTypeFilter filter)
{
    // Without a default case the compiler can warn when an enumerator is added; the return after
    // the switch covers a value outside the enumeration.
    switch (filter) {
    case czk::FileTypeFilter::all: return {};
    case czk::FileTypeFilter::document: return QStringLiteral("文档");
    case czk::FileTypeFilter::image: return QStringLiteral("图片");
    case czk::FileTypeFilter::audio: return QStringLiteral("音频");
    case czk::FileTypeFilter::video: return QStringLiteral("视频");
    case czk::FileTypeFilter::archive: return QStringLiteral("压缩包");
    case czk::FileTypeFilter::application: return QStringLiteral("软件");
    case czk::FileTypeFilter::book: return QStringLiteral("书籍");
    }
    return {};
}

QString FilesFrame::activeFilterTitle() const
{
    if (!m_pane)
        return {};
    // A suffix filter wins over the type filter and is shown as it was entered, without a
    // translation.
    if (!m_pane->sorting()->extFilter().isEmpty())
        return m_pane->sorting()->extFilter();
    return AppLanguageBundle::localized(filterTitle(m_pane->sorting()->typeFilter()));
}

// Follows the type filter alone: with only a suffix filter set there is a title but no dot.
bool FilesFrame::typeFilterDot() const
{
    return m_pane && m_pane->sorting()->typeFilter() != czk::FileTypeFilter::all;
}

// ---- content and bars

bool FilesFrame::isGrid() const
{
    return m_pane && m_pane->sorting()->viewMode() == czk::FileListViewMode::grid;
}

int FilesFrame::contentState() const
{
    if (!m_pane)
        return EmptyContent;
    // Loading counts only while there is nothing to show, so a reload of a filled list keeps its
    // rows on screen instead of swapping them for the loading state.
    if (m_pane->isLoading() && m_pane->items().isEmpty())
        return LoadingContent;
    return m_pane->items().isEmpty() ? EmptyContent : ItemsContent;
}

QString FilesFrame::emptyStateTitle() const
{
    if (!m_pane)
        return {};
    // The order matters: a search result is tested first, then a history list, and the folder text
    // is what remains.
    if (m_pane->search()->isSearchResult())
        return AppLanguageBundle::localized(QStringLiteral("没有找到相关文件"));
    if (m_pane->isHistoryList()) {
        // The kind is optional; a history list without one gets the general text below.
        if (const auto kind = m_pane->historyKind())
            return FilesHistoryLists::emptyText(*kind == FilesViewModel::HistoryKind::receive);
        return AppLanguageBundle::localized(QStringLiteral("暂无记录"));
    }
    return AppLanguageBundle::localized(QStringLiteral("此文件夹为空"));
}

// The bar needs a remembered keyword and a list that is no longer the search result, so it appears
// once the user has gone on from the results into a folder.
bool FilesFrame::showsSearchReturnBar() const
{
    return m_pane && !m_pane->search()->searchReturnKeyword().isEmpty() && !m_pane->search()->isSearchResult();
}

QString FilesFrame::searchReturnText() const
{
    // The keyword takes the place of %@: for "report" the source text becomes 返回搜索“report”结果.
    return m_pane ? AppLanguageBundle::localizedFormat(QStringLiteral("返回搜索“%@”结果"), m_pane->search()->searchReturnKeyword())
                   : QString();
}

void FilesFrame::returnToSearch()
{
    if (m_pane)
        m_pane->returnToSearchResult();
}

void FilesFrame::dismissSearchReturn()
{
    if (!m_pane)
        return;
    // An empty keyword is what hides the bar, see showsSearchReturnBar.
    m_pane->search()->setSearchReturnKeyword(QString());
}

bool FilesFrame::showsHistoryReturnBar() const
{
    return m_pane && m_pane->historyReturnPending() && !m_pane->isHistoryList();
}

QString FilesFrame::historyReturnText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("返回%@"),
                                              historyKindText(QStringLiteral("接收记录"), QStringLiteral("上传记录")));
}

void FilesFrame::returnToHistory()
{
    if (m_pane)
        m_pane->history()->returnToList();
}

void FilesFrame::dismissHistoryReturn()
{
    if (m_pane)
        m_pane->setHistoryReturnPending(false);
}

bool FilesFrame::showsShortcutPills() const
{
    // The pills belong to plain folder browsing: search results, the starred list and history
    // lists hide them, as does an empty shortcut store.
    return m_pane && !m_shortcuts.items().isEmpty() && !m_pane->search()->isSearchResult() && !m_pane->starredOnly()
           && !m_pane->isHistoryList();
}

void FilesFrame::openShortcut(const QString &id)
{
    if (m_pane)
        m_pane->navigate(id);
}

void FilesFrame::removeShortcut(const QString &id)
{
    // Needs no pane. The store's itemsChanged comes back as `changed`, which updates the pills.
    m_shortcuts.remove(id);
}

QString FilesFrame::uploadFolderId() const
{
    return m_pane && m_pane->canUploadHere() ? m_pane->currentDirectoryId() : QString();
}

bool FilesFrame::pagedMode() const
{
    // Without a pane the answer is true, unlike the other yes/no getters here, which answer false.
    return !m_pane || m_pane->usesPagedLists();
}

// May be called again at each change: it does nothing unless the pane asks for the dialog, and the
// shown flag keeps a second one from opening over the first. When the window or its sheet host is
// missing, the request stays set, so a later call can still present it.
void FilesFrame::presentSuffixFilterDialog(QQuickWindow *window)
{
    if (!m_pane || !m_pane->sorting()->requestExtFilterDialog() || m_suffixDialogShown || !window)
        return;
    SheetHost *host = SheetHost::of(window);
    if (!host)
        return;
    m_suffixDialogShown = true;
    QPointer<FilesFrame> self(this);
    // The lambda captures nothing and takes what it needs as parameters, because a coroutine
    // copies its parameters into its own frame, whereas captures would live in this local lambda,
    // which is gone by the time the dialog is answered.
    auto ask = [](QPointer<FilesFrame> self, SheetHost *host, QString initial) -> QCoro::Task<void> {
        const std::optional<QString> suffix = co_await SuffixFilterDialogModel::ask(*host, initial);
        // The frame may have been destroyed while the dialog was open, so no member is touched
        // before this check.
        if (!self)
            co_return;
        // Reset before the answer is acted on, so that a new request raised from then on is not
        // blocked by the flag.
        self->m_suffixDialogShown = false;
        // No value means the dialog was cancelled, which leaves the current filter as it is; a
        // value, even an empty one, is applied.
        if (suffix)
            self->applySuffixFilter(*suffix);
        else
            self->cancelSuffixFilter();
    };
    auto task = ask(self, host, m_pane->sorting()->extFilter());
    Q_UNUSED(task);
}

void FilesFrame::applySuffixFilter(const QString &text)
{
    if (!m_pane)
        return;
    m_pane->sorting()->applyExtFilter(text);
    // The request is lowered after applying; left set, the next presentSuffixFilterDialog would
    // open the dialog again.
    m_pane->sorting()->setRequestExtFilterDialog(false);
}

void FilesFrame::cancelSuffixFilter()
{
    if (m_pane)
        m_pane->sorting()->setRequestExtFilterDialog(false);
}

} // namespace quorvel
