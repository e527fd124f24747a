/*
 * Follows work that goes on at the service by sleeping, querying and sleeping again. Moves are
 * followed under a name made here, until the token is cancelled, and failed queries are tolerated;
 * an export is polled a limited number of times, and failures reach the caller. Both coroutines
 * hold the service by reference, so it must outlive them, and both check the token after each
 * query because the query itself does not receive it.
 */
#include "CoreZarnKit/fileops/FileOperationPolling.h"

#include "platform/async/CancelToken.h"

#include <QUuid>

namespace czk::FileOperationPolling {

QString makeMoveProid()
{
    // The text has 32 hex digits once the hyphens are gone, so the name has 16 characters:
    // 0a1b2c3d-4e5f-4678-… gives "mac0A1B2C3D4E5F4".
    QString text = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    text.remove(u'-');
    return QStringLiteral("mac") + text.left(13);
}

QCoro::Task<void> followMoveProgress(FileService &service, QString moveProid, std::function<void(qint64)> onProgress,
                                     std::shared_ptr<platform::Clock> clock, platform::CancelToken token)
{
    for (;;) {
        try {
            co_await clock->sleep(kMoveProgressInterval, token);
        } catch (const platform::CancellationError &) {
            // Cancelling is the normal way to end this loop, so it returns quietly instead of
            // passing the error on.
            co_return;
        }
        if (token.isCancelled())
            co_return;
        std::optional<qint64> progress;
        try {
            progress = co_await service.moveProgress(moveProid);
        } catch (const std::exception &) {
            // A failed query only skips this round; the move itself goes on.
        }
        // The token may have been cancelled while the query was under way; without this check the
        // callback could run after the caller had stopped listening.
        if (token.isCancelled())
            co_return;
        if (progress && onProgress)
            onProgress(*progress);
    }
}

QCoro::Task<std::optional<DirTreeExport>> awaitTreeExport(FileService &service, QString exportId,
                                                          std::shared_ptr<platform::Clock> clock,
                                                          platform::CancelToken token)
{
    // Forty sleeps of 1.5 seconds mean at least 60 seconds before giving up, plus the time the
    // queries take.
    for (int attempt = 0; attempt < kTreeExportMaxPolls; ++attempt) {
        co_await clock->sleep(kTreeExportInterval, token);
        auto result = co_await service.fetchTreeExport(exportId);
        token.throwIfCancelled();
        if (result)
            co_return result;
    }
    co_return std::nullopt;
}

} // namespace czk::FileOperationPolling
