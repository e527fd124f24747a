#pragma once

#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"
#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "CoreZarnKit/transfer/TransferRateGate.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {

// The download engine's speed limit: a token bucket (the gate, which the session's transfer
// threads ask before they write any byte, so the file never gets bytes ahead of the limit),
// the segment requests it holds back (all that run, while the bucket is in debt) and the wait
// after which they go on. A new limit counts for the bytes still to come: the debt already run
// up is paid off at the new rate, and the held requests go on when it is paid, not before.
// While requests are held back no queued segment starts. Main thread; the wait runs on the
// engine's clock and ends with the engine.
class DownloadRateLimit {
public:
    // The requests the limit holds back and lets go, and the session it sets.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const QHash<QString, std::shared_ptr<DownloadSegmentRequest>> &requests() const = 0;
        // Arriving data is handed over piece by piece (a limit counts every piece).
        virtual void setPromptData(bool prompt) = 0;
        virtual void drainPendingSegmentStarts() = 0;
    };

    DownloadRateLimit(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // Bytes per second; below 1 means no limit.
    qint64 limitBytesPerSec() const { return m_limitBytesPerSec; }
    // The new limit for the bytes to come; requests held back go on once the debt is paid at
    // the new rate (at once when it is paid, or without a limit).
    void setLimitBytesPerSec(qint64 limit);
    // Bytes the gate let through were written; while the bucket is in debt every running
    // request is held back until it has paid it off.
    void throttle(qint64 bytes);
    // The gate refused a request's next bytes (the session holds that request meanwhile): every
    // running request is held back until the debt is paid, and then let go to ask again.
    void noteHeld(const QString &key);
    const std::shared_ptr<TransferRateGate> &gate() const { return m_gate; }
    bool isHoldingBack() const { return !m_suspended.isEmpty(); }
    // The limit held requests back at some moment from `since` on (or holds them now).
    bool heldBackSince(const QDateTime &since) const;
    // The limit, not the server, sets the pace: it held requests back within the last
    // kBindingSeconds. A connection added then cannot move the file faster.
    bool binds() const { return heldBackSince(m_context.now().addMSecs(-qint64(kBindingSeconds * 1000))); }
    static constexpr double kBindingSeconds = 3;
    // A request that ended is no longer held back.
    void forget(const QString &key);

private:
    friend struct DownloadEngineProbe;

    // Holds every running request back until `deadline` (or a later one already set).
    void holdUntil(TransferRateBucket::Instant deadline);
    // Lets the held requests go on (when `generation` still names the latest hold) and starts
    // queued segments.
    void resumeSuspended(std::optional<quint64> generation);
    static QCoro::Task<void> resumeLater(QPointer<QObject> owner, DownloadRateLimit *self, quint64 generation,
                                         double seconds, std::shared_ptr<platform::Clock> clock,
                                         platform::CancelToken lifetime);

    Host &m_host;
    DownloadPartContext m_context;
    qint64 m_limitBytesPerSec = 0;
    std::shared_ptr<TransferRateGate> m_gate;
    QHash<QString, std::shared_ptr<DownloadSegmentRequest>> m_suspended;
    std::optional<TransferRateBucket::Instant> m_resumeDeadline;
    quint64 m_generation = 0;
    // When the last hold ended (while one lasts, the hold is now).
    std::optional<QDateTime> m_lastHeldAt;
};

} // namespace czk
