/*
 * Folds bursts of engine signals into single refreshes and answers counter reads directly from the
 * source. Each signal reaches scheduleRefresh, which starts one delayed coroutine unless one is
 * already waiting; when the delay ends, the coroutine clears the flag, raises the revision and
 * emits refreshed. No count is stored here, so a read between two refreshes can already give a
 * newer number than the one last drawn.
 */
#include "Quorvel/features/files/intake/UploadActivityObserver.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

using czk::AppLanguageBundle;

UploadActivityObserver::UploadActivityObserver(czk::UploadEngine &engine, std::shared_ptr<platform::Clock> clock,
                                               const platform::CancelToken &lifetime, QObject *parent)
    : UploadActivityObserver(Source{[engine = QPointer<czk::UploadEngine>(&engine)] {
                                        // The lambdas hold the engine weakly: a view reading after
                                        // the engine has gone gets 0.
                                        return engine ? engine->pendingTotal() : qint64(0);
                                    },
                                    [engine = QPointer<czk::UploadEngine>(&engine)](const QString &directoryId) {
                                        return engine ? engine->activeCount(directoryId) : qint64(0);
                                    }},
                             std::move(clock), lifetime, parent)
{
    for (auto signal : {&czk::UploadEngine::changed, &czk::UploadEngine::speedsChanged,
                        &czk::UploadEngine::totalSpeedChanged})
        connect(&engine, signal, this, &UploadActivityObserver::scheduleRefresh);
}

UploadActivityObserver::UploadActivityObserver(Source source, std::shared_ptr<platform::Clock> clock,
                                               const platform::CancelToken &lifetime, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_clock(std::move(clock)), m_lifetime(lifetime.child())
{
}

UploadActivityObserver::~UploadActivityObserver()
{
    m_lifetime.cancel();
}

QString UploadActivityObserver::pendingText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("上传中 %lld"), m_source.pendingTotal());
}

int UploadActivityObserver::activeCount(const QString &directoryId) const
{
    return directoryId.isEmpty() ? 0 : int(m_source.activeCount(directoryId));
}

QString UploadActivityObserver::activeText(const QString &directoryId) const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("正在上传 %lld 个文件"), qint64(activeCount(directoryId)));
}

void UploadActivityObserver::scheduleRefresh()
{
    // Changes at 0, 0.1 and 0.2 s give one refresh at 0.25 s; a change at 0.3 s starts the next,
    // due at 0.55 s.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // Everything is passed as a parameter, which the coroutine frame keeps. Captures would live in
    // the lambda object, which is gone once this function returns.
    auto refresh = [](QPointer<UploadActivityObserver> self, std::shared_ptr<platform::Clock> clock,
                      platform::CancelToken lifetime) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kRefreshDelay, lifetime);
        } catch (...) {
            platform::logCaught("UploadActivityObserver：等待刷新");
            // Cancelled: the owner or the program is going.
            co_return;
        }
        if (!self || lifetime.isCancelled())
            co_return;
        // Cleared before the signal, so a change caused by a slot of refreshed schedules a new
        // refresh instead of being absorbed.
        self->m_refreshScheduled = false;
        ++self->m_revision;
        emit self->refreshed();
    };
    // A QCoro task starts at once and runs on after its Task object is dropped, so nothing needs
    // to hold it.
    auto task = refresh(this, m_clock, m_lifetime);
    Q_UNUSED(task);
}

} // namespace quorvel
