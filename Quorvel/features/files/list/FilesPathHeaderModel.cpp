/*
 * Turns the state of the screen's current pane into the header's mode, labels and checkbox state.
 * Setting the view leads to bindPane(), which finds the pane and has its signals, and those of its
 * search, passed on as changed. The getters keep no copies: each reads the pane again when asked
 * and has an answer for no pane. The breadcrumb is the one object kept here, tied to a single pane
 * and announced by viewChanged. User actions go straight to the pane or its search.
 */
#include "Quorvel/features/files/list/FilesPathHeaderModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/list/ScreenPaneFollower.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/files/workspace/BreadcrumbViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

// The mode reaches the view as a plain int, so reordering only one of the two enums must stop the
// build instead of showing the wrong header.
static_assert(int(FilesPathHeaderModel::Mode::breadcrumb) == FilesPathHeaderModel::ModeBreadcrumb
                  && int(FilesPathHeaderModel::Mode::search) == FilesPathHeaderModel::ModeSearch
                  && int(FilesPathHeaderModel::Mode::history) == FilesPathHeaderModel::ModeHistory,
              "the header publishes its modes as they are");

namespace {

QString historyKindTitle(const FilesViewModel &pane)
{
    // Tested first because the kind is dereferenced below; a pane that shows no history gets an
    // empty title.
    if (!pane.historyKind())
        return {};
    return czk::AppLanguageBundle::localized(*pane.historyKind() == FilesViewModel::HistoryKind::upload
                                                 ? QStringLiteral("最近上传")
                                                 : QStringLiteral("最近接收"));
}

} // namespace

FilesPathHeaderModel::FilesPathHeaderModel(QObject *parent) : QObject(parent)
{
    // The texts are localized on each read, so announcing them again is enough to switch the
    // language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesPathHeaderModel::changed);
}

FilesPathHeaderModel::~FilesPathHeaderModel() = default;

QObject *FilesPathHeaderModel::view() const
{
    return m_view;
}

void FilesPathHeaderModel::setView(QObject *view)
{
    if (followScreenPane(this, m_view, view, &FilesPathHeaderModel::bindPane))
        emit viewChanged();
}

void FilesPathHeaderModel::bindPane()
{
    // No view, or an object that is not a FilesView, gives no pane; the mode is then breadcrumb
    // and breadcrumb() returns null.
    auto *screen = qobject_cast<FilesView *>(m_view.data());
    FilesViewModel *pane = screen ? screen->paneModel() : nullptr;
    if (m_pane == pane && (m_breadcrumb || !pane))
        return;
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    // The bar shown now lets go of the old breadcrumb at the change below; it goes after that.
    if (m_breadcrumb)
        m_breadcrumb->deleteLater();
    // Cleared before the signals below, so that a read of breadcrumb() during them builds one for
    // the new pane and does not hand out the one due for deletion.
    m_breadcrumb = nullptr;
    m_pane = pane;
    if (m_pane) {
        // allSelected depends on both the items and the selection, and the folder name in
        // scopeEntries depends on the path.
        for (auto signal : {&FilesViewModel::isHistoryListChanged, &FilesViewModel::itemsChanged,
                            &FilesViewModel::selectionChanged, &FilesViewModel::pathChanged})
            connect(m_pane, signal, this, &FilesPathHeaderModel::changed);
        for (auto signal : {&FilesSearch::isSearchResultChanged, &FilesSearch::activeSearchKeywordChanged,
                            &FilesSearch::searchScopeChanged})
            connect(m_pane->search(), signal, this, &FilesPathHeaderModel::changed);
        // The count in searchBackText belongs to the results object, which announces it by its own
        // signal.
        connect(m_pane->search()->results(), &FilesSearchResults::reportedCountChanged, this,
                &FilesPathHeaderModel::changed);
    }
    // Both signals come after m_pane is set, as listeners read the properties back at once:
    // viewChanged covers the breadcrumb, changed the rest.
    emit viewChanged();
    emit changed();
}

BreadcrumbViewModel *FilesPathHeaderModel::breadcrumb() const
{
    // A property getter is const, hence the mutable member and the cast. No signal is needed,
    // since the reader that causes the creation gets the object itself.
    if (!m_breadcrumb && m_pane)
        m_breadcrumb = new BreadcrumbViewModel(*m_pane, const_cast<FilesPathHeaderModel *>(this));
    return m_breadcrumb;
}

FilesPathHeaderModel::Mode FilesPathHeaderModel::mode() const
{
    // Search is tested first, so it wins should the pane report a search result and a history list
    // together.
    if (m_pane && m_pane->search()->isSearchResult())
        return Mode::search;
    if (m_pane && m_pane->isHistoryList())
        return Mode::history;
    return Mode::breadcrumb;
}

bool FilesPathHeaderModel::showsCheckbox() const
{
    return m_pane && !m_pane->search()->isSearchResult();
}

bool FilesPathHeaderModel::allSelected() const
{
    // Compares counts, not entries, which means "all" as long as the selection holds only shown
    // items. An empty list gives false although 0 equals 0, so its checkbox stays unchecked.
    return m_pane && !m_pane->items().isEmpty() && m_pane->selection().size() == m_pane->items().size();
}

QString FilesPathHeaderModel::searchBackText() const
{
    if (!m_pane)
        return {};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("“%@” 搜索结果，共%lld项"),
                                                   m_pane->search()->activeSearchKeyword(), m_pane->search()->results()->reportedCount());
}

QString FilesPathHeaderModel::scopeLabel() const
{
    // Without a pane the label names the whole drive.
    const bool here = m_pane && m_pane->search()->searchScope() == czk::FileSearchScope::currentDirectory;
    return czk::AppLanguageBundle::localized(here ? QStringLiteral("范围：当前目录") : QStringLiteral("范围：全盘"));
}

QVariantList FilesPathHeaderModel::scopeEntries() const
{
    if (!m_pane)
        return {};
    const bool here = m_pane->search()->searchScope() == czk::FileSearchScope::currentDirectory;
    // The scope numbers are those setSearchScope() takes, and `here` and its negation keep exactly
    // one entry checked.
    return {QVariantMap{{QStringLiteral("scope"), 0},
                        {QStringLiteral("text"), czk::AppLanguageBundle::localized(QStringLiteral("全盘搜索"))},
                        {QStringLiteral("checked"), !here}},
            QVariantMap{{QStringLiteral("scope"), 1},
                        {QStringLiteral("text"), czk::AppLanguageBundle::localized(QStringLiteral("当前目录："))
                                                     + m_pane->currentFolderName()},
                        {QStringLiteral("checked"), here}}};
}

QString FilesPathHeaderModel::historyTitle() const
{
    return m_pane ? historyKindTitle(*m_pane) : QString();
}

QString FilesPathHeaderModel::clearHistoryTooltip() const
{
    // The title is localized before it goes into the localized sentence: for uploads the Chinese
    // text reads "清空全部最近上传记录".
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("清空全部%@记录"), historyTitle());
}

QString FilesPathHeaderModel::historyReturnText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("返回%@"), historyTitle());
}

void FilesPathHeaderModel::toggleSelectAll()
{
    if (!m_pane)
        return;
    // For an empty list 0 equals 0, so this clears the selection and selectAll() is not called.
    if (m_pane->selection().size() == m_pane->items().size()) {
        m_pane->setSelection({});
        return;
    }
    m_pane->selectAll();
}

void FilesPathHeaderModel::exitSearch()
{
    if (m_pane)
        m_pane->search()->clearSearch();
}

void FilesPathHeaderModel::setSearchScope(int scope)
{
    // Only 1 means the shown folder; any other number searches the whole drive.
    if (m_pane)
        m_pane->search()->setSearchScope(scope == 1 ? czk::FileSearchScope::currentDirectory : czk::FileSearchScope::allFiles);
}

} // namespace quorvel
