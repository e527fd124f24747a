/*
 * Lists folders for the pickers and runs their text search against the file service. A keystroke
 * goes through setText() into runAfterPause(), which calls run() once the pause is over; run() and
 * loadMore() both lead to fetchPage(), whose searchPage() coroutine awaits the service and hands
 * the page or the error to the callback that writes the results. The pause token stops a run that
 * has not begun, and m_generation marks answers that come too late. The coroutines hold the search
 * or the owner by QPointer, as it can be destroyed while they wait.
 */
#include "Quorvel/foundation/components/PickerSearch.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "platform/async/Clock.h"

#include <QPointer>

namespace quorvel {

namespace {

QCoro::Task<void> runAfterPause(QPointer<PickerSearch> search, std::shared_ptr<platform::Clock> clock,
                                platform::CancelToken token)
{
    try {
        co_await clock->sleep(PickerSearch::kPause, token);
    } catch (const std::exception &) {
        co_return;
    }
    // Looked at again, so that a withdrawn run does not start even when the sleep ended without
    // throwing.
    if (!token.isCancelled() && search)
        search->run();
}

QCoro::Task<void> searchPage(QPointer<PickerSearch> search, czk::FileService *service, QString query, qint64 offset,
                             czk::FileTypeFilter type, std::function<void(QPointer<PickerSearch>, czk::FilePage *,
                                                                          std::exception_ptr)> done)
{
    czk::FilePage page;
    std::exception_ptr error;
    try {
        page = co_await service->search(query, QStringLiteral("0"), offset, PickerSearch::kPageSize, type, QString());
    } catch (...) {
        error = std::current_exception();
    }
    // The page lives in this coroutine's frame, so the callback may use the pointer only until it
    // returns.
    done(search, error ? nullptr : &page, error);
}

} // namespace

QCoro::Task<czk::FilePage> listForPicker(czk::FileService &service, QString folderId, czk::FileSort sort)
{
    constexpr qint64 kListingLimit = 1000;
    co_return co_await service.listDirectory(folderId, 0, kListingLimit, sort, czk::FileTypeFilter::all, QString(),
                                             false, true, false, 0, false);
}

QCoro::Task<void> loadPickerListing(QPointer<QObject> owner, PickerListing *listing, czk::FileService &service,
                                    QString folderId, czk::FileSort sort,
                                    std::function<bool(const czk::FileItem &)> keep,
                                    std::function<void(const std::exception_ptr &)> failed,
                                    std::function<void()> changed)
{
    // Of two calls starting from 0, the first holds 1 and the second 2; the first answer then
    // finds 2 and leaves isLoading raised for the second.
    const quint64 generation = ++listing->generation;
    listing->isLoading = true;
    changed();
    czk::FilePage page;
    std::exception_ptr error;
    try {
        page = co_await listForPicker(service, folderId, sort);
    } catch (...) {
        error = std::current_exception();
    }
    // A later listing has taken over (another folder, another order): its answer is the one shown.
    if (!owner || generation != listing->generation)
        co_return;
    if (error) {
        failed(error);
    } else {
        QList<czk::FileItem> kept;
        for (const czk::FileItem &item : page.items) {
            if (keep(item))
                kept.append(item);
        }
        listing->entries = kept;
        listing->path = page.path;
    }
    listing->isLoading = false;
    changed();
}

QVariantList pathStepRows(const QList<czk::PathNode> &path)
{
    QVariantList steps;
    // Step 0 is left out: a path of three nodes gives two rows, a path of one or none gives no
    // row.
    for (qsizetype index = 1; index < path.size(); ++index)
        steps << QVariantMap{{QStringLiteral("id"), path[index].id}, {QStringLiteral("name"), path[index].name}};
    return steps;
}

PickerSearch::PickerSearch(QObject *parent) : QObject(parent) {}

PickerSearch::~PickerSearch()
{
    m_pauseToken.cancel();
}

void PickerSearch::setUp(Setup setup)
{
    m_setup = std::move(setup);
    // runAfterPause() uses the clock without a null check.
    if (!m_setup.clock)
        m_setup.clock = platform::SystemClock::shared();
}

QString PickerSearch::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // A text of blanks alone ends with begin equal to end and gives an empty string; line breaks
    // are not blanks here.
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool PickerSearch::hasText() const
{
    return !trimmed(m_text).isEmpty();
}

void PickerSearch::clear()
{
    m_searching = false;
    m_results.clear();
    m_hasMore = false;
    emit changed();
}

void PickerSearch::setText(const QString &text)
{
    m_text = text;
    m_pauseToken.cancel();
    // The token only ends a pause; a request already sent is made stale by this new number.
    ++m_generation;
    if (!hasText()) {
        clear();
        return;
    }
    // Raised during the pause too: it keeps loadMore() from asking for the new text at the old
    // text's offset.
    m_searching = true;
    emit changed();
    m_pauseToken = platform::CancelToken();
    if (m_setup.service) {
        auto task = runAfterPause(QPointer<PickerSearch>(this), m_setup.clock, m_pauseToken);
        Q_UNUSED(task);
    }
}

void PickerSearch::run()
{
    const quint64 generation = ++m_generation;
    if (!hasText()) {
        clear();
        return;
    }
    // fetchPage() starts its page at m_offset, so the reset comes before the call.
    m_offset = 0;
    m_total = 0;
    m_results.clear();
    m_searching = true;
    emit changed();
    fetchPage(trimmed(m_text), generation, false);
}

void PickerSearch::loadMore()
{
    if (!hasText() || !m_hasMore || m_loadingMore || m_searching || !m_setup.service)
        return;
    m_loadingMore = true;
    emit changed();
    fetchPage(trimmed(m_text), m_generation, true);
}

void PickerSearch::rowDidAppear(const QString &id)
{
    if (m_text.isEmpty())
        return;
    for (qsizetype index = 0; index < m_results.size(); ++index) {
        if (m_results[index].id == id) {
            // With 100 results the rows from index 92 on ask for more; with 8 or fewer, each row
            // does.
            if (index >= m_results.size() - kPagingReach)
                loadMore();
            return;
        }
    }
}

void PickerSearch::fetchPage(QString query, quint64 generation, bool more)
{
    if (!m_setup.service)
        return;
    auto done = [query, generation, more](QPointer<PickerSearch> self, czk::FilePage *page, std::exception_ptr error) {
        if (!self)
            return;
        // An overtaken further page still lowers m_loadingMore, since loadMore() refuses while it
        // is raised. m_searching belongs to the newest run, so an overtaken first page leaves it
        // alone.
        const bool current = generation == self->m_generation;
        if (more)
            self->m_loadingMore = false;
        else if (current)
            self->m_searching = false;
        // Pages of an earlier run, or for a text since changed, are dropped.
        if (current && error) {
            // Scrolling does not repeat a failed request; the results so far stay.
            self->m_hasMore = false;
            if (self->m_setup.onFailure)
                self->m_setup.onFailure(error);
        } else if (current && trimmed(self->m_text) == query) {
            // Every hit moves the offset on, also those the picker does not keep.
            self->m_total = page->totalCount;
            self->m_offset += page->items.size();
            bool kept = false;
            for (const auto &item : page->items) {
                if (!self->m_setup.keep || self->m_setup.keep(item)) {
                    self->m_results.append(item);
                    kept = true;
                }
            }
            // Full pages of a total of 250 move the offset to 100, 200 and 250, where this turns
            // false. An empty page ends the paging even below the total.
            self->m_hasMore = self->m_offset < self->m_total && !page->items.isEmpty();
            // The flag lowered above goes up again, so the search still reads as busy while the
            // next page is fetched.
            if (!kept && self->m_hasMore && self->m_setup.followEmptyPages) {
                (more ? self->m_loadingMore : self->m_searching) = true;
                self->fetchPage(query, generation, more);
            }
        }
        emit self->changed();
    };
    auto task = searchPage(QPointer<PickerSearch>(this), m_setup.service, query, m_offset, m_setup.type, done);
    Q_UNUSED(task);
}

} // namespace quorvel
