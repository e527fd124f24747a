/*
 * Debounces the writes of the engine's task book: the first request starts a one-second wait,
 * requests during it add nothing, and the write takes the book as it stands when the wait ends.
 * The generation number captured at the start tells a waiting save whether it has been voided.
 */
#include "CoreZarnKit/upload/UploadSaving.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "platform/async/Clock.h"

namespace czk {

namespace {

// Seconds of the debounced save.
constexpr double kPersistDelaySeconds = 1.0;

} // namespace

UploadSaving::UploadSaving(UploadEngine &engine, const QString &directory)
    : m_engine(engine), m_store(std::make_unique<UploadStore>(directory))
{
}

void UploadSaving::switchTo(const QString &directory)
{
    m_store = std::make_unique<UploadStore>(directory);
}

void UploadSaving::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    persistAfterDelay(&m_engine, m_generation, m_engine.clock(), m_engine.lifetime());
}

void UploadSaving::startNewGeneration()
{
    ++m_generation;
    m_scheduled = false;
}

void UploadSaving::saveNow()
{
    m_store->scheduleSave(m_engine.book().snapshot());
}

QCoro::Task<void> UploadSaving::saveAndWait()
{
    return m_store->saveAndWait(m_engine.book().snapshot());
}

QCoro::Task<void> UploadSaving::persistAfterDelay(QPointer<UploadEngine> self, qint64 generation,
                                                  std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kPersistDelaySeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // An interrupted wait goes straight on; a gone engine saves nothing.
    }
    // The pointer is tested first, since the engine may be gone after the wait. A stale generation
    // leaves m_scheduled alone, as the flag may by then belong to a newer save.
    if (!self || self->saving().m_generation != generation)
        co_return;
    self->saving().m_scheduled = false;
    self->liveProgress().flush();
    self->saving().saveNow();
}

} // namespace czk
