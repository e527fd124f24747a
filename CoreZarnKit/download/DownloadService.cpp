#include "CoreZarnKit/download/DownloadService.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace czk {

namespace {

// Server codes for which a whole batch is split in two.
constexpr qint64 kSplitCodes[] = {70004, 70005, 50030, 50031, 50032};
// The entry code that makes a pick code be asked for again alone.
constexpr qint64 kRetryAloneCode = 70005;
// The service's own code of "获取下载地址失败".
constexpr qint64 kAddressFailedCode = 70004;
// HTTP statuses that mean the batch was too large.
constexpr qint64 kBatchTooLargeStatuses[] = {413, 502, 504};
// Bytes of the raw and the decoded answer that the debug dumps write.
constexpr qsizetype kRawDumpBytes = 1500;
constexpr qsizetype kDecodedDumpBytes = 2000;

QString addressFailedText()
{
    return AppLanguageBundle::localized(QStringLiteral("获取下载地址失败"));
}

// Rule A, for the outer envelope and the decoded payload: code 0 when absent; the message
// as given (also empty), else "获取下载地址失败".
APIError envelopeError(std::optional<qint64> code, const std::optional<QString> &message)
{
    return APIError::businessFailure(code.value_or(0), message ? *message : addressFailedText());
}

// Rule B, for one entry: code 70004 when absent; the message when not empty, else
// "获取下载地址失败".
APIError entryError(const std::optional<FlexibleInt> &code, const std::optional<QString> &message)
{
    return APIError::businessFailure(code ? code->value : kAddressFailedCode,
                                     message && !message->isEmpty() ? *message : addressFailedText());
}

// The entry's address, when it is a web address.
std::optional<QUrl> downloadAddress(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    auto url = strict::urlFromText(*text);
    if (!url || !DownloadInfo::isWebAddress(*url))
        return std::nullopt;
    return url;
}

bool isSplitError(const APIError &error)
{
    return error.kind() == APIError::Case::server
        && std::find(std::begin(kSplitCodes), std::end(kSplitCodes), error.serverCode()) != std::end(kSplitCodes);
}

bool isBatchTooLarge(const APIError &error)
{
    if (error.kind() == APIError::Case::decoding)
        return true;
    return error.kind() == APIError::Case::http
        && std::find(std::begin(kBatchTooLargeStatuses), std::end(kBatchTooLargeStatuses), error.httpStatus())
        != std::end(kBatchTooLargeStatuses);
}

void writeDebug(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// The members that the payload and its entries share.
struct AddressFields {
    std::optional<QString> msg;
    std::optional<QString> fileName;
    std::optional<FlexibleInt> fileSize;
    std::optional<QString> fileURL;
    std::optional<QString> sha1;
    std::optional<QString> fileSha1;
    std::optional<QString> sha;

    void read(const nlohmann::json &v)
    {
        using namespace strict;
        msg = optionalString(v, "msg");
        fileName = optionalString(v, "file_name");
        fileSize = decodeOptionalMember<FlexibleInt>(v, "file_size");
        fileURL = optionalString(v, "file_url");
        sha1 = optionalString(v, "sha1");
        fileSha1 = optionalString(v, "file_sha1");
        sha = optionalString(v, "sha");
    }

    DownloadInfo info(QUrl url, const std::map<QString, QString> &cookies, bool intermediate) const
    {
        DownloadInfo result;
        result.fileName = fileName.value_or(QString());
        result.fileSize = fileSize ? fileSize->value : 0;
        result.url = std::move(url);
        result.cdnCookies = cookies;
        result.expectedSHA1 = sha1 ? sha1 : fileSha1 ? fileSha1 : sha;
        result.isIntermediate = intermediate;
        return result;
    }
};

struct Outer {
    bool state = false;
    std::optional<QString> data;
    std::optional<QString> msg;
    std::optional<qint64> msgCode;

    static Outer decode(const nlohmann::json &v)
    {
        using namespace strict;
        requireObject(v, "answer");
        return {requiredBool(v, "state"), optionalString(v, "data"), optionalString(v, "msg"), optionalInteger(v, "msg_code")};
    }
};

struct Entry : AddressFields {
    std::optional<bool> state;
    std::optional<FlexibleInt> msgCode;

    static Entry decode(const nlohmann::json &v)
    {
        using namespace strict;
        requireObject(v, "entry");
        Entry e;
        e.read(v);
        e.state = optionalBool(v, "state");
        e.msgCode = decodeOptionalMember<FlexibleInt>(v, "msg_code");
        return e;
    }
};

struct Inner : AddressFields {
    bool state = false;
    std::optional<qint64> msgCode;
    std::optional<std::map<QString, Entry>> entries;

    static Inner decode(const nlohmann::json &v)
    {
        using namespace strict;
        requireObject(v, "payload");
        Inner inner;
        inner.read(v);
        inner.state = requiredBool(v, "state");
        inner.msgCode = optionalInteger(v, "msg_code");
        if (const auto *data = optionalMember(v, "data")) {
            if (!data->is_object())
                throw JsonDecodingError("member \"data\" is not an object");
            std::map<QString, Entry> entries;
            for (auto it = data->begin(); it != data->end(); ++it)
                entries[QString::fromStdString(it.key())] = Entry::decode(it.value());
            inner.entries = std::move(entries);
        }
        return inner;
    }
};

template<typename Record>
Record decodeRecord(const QByteArray &bytes)
{
    try {
        return Record::decode(strict::parseBody(bytes));
    } catch (const std::exception &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
}

// The request body: {"pickcode":"a"} for one pick code, {"pickcode":"a,b","dl":0} for more,
// written by the JSON writer so that a pick code can never change the body's structure.
QByteArray requestBody(const QStringList &pickCodes)
{
    nlohmann::ordered_json body;
    body["pickcode"] = pickCodes.join(u',').toStdString();
    if (pickCodes.size() > 1)
        body["dl"] = 0;
    return QByteArray::fromStdString(body.dump());
}

} // namespace

DownloadService::DownloadService(APIClient &client, std::shared_ptr<MZarnCodec> mzarn, std::shared_ptr<ECZarnCodec> eczarn)
    : m_log(KitLog::make(KitLog::kDownloadURLCategory)), m_client(client), m_mzarn(std::move(mzarn)),
      m_eczarn(std::move(eczarn))
{
    const DownloadAddressingDefaults defaults;
    m_currentBatchSize = defaults.currentBatchSize;
    m_batchSizePinned = defaults.batchSizePinned;
    purgeLegacyDownloadCookies();
}

void DownloadService::pinBatchSize(std::optional<qint64> size)
{
    std::lock_guard lock(m_lock);
    if (size) {
        m_currentBatchSize = std::clamp(*size, kMinPinnedBatchSize, kMaxPinnedBatchSize);
        m_batchSizePinned = true;
    } else {
        m_batchSizePinned = false;
    }
}

qint64 DownloadService::currentBatchSize() const
{
    std::lock_guard lock(m_lock);
    return m_currentBatchSize;
}

bool DownloadService::batchSizePinned() const
{
    std::lock_guard lock(m_lock);
    return m_batchSizePinned;
}

void DownloadService::shrinkBatchSize(qint64 failedSize)
{
    std::lock_guard lock(m_lock);
    // A concurrent call may have lowered it already; then this failure lowers nothing.
    if (m_batchSizePinned || m_currentBatchSize < failedSize)
        return;
    m_currentBatchSize = std::max<qint64>(1, failedSize / 2);
    m_log.error(QStringLiteral("批量取址被服务端判过大（%{public}ld 个），降到 %{public}ld 个重试"), failedSize,
                m_currentBatchSize);
}

QCoro::Task<DownloadService::BatchResult> DownloadService::downloadInfos(QStringList pickCodes, platform::CancelToken token)
{
    QStringList remaining;
    QSet<QString> seen;
    for (const QString &raw : std::as_const(pickCodes)) {
        const QString pickCode = raw.trimmed();
        if (pickCode.isEmpty() || seen.contains(pickCode))
            continue;
        seen.insert(pickCode);
        remaining << pickCode;
    }
    BatchResult result;
    int reductions = 0;
    while (!remaining.isEmpty()) {
        const qint64 batchSize = currentBatchSize();
        const QStringList batch = remaining.mid(0, std::min<qsizetype>(batchSize, remaining.size()));
        std::optional<APIError> failure;
        try {
            BatchResult part = co_await fetchBatch(batch, token);
            for (auto &[pickCode, entry] : part)
                result.insert_or_assign(pickCode, std::move(entry));
            remaining.remove(0, batch.size());
            continue;
        } catch (const APIError &error) {
            if (!isBatchTooLarge(error) || batchSize < 2 || reductions >= kMaxReductions)
                throw;
            failure = error;
        }
        shrinkBatchSize(batchSize);
        if (currentBatchSize() >= batchSize)
            throw *failure;
        ++reductions;
    }
    co_return result;
}

QCoro::Task<DownloadService::BatchResult> DownloadService::fetchBatch(QStringList pickCodes, platform::CancelToken token)
{
    AddressAnswer answer;
    std::optional<APIError> splitError;
    try {
        answer = co_await requestDownloadInfos(pickCodes, token);
    } catch (const APIError &error) {
        if (!isSplitError(error))
            throw;
        splitError = error;
    }
    if (splitError) {
        if (pickCodes.size() == 1)
            co_return BatchResult{{pickCodes.first(), *splitError}};
        const qsizetype half = pickCodes.size() / 2;
        BatchResult result = co_await fetchBatch(pickCodes.mid(0, half), token);
        BatchResult rest = co_await fetchBatch(pickCodes.mid(half), token);
        for (auto &[pickCode, entry] : rest)
            result.insert_or_assign(pickCode, std::move(entry));
        co_return result;
    }

    BatchResult result;
    QStringList retryAlone;
    for (const QString &pickCode : std::as_const(pickCodes)) {
        if (auto found = answer.addresses.find(pickCode); found != answer.addresses.end()) {
            result.insert_or_assign(pickCode, found->second);
        } else if (auto failed = answer.failures.find(pickCode); failed != answer.failures.end()) {
            const APIError &error = failed->second;
            if (error.kind() == APIError::Case::server && error.serverCode() == kRetryAloneCode && pickCodes.size() > 1)
                retryAlone << pickCode;
            else
                result.insert_or_assign(pickCode, error);
        } else {
            result.insert_or_assign(pickCode, APIError::server(kAddressFailedCode, addressFailedText()));
        }
    }
    for (const QString &pickCode : std::as_const(retryAlone)) {
        std::optional<BatchResult> alone;
        try {
            alone = co_await fetchBatch(QStringList{pickCode}, token);
        } catch (const APIError &) {
        }
        if (!alone) {
            // The lone request failed as a whole: the pick code keeps the batch's error.
            result.insert_or_assign(pickCode, answer.failures.at(pickCode));
            continue;
        }
        for (auto &[key, entry] : *alone)
            result.insert_or_assign(key, std::move(entry));
    }
    co_return result;
}

QCoro::Task<DownloadInfo> DownloadService::downloadInfo(const QString &pickCode)
{
    return downloadInfo(pickCode, platform::CancelToken());
}

QCoro::Task<DownloadInfo> DownloadService::downloadInfo(QString pickCode, platform::CancelToken token)
{
    const AddressAnswer answer = co_await requestDownloadInfos(QStringList{pickCode}, token);
    if (auto found = answer.addresses.find(pickCode); found != answer.addresses.end())
        co_return found->second;
    if (!answer.addresses.empty())
        co_return answer.addresses.begin()->second;
    if (auto failed = answer.failures.find(pickCode); failed != answer.failures.end())
        throw failed->second;
    throw APIError::server(kAddressFailedCode, addressFailedText());
}

QCoro::Task<DownloadService::AddressAnswer> DownloadService::requestDownloadInfos(QStringList pickCodes,
                                                                                  platform::CancelToken token)
{
    const QByteArray key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    const QString encodedBody = QString::fromUtf8(m_mzarn->encode(requestBody(pickCodes), key));
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/download");
    const QMap<QString, QString> form{{QStringLiteral("data"), encodedBody}};

    const auto session = m_client.sessionStore().session();
    const bool enciphered = m_eczarn && m_client.eczarnEnabled() && session && session->userId > 0;
    Endpoint endpoint;
    if (enciphered) {
        const ECZarnEncoded sealed = m_eczarn->encode(session->userId, Endpoint::formEncoded(form));
        endpoint = Endpoint::postBody(url, sealed.body, QStringLiteral("application/x-www-form-urlencoded"));
        endpoint.query.insert(QStringLiteral("k_ec"), sealed.kecToken);
    } else {
        endpoint = Endpoint::post(url, {}, form);
    }
    const platform::HttpResponse response = co_await m_client.send(std::move(endpoint), {}, token);

    QByteArray answer = response.body;
    if (enciphered) {
        bool deciphered = false;
        try {
            answer = m_eczarn->decode(response.body);
            deciphered = true;
        } catch (const APIError &) {
            // The answer came in plain text.
        }
        if (qEnvironmentVariableIsSet("ECZARN_DEBUG"))
            writeDebug(QStringLiteral("[files/download] 响应")
                       + (deciphered ? QStringLiteral("为 eczarn 密文（已解密）") : QStringLiteral("为明文（未过 eczarn）"))
                       + QStringLiteral("，") + QString::number(response.body.size()) + QStringLiteral(" 字节\n"));
    }
    co_return readAnswer(response, answer, key, pickCodes);
}

DownloadService::AddressAnswer DownloadService::readAnswer(const platform::HttpResponse &response,
                                                           const QByteArray &answer, const QByteArray &key,
                                                           const QStringList &pickCodes) const
{
    const bool debug = qEnvironmentVariableIsSet("DOWNLOAD_DEBUG");
    const qint64 count = pickCodes.size();
    if (debug)
        writeDebug(QStringLiteral("[files/download] 请求") + QString::number(count) + QStringLiteral("个 外层原文=")
                   + QString::fromUtf8(answer.left(kRawDumpBytes)) + u'\n');
    m_log.info(QStringLiteral("取址响应 请求%{public}ld个 响应%{public}ld字节"), count, qint64(answer.size()));

    const Outer outer = decodeRecord<Outer>(answer);
    if (!outer.state || !outer.data)
        throw envelopeError(outer.msgCode, outer.msg);
    const QByteArray decoded = m_mzarn->decode(outer.data->toUtf8(), key);
    if (debug)
        writeDebug(QStringLiteral("[files/download] 请求") + QString::number(count) + QStringLiteral("个 解密后=")
                   + QString::fromUtf8(decoded.left(kDecodedDumpBytes)) + u'\n');
    const Inner inner = decodeRecord<Inner>(decoded);
    if (!inner.state)
        throw envelopeError(inner.msgCode, inner.msg);

    std::map<QString, QString> cookies;
    for (const auto &cookie : response.setCookies())
        cookies[QString::fromUtf8(cookie.name())] = QString::fromUtf8(cookie.value());

    AddressAnswer result;
    if (inner.entries) {
        for (const auto &[entryKey, entry] : *inner.entries) {
            const auto url = entry.state.value_or(true) ? downloadAddress(entry.fileURL) : std::nullopt;
            if (url)
                result.addresses.emplace(entryKey, entry.info(m_client.intranetDirectLink(*url), cookies, true));
            else
                result.failures.emplace(entryKey, entryError(entry.msgCode, entry.msg));
        }
    } else {
        const auto url = downloadAddress(inner.fileURL);
        if (!url)
            throw envelopeError(inner.msgCode, inner.msg);
        result.addresses.emplace(pickCodes.first(), inner.info(m_client.intranetDirectLink(*url), cookies, false));
    }

    if (m_client.intranetEnvironment()) {
        const QString host = response.url.host().isEmpty() ? QStringLiteral("?") : response.url.host();
        QString handedOut = QStringLiteral("?");
        if (!result.addresses.empty() && !result.addresses.begin()->second.url.host().isEmpty())
            handedOut = result.addresses.begin()->second.url.host();
        QStringList names;
        for (const auto &[name, value] : cookies)
            names << name;
        m_log.info(QStringLiteral("取直链 请求=%{public}s%{public}s 提取码=%{public}ld 成功=%{public}ld 失败=%{public}ld "
                                  "下发直链=%{public}s 一次性Cookie=%{public}s"),
                   host, response.url.path(), count, qint64(result.addresses.size()), qint64(result.failures.size()),
                   handedOut, names.join(u','));
    }
    return result;
}

} // namespace czk
