#pragma once

#include "CoreZarnKit/fileops/FileService.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {

// How the callers follow long-running work on the service: a move reports its progress
// under a name the client chose, a tree export finishes some time after it was started.
namespace FileOperationPolling {

inline constexpr double kMoveProgressInterval = 1.0;
inline constexpr double kTreeExportInterval = 1.5;
inline constexpr int kTreeExportMaxPolls = 40;

// A fresh name for one move: "mac" and the first 13 characters of a new UUID's text without
// its hyphens.
QString makeMoveProid();

// Asks for the move's progress once a second (the first time one second after the start)
// and hands every answer to onProgress, until the token is cancelled; then it returns.
// Failed queries are skipped. Sleeps through the clock.
QCoro::Task<void> followMoveProgress(FileService &service, QString moveProid, std::function<void(qint64)> onProgress,
                                     std::shared_ptr<platform::Clock> clock, platform::CancelToken token);

// Waits for a started export: 1.5 s, then a status query, at most 40 times. Nothing when the
// export has not finished by then (a time-out). A failing query fails the wait; a cancelled
// token throws CancellationError.
QCoro::Task<std::optional<DirTreeExport>> awaitTreeExport(FileService &service, QString exportId,
                                                          std::shared_ptr<platform::Clock> clock,
                                                          platform::CancelToken token);

} // namespace FileOperationPolling
} // namespace czk
