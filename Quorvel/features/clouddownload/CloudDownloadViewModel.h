#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"
#include "CoreZarnKit/clouddownload/CloudTaskOrdering.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/clouddownload/CloudPrompts.h"
#include "Quorvel/features/clouddownload/CloudTab.h"
#include "Quorvel/features/clouddownload/model/CloudQuota.h"
#include "Quorvel/features/clouddownload/model/CloudSaveFolders.h"
#include "Quorvel/features/clouddownload/model/CloudTaskAdding.h"
#include "Quorvel/features/clouddownload/model/CloudTaskList.h"
#include "Quorvel/features/clouddownload/model/CloudTaskSelection.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "Quorvel/foundation/ui/CloudDownloadTasks.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QDateTime>
#include <QSet>
#include <QVariantList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace czk {
class CloudDownloadService;
class UploadService;
} // namespace czk

namespace quorvel {

class FilesToast;

// What the cloud downloads screen uses beyond the screens' services: the uploads (a torrent file
// the service has no copy of goes to the drive first).
struct CloudDownloadServices {
    ScreenServices screen;
    czk::UploadService &uploads;
};

using CloudTaskCounts = czk::CloudTaskCounts;

// The cloud (offline) download tasks of the account: the three tabs of the screen, paged or
// scrolled as the file lists are, the per-tab counts and the link quota, the client-side sort
// and selection, the screen's 30 s refresh and the 120 s count refresh, the task actions, the
// save folders, and adding links and torrents with the prompts their refusals raise. One per
// main window; the screen, its table and its sheets all use it. Main thread.
//
// A coordinator over parts that own their state (model/): the task list with its paging, loads
// and refreshes, the selection, the quota, the save folders and the add flow. The model keeps
// the task actions, the error and the toast, and publishes what the parts change.
//
// Loads may overlap (a tab switch during a timer refresh): only the latest started load
// applies its answer, so a late answer for another tab never shows under the current one.
class CloudDownloadViewModel : public quorvel::CloudDownloadTasks {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString autoAddPrefill READ autoAddPrefillText NOTIFY autoAddPrefillChanged FINAL)
    Q_PROPERTY(int downloadingCount READ downloadingCountForView NOTIFY countsChanged FINAL)
    // ---- the task table's header and bar
    Q_PROPERTY(QString sortFieldName READ sortFieldName NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool isPaged READ isPaged NOTIFY pagingChanged FINAL)
    Q_PROPERTY(int page READ pageForView NOTIFY pagingChanged FINAL)
    Q_PROPERTY(int pageCount READ pageCountForView NOTIFY pagingChanged FINAL)
    // Page numbers, PageGap for an ellipsis and PageJump where the jump field stands.
    Q_PROPERTY(QVariantList pageItems READ pageItems NOTIFY pagingChanged FINAL)
    Q_PROPERTY(QString pageSizeTitle READ pageSizeTitle NOTIFY pagingChanged FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY pagingChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY loadingChanged FINAL)
public:
    // The entries of pageItems other than page numbers.
    enum PageEntry { PageGap = -1, PageJump = 0 };
    Q_ENUM(PageEntry)

    // The screen's list refresh while it is shown (seconds).
    static constexpr double kRefreshInterval = 30;
    // Running tasks are counted again this often (seconds).
    static constexpr double kCountInterval = 120;
    // Save folders asked for.
    static constexpr qint64 kSavePathLimit = 5;
    // Links beyond which an add shows its progress.
    static constexpr qsizetype kProgressThreshold = 100;
    // The folder new tasks go to until the service names another.
    static inline const QString kDefaultPathId = QStringLiteral("0");
    static inline const QString kDefaultPathName = QStringLiteral("云下载");

    explicit CloudDownloadViewModel(CloudDownloadServices services, QObject *parent = nullptr);
    ~CloudDownloadViewModel() override;

    // ---- the parts, and what they share
    CloudTaskList &taskList() { return m_list; }
    const CloudTaskList &taskList() const { return m_list; }
    CloudTaskSelection &taskSelection() { return m_selection; }
    CloudQuota &quota() { return m_quota; }
    CloudSaveFolders &saveFolders() { return m_saveFolders; }
    CloudTaskAdding &adding() { return m_adding; }
    const CloudDownloadServices &services() const { return m_services; }
    const std::shared_ptr<czk::CloudDownloadService> &service() const { return m_service; }
    // Cancelled when the model goes; every request and timer of the screen ends with it.
    const platform::CancelToken &lifetime() const { return m_lifetime; }

    // ---- the list
    CloudTab tab() const { return m_list.tab(); }
    const QList<czk::CloudTask> &tasks() const { return m_list.tasks(); }
    // The tasks in the order to show.
    QList<czk::CloudTask> sortedTasks() const { return m_list.sortedTasks(); }
    const CloudTaskCounts &counts() const { return m_list.counts(); }
    qint64 count(CloudTab tab) const { return m_list.count(tab); }
    // Publishes counts (the count refresh and loads do).
    void setCounts(const CloudTaskCounts &counts) { m_list.setCounts(counts); }
    qint64 totalCount() const { return m_list.totalCount(); }
    qint64 pageCount() const { return m_list.pageCount(); }
    qint64 page() const { return m_list.page(); }
    qint64 pageSize() const { return m_list.pageSize(); }
    qint64 quotaRemaining() const { return m_quota.remaining(); }
    qint64 quotaTotal() const { return m_quota.total(); }
    qint64 loadedScrollPages() const { return m_list.loadedScrollPages(); }
    bool isLoading() const { return m_list.isLoading(); }
    bool isLoadingMore() const { return m_list.isLoadingMore(); }
    const czk::CloudTaskSort &sort() const { return m_list.sort(); }
    const QSet<QString> &selection() const { return m_selection.hashes(); }
    // The failure shown, worded in the language shown now.
    std::optional<QString> errorMessage() const;
    const std::optional<ToastMessage> &toast() const;
    const std::optional<czk::CloudQuotaInfo> &quotaDetail() const { return m_quota.detail(); }
    const QList<czk::CloudSavePath> &savePaths() const { return m_saveFolders.paths(); }
    const QString &selectedPathId() const { return m_saveFolders.selectedId(); }
    const QString &selectedPathName() const { return m_saveFolders.selectedName(); }

    // ---- the table's header and bar
    QString sortFieldName() const { return m_list.sortFieldName(); }
    bool sortAscending() const { return m_list.sort().ascending; }
    bool isPaged() const { return m_list.isPaged(); }
    int pageForView() const { return int(m_list.page()); }
    int pageCountForView() const { return m_list.pageCountForView(); }
    QVariantList pageItems() const { return m_list.pageItems(); }
    QString pageSizeTitle() const { return m_list.pageSizeTitle(); }
    QString totalText() const { return m_list.totalText(); }
    int selectedCount() const { return int(m_selection.hashes().size()); }
    QString selectionTitle() const { return m_selection.title(); }
    Q_INVOKABLE static QVariantList pageSizeOptions() { return CloudTaskList::pageSizeOptions(); }
    // A typed page clamped into 1…max(1, pageCount); 0 (no page) for a text that is no number.
    Q_INVOKABLE int jumpTarget(const QString &text) const { return m_list.jumpTarget(text); }
    // "name", "size", "addTime", "percent".
    Q_INVOKABLE void toggleSortNamed(const QString &field) { m_list.toggleSortNamed(field); }
    Q_INVOKABLE void goTo(int page) { goToPage(page); }
    Q_INVOKABLE void applyPageSize(int size) { setPageSize(size); }
    Q_INVOKABLE void selectAllTasks() { selectAll(); }
    Q_INVOKABLE void invertTaskSelection() { invertSelection(); }
    Q_INVOKABLE void clearSelection() { m_selection.clear(); }
    Q_INVOKABLE QStringList selectedHashes() const { return QStringList(selection().begin(), selection().end()); }
    // The injected clock's time, for the rows' relative times.
    QDateTime now() const;

    // Reloads the current tab's list and, alongside, the counts.
    QCoro::Task<void> load() { return m_list.load(); }
    void selectTab(CloudTab tab) { m_list.selectTab(tab); }
    // Paged lists: shows page n (nothing for a page out of range or the current one).
    void goToPage(qint64 page) { m_list.goToPage(page); }
    // Paged lists: a size among the file lists' options is stored for every list and announced.
    void setPageSize(qint64 size) { m_list.setPageSize(size); }
    // Scroll lists: loads the next page when `infoHash` is the last row shown and more exist.
    void loadMoreIfNeeded(const QString &infoHash) { m_list.loadMoreIfNeeded(infoHash); }
    void toggleSort(czk::CloudSortField field) { m_list.toggleSort(field); }
    void toggleSelected(const QString &infoHash) { m_selection.toggle(infoHash); }
    void selectAll() { m_selection.selectAll(m_list.tasks()); }
    void invertSelection() { m_selection.invert(m_list.tasks()); }
    void setErrorMessage(std::optional<UiText> message);
    void clearErrorMessage();

    // The screen's refresh of running tasks under "正在下载", while it is shown.
    void startRefreshTimer() { m_list.startRefreshTimer(); }
    void stopRefreshTimer() { m_list.stopRefreshTimer(); }
    bool isRefreshTimerRunning() const { return m_list.isRefreshTimerRunning(); }
    // Fetches the counts now and again every kCountInterval seconds while tasks run. Returns at once.
    void startCountTimer() { m_list.startCountTimer(); }
    // One count refresh: a finished count above the last one seen posts Quorvel.spaceUsageDidChange.
    QCoro::Task<void> refreshCounts() { return m_list.refreshCounts(); }

    // ---- task actions; each reloads after success
    QCoro::Task<void> pause(czk::CloudTask task);
    QCoro::Task<void> resume(czk::CloudTask task);
    QCoro::Task<void> retry(czk::CloudTask task);
    QCoro::Task<void> deleteTasks(QStringList hashes, bool deleteFiles);
    QCoro::Task<void> clear(czk::CloudClearFlag flag);

    // "复制": the task's link onto the clipboard, marked as this program's own copy so that the
    // clipboard watch does not offer it back; toast "链接已复制". Nothing for a task without link.
    void copySourceLink(const czk::CloudTask &task);

    QCoro::Task<void> loadQuotaDetail() { return m_quota.loadDetail(); }
    QCoro::Task<void> loadSavePaths() { return m_saveFolders.load(); }
    void selectSavePath(const QString &id, const QString &name) { m_saveFolders.select(id, name); }

    void showToast(UiText text, bool isError);
    // Login expired: signs out and shows nothing; otherwise the error's text in errorMessage.
    void handleError(const std::exception_ptr &error);

    // Set by the main window: show a finished task's files in the drive.
    std::function<void(const QString &folderId)> onViewFile;

    // ---- adding
    // The links of a text: its lines trimmed, blank ones dropped, in order, duplicates kept.
    static QStringList linksIn(const QString &text) { return CloudTaskAdding::linksIn(text); }
    // Adds the text's links. Answers the add sheet's inline error, or none when it may close.
    QCoro::Task<std::optional<QString>> addTasks(QString text) { return m_adding.addTasks(std::move(text)); }
    // A torrent file of the computer (or handed to the program): hashed off the main thread,
    // parsed by the service (uploaded to the drive's root first when the service lacks it).
    QCoro::Task<void> importTorrent(QUrl url) { return m_adding.importTorrent(std::move(url)); }
    // A torrent file stored in the drive: parsed by its SHA-1 and pick code in a task of its own.
    void prepareTorrentTask(const czk::FileItem &torrent) override { m_adding.prepareTorrentTask(torrent); }
    // The add sheet shown for another screen (a file list's), over this model (CloudTaskAddSheet.cpp).
    QCoro::Task<bool> presentAddSheet(QQuickWindow *window, QString text, std::function<void(const QString &)> textChanged,
                                      platform::CancelToken token) override;
    // Adds the BT task of the parsed torrent with the chosen files (ascending positions).
    QCoro::Task<void> submitBtTask(BtSelectState state, QList<qint64> fileIndices, std::optional<QString> folderName)
    {
        return m_adding.submitBtTask(std::move(state), std::move(fileIndices), std::move(folderName));
    }
    // Readies quota and save folders for an add sheet opened elsewhere.
    QCoro::Task<void> prepareForAdding() { return m_adding.prepareForAdding(); }
    // Links handed over from outside, one per line: appended to the add sheet's prefill.
    void enqueueAutoAdd(const QString &text) { m_adding.appendAutoAddPrefill(text); }
    // Raises the prompt a refused add's code calls for; answers whether it did.
    bool applyUpsell(qint64 code) { return m_adding.applyUpsell(code); }
    void reportAddProgress(qint64 done, qint64 total) { m_adding.reportAddProgress(done, total); }
    // After a successful add: the downloading tab's first page, and the counts.
    void refreshAfterAdd() { m_adding.refreshAfterAdd(); }

    const std::optional<QList<czk::CloudTaskAddResult>> &addResults() const { return m_adding.addResults(); }
    void clearAddResults() { m_adding.clearAddResults(); }
    const std::optional<CloudAddProgress> &addProgress() const { return m_adding.addProgress(); }
    const std::optional<BtSelectState> &btSelect() const { return m_adding.btSelect(); }
    void clearBtSelect() { m_adding.clearBtSelect(); }
    bool isParsingTorrent() const { return m_adding.isParsingTorrent(); }
    const std::optional<CloudUpsellPrompt> &upsell() const { return m_adding.upsell(); }
    void clearUpsell() { m_adding.clearUpsell(); }

    const std::optional<QString> &autoAddPrefill() const { return m_adding.autoAddPrefill(); }
    QString autoAddPrefillText() const { return autoAddPrefill().value_or(QString()); }
    void setAutoAddPrefill(std::optional<QString> text) { m_adding.setAutoAddPrefill(std::move(text)); }
    // Ignores an empty text; appends it after a line feed when the prefill holds text.
    void appendAutoAddPrefill(const QString &text) { m_adding.appendAutoAddPrefill(text); }

    qint64 downloadingCount() const { return counts().downloading; }
    int downloadingCountForView() const { return int(std::clamp<qint64>(counts().downloading, 0, 99999)); }

signals:
    void tabChanged();
    void tasksChanged();
    void countsChanged();
    void pagingChanged();
    void quotaChanged();
    void loadingChanged();
    void sortChanged();
    void selectionChanged();
    void errorMessageChanged();
    void toastChanged();
    void savePathsChanged();
    void addStateChanged();
    void upsellChanged();
    void autoAddPrefillChanged();

private:
    QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> call, QString doneText,
                                std::function<void()> onSuccess = {});

    CloudDownloadServices m_services;
    std::shared_ptr<czk::CloudDownloadService> m_service;
    platform::CancelToken m_lifetime;
    FilesToast *m_toast = nullptr;
    std::optional<UiText> m_errorMessage;
    CloudTaskList m_list;
    CloudTaskSelection m_selection;
    CloudQuota m_quota;
    CloudSaveFolders m_saveFolders;
    CloudTaskAdding m_adding;
};

} // namespace quorvel
