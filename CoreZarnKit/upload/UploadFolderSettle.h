#pragma once

#include "platform/async/CancelToken.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace platform {
class Clock;
} // namespace platform

namespace czk {

class UploadEngine;

// The settled-folder notices of the upload engine: once a folder's last active task is no
// longer active, the engine's onDirectorySettled hears of it after settleDebounceNanos, unless
// the folder got active work again meanwhile. Main thread; the wait runs on the engine's clock
// and ends with the engine's lifetime.
class UploadFolderSettle {
public:
    explicit UploadFolderSettle(UploadEngine &engine) : m_engine(engine) {}

    bool isPending(const QString &directoryId) const { return m_pending.contains(directoryId); }
    // A notice for the folder after the debounce, in place of one already waiting.
    void schedule(const QString &directoryId);
    void cancel(const QString &directoryId);
    // Wakes every wait (at exit); the notices they stood for are not given.
    void cancelAll();
    // Cancels and forgets every wait.
    void clear();

private:
    static QCoro::Task<void> settleAfterDelay(QPointer<UploadEngine> self, QString directoryId, double seconds,
                                              std::shared_ptr<platform::Clock> clock, platform::CancelToken token);

    UploadEngine &m_engine;
    QHash<QString, platform::CancelToken> m_pending;
};

} // namespace czk
