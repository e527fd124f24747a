/*
 * Sends a diagnostic message to standard error and to a shared rolling log file, provided the
 * preference is on. The preference is checked before anything is formatted, so a disabled call
 * does no more than that read.
 */
#include "CoreZarnKit/player/PlayerDiagLog.h"

#include "CoreZarnKit/log/RollingTextLogger.h"
#include "platform/defaults/UserDefaults.h"

#include <QDateTime>
#include <QStandardPaths>

#include <unistd.h>

namespace czk {

namespace {

constexpr qint64 kVideoLogBytes = 2'097'152;
constexpr qint64 kVideoLogRolled = 1;

} // namespace

RollingTextLogger &videoDiagnosticLog()
{
    // A function-local static: C++ guarantees one construction even when several threads make the
    // first call together.
    static RollingTextLogger logger(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                        + QStringLiteral("/Quorvel/Logs"),
                                    QStringLiteral("video.log"), kVideoLogBytes, kVideoLogRolled, true);
    return logger;
}

void playerDiagLog(const QString &message)
{
    if (!kPlayerDiagLogEnabled.read(platform::UserDefaults::standard()))
        return;
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    const QByteArray line = (QStringLiteral("[player-diag ") + time + QStringLiteral("] ") + message + u'\n').toUtf8();
    // One write per line, so that lines of different threads do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    // The file gets the bare message, without the prefix or line break built for standard error.
    videoDiagnosticLog().write(message);
}

} // namespace czk
