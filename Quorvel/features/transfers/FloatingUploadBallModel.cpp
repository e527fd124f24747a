/*
 * Turns the state of the upload and download engines into the few values the ball shows: speeds,
 * status texts, progress and the number of active lines. Engine signals go through
 * engineChanged(), which starts or prolongs one wait in refreshLater(); a language change calls
 * refresh() directly. refresh() is where the shown values are read anew, so they belong to the
 * same moment when changed() goes out. Both status functions return the first state that applies,
 * in a fixed order of precedence.
 */
#include "Quorvel/features/transfers/FloatingUploadBallModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPointer>

#include <cmath>

namespace quorvel {

namespace {

std::optional<QString> localized(const char *key)
{
    // The result holds a value whatever the lookup gives, so each status made here makes its line
    // active in isLineActive(). The keys are Chinese literals, hence fromUtf8.
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

} // namespace

FloatingUploadBallModel::FloatingUploadBallModel(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                                                 std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime,
                                                 QObject *parent)
    : QObject(parent), m_uploadEngine(uploadEngine), m_downloadEngine(downloadEngine),
      m_clock(clock ? std::move(clock) : platform::SystemClock::shared()), m_lifetime(lifetime.child())
{
    connect(&m_uploadEngine, &czk::UploadEngine::changed, this, &FloatingUploadBallModel::engineChanged);
    connect(&m_uploadEngine, &czk::UploadEngine::totalSpeedChanged, this, &FloatingUploadBallModel::engineChanged);
    connect(&m_downloadEngine, &czk::DownloadEngine::changed, this, &FloatingUploadBallModel::engineChanged);
    connect(&m_downloadEngine, &czk::DownloadEngine::totalSpeedChanged, this, &FloatingUploadBallModel::engineChanged);
    // The status texts are looked up when made: a new language makes them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FloatingUploadBallModel::refresh);
    // Fills the values now, since the engines may already be at work and send no signal for a
    // while.
    refresh();
    m_refreshCount = 0;
}

FloatingUploadBallModel::~FloatingUploadBallModel()
{
    // Ends a pending refreshLater() wait by its exception, before the members it uses go.
    m_lifetime.cancel();
}

bool FloatingUploadBallModel::isLineActive(qint64 speed, const std::optional<QString> &status)
{
    // A queued transfer at speed 0 is active through its status; speed 0 without a status is not.
    return speed >= 1 || status.has_value();
}

QString FloatingUploadBallModel::speedText(double bytesPerSecond)
{
    // Speeds are whole bytes; anything out of range shows as none.
    const qint64 bytes = std::isfinite(bytesPerSecond) && bytesPerSecond >= 0 && bytesPerSecond < 9.0e18 ? qint64(bytesPerSecond) : 0;
    // The bound 9.0e18 lies just below the largest qint64 (about 9.22e18), because converting a
    // double beyond that range is undefined. So 1536.7 becomes 1536, while NaN, infinity and -5
    // become 0.
    return formatFileSize(bytes) + QStringLiteral("/s");
}

QString FloatingUploadBallModel::percentText(double fraction)
{
    // 0.429 gives 42 and 0.999 gives 99, so 100 appears only at the full fraction. 1.7 is clamped
    // to 100, and NaN or infinity gives 0.
    const double percent = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) * 100 : 0;
    return czk::AppLanguageBundle::localized(QStringLiteral("%lld%")).replace(QStringLiteral("%lld"),
                                                                             QString::number(qint64(percent)));
}

void FloatingUploadBallModel::engineChanged()
{
    // The due time moves even when a wait is pending; that wait reads it again on waking. Changes
    // at 0, 60 and 90 ms give one refresh at 190 ms: the wait wakes at 100, finds 90 ms left and
    // sleeps again.
    m_refreshDue = m_clock->monotonic() + std::chrono::milliseconds(100);
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    refreshLater(m_lifetime);
}

QCoro::Task<void> FloatingUploadBallModel::refreshLater(platform::CancelToken token)
{
    // The model can be deleted during the sleep, so it is held weakly and tested after each wake.
    // The clock is shared with the coroutine and outlives the model if need be.
    QPointer<FloatingUploadBallModel> self(this);
    const std::shared_ptr<platform::Clock> clock = m_clock;
    // Each change moves the due time; the wait goes on until a quiet 100 ms have passed.
    for (;;) {
        const auto left = self->m_refreshDue - clock->monotonic();
        if (left <= std::chrono::nanoseconds(0))
            break;
        try {
            co_await clock->sleep(std::chrono::duration<double>(left).count(), token);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self)
            co_return;
    }
    // Cleared before refresh(), so an engine change raised by a changed() handler starts a new
    // wait.
    self->m_refreshPending = false;
    ++self->m_refreshCount;
    self->refresh();
}

void FloatingUploadBallModel::refresh()
{
    m_uploadSpeed = m_uploadEngine.totalSpeed();
    m_downloadSpeed = m_downloadEngine.totalSpeed();
    m_uploadStatus = uploadStatusFromEngine();
    m_downloadStatus = downloadStatusFromEngine();
    m_uploadProgress = m_uploadEngine.batchProgress().fraction();
    m_downloadProgress = m_downloadEngine.batch().progress.fraction();
    const int lines = int(uploadLineActive()) + int(downloadLineActive());
    emit changed();
    // changed() goes out on each refresh, activeLineCountChanged() only when the count (0 to 2)
    // differs.
    if (lines != m_activeLineCount) {
        m_activeLineCount = lines;
        emit activeLineCountChanged();
    }
}

std::optional<QString> FloatingUploadBallModel::uploadStatusFromEngine() const
{
    // With several kinds of work at once the first match wins: 1 running and 5 waiting show the
    // running text.
    const czk::UploadActivityCounts &counts = m_uploadEngine.activityCounts();
    if (counts.preparing >= 1)
        return localized("创建目录结构中…");
    if (counts.running >= 1)
        return localized("上传中");
    if (counts.hashing >= 1)
        return localized("计算SHA1");
    if (counts.waiting >= 1)
        return localized("排队中");
    return std::nullopt;
}

std::optional<QString> FloatingUploadBallModel::downloadStatusFromEngine() const
{
    using Status = czk::DownloadTaskState::Status;
    bool preparing = false, running = false, waiting = false;
    for (const auto &[id, stats] : m_downloadEngine.groupStats()) {
        preparing = preparing || stats.preparingCount > 0;
        running = running || stats.runningCount > 0;
        waiting = waiting || stats.waitingCount > 0;
    }
    // Work counts whether it appears in the group statistics or in the engine's own lists by
    // status; either source is enough.
    preparing = preparing || !m_downloadEngine.ids(Status::preparing).isEmpty();
    running = running || !m_downloadEngine.ids(Status::running).isEmpty();
    waiting = waiting || !m_downloadEngine.ids(Status::waiting).isEmpty();
    if (preparing)
        return localized("正在计算文件列表…");
    if (running)
        return localized("下载中");
    if (waiting)
        return localized("排队中");
    return std::nullopt;
}

} // namespace quorvel
