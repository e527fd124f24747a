#pragma once

#include "CoreZarnKit/transfer/TransferFailure.h"
#include "platform/async/SerialQueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

namespace czk {

// The optional diagnostic record of failed transfers: one compact JSON object per line in
// "failures.log" under the log folder, rolled into "failures-1.log" ... when a line would take
// the file past maxBytes. Every line tells what failed, how, and which build wrote it. One per
// process; the engines hold it only while the user has the log switched on.
//
// log() may be called from any thread and never waits: the lines are written in order on the
// logger's own serial queue. Every file error is ignored (that line is lost).
class TransferFailureLogger {
public:
    static inline const QString kFileName = QStringLiteral("failures.log");
    static constexpr qint64 kDefaultMaxBytes = 2'097'152;
    static constexpr qint64 kDefaultMaxRolled = 3;
    // Links of the underlying-error chain a failure record keeps.
    static constexpr int kRecordedChainDepth = 4;

    struct Classification {
        std::optional<qint64> code;
        QString category;
        bool operator==(const Classification &) const = default;
    };

    // Without a build version or source revision, those the build was made with are used
    // (the revision also from GIT_COMMIT). maxRolled below 2 keeps one rolled file.
    TransferFailureLogger(const QString &directory, const QString &appVersion, std::optional<QString> buildVersion,
                          std::optional<QString> sourceRevision, qint64 maxBytes, qint64 maxRolled);
    ~TransferFailureLogger();
    TransferFailureLogger(const TransferFailureLogger &) = delete;
    TransferFailureLogger &operator=(const TransferFailureLogger &) = delete;

    void log(const TransferFailure &failure, const QDateTime &at);
    // Blocks until every line logged before the call is written.
    void flush();

    const QString &directory() const;
    const QString &filePath() const;
    const std::optional<QString> &buildVersion() const { return m_buildVersion; }
    const std::optional<QString> &sourceRevision() const { return m_sourceRevision; }
    // The executable's size in bytes, "-", and its modification time in whole Unix seconds.
    const std::optional<QString> &binaryFingerprint() const { return m_binaryFingerprint; }

    // Code and category of an error: the API errors by case ("timeout" for a server message
    // with "超时"), URL errors as "tls-reset", "certificate", "timeout" or "network", anything
    // else "unknown" (with its code unless 0).
    static Classification classify(const std::exception &error);
    // The entry a retry leaves in the trace of a failure record: the category, ":" and the
    // code when there is one, behind "ratelimit:" when the service asked to slow down.
    static QString retryTraceEntry(const std::exception &error);
    // The error's system form and the errors beneath it, outermost first, at most `depth`
    // links: "URL(-1200) <- OSStatus(-9806)". Nothing for an API error.
    static std::optional<QString> underlyingChain(const std::exception &error, int depth);
    static std::optional<QString> host(const std::optional<QUrl> &url);
    // The first `limit` bytes of an answer body as one line of text, addresses replaced by
    // "[url]" and the values of token, cookie, sign, signature, key, k and t parameters (any
    // key ending in those) by "[redacted]"; nothing when that leaves no text.
    static std::optional<QString> redact(const QByteArray &body, qint64 limit);
    // A URL error -1200 caused (within four errors) by a secure-transport stream closed
    // without notice (-9806 or -9816).
    static bool isTLSReset(const std::exception &error);

    static std::optional<QString> makeBinaryFingerprint(const QString &executablePath = QStringLiteral("/proc/self/exe"));

private:
    struct Writer;

    QTimeZone m_zone;
    QString m_appVersion;
    std::optional<QString> m_buildVersion;
    std::optional<QString> m_sourceRevision;
    std::optional<QString> m_binaryFingerprint;
    std::shared_ptr<Writer> m_writer;
    // Last, so that it has written what is queued before the writer goes.
    platform::SerialQueue m_queue;
};

} // namespace czk
