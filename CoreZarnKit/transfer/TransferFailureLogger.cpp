/*
 * Turns a failed transfer into one line of JSON and appends it to a small set of size-limited
 * files. log() builds the record on the calling thread and hands it to the serial queue, where the
 * line is serialised and the Writer rolls the files and appends. The constructor sets the Writer's
 * paths and limits before any line is queued and nothing here changes them later, so the queue and
 * the accessors read them without a lock. The static helpers use no logger state: they reduce an
 * exception, a URL or an answer body to short texts and codes of the kind a TransferFailure holds.
 */
#include "CoreZarnKit/transfer/TransferFailureLogger.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "platform/net/UrlError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstring>
#include <limits>

#ifndef QUORVEL_BUILD_VERSION
#define QUORVEL_BUILD_VERSION ""
#endif
#ifndef QUORVEL_SOURCE_REVISION
#define QUORVEL_SOURCE_REVISION ""
#endif

namespace czk {

namespace {

// Counts the outermost error too, so at most three errors beneath it are examined.
constexpr int kTLSResetSearchDepth = 4;

// Null and "" both become nothing, so optionalText later leaves the key out of the record.
std::optional<QString> nonEmpty(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QString rolledName(qint64 k)
{
    return QStringLiteral("failures-%1.log").arg(k);
}

} // namespace

struct TransferFailureLogger::Writer {
    QString directory;
    QString filePath;
    qint64 maxBytes = 0;
    qint64 maxRolled = 1;

    // A line that exactly fills the file still fits: with maxBytes 100 and 90 bytes written, 10
    // more stay and 11 roll. A missing or empty file is not rolled, so a line longer than maxBytes
    // is still written, to a file of its own.
    void rollIfNeeded(qint64 incoming) const
    {
        const QFileInfo info(filePath);
        if (!info.exists() || info.size() <= 0 || info.size() + incoming <= maxBytes)
            return;
        const QDir folder(directory);
        QFile::remove(folder.filePath(rolledName(maxRolled)));
        // Runs from the highest number down, so that a file has moved on before the next one takes
        // its name. With maxRolled 3, file 3 is deleted, 2 becomes 3, 1 becomes 2, and the current
        // log then becomes 1.
        for (qint64 k = maxRolled - 1; k >= 1; --k) {
            if (!QFile::exists(folder.filePath(rolledName(k))))
                continue;
            // QFile::rename refuses to replace an existing file, so the target has to go first.
            QFile::remove(folder.filePath(rolledName(k + 1)));
            QFile::rename(folder.filePath(rolledName(k)), folder.filePath(rolledName(k + 1)));
        }
        QFile::rename(filePath, folder.filePath(rolledName(1)));
        // Leaves an empty log in place, so that write() finds a file to append to.
        QFile created(filePath);
        created.open(QIODevice::WriteOnly);
    }

    // Opens the file anew for each line; closing it at the end of the call hands the bytes to the
    // system. If the log was deleted while the program runs, the second part creates it again with
    // this line as its first.
    void write(const QByteArray &line) const
    {
        rollIfNeeded(line.size());
        QFile file(filePath);
        if (file.exists() && file.open(QIODevice::Append)) {
            file.write(line);
            return;
        }
        QFile whole(filePath);
        if (whole.open(QIODevice::WriteOnly | QIODevice::Truncate))
            whole.write(line);
    }
};

TransferFailureLogger::TransferFailureLogger(const QString &directory, const QString &appVersion,
                                             std::optional<QString> buildVersion, std::optional<QString> sourceRevision,
                                             qint64 maxBytes, qint64 maxRolled)
    : m_zone(QTimeZone::systemTimeZone()), m_appVersion(appVersion), m_writer(std::make_shared<Writer>()),
      m_queue(QueueLabels::kTransferFailureLog, platform::SerialQueue::Holds::storesWrites)
{
    m_writer->directory = directory;
    m_writer->filePath = QDir(directory).filePath(kFileName);
    // The test is on the optional and not on its text, so an argument that holds an empty string
    // still wins over the built-in version.
    m_buildVersion = buildVersion ? buildVersion : nonEmpty(QUORVEL_BUILD_VERSION);
    m_sourceRevision = sourceRevision ? sourceRevision : nonEmpty(QUORVEL_SOURCE_REVISION);
    // Read from the process environment at run time, after the argument and the built-in revision
    // have both given nothing.
    if (!m_sourceRevision && qEnvironmentVariableIsSet("GIT_COMMIT"))
        m_sourceRevision = qEnvironmentVariable("GIT_COMMIT");
    m_binaryFingerprint = makeBinaryFingerprint();
    m_writer->maxBytes = maxBytes;
    // Zero and negative values become 1, because rollIfNeeded moves the current log to number 1 in
    // any case. With 1 its loop does not run and that single file is replaced at each roll.
    m_writer->maxRolled = maxRolled < 2 ? 1 : maxRolled;
    QDir().mkpath(directory);
    KitLog::transferFailureLog().info(QStringLiteral("传输失败日志目录：%{public}s"), directory);
}

TransferFailureLogger::~TransferFailureLogger() = default;

const QString &TransferFailureLogger::directory() const
{
    return m_writer->directory;
}

const QString &TransferFailureLogger::filePath() const
{
    return m_writer->filePath;
}

// stat follows symbolic links, so the default path yields the size and time of the program itself.
// A file of 5000 bytes modified at second 1234 gives "5000-1234"; a path that cannot be read gives
// nothing.
std::optional<QString> TransferFailureLogger::makeBinaryFingerprint(const QString &executablePath)
{
    struct stat attributes {};
    if (::stat(QFile::encodeName(executablePath).constData(), &attributes) != 0)
        return std::nullopt;
    return QString::number(qint64(attributes.st_size)) + u'-' + QString::number(qint64(attributes.st_mtim.tv_sec));
}

void TransferFailureLogger::log(const TransferFailure &failure, const QDateTime &at)
{
    // The ordered JSON type keeps keys in the order they are added, so the order of the calls
    // below is the order within the line. The record copies what it needs, and the caller may
    // change or drop the failure once log() returns.
    nlohmann::ordered_json record;
    const auto text = [&record](const char *key, const QString &value) { record[key] = value.toStdString(); };
    // An absent value leaves its key out instead of writing null. The plain text() calls write
    // their key even when the text is empty.
    const auto optionalText = [&text](const char *key, const std::optional<QString> &value) {
        if (value)
            text(key, *value);
    };
    const auto optionalNumber = [&record](const char *key, const std::optional<qint64> &value) {
        if (value)
            record[key] = *value;
    };
    text("time", KitDateFormats::failureLogTime(at, m_zone));
    text("kind", TransferFailure::toRaw(failure.kind));
    text("phase", failure.phase);
    text("file", failure.fileName);
    record["size"] = failure.fileSize;
    record["done"] = failure.doneBytes;
    optionalNumber("segs", failure.segments);
    optionalNumber("attempt", failure.attempt);
    optionalNumber("code", failure.code);
    text("cat", failure.category);
    text("error", failure.error);
    if (failure.networkReachable)
        record["net"] = *failure.networkReachable;
    optionalNumber("conc", failure.concurrency);
    optionalNumber("elapsedMs", failure.elapsedMs);
    if (failure.trace && !failure.trace->isEmpty()) {
        nlohmann::ordered_json trace = nlohmann::ordered_json::array();
        for (const QString &note : *failure.trace)
            trace.push_back(note.toStdString());
        record["trace"] = std::move(trace);
    }
    optionalText("underlying", failure.underlying);
    optionalText("endpoint", failure.endpoint);
    optionalNumber("segIndex", failure.segIndex);
    optionalText("segRange", failure.segRange);
    optionalNumber("part", failure.part);
    optionalText("uploadId", failure.uploadId);
    optionalNumber("retryCount", failure.retryCount);
    optionalText("httpOrigin", failure.httpOrigin);
    optionalText("httpBody", failure.httpBody);
    optionalNumber("redirects", failure.redirects);
    optionalNumber("cookieCount", failure.cookieCount);
    optionalNumber("cookieBytes", failure.cookieBytes);
    optionalNumber("urlAgeMs", failure.urlAgeMs);
    optionalNumber("expiresInMs", failure.expiresInMs);
    optionalText("requestRange", failure.requestRange);
    text("arch", QSysInfo::buildCpuArchitecture());
    if (!m_appVersion.isEmpty())
        text("ver", m_appVersion);
    optionalText("build", m_buildVersion);
    optionalText("rev", m_sourceRevision);
    optionalText("bin", m_binaryFingerprint);
    text("id", failure.id);
    optionalText("path", failure.relativePath);
    optionalText("group", failure.groupName);

    // A queued job does not keep the writer alive; one that runs after the writer has gone drops
    // its line.
    std::weak_ptr<Writer> weak = m_writer;
    m_queue.async([weak, record = std::move(record)] {
        const auto writer = weak.lock();
        if (!writer)
            return;
        QByteArray line;
        // dump() throws on text that is not valid UTF-8. Catching it here costs this one line and
        // keeps the exception from leaving the queue's job.
        try {
            line = QByteArray::fromStdString(record.dump());
        } catch (const std::exception &) {
            return;
        }
        // Slashes escaped as the log's readers expect them ("\/"); a slash occurs only inside
        // texts of the JSON, so every one of them is escaped this way.
        line.replace('/', "\\/");
        // dump() without an indent escapes line breaks inside texts, so this is the sole newline
        // of the record. It is added before write(), so that the size check counts it along with
        // the added backslashes.
        line.append('\n');
        writer->write(line);
    });
}

void TransferFailureLogger::flush()
{
    m_queue.flush();
}

// API errors are decided by their case alone; anything else is judged by its system form.
TransferFailureLogger::Classification TransferFailureLogger::classify(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error)) {
        switch (api->kind()) {
        case APIError::Case::server:
            return {api->serverCode(), api->text().contains(QStringLiteral("超时")) ? QStringLiteral("timeout") : QStringLiteral("server")};
        case APIError::Case::http:
            return {api->httpStatus(), QStringLiteral("http")};
        case APIError::Case::decoding:
            return {std::nullopt, QStringLiteral("decoding")};
        case APIError::Case::network:
            return {std::nullopt, QStringLiteral("network")};
        case APIError::Case::notLoggedIn:
            return {APIError::kNotLoggedInCode, QStringLiteral("auth")};
        case APIError::Case::cancelled:
            return {std::nullopt, QStringLiteral("cancelled")};
        }
    }
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (form.domain == SystemErrorForm::kURLDomain) {
        // The order decides the category: a reset is looked for before a certificate failure and a
        // timeout, and "network" is what remains. The code reported is that of the outer URL
        // error, so -1200 caused by -9806 gives -1200 with "tls-reset".
        if (isTLSReset(error))
            return {form.code, QStringLiteral("tls-reset")};
        if (form.isCertificateFailure())
            return {form.code, QStringLiteral("certificate")};
        if (form.code == platform::UrlErrorCode::timedOut)
            return {form.code, QStringLiteral("timeout")};
        return {form.code, QStringLiteral("network")};
    }
    return {form.code != 0 ? std::optional<qint64>(form.code) : std::nullopt, QStringLiteral("unknown")};
}

// An HTTP 503 gives "http:503", or "ratelimit:http:503" when isRateLimited() holds; a decoding
// error has no code and gives "decoding".
QString TransferFailureLogger::retryTraceEntry(const std::exception &error)
{
    const Classification classification = classify(error);
    QString entry = classification.category;
    if (classification.code)
        entry += u':' + QString::number(*classification.code);
    if (const auto *api = dynamic_cast<const APIError *>(&error); api && api->isRateLimited())
        entry.prepend(QStringLiteral("ratelimit:"));
    return entry;
}

bool TransferFailureLogger::isTLSReset(const std::exception &error)
{
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (form.domain != SystemErrorForm::kURLDomain || form.code != platform::UrlErrorCode::secureConnectionFailed)
        return false;
    // The pointer walks a chain that form owns, so form has to outlive the loop.
    const SystemErrorForm *examined = &form;
    for (int i = 0; i < kTLSResetSearchDepth && examined; ++i) {
        const auto code = examined->streamErrorCode;
        const auto domain = examined->streamErrorDomain;
        // A missing stream domain is accepted, but a different one is not, since the same number
        // means something else there.
        if (code && (*code == SystemErrorForm::kSSLClosedAbort || *code == SystemErrorForm::kSSLClosedNoNotify)
            && (!domain || *domain == SystemErrorForm::kSSLStreamDomain))
            return true;
        examined = examined->underlying.get();
    }
    return false;
}

std::optional<QString> TransferFailureLogger::underlyingChain(const std::exception &error, int depth)
{
    if (dynamic_cast<const APIError *>(&error) || depth < 1)
        return std::nullopt;
    const SystemErrorForm form = SystemErrorForm::of(error);
    QStringList links;
    // The depth counts the outermost error, so depth 1 gives that error alone.
    for (const SystemErrorForm *link = &form; link && links.size() < depth; link = link->underlying.get()) {
        QString domain = link->domain;
        domain.replace(QStringLiteral("NSCocoaErrorDomain"), QStringLiteral("Cocoa"))
            .replace(QStringLiteral("NSPOSIXErrorDomain"), QStringLiteral("POSIX"))
            .replace(QStringLiteral("NSURLErrorDomain"), QStringLiteral("URL"))
            .replace(QStringLiteral("NSOSStatusErrorDomain"), QStringLiteral("OSStatus"));
        QString text = domain + u'(' + QString::number(link->code);
        // Compares the full domain, not the shortened copy. strerror takes an int, so the range is
        // checked before the cast; a code outside it is written as a bare number.
        if (link->domain == SystemErrorForm::kPOSIXDomain && link->code > 0
            && link->code <= std::numeric_limits<int32_t>::max())
            text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(static_cast<int>(link->code)));
        links << text + u')';
    }
    if (links.isEmpty())
        return std::nullopt;
    return links.join(QStringLiteral(" <- "));
}

// Keeps the host name alone, without port, path or query. A URL without a host, such as a relative
// one, gives nothing.
std::optional<QString> TransferFailureLogger::host(const std::optional<QUrl> &url)
{
    if (!url || url->host().isEmpty())
        return std::nullopt;
    return url->host();
}

std::optional<QString> TransferFailureLogger::redact(const QByteArray &body, qint64 limit)
{
    if (body.isEmpty())
        return std::nullopt;
    // The limit cuts bytes before decoding, so it may split a character at the end. A limit below
    // 1 leaves no text, and the result is nothing.
    QString text = QString::fromUtf8(body.left(limit < 1 ? 0 : limit));
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    static const QRegularExpression address(QStringLiteral(R"(https?://[^\s"'<>]+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression secret(QStringLiteral(R"((token|cookie|sign|signature|key|k|t)=([^&\s"'<>]+))"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
    // Addresses go first and as a whole, query included; the second pattern then handles
    // parameters standing outside them. "x=1&token=abc&y=2" becomes "x=1&token=[redacted]&y=2",
    // and "count=5" is masked too because its key ends in t.
    text.replace(address, QStringLiteral("[url]"));
    text.replace(secret, QStringLiteral("\\1=[redacted]"));
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace czk
