#pragma once

#include "CoreZarnKit/transfer/SpeedTracker.h"

#include <QString>

#include <functional>

namespace czk {

// Placeholders that start-up replaces right after it creates the upload service.
struct UploadServiceDefaults {
    QString appKey;
    qint64 appId = 0;
    QString appVersion = QStringLiteral("1.0.0");
    bool operator==(const UploadServiceDefaults &) const = default;
};

// The SHA-1 of a whole file, read in chunks of 1 MiB, as upper-case hexadecimal text
// (FileSHA1::hash). Throws std::system_error when the file cannot be read.
QString sha1HexOfFile(const QString &path);

// The upload engine's tuning values.
struct UploadEngineDefaults {
    static constexpr qint64 kInitRetryMaxAttempts = 4;
    static constexpr double kInitRetryBaseDelay = 1.0;

    qint64 maxConcurrent = 3;
    // Bytes per second; 0 is no limit.
    qint64 speedLimitBytesPerSec = 0;
    qint64 multipartThreshold = 33'554'432;
    qint64 partSize = 16'777'216;
    quint64 settleDebounceNanos = 2'000'000'000;
    std::function<QString(const QString &path)> computeSHA1 = &sha1HexOfFile;
    SpeedTracker speedTracker{SpeedTracker::kDefaultWindow};

    // A delay in seconds as nanoseconds; negative (and NaN) count as 0, huge values saturate.
    static quint64 initRetryDelayNanos(double seconds);
};

} // namespace czk
