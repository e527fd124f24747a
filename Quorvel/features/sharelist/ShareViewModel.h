#pragma once

#include "CoreZarnKit/share/ShareRecords.h"
#include "CoreZarnKit/share/ShareService.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/ShareRequest.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quorvel {

class FilesToast;

// The share-link page's filter, applied to the loaded links on the client.
enum class ShareFilter { all, active, invalid };

namespace sharefilter {
QString toRaw(ShareFilter filter);
std::optional<ShareFilter> fromRaw(const QString &raw);
QList<ShareFilter> allCases();
} // namespace sharefilter

// The batch operations of the share-link page's selection bar, in their order.
enum class ShareBatchOp { copy, changeCode, longTerm, autoOn, autoOff, reset, skipOn, skipOff, cancel, delete_, activate };

namespace sharebatchop {
QList<ShareBatchOp> allCases();
// The button's title (a string-table key); also the operation's identity.
QString title(ShareBatchOp op);
std::optional<ShareBatchOp> fromTitle(const QString &title);
// The icon asset.
QString iconName(ShareBatchOp op);
} // namespace sharebatchop

// The signed-in user's share links for the share-link page: loaded page by page or as one list
// that grows while scrolling (the file lists' paging setting), filtered and counted on the
// client, selected by share code, with the account's skip-login traffic; failures become the
// error text, a logout or nothing, and the page's toasts come and go here. The operations on
// the links (one or the selection), the access-code and traffic flows and the skip-login
// download records live here too (ShareViewModelOperations.cpp).
//
// Loads are ordered by a generation counter: an answer of a load that a newer one superseded
// touches nothing. The main window keeps one for its whole life. Main thread.
class ShareViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int totalCount READ totalCountValue NOTIFY listChanged FINAL)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY listChanged FINAL)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY listChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY listChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText WRITE setErrorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString filter READ filterRaw WRITE setFilterRaw NOTIFY listChanged FINAL)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    Q_PROPERTY(int page READ pageValue NOTIFY pageChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPagesValue NOTIFY pageChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    // The three pills' counts, in the order all, active, invalid.
    Q_PROPERTY(int allCount READ allCount NOTIFY listChanged FINAL)
    Q_PROPERTY(int activeCount READ activeCountValue NOTIFY listChanged FINAL)
    Q_PROPERTY(int invalidCount READ invalidCountValue NOTIFY listChanged FINAL)
    // The quota line's two amounts ("—" without a quota or for a negative amount).
    Q_PROPERTY(QString quotaSurplusText READ quotaSurplusText NOTIFY quotaChanged FINAL)
    Q_PROPERTY(QString quotaTotalText READ quotaTotalText NOTIFY quotaChanged FINAL)
    Q_PROPERTY(bool hasTrafficPrompt READ hasTrafficPrompt NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool trafficPromptExhausted READ trafficPromptExhausted NOTIFY presentationChanged FINAL)
    // {title, desc, primary, secondary} of the traffic prompt shown and of the custom-code prompt.
    Q_PROPERTY(QVariantMap trafficPromptTexts READ trafficPromptTexts NOTIFY presentationChanged FINAL)
    Q_PROPERTY(QVariantMap customCodePromptTexts READ customCodePromptTexts CONSTANT FINAL)
    Q_PROPERTY(bool showVIPCustomCode READ showVIPCustomCode WRITE setShowVIPCustomCode NOTIFY presentationChanged FINAL)
    // The records sheet reads these three as the share dialog's do.
    Q_PROPERTY(QVariantList flowDetails READ flowDetailRows NOTIFY flowDetailsChanged FINAL)
    Q_PROPERTY(QString flowDetailsTotalText READ flowDetailsTotalText NOTIFY flowDetailsChanged FINAL)
    Q_PROPERTY(bool flowDetailsLoading READ flowDetailsLoading NOTIFY flowDetailsChanged FINAL)

public:
    // Links per request in scroll mode.
    static constexpr qint64 kScrollPageSize = 200;
    // A row this close to the end of the filtered list starts the next load-more.
    static constexpr qsizetype kLoadMoreLead = 6;
    static constexpr qint64 kFlowDetailsLimit = 50;
    // The purchase opens this long after the traffic prompt went.
    static constexpr double kPurchaseDelay = 0.3;

    using Operation = std::function<QCoro::Task<void>()>;

    explicit ShareViewModel(ScreenServices services, QObject *parent = nullptr);
    ~ShareViewModel() override;

    const ScreenServices &services() const { return m_services; }
    czk::ShareService &service() { return *m_service; }
    // Where the copied texts go (the application's clipboard unless replaced).
    void setClipboardWriter(std::function<void(const QString &)> writer) { m_writeClipboard = std::move(writer); }

    // ---- state
    const QList<czk::ShareSnapshot> &items() const { return m_items; }
    qint64 totalCount() const { return m_totalCount; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasMore() const { return m_hasMore; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<QString> message);
    ShareFilter filter() const { return m_filter; }
    void setFilter(ShareFilter filter);
    const std::optional<ToastMessage> &toast() const;
    qint64 page() const { return m_page; }
    qint64 loadedScrollPages() const { return m_loadedScrollPages; }
    qint64 loadGeneration() const { return m_loadGeneration; }
    const QSet<QString> &selection() const { return m_selection; }
    void setSelection(QSet<QString> selection);
    const std::optional<czk::SkipLoginQuota> &quota() const { return m_quota; }
    const std::optional<ShareRequest> &shareRequest() const { return m_shareRequest; }
    void setShareRequest(std::optional<ShareRequest> request);
    bool showCustomCode() const { return m_showCustomCode; }
    void setShowCustomCode(bool show);
    const std::optional<czk::ShareSnapshot> &customCodeTarget() const { return m_customCodeTarget; }
    void setCustomCodeTarget(std::optional<czk::ShareSnapshot> target);
    const std::optional<ShareTrafficPrompt> &trafficPrompt() const { return m_trafficPrompt; }
    Q_INVOKABLE void clearTrafficPrompt() { setTrafficPrompt(std::nullopt); }
    bool showVIPCustomCode() const { return m_showVIPCustomCode; }
    void setShowVIPCustomCode(bool show);
    bool showFlowDetails() const { return m_showFlowDetails; }
    void setShowFlowDetails(bool show);
    const QList<czk::SkipDownRecord> &flowDetails() const { return m_flowDetails; }
    const QString &flowDetailsTotalSize() const { return m_flowDetailsTotalSize; }
    bool flowDetailsLoading() const { return m_flowDetailsLoading; }
    const std::optional<qint64> &activeTotal() const { return m_activeTotal; }

    // ---- loading
    QCoro::Task<void> load();
    // Starts load() without waiting for it.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void goToPage(int page);
    qint64 totalPages() const;
    void loadMoreIfNeeded(const QString &shareCode);
    Q_INVOKABLE void rowAppeared(const QString &shareCode) { loadMoreIfNeeded(shareCode); }
    QCoro::Task<void> loadMore();
    void pagingSettingsDidChange();

    // ---- filter, counts, selection
    QList<czk::ShareSnapshot> filteredItems() const;
    qint64 count(ShareFilter filter) const;
    qint64 activeCount() const;
    qint64 invalidCount() const;
    QList<czk::ShareSnapshot> selectedItems() const;
    QStringList selectedCodes() const;
    Q_INVOKABLE void toggleSelection(const QString &shareCode);
    Q_INVOKABLE void clearSelection() { setSelection({}); }
    Q_INVOKABLE bool isSelected(const QString &shareCode) const { return m_selection.contains(shareCode); }
    // The loaded link with that code.
    std::optional<czk::ShareSnapshot> item(const QString &shareCode) const;

    // ---- failures and toasts
    void handleError(const std::exception &error);
    void showToast(UiText text, bool isError);
    std::map<QString, QString> sessionCookies() const;

    // ---- operations (ShareViewModelOperations.cpp)
    // One link: success shows the text and reloads; a failure goes to handleError.
    QCoro::Task<void> run(Operation operation, UiText successText);
    // The same for the selection, which is emptied after the toast on success.
    QCoro::Task<void> runOnSelection(Operation operation, UiText successText);
    Operation makeLongTerm(QStringList codes);
    Operation setAutoRenewal(QStringList codes, bool on);
    Operation cancel(QStringList codes);
    Operation deleteShares(QStringList codes);
    Operation activate(QStringList codes);
    // One call per link in order; the first failure ends the sequence.
    Operation resetReceiveCounts(QList<czk::ShareSnapshot> links);
    Operation changeCode(QStringList codes, QString code);
    Operation renew(QString code, bool skipLogin);

    void copySelectedLinks();
    // Copies the one link's text and shows "分享链接已复制".
    void copyLink(const czk::ShareSnapshot &link);
    void edit(const czk::ShareSnapshot &link);
    QCoro::Task<void> makeSelectionLongTerm();
    // The batch bar's "变更访问码": the code sheet for annual members, else the prompt.
    void requestSelectionCustomCode();
    void requestCustomCode(const czk::ShareSnapshot &link);
    QCoro::Task<void> applyCustomCode(QString code, czk::ShareSnapshot link);
    QCoro::Task<void> applyCustomCodeToSelection(QString code);
    // An empty anchor is none.
    Q_INVOKABLE void closeCustomCodePrompt(const QString &anchor);
    bool allowsLongTerm(const QList<czk::ShareSnapshot> &links);
    bool allowsSkipLogin(const QList<czk::ShareSnapshot> &links);
    QCoro::Task<void> setSkipLogin(QList<czk::ShareSnapshot> links, bool on);
    QCoro::Task<void> setSkipLogin(czk::ShareSnapshot link, bool on);
    // An empty anchor is none.
    Q_INVOKABLE void buyTraffic(const QString &anchor);
    void openPurchase(const std::optional<QString> &anchor);
    Q_INVOKABLE void openFlowDetails();
    // The two page prompts' buy actions (true: the primary one), which open the purchase at the
    // action's anchor.
    Q_INVOKABLE void trafficPromptBuy(bool primary);
    Q_INVOKABLE void customCodePromptBuy(bool primary);
    QVariantMap trafficPromptTexts() const;
    QVariantMap customCodePromptTexts() const;

    // ---- for the views
    int totalCountValue() const { return int(std::min<qint64>(m_totalCount, INT_MAX)); }
    int itemCount() const { return int(m_items.size()); }
    int filteredCount() const;
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    // Any text, the empty one included, clears the error (the alert closed).
    void setErrorMessageText(const QString &) { setErrorMessage(std::nullopt); }
    QString filterRaw() const { return sharefilter::toRaw(m_filter); }
    void setFilterRaw(const QString &raw);
    bool hasToast() const { return toast().has_value(); }
    QString toastText() const { return toast() ? toast()->text() : QString(); }
    bool toastIsError() const { return toast() && toast()->isError; }
    int pageValue() const { return int(m_page); }
    int totalPagesValue() const { return int(std::min<qint64>(totalPages(), INT_MAX)); }
    int selectedCount() const { return int(m_selection.size()); }
    int allCount() const { return int(std::min<qint64>(count(ShareFilter::all), INT_MAX)); }
    int activeCountValue() const { return int(std::min<qint64>(activeCount(), INT_MAX)); }
    int invalidCountValue() const { return int(std::min<qint64>(invalidCount(), INT_MAX)); }
    QString quotaSurplusText() const;
    QString quotaTotalText() const;
    bool hasTrafficPrompt() const { return m_trafficPrompt.has_value(); }
    bool trafficPromptExhausted() const { return m_trafficPrompt && m_trafficPrompt->exhausted; }
    QVariantList flowDetailRows() const;
    QString flowDetailsTotalText() const { return sharelinkcommon::flowDetailsTotalText(m_flowDetailsTotalSize); }

    // The paged page size: the stored "filesPageSize" when it is one of the options, else 200.
    qint64 pagedPageSize() const;
    // The quota line's amount: "—" when unknown or negative, "0 B" for 0, else the file size.
    static QString quotaAmountText(std::optional<qint64> bytes);

signals:
    void listChanged();
    void loadingChanged();
    void errorMessageChanged();
    void toastChanged();
    void pageChanged();
    void selectionChanged();
    void quotaChanged();
    // shareRequest, showCustomCode, customCodeTarget, trafficPrompt, showVIPCustomCode.
    void presentationChanged();
    void flowDetailsChanged();

private:
    void setIsLoading(bool loading);
    void setLoadingMore(bool loading);
    void setPage(qint64 page);
    void setQuota(std::optional<czk::SkipLoginQuota> quota);
    void setTrafficPrompt(std::optional<ShareTrafficPrompt> prompt);
    void pruneSelection();
    void copyToClipboard(const QString &text);
    // Fetches a list page; throws what the service throws.
    QCoro::Task<czk::SharePage> listPage(qint64 offset, qint64 limit, std::optional<qint64> state = std::nullopt);
    QCoro::Task<void> loadPaged(qint64 generation);
    QCoro::Task<void> loadScrolling(qint64 generation);
    QCoro::Task<void> loadSideFigures(qint64 generation);
    // The skip-login switch of the links in turn; false when the sequence stopped early (a
    // prompt, an error).
    QCoro::Task<bool> switchSkipLogin(QList<czk::ShareSnapshot> links, bool on);
    // Awaits the operation: on success the toast, the selection emptied when asked, a reload;
    // a failure goes to handleError.
    QCoro::Task<void> runReporting(Operation operation, UiText successText, bool emptiesSelection);
    // Runs the task without waiting for it.
    static void detach(QCoro::Task<void> task);

    ScreenServices m_services;
    // Shared with the calls in flight, which may end after the model went.
    std::shared_ptr<czk::ShareService> m_service;
    platform::CancelToken m_lifetime;
    std::function<void(const QString &)> m_writeClipboard;

    QList<czk::ShareSnapshot> m_items;
    qint64 m_totalCount = 0;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasMore = false;
    std::optional<QString> m_errorMessage;
    ShareFilter m_filter = ShareFilter::all;
    FilesToast *m_toast = nullptr;
    bool m_loadingMore = false;
    qint64 m_loadedScrollPages = 1;
    qint64 m_loadGeneration = 0;
    bool m_lastPagingMode = true;
    qint64 m_page = 1;
    QSet<QString> m_selection;
    std::optional<czk::SkipLoginQuota> m_quota;
    std::optional<ShareRequest> m_shareRequest;
    bool m_showCustomCode = false;
    std::optional<czk::ShareSnapshot> m_customCodeTarget;
    std::optional<ShareTrafficPrompt> m_trafficPrompt;
    bool m_showVIPCustomCode = false;
    bool m_showFlowDetails = false;
    QList<czk::SkipDownRecord> m_flowDetails;
    QString m_flowDetailsTotalSize;
    bool m_flowDetailsLoading = false;
    std::optional<qint64> m_activeTotal;
};

} // namespace quorvel
