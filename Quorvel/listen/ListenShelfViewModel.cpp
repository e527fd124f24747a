/*
 * Loads the shelves of the audio library home and serves them as items, totals and row models.
 * load() sends four requests together and puts their pages in m_sections when all have succeeded;
 * publishSections() then fills the row models and emits sectionsChanged. Overlapping loads are
 * told apart by a generation number, so the newest decides what shows. notePlayed() reports a
 * played entry and moves it to the front of the recent shelf a little later, without a reload.
 */
#include "Quorvel/listen/ListenShelfViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/listen/ListenPlayed.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

namespace {

// The section's number is its index in m_rows and m_sections. load() fills slots 0 to 3 as recent,
// collected, added, unlistened, so the enum has to keep that order.
int slot(czk::ListenSection section)
{
    return int(section);
}

} // namespace

ListenShelfViewModel::ListenShelfViewModel(AppEnvironment &env, QObject *parent) : QObject(parent), m_env(&env)
{
    for (czk::ListenSection section : czk::kAllListenSections) {
        // Made once and kept for the model's life, so a view can hold on to them while their items
        // change.
        auto *rows = new ListenItemRows(this);
        rows->setSectionRaw(czk::toRaw(section));
        rows->setCountsFiles(section == czk::ListenSection::collection);
        m_rows[slot(section)] = rows;
    }
}

AppEnvironment &ListenShelfViewModel::env() const
{
    return *m_env;
}

ListenShelfViewModel::~ListenShelfViewModel()
{
    m_lifetime.cancel();
}

bool ListenShelfViewModel::hasEntries() const
{
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [](const auto &page) { return page && !page->items.isEmpty(); });
}

void ListenShelfViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void ListenShelfViewModel::setError(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void ListenShelfViewModel::publishSections()
{
    // The rows are filled before the signal, so listeners find them up to date.
    for (czk::ListenSection section : czk::kAllListenSections)
        m_rows[slot(section)]->setItems(items(section));
    emit sectionsChanged();
}

QList<czk::ListenItem> ListenShelfViewModel::items(czk::ListenSection section) const
{
    const auto &page = m_sections[slot(section)];
    return page ? page->items : QList<czk::ListenItem>();
}

std::optional<qint64> ListenShelfViewModel::total(czk::ListenSection section) const
{
    const auto &page = m_sections[slot(section)];
    return page ? std::optional<qint64>(page->totalCount) : std::nullopt;
}

ListenItemRows *ListenShelfViewModel::rows(czk::ListenSection section) const
{
    return m_rows[slot(section)];
}

ListenItemRows *ListenShelfViewModel::rowsFor(const QString &sectionRaw) const
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    return section ? rows(*section) : nullptr;
}

// An unknown or not yet loaded section gives an empty text; a loaded one with no entries gives
// "0".
QString ListenShelfViewModel::totalText(const QString &sectionRaw) const
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    const std::optional<qint64> count = section ? total(*section) : std::nullopt;
    return count ? QString::number(*count) : QString();
}

QString ListenShelfViewModel::sectionTitle(const QString &sectionRaw)
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    return section ? czk::title(*section) : QString();
}

void ListenShelfViewModel::startLoad(bool force)
{
    auto task = load(force);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenShelfViewModel::load(bool force)
{
    // An unforced load asks for a first load only: one already running will do.
    if (!force && (m_didLoad || m_loadsRunning > 0))
        co_return;
    if (!m_env)
        co_return;
    QPointer<ListenShelfViewModel> self(this);
    ++m_loadsRunning;
    // If load 1 is still waiting when a forced load 2 starts, the count is 2; load 1 then finds 1
    // against 2 below and drops its answer.
    const quint64 generation = ++m_loadGeneration;
    // Loading is reported only when there are no sections to show meanwhile.
    setLoading(!holdsSections());
    setError(std::nullopt);

    // The service lives in this frame: the model may be gone before the answers are.
    czk::ListenService service(m_env->apiClient());
    const platform::CancelToken token = m_lifetime.child();
    // All four calls are made before the first wait, so the requests run side by side.
    auto recent = service.fetchRecent(0, kPreviewLimit, token);
    auto collected = service.fetchCollected(0, 0, 0, kPreviewLimit, token);
    auto added = service.fetchAdded(0, kPreviewLimit, false, token);
    auto unlistened = service.fetchUnlistened(0, kPreviewLimit, token);
    std::array<czk::ListenPage, 4> pages;
    std::exception_ptr failure;
    int awaited = 0;
    try {
        pages[0] = co_await recent;
        ++awaited;
        pages[1] = co_await collected;
        ++awaited;
        pages[2] = co_await added;
        ++awaited;
        pages[3] = co_await unlistened;
        ++awaited;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The requests still running end before the frame (and its service) does.
        token.cancel();
        std::array<QCoro::Task<czk::ListenPage> *, 4> tasks{&recent, &collected, &added, &unlistened};
        // The request at index awaited is the one that threw. If the second fails, awaited is 1
        // and the loop waits for 2 and 3; their errors are dropped, as the first one is reported.
        for (int i = awaited + 1; i < 4; ++i) {
            try {
                co_await *tasks[i];
            } catch (...) {
            }
        }
    }
    if (!self)
        co_return;
    // Before the generation check, so that an overtaken load is counted off too.
    --self->m_loadsRunning;
    // A newer load has started: its answer is the one to show, and it clears the flag.
    if (generation != self->m_loadGeneration)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure))
            self->setError(pickerErrorText(failure));
        // The old sections stay. After a failed first load m_didLoad is still false, so an
        // unforced load may try again.
        self->setLoading(false);
        co_return;
    }
    for (int i = 0; i < 4; ++i)
        self->m_sections[i] = pages[i];
    self->m_didLoad = true;
    self->m_lastLoadedAt = self->m_env->clock()->now();
    self->publishSections();
    self->setLoading(false);
}

QCoro::Task<void> ListenShelfViewModel::refreshStaleThumbnails()
{
    if (!m_didLoad || m_isLoading || !m_lastLoadedAt || !m_env)
        co_return;
    // The limit is in seconds and is compared in milliseconds; an age exactly at the limit is not
    // stale yet.
    if (m_lastLoadedAt->msecsTo(m_env->clock()->now()) <= qint64(kStaleAge * 1000))
        co_return;
    co_await load(true);
}

void ListenShelfViewModel::notePlayed(const czk::ListenItem &item)
{
    // An entry without a file id is neither reported nor moved.
    if (!item.fileId || item.fileId->isEmpty() || !m_env)
        return;
    sendListenedMark(m_env, item.multimediaId, *item.fileId, m_lifetime.child());
    auto task = moveToFrontLater(this, *item.fileId);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenShelfViewModel::moveToFrontLater(QPointer<ListenShelfViewModel> self, QString fileId)
{
    // self is still valid here, as the coroutine starts inside notePlayed(). The clock is held in
    // this frame, so it lasts through the sleep without the model.
    const std::shared_ptr<platform::Clock> clock = self->m_env->clock();
    try {
        co_await clock->sleep(1.0, self->m_lifetime);
    } catch (...) {
    }
    if (!self)
        co_return;
    // Looked up after the sleep, because a load may have replaced the page meanwhile.
    auto &page = self->m_sections[slot(czk::ListenSection::recent)];
    if (page && moveFileToFront(page->items, fileId))
        self->publishSections();
}

} // namespace quorvel
