#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"
#include "CoreZarnKit/clouddownload/CloudTaskOrdering.h"
#include "Quorvel/features/clouddownload/CloudTab.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace quorvel {

class CloudDownloadViewModel;
using CloudTaskCounts = czk::CloudTaskCounts;

// The cloud tasks of the tab shown and how they are paged: the tab, its tasks as loaded (a page,
// or the scrolled pages so far, as the file lists' setting says), the per-tab counts, the page
// and its size, the client-side sort, the loads (only the latest started applies its answer) and
// the refreshes of running tasks and of the counts. The model publishes it (tabChanged,
// tasksChanged, countsChanged, pagingChanged, sortChanged, loadingChanged). Main thread.
class CloudTaskList {
public:
    explicit CloudTaskList(CloudDownloadViewModel &model);

    CloudTab tab() const { return m_tab; }
    const QList<czk::CloudTask> &tasks() const { return m_tasks; }
    // The tasks in the order to show.
    QList<czk::CloudTask> sortedTasks() const;
    const CloudTaskCounts &counts() const { return m_counts; }
    qint64 count(CloudTab tab) const;
    void setCounts(const CloudTaskCounts &counts);
    qint64 totalCount() const { return m_totalCount; }
    qint64 pageCount() const { return m_pageCount; }
    qint64 page() const { return m_page; }
    qint64 pageSize() const { return m_pageSize; }
    qint64 loadedScrollPages() const { return m_loadedScrollPages; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const czk::CloudTaskSort &sort() const { return m_sort; }
    bool isPaged() const { return m_appliedPagingMode; }

    // The pager's and the header's texts and entries.
    int pageCountForView() const { return int(std::min<qint64>(m_pageCount, INT_MAX)); }
    QVariantList pageItems() const;
    QString pageSizeTitle() const;
    QString totalText() const;
    QString sortFieldName() const;
    int jumpTarget(const QString &text) const;
    static QVariantList pageSizeOptions();

    QCoro::Task<void> load();
    void startLoad();
    void selectTab(CloudTab tab);
    void goToPage(qint64 page);
    void setPageSize(qint64 size);
    void loadMoreIfNeeded(const QString &infoHash);
    void toggleSort(czk::CloudSortField field);
    void toggleSortNamed(const QString &field);
    // The stored page size and paging mode, again after the file lists' settings changed.
    void applyPagingSettings();
    // The downloading tab's first page, loaded again (after an add).
    void showFirstDownloadingPage();

    // A page's totals (and the link quota it carries, with `withQuota`), and the tasks it shows.
    void applyPageAnswer(const czk::CloudTaskPage &page, bool withQuota);
    void setTasks(QList<czk::CloudTask> tasks);

    void startRefreshTimer();
    void stopRefreshTimer();
    bool isRefreshTimerRunning() const { return m_refreshTimer.has_value(); }
    void startCountTimer();
    QCoro::Task<void> refreshCounts();

private:
    bool isCurrentLoad(quint64 generation) const { return generation == m_loadGeneration; }
    void setLoading(bool loading);
    void setLoadingMore(bool loading);
    QCoro::Task<void> loadNextScrollPage(quint64 generation);
    static QCoro::Task<void> runCounts(QPointer<CloudDownloadViewModel> model, platform::CancelToken token);
    static QCoro::Task<void> runRefresh(QPointer<CloudDownloadViewModel> model, platform::CancelToken token);

    CloudDownloadViewModel &m_model;
    CloudTab m_tab = CloudTab::downloading;
    QList<czk::CloudTask> m_tasks;
    CloudTaskCounts m_counts;
    qint64 m_totalCount = 0;
    qint64 m_pageCount = 1;
    qint64 m_page = 1;
    qint64 m_pageSize = 200;
    czk::CloudTaskSort m_sort;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_appliedPagingMode = true;
    qint64 m_loadedScrollPages = 1;
    quint64 m_loadGeneration = 0;
    platform::CancelToken m_loadToken;
    std::optional<platform::CancelToken> m_refreshTimer;
    std::optional<platform::CancelToken> m_countTimer;
    std::optional<qint64> m_lastFinishedCount;
};

} // namespace quorvel
