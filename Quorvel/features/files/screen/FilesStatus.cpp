// FilesStatus: the status overlay, the notice, the deletion text and the status line.
#include "Quorvel/features/files/screen/FilesStatus.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/list/FilesPagerBarModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"


#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

FilesStatus::FilesStatus(QObject *parent)
    : FilesScreenPart(parent)
{
    // Nothing here is cached: the getters look their texts up when read, so announcing changed is
    // enough to bring them all over to a new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesStatus::changed);
}

// Relays the signals of whatever the getters read from the pane. A getter that starts to read
// further state needs that state's signal added here, or its text stays stale until something else
// changes.
void FilesStatus::paneDidChange(FilesViewModel *pane)
{
    if (pane) {
        relay(pane,
              {&FilesViewModel::itemsChanged, &FilesViewModel::isLoadingChanged, &FilesViewModel::currentDirectoryIdChanged, &FilesViewModel::selectionChanged,
               &FilesViewModel::errorMessageChanged},
              this, &FilesStatus::changed);
        relay(pane->search(), {&FilesSearch::isSearchResultChanged}, this, &FilesStatus::changed);
        relay(pane->deletion(), {&FilesDeletion::isDeletingChanged, &FilesDeletion::deletingCountChanged}, this,
              &FilesStatus::changed);
        relay(pane->toasts(), {&FilesToast::changed}, this, &FilesStatus::changed);
        relay(pane->operations(), {&FilesOperationRunner::movingProgressChanged}, this, &FilesStatus::changed);
        relay(pane->search()->results(),
              {&FilesSearchResults::reportedCountChanged, &FilesSearchResults::availableCountChanged}, this,
              &FilesStatus::changed);
        // The services can be null; the background extraction is then not followed, and
        // backgroundExtractText() returns an empty text.
        if (const FilesServices *services = pane->services())
            relay(&services->extraction, {&BackgroundExtraction::shownChanged}, this, &FilesStatus::changed);
    }
    // Emitted for a null pane as well, so that bindings drop the texts of the pane that left.
    emit changed();
}

QString FilesStatus::searchPagingNote(qint64 available, qint64 reported)
{
    // The loaded count comes first: 500 available of 1200 reported reads "500 / 1200". The search
    // form of statusCountText takes its two counts the other way round.
    return AppLanguageBundle::localizedFormat(
        QStringLiteral("搜索仅载入 %lld / %lld 项，排序仅作用于已载入结果，请缩小搜索范围。"), available, reported);
}

QString FilesStatus::searchPagingNote() const
{
    if (!m_pane || !m_pane->search()->isSearchTruncated())
        return {};
    return searchPagingNote(m_pane->search()->results()->availableCount(), m_pane->search()->results()->reportedCount());
}

// ---- status overlay, notice, deletion

int FilesStatus::statusKind() const
{
    if (!m_pane)
        return NoStatus;
    // The move is tested before the toast, so a running move covers a toast; the toast shows
    // afterwards if it is still current. The text, the error flag and the progress value all ask
    // this method and so agree on what is showing.
    if (m_pane->operations()->movingProgress())
        return MoveProgressStatus;
    return m_pane->toasts()->current() ? ToastStatus : NoStatus;
}

QString FilesStatus::moveProgressText(qint64 count, qint64 percent)
{
    // The percentage is appended after formatting, which keeps a literal percent sign out of the
    // format string. For 3 and 40 the text ends in "… 40%", whatever the language.
    return AppLanguageBundle::localizedFormat(QStringLiteral("正在移动 %lld 个文件… "), count)
           + QString::number(percent) + QLatin1Char('%');
}

QString FilesStatus::statusText() const
{
    switch (statusKind()) {
    case MoveProgressStatus:
        // statusKind() has just established that the pane and its progress exist, so neither is
        // tested again.
        return moveProgressText(m_pane->operations()->movingProgress()->count, m_pane->operations()->movingProgress()->percent);
    case ToastStatus:
        // A key of the string tables, never a format: a text without an entry shows as it is.
        return AppLanguageBundle::localized(m_pane->toasts()->current()->text());
    default:
        return {};
    }
}

bool FilesStatus::statusIsError() const
{
    return statusKind() == ToastStatus && m_pane->toasts()->current()->isError;
}

double FilesStatus::moveProgressValue() const
{
    if (statusKind() != MoveProgressStatus)
        return 0;
    // Turns the percentage into a fraction held within 0 to 1: 40 gives 0.4, and 130 gives 1.0.
    return std::clamp(double(m_pane->operations()->movingProgress()->percent) / 100.0, 0.0, 1.0);
}

bool FilesStatus::showsNotice() const
{
    // Only the presence of a message counts: one that is set but empty is still a notice.
    return m_pane && m_pane->errorMessage().has_value();
}

QString FilesStatus::noticeMessage() const
{
    if (!showsNotice())
        return {};
    return AppLanguageBundle::localized(*m_pane->errorMessage());
}

void FilesStatus::dismissNotice()
{
    if (m_pane)
        m_pane->setErrorMessage(std::nullopt);
}

void FilesStatus::presentNotice(QQuickWindow *window)
{
    // The alert is given the raw error as a key, not noticeMessage(), which has already been
    // looked up. Closing it runs dismissNotice(), which ends showsNotice().
    if (showsNotice())
        presentAlertOnce(window, UiText::key(QStringLiteral("提示")), UiText::key(*m_pane->errorMessage()),
                         [this] { dismissNotice(); });
}

bool FilesStatus::isDeleting() const
{
    return m_pane && m_pane->deletion()->isDeleting();
}

QString FilesStatus::deletingText() const
{
    // Without a pane this reads as a count of 0 and is not empty; isDeleting() is false then and
    // tells whether the text applies.
    return AppLanguageBundle::localizedFormat(QStringLiteral("正在删除 %lld 个项目…"),
                                              qint64(m_pane ? m_pane->deletion()->deletingCount() : 0));
}

// ---- status line and item summary

QString FilesStatus::itemSummaryText(qint64 files, qint64 folders)
{
    // Zero parts are left out before joining, so no stray comma appears: 3 files and 2 folders
    // give both parts, 0 and 2 only the folder part, 0 and 0 an empty text without brackets.
    QStringList parts;
    if (files > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件 %lld 个"), files);
    if (folders > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件夹 %lld 个"), folders);
    if (parts.isEmpty())
        return {};
    // The brackets and the comma are the language's own (full-width in Chinese).
    return AppLanguageBundle::localizedFormat(QStringLiteral("（%@）"),
                                              parts.join(AppLanguageBundle::localized(QStringLiteral("，"))));
}

QString FilesStatus::itemSummaryText() const
{
    if (!m_pane)
        return {};
    const QList<czk::FileItem> &items = m_pane->items();
    // Only the loaded items are counted, not the pane's total. Files are what remains after the
    // folders: 5 items with 2 folders give 3 files.
    const qint64 folders = std::count_if(items.cbegin(), items.cend(), [](const czk::FileItem &i) { return i.isFolder; });
    return itemSummaryText(items.size() - folders, folders);
}

bool FilesStatus::moreCanLoad() const
{
    // Paged lists never load more by scrolling, so they are ruled out first. Otherwise 100 items
    // loaded of a total of 250 means more can come.
    return m_pane && !m_pane->usesPagedLists() && m_pane->items().size() < m_pane->totalCount();
}

QString FilesStatus::statusCountText(qint64 loaded, const QString &breakdown, bool searchForm, qint64 reported,
                                   bool moreCanLoad)
{
    // Returns before the test for zero, so a search without hits still shows its counts.
    if (searchForm)
        return AppLanguageBundle::localizedFormat(QStringLiteral("搜索结果 %lld 项 · 已显示 %lld 项"), reported, loaded);
    if (loaded == 0)
        return {};
    // With 5 items, 2 of them folders, and more to load: "5 个（文件 3 个，文件夹 2 个），滚动加载更多".
    QString text = QString::number(loaded) + AppLanguageBundle::localized(QStringLiteral(" 个")) + breakdown;
    if (moreCanLoad)
        text += AppLanguageBundle::localized(QStringLiteral("，滚动加载更多"));
    return text;
}

QString FilesStatus::statusMoreText(bool searchForm, bool moreCanLoad)
{
    // Outside the search form the count text already ends with this hint, so returning it here too
    // would show it twice.
    return searchForm && moreCanLoad ? AppLanguageBundle::localized(QStringLiteral("滚动加载更多")) : QString();
}

QString FilesStatus::statusCountText() const
{
    if (!m_pane)
        return {};
    // While a search is still loading, the line keeps the ordinary form. statusMoreText() must use
    // the same condition, or the hint would appear twice or not at all.
    const bool searchForm = m_pane->search()->isSearchResult() && !m_pane->isLoading();
    return statusCountText(m_pane->items().size(), itemSummaryText(), searchForm, m_pane->search()->results()->reportedCount(),
                           moreCanLoad());
}

QString FilesStatus::statusMoreText() const
{
    return m_pane ? statusMoreText(m_pane->search()->isSearchResult() && !m_pane->isLoading(), moreCanLoad()) : QString();
}

QString FilesStatus::statusSelectionText() const
{
    if (!m_pane || m_pane->selection().isEmpty())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(m_pane->selection().size()));
}

bool FilesStatus::showsReceiveNote() const
{
    // A pane without a history kind compares unequal to receive, so it needs no test of its own.
    return m_pane && m_pane->historyKind() == FilesViewModel::HistoryKind::receive;
}

QString FilesStatus::backgroundExtractText() const
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    if (!services || !services->extraction.shown())
        return {};
    // Uses the pager bar's wording, so both places describe an extraction alike.
    return FilesPagerBarModel::backgroundExtractText(*services->extraction.shown());
}


} // namespace quorvel
