#pragma once

#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadSegment.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace czk {

class DownloadTaskBook;
struct DownloadTaskState;

// The live byte counts of the download engine's running segment requests, by segment key: the
// bytes each has written into its partial file, ahead of the task list, which takes them in a
// quarter second after new bytes (and whenever a save or a change needs them now). Main
// thread; the fold's wait runs on the engine's clock and ends with the engine.
class DownloadLiveCounts {
public:
    // The task list the counts are folded into.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual void changeTask(qsizetype index, const std::function<void(DownloadTaskState &)> &change) = 0;
        virtual void announceChange() = 0;
    };

    DownloadLiveCounts(Host &host, const DownloadPartContext &context) : m_host(host), m_context(context) {}

    // The live count of a segment's request, else `fallback`.
    qint64 received(const QString &key, qint64 fallback) const { return m_liveReceived.value(key, fallback); }
    // A request's new count; the task list takes it in soon.
    void noteReceived(const QString &key, qint64 received);
    // A segment's count set in the task list itself (its live count goes).
    void setSegmentReceived(const QString &id, qint64 index, qint64 received);
    // Writes the live counts into the task list.
    void fold();
    void forget(const QString &key) { m_liveReceived.remove(key); }
    // Drops the live counts of the task's requests.
    void forgetTask(const QString &id);
    void clear() { m_liveReceived.clear(); }
    // The segment of the task has all its bytes (by its live count).
    bool isSegmentComplete(const QString &id, qint64 index) const;
    bool allSegmentsComplete(const QList<DownloadSegment> &segments, const QString &taskId) const;
    // Any segment of the task holds bytes (counted live or stored).
    bool hasWrittenBytes(const QString &id) const;

private:
    friend struct DownloadEngineProbe;

    static QCoro::Task<void> foldLater(QPointer<QObject> owner, DownloadLiveCounts *self,
                                       std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);

    Host &m_host;
    DownloadPartContext m_context;
    QHash<QString, qint64> m_liveReceived;
    bool m_foldScheduled = false;
};

} // namespace czk
