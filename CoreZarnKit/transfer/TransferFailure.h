#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace czk {

// One failed transfer as the transfer failure log records it. The engines fill it; every
// field may be changed after construction. An empty trace counts as none.
struct TransferFailure {
    enum class Kind { upload, download };
    static QString toRaw(Kind kind);
    // Exactly "upload" or "download".
    static std::optional<Kind> kindFromRaw(const QString &raw);

    Kind kind = Kind::download;
    // The stage at which the transfer failed ("enumerate", "address", "transfer", "finalize",
    // "integrity"; an upload's phase).
    QString phase;
    QString id;
    QString fileName;
    qint64 fileSize = 0;
    qint64 doneBytes = 0;
    std::optional<qint64> segments;
    std::optional<qint64> attempt;
    std::optional<qint64> code;
    QString category;
    QString error;
    std::optional<QString> relativePath;
    std::optional<QString> groupName;
    std::optional<bool> networkReachable;
    std::optional<qint64> concurrency;
    std::optional<qint64> elapsedMs;
    std::optional<QStringList> trace;
    std::optional<QString> underlying;
    std::optional<QString> endpoint;
    std::optional<qint64> segIndex;
    std::optional<QString> segRange;
    std::optional<qint64> part;
    std::optional<QString> uploadId;
    std::optional<qint64> retryCount;
    std::optional<QString> httpOrigin;
    std::optional<QString> httpBody;
    std::optional<qint64> redirects;
    std::optional<qint64> cookieCount;
    std::optional<qint64> cookieBytes;
    std::optional<qint64> urlAgeMs;
    std::optional<qint64> expiresInMs;
    std::optional<QString> requestRange;

    bool operator==(const TransferFailure &) const = default;
};

} // namespace czk
