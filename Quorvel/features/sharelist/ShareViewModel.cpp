/*
 * Fetches the user's share links into one list and derives the filtered rows, counts and selection
 * from it. A load takes a new generation number, fetches either one page or the scrolled list,
 * prunes the selection, then fetches the active total and the quota. Scrolling near the end
 * appends to the same list under the number then current, so a reload makes that answer stale.
 * Coroutines here hold the model through a QPointer and check it, with the number, after a wait
 * before they write. Setters signal only real changes, and failures of the main load go through
 * one handler that picks silence, logout or an error text.
 */
#include "Quorvel/features/sharelist/ShareViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/CancelToken.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace quorvel {

// ---- filter and batch operations

namespace sharefilter {

// These strings are the values of the `filter` property that QML reads and writes, so changing one
// changes what the pages must pass.
QString toRaw(ShareFilter filter)
{
    switch (filter) {
    case ShareFilter::all:
        return QStringLiteral("all");
    case ShareFilter::active:
        return QStringLiteral("active");
    case ShareFilter::invalid:
        return QStringLiteral("invalid");
    }
    return {};
}

// Inverts toRaw by trying each case, so the spellings live in one place. The match is exact and
// case-sensitive; unknown text gives nullopt.
std::optional<ShareFilter> fromRaw(const QString &raw)
{
    for (ShareFilter filter : allCases())
        if (toRaw(filter) == raw)
            return filter;
    return std::nullopt;
}

QList<ShareFilter> allCases()
{
    return {ShareFilter::all, ShareFilter::active, ShareFilter::invalid};
}

} // namespace sharefilter

namespace sharebatchop {

// fromTitle searches only this list, so an operation left out here could not be found by its
// title.
QList<ShareBatchOp> allCases()
{
    using O = ShareBatchOp;
    return {O::copy,   O::changeCode, O::longTerm, O::autoOn,  O::autoOff, O::reset,
            O::skipOn, O::skipOff,    O::cancel,   O::delete_, O::activate};
}

// Titles must stay distinct: fromTitle returns the first operation whose title matches, and a
// repeated one would hide the later operation.
QString title(ShareBatchOp op)
{
    switch (op) {
    case ShareBatchOp::copy:
        return QStringLiteral("复制链接");
    case ShareBatchOp::changeCode:
        return QStringLiteral("变更访问码");
    case ShareBatchOp::longTerm:
        return QStringLiteral("设为长期");
    case ShareBatchOp::autoOn:
        return QStringLiteral("自动续期");
    case ShareBatchOp::autoOff:
        return QStringLiteral("取消自动续期");
    case ShareBatchOp::reset:
        return QStringLiteral("重置接收次数");
    case ShareBatchOp::skipOn:
        return QStringLiteral("开启免登录");
    case ShareBatchOp::skipOff:
        return QStringLiteral("关闭免登录");
    case ShareBatchOp::cancel:
        return QStringLiteral("取消分享");
    case ShareBatchOp::delete_:
        return QStringLiteral("删除");
    case ShareBatchOp::activate:
        return QStringLiteral("激活");
    }
    return {};
}

std::optional<ShareBatchOp> fromTitle(const QString &text)
{
    for (ShareBatchOp op : allCases())
        if (title(op) == text)
            return op;
    return std::nullopt;
}

// autoOn and autoOff share one icon, so an icon does not identify an operation the way its title
// does.
QString iconName(ShareBatchOp op)
{
    switch (op) {
    case ShareBatchOp::copy:
        return QStringLiteral("client_copy");
    case ShareBatchOp::changeCode:
        return QStringLiteral("client_change_code");
    case ShareBatchOp::longTerm:
        return QStringLiteral("client_longtime_link");
    case ShareBatchOp::autoOn:
    case ShareBatchOp::autoOff:
        return QStringLiteral("client_auto_time");
    case ShareBatchOp::reset:
        return QStringLiteral("client_refresh");
    case ShareBatchOp::skipOn:
        return QStringLiteral("client_download_on");
    case ShareBatchOp::skipOff:
        return QStringLiteral("client_download_off");
    case ShareBatchOp::cancel:
        return QStringLiteral("client_no");
    case ShareBatchOp::delete_:
        return QStringLiteral("client_delete");
    case ShareBatchOp::activate:
        return QStringLiteral("client_check_circle");
    }
    return {};
}

} // namespace sharebatchop

// ---- the model

ShareViewModel::ShareViewModel(ScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_service(std::make_shared<czk::ShareService>(m_services.api)), m_lifetime(m_services.lifetime.child())
{
    // The toast gets the model's own lifetime token, which the destructor cancels, and has the
    // model as its QObject parent.
    m_toast = new FilesToast([clock = m_services.clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &ShareViewModel::toastChanged);
    m_writeClipboard = [](const QString &text) {
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(text);
        }
    };
    // Remembered so that pagingSettingsDidChange can tell a switch of mode from a mere change of
    // page size.
    m_lastPagingMode = usesPagedFileLists(m_services.defaults);
    connect(&m_services.events, &AppEvents::filesPagingSettingsChanged, this, &ShareViewModel::pagingSettingsDidChange);
}

// Cancels the calls that carry this token. Coroutines still waiting may resume after the model is
// gone, which is why they test their QPointer before touching a member.
ShareViewModel::~ShareViewModel()
{
    m_lifetime.cancel();
}

// A QCoro task starts running when it is called, and dropping the task object does not stop it. An
// exception that escaped the coroutine would go unseen, so tasks passed here should catch their
// own.
void ShareViewModel::detach(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

// ---- published fields

void ShareViewModel::setIsLoading(bool loading)
{
    if (setIfChanged(m_isLoading, loading))
        emit loadingChanged();
}

void ShareViewModel::setLoadingMore(bool loading)
{
    // The guard flag is set before the signal goes out, so a handler that asks for more rows
    // during loadingChanged already finds it up to date.
    m_loadingMore = loading;
    if (setIfChanged(m_isLoadingMore, loading))
        emit loadingChanged();
}

void ShareViewModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

// The filter works on links already loaded, so a change needs no request, only the list signal.
// The selection is left as it is, and may hold links the new filter hides.
void ShareViewModel::setFilter(ShareFilter filter)
{
    if (setIfChanged(m_filter, filter))
        emit listChanged();
}

// An unknown name leaves the current filter in place.
void ShareViewModel::setFilterRaw(const QString &raw)
{
    if (const auto filter = sharefilter::fromRaw(raw))
        setFilter(*filter);
}

const std::optional<ToastMessage> &ShareViewModel::toast() const
{
    return m_toast->current();
}

// The lower bound of 1 keeps the offset (page - 1) * size from going negative.
void ShareViewModel::setPage(qint64 page)
{
    page = std::max<qint64>(1, page);
    if (setIfChanged(m_page, page))
        emit pageChanged();
}

void ShareViewModel::setSelection(QSet<QString> selection)
{
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

void ShareViewModel::setQuota(std::optional<czk::SkipLoginQuota> quota)
{
    if (setIfChanged(m_quota, quota))
        emit quotaChanged();
}

void ShareViewModel::setShareRequest(std::optional<ShareRequest> request)
{
    if (m_shareRequest == request)
        return;
    m_shareRequest = std::move(request);
    emit presentationChanged();
}

void ShareViewModel::setShowCustomCode(bool show)
{
    if (setIfChanged(m_showCustomCode, show))
        emit presentationChanged();
}

void ShareViewModel::setCustomCodeTarget(std::optional<czk::ShareSnapshot> target)
{
    if (m_customCodeTarget == target)
        return;
    m_customCodeTarget = std::move(target);
    emit presentationChanged();
}

void ShareViewModel::setTrafficPrompt(std::optional<ShareTrafficPrompt> prompt)
{
    if (setIfChanged(m_trafficPrompt, prompt))
        emit presentationChanged();
}

void ShareViewModel::setShowVIPCustomCode(bool show)
{
    if (setIfChanged(m_showVIPCustomCode, show))
        emit presentationChanged();
}

void ShareViewModel::setShowFlowDetails(bool show)
{
    if (setIfChanged(m_showFlowDetails, show))
        emit flowDetailsChanged();
}

// ---- loading

qint64 ShareViewModel::pagedPageSize() const
{
    return quorvel::pagedPageSize(m_services.defaults);
}

QCoro::Task<czk::SharePage> ShareViewModel::listPage(qint64 offset, qint64 limit, std::optional<qint64> state)
{
    // The coroutine's own reference keeps the service alive through the wait, even when the model
    // is destroyed meanwhile.
    const std::shared_ptr<czk::ShareService> service = m_service;
    co_return co_await service->listShares(offset, limit, true, state, m_lifetime);
}

void ShareViewModel::reload()
{
    detach(load());
}

// The loading flag belongs to the newest load. If load 4 starts while load 3 waits, load 3 finds 4
// instead of 3 on resuming and leaves without clearing the flag, which load 4 clears when it ends.
QCoro::Task<void> ShareViewModel::load()
{
    QPointer<ShareViewModel> self(this);
    const qint64 generation = ++m_loadGeneration;
    setIsLoading(true);
    try {
        if (usesPagedFileLists(m_services.defaults))
            co_await loadPaged(generation);
        else
            co_await loadScrolling(generation);
    } catch (const std::exception &error) {
        // The failure of a superseded load is dropped: neither its error text nor the end of
        // loading may disturb the newer one.
        if (self && m_loadGeneration == generation) {
            handleError(error);
            setIsLoading(false);
        }
        co_return;
    }
    if (!self || m_loadGeneration != generation)
        co_return;
    // Done before the next wait, so that no selected code outlives its link while the side figures
    // are fetched.
    pruneSelection();
    // The loading flag stays on during this step too, which also holds back load-more until the
    // figures are in or have failed.
    co_await loadSideFigures(generation);
    if (self && m_loadGeneration == generation)
        setIsLoading(false);
}

QCoro::Task<void> ShareViewModel::loadPaged(qint64 generation)
{
    QPointer<ShareViewModel> self(this);
    const qint64 size = pagedPageSize();
    // Page 3 with 200 links a page asks for offset 400.
    czk::SharePage answer = co_await listPage((m_page - 1) * size, size);
    if (!self || m_loadGeneration != generation)
        co_return;
    // A page past the end (links were deleted meanwhile) gives way to the last page.
    if (answer.items.isEmpty() && answer.totalCount > 0 && m_page > 1) {
        // Rounds up to the last page: 401 links at 200 a page give (401 + 199) / 200 = 3. The page
        // is set before the second request because its offset is taken from m_page. There is one
        // retry only.
        setPage(std::max<qint64>(1, (answer.totalCount + size - 1) / size));
        answer = co_await listPage((m_page - 1) * size, size);
        if (!self || m_loadGeneration != generation)
            co_return;
    }
    m_items = std::move(answer.items);
    m_totalCount = answer.totalCount;
    // Load-more stays off in paged mode.
    m_hasMore = false;
    emit listChanged();
    // Sent even when the page number is unchanged, since the number of pages follows from the
    // total just stored.
    emit pageChanged();
}

QCoro::Task<void> ShareViewModel::loadScrolling(qint64 generation)
{
    QPointer<ShareViewModel> self(this);
    // As many pages as the list had grown to, fewer when one comes back empty or all are in.
    QSet<QString> seen;
    // Links gather in a local list and reach the members only after the last request, so a failure
    // halfway leaves the shown list whole.
    QList<czk::ShareSnapshot> collected;
    // A reload after three scrolled pages fetches offsets 0, 200 and 400 again, so the list does
    // not shrink under the user.
    const qint64 target = std::max<qint64>(m_loadedScrollPages, 1);
    qint64 index = 0;
    qint64 total = 0;
    for (;;) {
        czk::SharePage answer = co_await listPage(index * kScrollPageSize, kScrollPageSize);
        if (!self || m_loadGeneration != generation)
            co_return;
        for (czk::ShareSnapshot &link : answer.items) {
            // The list can shift on the server between two requests, so a link may arrive twice;
            // the first copy wins. The code is recorded before the link is moved away.
            if (seen.contains(link.shareCode))
                continue;
            seen.insert(link.shareCode);
            collected << std::move(link);
        }
        total = answer.totalCount;
        // Moving links out does not change the answer's length, so the empty test still holds.
        // With 450 links and a target of 5, the third answer brings 450 of 450 and the loop stops.
        if (!answer.items.isEmpty() && collected.size() < total && index + 1 != target) {
            ++index;
            continue;
        }
        break;
    }
    // Stores the pages really fetched, 3 in that case, so the next reload does not aim past the
    // end.
    m_loadedScrollPages = index + 1;
    m_items = std::move(collected);
    m_totalCount = total;
    m_hasMore = !m_items.isEmpty() && m_items.size() < m_totalCount;
    emit listChanged();
    emit pageChanged();
}

QCoro::Task<void> ShareViewModel::loadSideFigures(qint64 generation)
{
    QPointer<ShareViewModel> self(this);
    // Both are extras: a failure keeps the figures shown.
    try {
        // Asks for a single link in state 1, because only the total that comes with the answer is
        // wanted.
        const czk::SharePage active = co_await listPage(0, 1, 1);
        // An empty optional differs from any number, so the first answer is always stored and
        // signalled, even a total of 0.
        if (self && m_loadGeneration == generation && m_activeTotal != active.totalCount) {
            m_activeTotal = active.totalCount;
            emit listChanged();
        }
    } catch (const std::exception &) {
    }
    // Checked between the two requests so that a superseded load does not send the second one.
    if (!self || m_loadGeneration != generation)
        co_return;
    try {
        const std::shared_ptr<czk::ShareService> service = m_service;
        const czk::SkipLoginQuota quota = co_await service->skipLoginQuota(m_lifetime);
        if (self && m_loadGeneration == generation)
            setQuota(quota);
    } catch (const std::exception &) {
    }
}

// Keeps only codes found among the loaded links, so it must run after m_items is replaced. It
// ignores the filter: a selected link that is merely hidden stays selected.
void ShareViewModel::pruneSelection()
{
    QSet<QString> kept;
    for (const czk::ShareSnapshot &link : std::as_const(m_items))
        if (m_selection.contains(link.shareCode))
            kept.insert(link.shareCode);
    setSelection(std::move(kept));
}

void ShareViewModel::goToPage(int page)
{
    if (!usesPagedFileLists(m_services.defaults))
        return;
    // With 3 pages, a request for page 9 goes to 3 and one for page 0 goes to 1.
    const qint64 target = std::max<qint64>(1, std::min<qint64>(page, totalPages()));
    if (target == m_page)
        return;
    setPage(target);
    // The selection refers to links of the page being left, so it is emptied at once and not only
    // when the new page arrives.
    setSelection({});
    reload();
}

// Rounds up, with at least one page: no links at 200 a page give 199 / 200 = 0, raised to 1.
qint64 ShareViewModel::totalPages() const
{
    const qint64 size = pagedPageSize();
    return std::max<qint64>(1, (m_totalCount + size - 1) / size);
}

void ShareViewModel::loadMoreIfNeeded(const QString &shareCode)
{
    if (usesPagedFileLists(m_services.defaults) || m_isLoading || !m_hasMore || m_loadingMore)
        return;
    // The distance to the end is measured in the filtered rows, since those are what the user
    // scrolls through.
    const QList<czk::ShareSnapshot> shown = filteredItems();
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [&](const czk::ShareSnapshot &link) { return link.shareCode == shareCode; });
    if (found == shown.end())
        return;
    // With 50 rows shown, the row at index 44 is the first to trigger. Sizes are signed, so with
    // fewer than 6 rows the bound is negative and any row triggers.
    if (qsizetype(found - shown.begin()) >= shown.size() - kLoadMoreLead)
        detach(loadMore());
}

QCoro::Task<void> ShareViewModel::loadMore()
{
    // Repeats the caller's guards because this method is public and can be called directly.
    if (m_isLoading || !m_hasMore || m_loadingMore)
        co_return;
    QPointer<ShareViewModel> self(this);
    // Set before the first wait, so that further rows appearing meanwhile do not start a second
    // request.
    setLoadingMore(true);
    // Reads the number without raising it: a reload makes this answer stale, while load-more never
    // makes a load stale.
    const qint64 generation = m_loadGeneration;
    try {
        const czk::SharePage answer = co_await listPage(m_items.size(), kScrollPageSize);
        if (!self)
            co_return;
        if (m_loadGeneration == generation) {
            QSet<QString> known;
            for (const czk::ShareSnapshot &link : std::as_const(m_items))
                known.insert(link.shareCode);
            qsizetype added = 0;
            for (const czk::ShareSnapshot &link : answer.items) {
                if (known.contains(link.shareCode))
                    continue;
                known.insert(link.shareCode);
                m_items << link;
                ++added;
            }
            // A total of 0 is not taken over; the former one stays.
            if (answer.totalCount > 0)
                m_totalCount = answer.totalCount;
            // Counted so that the next reload fetches the list to the length it has now.
            ++m_loadedScrollPages;
            // An answer with nothing new ends the growth even below the total; otherwise the same
            // offset would be asked for again each time a row appears.
            m_hasMore = m_items.size() < m_totalCount && added > 0;
            emit listChanged();
            emit pageChanged();
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        const auto *api = dynamic_cast<const czk::APIError *>(&error);
        // A real failure stops further attempts without an error text, until a load sets the flag
        // anew. A cancellation leaves it set, so scrolling can try again.
        if (!platform::isCancellation(error) && !(api && api->isCancelled()) && m_hasMore) {
            m_hasMore = false;
            emit listChanged();
        }
    }
    // Also reached when the answer was stale, as the guard would otherwise block load-more for
    // good.
    setLoadingMore(false);
}

void ShareViewModel::pagingSettingsDidChange()
{
    QPointer<ShareViewModel> self(this);
    // Queued, so the settings are read on a later turn of the event loop and not inside the signal
    // that announced them.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            const bool paged = usesPagedFileLists(self->m_services.defaults);
            if (paged != self->m_lastPagingMode) {
                self->m_lastPagingMode = paged;
                // The grown length means nothing after a mode switch; a change of page size alone
                // keeps it.
                self->m_loadedScrollPages = 1;
            }
            self->setPage(1);
            // setPage says nothing when the page already was 1, yet a new page size changes the
            // number of pages.
            emit self->pageChanged();
            if (!self->m_items.isEmpty())
                self->reload();
        },
        Qt::QueuedConnection);
}

// ---- filter, counts, selection

QList<czk::ShareSnapshot> ShareViewModel::filteredItems() const
{
    if (m_filter == ShareFilter::all)
        return m_items;
    QList<czk::ShareSnapshot> shown;
    // State 1 counts as active and every other value as invalid, so the two filters split the list
    // with no link in both or neither.
    const bool active = m_filter == ShareFilter::active;
    for (const czk::ShareSnapshot &link : m_items)
        if ((link.state == 1) == active)
            shown << link;
    return shown;
}

// Applies the same test as filteredItems without copying links; the two must change together or
// the count will not match the rows.
int ShareViewModel::filteredCount() const
{
    if (m_filter == ShareFilter::all)
        return int(m_items.size());
    const bool active = m_filter == ShareFilter::active;
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [active](const czk::ShareSnapshot &link) { return (link.state == 1) == active; }));
}

qint64 ShareViewModel::count(ShareFilter filter) const
{
    switch (filter) {
    case ShareFilter::all:
        // The larger of the two, so the figure never falls below the number of links loaded.
        return std::max<qint64>(m_totalCount, m_items.size());
    case ShareFilter::active:
        return activeCount();
    case ShareFilter::invalid:
        return invalidCount();
    }
    return 0;
}

// Prefers the server's figure, which covers links not loaded yet; until it has arrived once, only
// loaded links are counted.
qint64 ShareViewModel::activeCount() const
{
    if (m_activeTotal)
        return *m_activeTotal;
    return std::count_if(m_items.begin(), m_items.end(), [](const czk::ShareSnapshot &link) { return link.state == 1; });
}

qint64 ShareViewModel::invalidCount() const
{
    // The two totals come from separate requests and may disagree: a total of 10 with 12 active
    // gives 0, not -2.
    if (m_activeTotal)
        return std::max<qint64>(0, m_totalCount - *m_activeTotal);
    return std::count_if(m_items.begin(), m_items.end(), [](const czk::ShareSnapshot &link) { return link.state != 1; });
}

// Walks the links and not the set, because a QSet has no order; the result follows the list. Codes
// without a loaded link are skipped.
QList<czk::ShareSnapshot> ShareViewModel::selectedItems() const
{
    QList<czk::ShareSnapshot> selected;
    if (m_selection.isEmpty())
        return selected;
    for (const czk::ShareSnapshot &link : m_items)
        if (m_selection.contains(link.shareCode))
            selected << link;
    return selected;
}

QStringList ShareViewModel::selectedCodes() const
{
    QStringList codes;
    for (const czk::ShareSnapshot &link : selectedItems())
        codes << link.shareCode;
    return codes;
}

// Edits a copy, so that setSelection can compare old with new and signal. remove() returns false
// when the code was absent, which is the case to insert.
void ShareViewModel::toggleSelection(const QString &shareCode)
{
    QSet<QString> selection = m_selection;
    if (!selection.remove(shareCode))
        selection.insert(shareCode);
    setSelection(std::move(selection));
}

// Returns a copy, which stays valid when a reload replaces the list.
std::optional<czk::ShareSnapshot> ShareViewModel::item(const QString &shareCode) const
{
    for (const czk::ShareSnapshot &link : m_items)
        if (link.shareCode == shareCode)
            return link;
    return std::nullopt;
}

// ---- failures and toasts

void ShareViewModel::handleError(const std::exception &error)
{
    // Cancelled work is not a failure to the user. Two tests are needed, this one and the API
    // error's own flag below.
    if (platform::isCancellation(error))
        return;
    if (const auto *api = dynamic_cast<const czk::APIError *>(&error)) {
        if (api->isCancelled())
            return;
        // Tested before the text is set, so an expired login ends the session without also raising
        // an error message.
        if (api->isLoginExpired()) {
            // The saved login stays: the login screens offer it again.
            m_services.destinations.endExpiredSession();
            return;
        }
        setErrorMessage(api->userMessage());
        return;
    }
    setErrorMessage(QString::fromUtf8(error.what()));
}

void ShareViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

QVariantList ShareViewModel::flowDetailRows() const
{
    return sharelinkcommon::flowDetailRows(m_flowDetails, m_services.hosts.shareLinkDomain);
}

// Returns a copy of the cookies, empty when there is no session.
std::map<QString, QString> ShareViewModel::sessionCookies() const
{
    const auto &session = m_services.account.session();
    return session ? session->cookies : std::map<QString, QString>{};
}

QString ShareViewModel::quotaAmountText(std::optional<qint64> bytes)
{
    if (!bytes || *bytes < 0)
        return QStringLiteral("\u2014");
    // Zero is answered here and does not depend on how formatFileSize words it.
    if (*bytes == 0)
        return QStringLiteral("0 B");
    return formatFileSize(*bytes);
}

// Without a quota the amount is passed on as nullopt, so it shows as a dash and not as 0 B.
QString ShareViewModel::quotaSurplusText() const
{
    return quotaAmountText(m_quota ? std::optional(m_quota->surplus) : std::nullopt);
}

QString ShareViewModel::quotaTotalText() const
{
    return quotaAmountText(m_quota ? std::optional(m_quota->total) : std::nullopt);
}

} // namespace quorvel
