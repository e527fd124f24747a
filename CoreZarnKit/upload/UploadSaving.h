#pragma once

#include "CoreZarnKit/upload/UploadStore.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace platform {
class Clock;
} // namespace platform

namespace czk {

class UploadEngine;

// The upload engine's store of the current user and its debounced save: a change asks for a
// save, which writes a second later (the live byte counts folded in first), one at a time.
// A new generation (a store switch, quitting) voids the save in waiting. Main thread.
class UploadSaving {
public:
    UploadSaving(UploadEngine &engine, const QString &directory);

    const QString &directory() const { return m_store->directory(); }
    QList<UploadTaskState> load() { return m_store->load(); }
    // Leaves the current store (what it was handed is still written) for the directory's.
    void switchTo(const QString &directory);

    // A save a second from now, unless one is waiting.
    void schedule();
    bool isScheduled() const { return m_scheduled; }
    // Voids the save in waiting.
    void startNewGeneration();
    // The tasks as they stand handed to the store now, and the same awaiting the write.
    void saveNow();
    QCoro::Task<void> saveAndWait();

private:
    static QCoro::Task<void> persistAfterDelay(QPointer<UploadEngine> self, qint64 generation,
                                               std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);

    UploadEngine &m_engine;
    std::unique_ptr<UploadStore> m_store;
    bool m_scheduled = false;
    qint64 m_generation = 0;
};

} // namespace czk
