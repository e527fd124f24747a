/*
 * Turns global mouse events and the drag selection's change count into one on/off file-drag state,
 * reported through a callback. A press records the count; a later move that reads a different
 * count and finds files in the drag calls setActive(true), which also starts a polling coroutine.
 * The release event or that poll, whichever comes first, calls setActive(false). Handlers and poll
 * reach the monitor through a weak pointer to m_self, so they may outlive it.
 */
#include "Quorvel/features/transfers/FileDragSessionMonitor.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

FileDragSessionMonitor::FileDragSessionMonitor(std::function<void(bool)> onChange, std::unique_ptr<DragEventSource> source,
                                               std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime)
    : m_onChange(std::move(onChange)), m_source(std::move(source)),
      m_clock(clock ? std::move(clock) : platform::SystemClock::shared()), m_lifetime(std::move(lifetime)),
      m_self(std::make_shared<FileDragSessionMonitor *>(this))
{
    m_changeCountAtMouseDown = m_source->dragChangeCount();
}

// Clearing the shared pointer first turns late handlers and a resuming watchdog into no-ops.
// Unlike stop(), this reports no final change to the owner.
FileDragSessionMonitor::~FileDragSessionMonitor()
{
    *m_self = nullptr;
    stopReleaseWatchdog();
    if (m_started)
        m_source->stop();
}

void FileDragSessionMonitor::start()
{
    if (m_started)
        return;
    const std::weak_ptr<FileDragSessionMonitor *> weak = m_self;
    auto call = [weak](void (FileDragSessionMonitor::*handler)()) {
        return [weak, handler] {
            if (auto self = weak.lock(); self && *self)
                ((*self)->*handler)();
        };
    };
    m_started = m_source->start({call(&FileDragSessionMonitor::mouseDown), call(&FileDragSessionMonitor::mouseDragged),
                                 call(&FileDragSessionMonitor::mouseUp)});
}

void FileDragSessionMonitor::stop()
{
    if (m_started) {
        m_source->stop();
        m_started = false;
    }
    setActive(false);
}

void FileDragSessionMonitor::setActive(bool active)
{
    if (!setIfChanged(m_isActive, active))
        return;
    if (active)
        startReleaseWatchdog();
    else
        stopReleaseWatchdog();
    // Runs last, so the callback sees the new state with the watchdog already started or stopped.
    if (m_onChange)
        m_onChange(active);
}

void FileDragSessionMonitor::mouseDown()
{
    m_changeCountAtMouseDown = m_source->dragChangeCount();
}

void FileDragSessionMonitor::mouseDragged()
{
    if (m_isActive)
        return;
    const qint64 changeCount = m_source->dragChangeCount();
    // With a count of 5 at the press, a move that still reads 5 belongs to no new drag. At 6 the
    // offer is read; if it holds no files, 6 is remembered and further moves return here.
    if (changeCount == m_changeCountAtMouseDown || changeCount == m_changeCountWithoutFiles)
        return;
    if (!m_source->dragHasFileURLs()) {
        m_changeCountWithoutFiles = changeCount;
        return;
    }
    // A session runs to the release or the watchdog; its moves would only wake the program.
    m_source->skipDragsUntilRelease();
    setActive(true);
}

void FileDragSessionMonitor::mouseUp()
{
    if (m_isActive)
        setActive(false);
}

void FileDragSessionMonitor::startReleaseWatchdog()
{
    stopReleaseWatchdog();
    platform::CancelToken token = m_lifetime.child();
    m_releaseWatchdog = token;
    watchRelease(token);
}

void FileDragSessionMonitor::stopReleaseWatchdog()
{
    if (m_releaseWatchdog) {
        m_releaseWatchdog->cancel();
        m_releaseWatchdog.reset();
    }
}

QCoro::Task<void> FileDragSessionMonitor::watchRelease(platform::CancelToken token)
{
    const std::weak_ptr<FileDragSessionMonitor *> weak = m_self;
    // The local copy keeps the clock alive across the sleep, during which the monitor may be
    // destroyed.
    const std::shared_ptr<platform::Clock> clock = m_clock;
    while (!token.isCancelled()) {
        try {
            co_await clock->sleep(kReleasePoll, token);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        auto self = weak.lock();
        if (!self || !*self || !(*self)->m_isActive || token.isCancelled())
            co_return;
        if (!(*self)->m_source->isLeftButtonDown()) {
            (*self)->setActive(false);
            co_return;
        }
    }
}

} // namespace quorvel
