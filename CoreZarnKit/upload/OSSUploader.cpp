/*
 * Signs and sends the object storage's requests for single and multipart uploads and turns the
 * answers into values or errors. Each operation fills an Operation, makeRequest signs it, and
 * exchange sends it and puts the answer through checkResponse; send wraps exchange for small
 * requests, while putObject and uploadPart stream a file through openStreamedFile and sendWatched.
 * A multipart upload runs from initiating through its parts to completion, and listParts and
 * headObject tell what the storage holds. Requests share one throttle and one set of authorities.
 * The caller carries the upload id, parts and credentials from call to call.
 */
#include "CoreZarnKit/upload/OSSUploader.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/net/CurlAuthorities.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/upload/SendProgressDelegate.h"
#include "CoreZarnKit/upload/StorageTransfer.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "CoreZarnKit/upload/UploadSourceWatch.h"
#include "platform/crypto/Sha1.h"
#include "platform/net/RetryAfter.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <map>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace czk {

namespace {

const QString kOctetStream = QStringLiteral("application/octet-stream");
const QString kInvalidURL = QStringLiteral("无效的 OSS URL");
// The start of every refusal of the storage (the summary of its error follows).
const QString kRefusalPrefix = QStringLiteral("OSS 上传失败：");
// How much of an error body without a message the summary keeps, in characters.
constexpr qsizetype kErrorBodyPrefix = 300;
// How much of an initiate answer without an upload id its error quotes.
constexpr qsizetype kInitiateBodyPrefix = 200;
// Every operation below sends this header and signs it with the others, because the credentials
// are temporary ones bound to their token.
const QString kSecurityTokenHeader = QStringLiteral("x-oss-security-token");
// How the storage answers a request whose object it stored while its callback failed.
constexpr int kCallbackFailedStatus = 203;
// callbackAnswer looks for this code in the answer's XML, and isCallbackFailure looks for it again
// at the end of the error text made from it.
const QString kCallbackFailedCode = QStringLiteral("CallbackFailed");

QString prefixOf(const QString &text, qsizetype characters)
{
    // left() counts UTF-16 units, so the character count is first turned into a length that does
    // not cut a character in two.
    return text.left(graphemePrefixLength(text, characters));
}

QString utf8WithReplacement(const QByteArray &bytes)
{
    // Malformed bytes become replacement characters and the rest stays readable, whereas
    // checkResponse drops a body that does not decode.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

// An ETag without the quotes around it (the storage quotes the ETags it gives).
QString unquoted(QString etag)
{
    // A lone quote both starts and ends with a quote; the length test leaves it alone.
    if (etag.size() >= 2 && etag.startsWith(u'"') && etag.endsWith(u'"'))
        etag = etag.mid(1, etag.size() - 2);
    return etag;
}

QString base64(const QString &text)
{
    // Encoding the UTF-8 bytes leaves plain ASCII, which fits a header whatever the text holds.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// A stretch of a source file streamed as a request body, opened as the file `expected` names
// (UploadSourceWatch::openSource; a file no longer that one fails as changed before anything is
// sent). The last look at the path comes as the last bytes go, so that a change between two
// looks of the watch is not sent whole; and with `sha1` (the whole file's, as hashed) the
// bytes read are checked against it there too. A file whose reads give nothing for
// UploadSourceWatch::kSilenceLimit on `sourceClock` fails the body as cut short.
struct StreamedFile {
    std::shared_ptr<StorageRequestBody> body;
    UploadSourceWatch::Identity identity;
};

StreamedFile openStreamedFile(const QString &path, qint64 offset, std::optional<qint64> length,
                              const std::optional<UploadSourceWatch::Identity> &expected,
                              const std::optional<QString> &sha1, std::shared_ptr<platform::Clock> sourceClock)
{
    const int fd = UploadSourceWatch::openSource(path, expected);
    const auto identity = UploadSourceWatch::identityOf(fd);
    // Without a length the stretch runs to the end of the file: 100 bytes from offset 40 give 60.
    // Without an identity the 0 is never used, as the next test fails.
    const qint64 size = length.value_or(identity ? identity->size - offset : 0);
    // Subtracting keeps the test free of the overflow that offset + size could have. For 100
    // bytes, offset 80 and length 30, 20 < 30 refuses the stretch. The descriptor has not been
    // given to a body yet, so it is closed here.
    if (!identity || offset < 0 || size < 0 || identity->size - offset < size) {
        ::close(fd);
        throw UploadSourceFileError(UploadSourceWatch::changedText());
    }
    // The identity comes from the open descriptor and is held by value, so the later look compares
    // the path with the very file being read, after this function has returned.
    const auto stillTheSource = [path, identity = *identity] { return UploadSourceWatch::stillNames(path, identity); };
    auto body = StorageRequestBody::fromFile(fd, offset, size, stillTheSource);
    // The hex text becomes raw digest bytes. Only putObject passes a digest; that of the whole
    // file says nothing about a single part.
    if (sha1)
        body->verifyDigest(QByteArray::fromHex(sha1->toLatin1()));
    body->setSilenceLimit(std::move(sourceClock), UploadSourceWatch::kSilenceLimit);
    return {std::move(body), *identity};
}

// Sends a streamed body while its source is watched: a source that changes before all of the
// body has been read ends the request (its own token, a child of the caller's) and fails it
// with UploadSourceFileError, as does a body cut short or whose bytes are not what was hashed.
// From the last read on what goes is settled, and the request runs on; unless `toTheAnswer`
// (a part, after which other parts of the same file follow: a change dooms the upload, so the
// part ends at once rather than when it is answered).
QCoro::Task<platform::HttpResponse> sendWatched(QString path, StreamedFile file, bool toTheAnswer,
                                                std::function<QCoro::Task<platform::HttpResponse>(
                                                    std::shared_ptr<StorageRequestBody>, platform::CancelToken)>
                                                    exchange,
                                                platform::CancelToken token)
{
    // Cancelling the child ends this request alone and leaves the caller's token as it was, which
    // is how the handler below tells a changed source from a cancelled upload.
    const platform::CancelToken sending = token.child();
    const auto changed = std::make_shared<std::atomic<bool>>(false);
    // The watch must not keep the body alive; once the body is gone, the condition below is simply
    // false.
    const std::weak_ptr<StorageRequestBody> weak = file.body;
    const UploadSourceWatch watch(
        path, file.identity,
        [weak, toTheAnswer] {
            // Says whether a change still matters. For a part it does until the body is finished;
            // for a single upload only until the last byte has been read.
            const auto body = weak.lock();
            return body && !body->isFinished() && (toTheAnswer || !body->wasReadWhole());
        },
        [changed, sending] {
            // The flag is set before the cancel, so that the handler finds the reason when the
            // request fails because of it.
            changed->store(true);
            sending.cancel();
        });
    try {
        // Awaiting here, rather than handing the task on, keeps the watch, the body and the
        // closure alive until the answer, and lets the handler see the failure.
        co_return co_await exchange(file.body, sending);
    } catch (...) {
        // A cancel by the caller wins over a change seen at the same time and passes on as it is.
        // Other errors are replaced only if the source changed or the body ended early.
        if (!token.isCancelled() && (changed->load() || file.body->wasCutShort()))
            throw UploadSourceFileError(UploadSourceWatch::changedText());
        throw;
    }
}

} // namespace

// Without a throttle clock of its own the throttle runs on m_clock. Members are initialised in the
// order of their declaration, so m_clock has to be declared before m_throttle.
OSSUploader::OSSUploader(QNetworkAccessManager &, QString storageDomain, std::shared_ptr<platform::Clock> clock,
                         std::shared_ptr<platform::Clock> throttleClock)
    : m_storageDomain(std::move(storageDomain)), m_clock(std::move(clock)),
      m_throttle(UploadThrottle::make(throttleClock ? std::move(throttleClock) : m_clock))
{
}

// ---- Shared pieces

bool OSSUploader::isValidBucketName(const QString &bucket)
{
    // These are the DNS limits for a whole name and for one label of it.
    constexpr qsizetype kMaxName = 253;
    constexpr qsizetype kMaxLabel = 63;
    if (bucket.isEmpty() || bucket.size() > kMaxName)
        return false;
    // Splitting at the dots shows empty labels too: "a..b" gives "a", "" and "b" and is refused,
    // as are "-a" and "a-", while "my-files.1" passes.
    for (const QStringView label : QStringView(bucket).split(u'.')) {
        if (label.isEmpty() || label.size() > kMaxLabel || label.front() == u'-' || label.back() == u'-')
            return false;
        for (const QChar c : label) {
            const char16_t u = c.unicode();
            // Plain ASCII ranges are compared because QChar's letter test would also let in other
            // scripts, whose host name would be encoded differently from the bucket in the signed
            // resource.
            const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                || u == u'-';
            if (!allowed)
                return false;
        }
    }
    return true;
}

QString OSSUploader::host(const QString &bucket, const QString &region, const OSSCredentials &credentials) const
{
    // The bucket becomes the first labels of the host the signed request goes to: anything
    // else ("/", "#", "@", a blank) would send it to another address.
    if (!isValidBucketName(bucket))
        throw APIError::network(kInvalidURL);
    // A missing endpoint and an empty one both fall back to the region. Bucket "b", region "r" and
    // domain "d.example" give "b.r.d.example".
    const QString endpoint = credentials.endpoint.value_or(QString()).isEmpty()
        ? region + QLatin1Char('.') + m_storageDomain
        : *credentials.endpoint;
    return bucket + QLatin1Char('.') + endpoint;
}

QString OSSUploader::gmtDateString() const
{
    // The names are fixed in English because the HTTP date format demands them, whatever the
    // user's locale.
    static const char *const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime now = m_clock->now().toUTC();
    const QDate date = now.date();
    const QTime time = now.time();
    // Qt counts weekdays from Monday as 1 and months from January as 1, hence the - 1 for both
    // tables. The clock was turned to UTC above, as the closing GMT claims.
    return QString::asprintf("%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[date.dayOfWeek() - 1], date.day(),
                             kMonths[date.month() - 1], date.year(), time.hour(), time.minute(), time.second());
}

QByteArray OSSUploader::stringToSign(const QByteArray &method, const QString &contentType, const QString &date,
                                     QList<std::pair<QString, QString>> ossHeaders, const QString &resource)
{
    // The storage computes the same text from the request it gets, so the headers must stand in
    // name order here, whatever order the caller listed them in.
    std::stable_sort(ossHeaders.begin(), ossHeaders.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The layout is fixed: method, an empty line where a Content-MD5 would stand, content type,
    // date, one name:value line for each header, then the resource without a line break. One
    // differing character makes the signature wrong.
    QString text = QString::fromLatin1(method) + QLatin1Char('\n') + QLatin1Char('\n') + contentType + QLatin1Char('\n')
        + date + QLatin1Char('\n');
    for (const auto &[name, value] : ossHeaders)
        text += name + QLatin1Char(':') + value + QLatin1Char('\n');
    text += resource;
    return text.toUtf8();
}

QString OSSUploader::authorization(const OSSCredentials &credentials, const QByteArray &stringToSign)
{
    // The secret serves only as the HMAC key and does not travel itself. The 20 bytes of the code
    // become 28 base64 characters.
    const QByteArray code = platform::hmacSha1(credentials.accessKeySecret.toUtf8(), stringToSign);
    return QStringLiteral("OSS ") + credentials.accessKeyId + QLatin1Char(':') + QString::fromLatin1(code.toBase64());
}

platform::HttpRequest OSSUploader::makeRequest(const Operation &operation, const QString &bucket, const QString &object,
                                               const OSSCredentials &credentials, const QString &region) const
{
    // A key that would end the path (query, fragment) or split the request is never sent.
    for (QChar c : object) {
        if (c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            throw APIError::network(kInvalidURL);
    }
    // This also checks the bucket, so a bad name throws before any address is put together or
    // signed.
    const QString hostName = host(bucket, region, credentials);
    QString address = QStringLiteral("https://") + hostName + QLatin1Char('/') + object;
    if (!operation.query.isEmpty())
        address += QLatin1Char('?') + operation.query;
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        throw APIError::network(kInvalidURL);

    // The bucket is signed as part of the path although the address carries it in the host name.
    QString resource = QLatin1Char('/') + bucket + QLatin1Char('/') + object;
    // The signed part of the query is given separately because it can be shorter than what is
    // sent: listParts signs the upload id but not the page size or marker.
    if (!operation.subResource.isEmpty())
        resource += QLatin1Char('?') + operation.subResource;
    QList<std::pair<QString, QString>> headers = operation.ossHeaders;
    std::stable_sort(headers.begin(), headers.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The date is taken once for both the header and the signature; two readings could fall into
    // different seconds and no longer match.
    const QString date = gmtDateString();

    platform::HttpRequest request;
    request.url = url;
    request.method = operation.method;
    request.idleTimeout = m_idleTimeout;
    request.headers = {
        {"Content-Type", operation.contentType.toUtf8()},
        {"Date", date.toUtf8()},
        {"Host", hostName.toUtf8()},
        {"Authorization",
         authorization(credentials, stringToSign(operation.method, operation.contentType, date, headers, resource))
             .toUtf8()},
    };
    // The headers go out with the very names and values that were signed above; one added here
    // alone would be missing from the signature.
    for (const auto &[name, value] : headers)
        request.headers.append({name.toUtf8(), value.toUtf8()});
    return request;
}

QList<std::pair<QString, QString>> OSSUploader::callbackHeaders(const QString &callback, const QString &callbackVar,
                                                                const OSSCredentials &credentials)
{
    QList<std::pair<QString, QString>> headers{{QStringLiteral("x-oss-callback"), base64(callback)}};
    // An empty variable text leaves its header out altogether. The order of this list is free,
    // since makeRequest sorts it before signing.
    if (!callbackVar.isEmpty())
        headers.append({QStringLiteral("x-oss-callback-var"), base64(callbackVar)});
    headers.append({kSecurityTokenHeader, credentials.securityToken});
    return headers;
}

void OSSUploader::checkResponse(const platform::HttpResponse &response)
{
    // A status of 0 or less means that no HTTP answer arrived, so it is reported as a network
    // error and not as a refusal.
    if (response.status <= 0)
        throw APIError::network(QStringLiteral("OSS 无响应"));
    if (response.status >= 200 && response.status <= 299)
        return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // A body that is not valid UTF-8 is dropped whole; the error then holds just the prefix, and
    // the status still tells the case.
    QString body = decoder.decode(response.body);
    if (decoder.hasError())
        body.clear();
    // isStorageRefusal recognises these errors by the prefix, so it has to stay at the start of
    // the text. The current time is passed because Retry-After may name a date instead of a number
    // of seconds.
    throw APIError::server(response.status, kRefusalPrefix + errorSummary(body))
        .withRetryAfter(platform::retryAfterSeconds(response.headers, QDateTime::currentDateTimeUtc()));
}

QCoro::Task<platform::HttpResponse> OSSUploader::exchange(platform::HttpRequest request,
                                                          std::shared_ptr<StorageRequestBody> body,
                                                          BytesSent onBytesSent, platform::CancelToken token,
                                                          std::function<void()> onAnswer, StorageConnection connection)
{
    std::function<void(qint64)> onSent;
    // Only a body whose bytes are reported is throttled. Requests sent without a listener, such as
    // initiating or aborting, run at full speed and do not wait behind file data.
    if (body && onBytesSent) {
        body->setThrottle(m_throttle);
        // The closure shares ownership of the delegate, which therefore lives as long as the
        // transfer can report to it.
        auto delegate = std::make_shared<SendProgressDelegate>(std::move(onBytesSent));
        onSent = [delegate](qint64 sent) { delegate->bytesSent(sent); };
    }
    // The authorities are read when the uploader first sends, as the download engine's session
    // reads them (an authority trusted before then is seen), on the calling (main) thread.
    if (!m_authorities)
        m_authorities = readAuthorities();
    const platform::HttpResponse response =
        co_await sendStorageRequest(std::move(request), std::move(body), std::move(onSent), std::move(token),
                                    *m_authorities, connection, m_idleClock);
    // This runs for an answer of any status, as the check comes after it; it does not run when
    // sending itself throws.
    if (onAnswer)
        onAnswer();
    checkResponse(response);
    co_return response;
}

QCoro::Task<platform::HttpResponse> OSSUploader::send(platform::HttpRequest request, BytesSent onBytesSent,
                                                      platform::CancelToken token)
{
    // Only a request that changes nothing (a listing, a look at an object) may go over a kept
    // connection; neither has a body.
    const bool safe = request.method == "GET" || request.method == "HEAD";
    std::shared_ptr<StorageRequestBody> body;
    // The bytes are moved out and the request is left with an empty body. makeRequest sets none,
    // so a POST or DELETE goes out with a body of length zero.
    if (!safe)
        body = StorageRequestBody::fromBytes(std::exchange(request.body, QByteArray()));
    const StorageConnection connection = safe ? StorageConnection::kept : StorageConnection::fresh;
    co_return co_await exchange(std::move(request), std::move(body), std::move(onBytesSent), std::move(token), {},
                                connection);
}

QString OSSUploader::errorSummary(const QString &body)
{
    // Three forms result: the start of the raw body when there is no message, the message alone,
    // or the message with the code in full-width parentheses, such as "Denied（AccessDenied）".
    // isCallbackFailure and isCredentialError search this text, so its form matters to them.
    const auto message = xmlValue(QStringLiteral("Message"), body);
    if (!message)
        return prefixOf(body, kErrorBodyPrefix);
    const auto code = xmlValue(QStringLiteral("Code"), body);
    if (!code)
        return *message;
    return *message + QStringLiteral("（") + *code + QStringLiteral("）");
}

std::optional<QString> OSSUploader::xmlValue(const QString &tag, const QString &xml)
{
    // Only the first element with exactly this opening tag is found; a tag with attributes does
    // not match. This is a text search and not an XML parser, which is enough for the flat answers
    // read here.
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype start = xml.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype valueStart = start + open.size();
    const qsizetype end = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), valueStart);
    if (end < 0)
        return std::nullopt;
    QString value = xml.mid(valueStart, end - valueStart);
    // The ampersand has to come last: "&amp;lt;" then ends as "&lt;", while replacing it first
    // would go on to make "<" of it.
    value.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // Blank content reads the same as a missing element, so callers need only one test.
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> OSSUploader::parseCallbackResult(const QByteArray &body)
{
    std::optional<bool> state;
    std::optional<qint64> code;
    std::optional<QString> message;
    std::optional<QString> pickCode;
    try {
        // The callback's answer is passed through by the storage, and the upload itself is already
        // stored. An answer that is not JSON or has another shape therefore gives no pick code
        // rather than an error.
        const nlohmann::json json = strict::parseBody(body);
        strict::requireObject(json, "callback answer");
        state = strict::optionalBool(json, "state");
        code = strict::optionalInteger(json, "code");
        message = strict::optionalString(json, "message");
        if (const auto *data = strict::optionalMember(json, "data")) {
            strict::requireObject(*data, "callback data");
            pickCode = strict::optionalString(*data, "pick_code");
        }
    } catch (const JsonDecodingError &) {
        return std::nullopt;
    }
    // A missing state counts as success; only an explicit false goes on to the errors below, which
    // lie outside the try block and reach the caller.
    if (state.value_or(true))
        return pickCode;
    // A failure without a code is reported as -1. For example, state false with code 7 and message
    // "full" throws a server error 7 saying "full".
    const qint64 failureCode = code.value_or(-1);
    if (failureCode == APIError::kNotLoggedInCode)
        throw APIError::notLoggedIn();
    throw APIError::server(failureCode, message ? *message : QStringLiteral("上传回调失败"));
}

std::optional<QString> OSSUploader::callbackAnswer(const platform::HttpResponse &response)
{
    // 203 lies within 200 to 299, so checkResponse let it pass, and the failed callback has to be
    // found here. A 203 without that code is read like any other success.
    if (response.status == kCallbackFailedStatus) {
        const QString body = utf8WithReplacement(response.body);
        if (xmlValue(QStringLiteral("Code"), body) == kCallbackFailedCode)
            throw APIError::server(response.status, kRefusalPrefix + errorSummary(body));
    }
    return parseCallbackResult(response.body);
}

bool OSSUploader::isCallbackFailure(const APIError &error)
{
    // This matches the text that callbackAnswer builds through errorSummary, with the code in
    // parentheses at its end. Changing either form means changing both.
    return isStorageRefusal(error) && error.serverCode() == kCallbackFailedStatus
        && error.text().endsWith(QStringLiteral("（") + kCallbackFailedCode + QStringLiteral("）"));
}

// ---- Single upload

QCoro::Task<std::optional<QString>> OSSUploader::putObject(QString filePath, QString bucket, QString object,
                                                           QString callback, QString callbackVar,
                                                           OSSCredentials credentials, QString region,
                                                           Progress progress, BytesSent onBytesSent,
                                                           platform::CancelToken token, Source source)
{
    const Operation operation{"PUT", kOctetStream, {}, {}, callbackHeaders(callback, callbackVar, credentials)};
    platform::HttpRequest request = makeRequest(operation, bucket, object, credentials, region);
    // Zero is reported only after the request could be built, so a refused bucket or object name
    // shows no progress.
    if (progress)
        progress(0.0);
    // No length means the whole file, which is why the SHA-1 of the whole file can be checked as
    // it is read.
    StreamedFile file = openStreamedFile(filePath, 0, std::nullopt, source.identity, source.sha1, m_sourceClock);
    std::function<void()> onAnswer;
    if (progress)
        onAnswer = [progress] { progress(1.0); };
    // What is left of a source that changes while its bytes are read is no longer the file the
    // initialisation named: the request ends (sendWatched). Once its last bytes have been read
    // and checked, the drive checks the content's SHA-1 before it files it.
    const platform::HttpResponse response = co_await sendWatched(
        filePath, std::move(file), false,
        [this, request = std::move(request), onBytesSent = std::move(onBytesSent),
         onAnswer](std::shared_ptr<StorageRequestBody> body, platform::CancelToken sending) mutable {
            // The closure gives away its captured request and listener, so it can be called once
            // only, which is what sendWatched does.
            return exchange(std::move(request), std::move(body), std::move(onBytesSent), std::move(sending), onAnswer);
        },
        std::move(token));
    co_return callbackAnswer(response);
}

// ---- Multipart upload

QCoro::Task<QString> OSSUploader::initiateMultipartUpload(QString bucket, QString object, OSSCredentials credentials,
                                                          QString region, platform::CancelToken token)
{
    // The same text is sent and signed, so its parts stand in the name order the signature
    // expects.
    const QString query = QStringLiteral("sequential&uploads&x-oss-enable-sha1");
    const Operation operation{"POST", kOctetStream, query, query, {{kSecurityTokenHeader, credentials.securityToken}}};
    const platform::HttpResponse response =
        co_await send(makeRequest(operation, bucket, object, credentials, region), {}, std::move(token));
    const QString body = utf8WithReplacement(response.body);
    const QString open = QStringLiteral("<UploadId>");
    const qsizetype start = body.indexOf(open);
    // The closing tag is searched for only behind the opening one; with no opening tag the end
    // stays -1, and one test covers both cases.
    const qsizetype end = start < 0 ? -1 : body.indexOf(QStringLiteral("</UploadId>"), start + open.size());
    if (end < 0)
        throw APIError::decoding(QStringLiteral("InitiateMultipartUpload 响应缺少 UploadId：")
                                 + prefixOf(body, kInitiateBodyPrefix));
    // The id is returned exactly as it stands, without the trimming and entity decoding of
    // xmlValue.
    co_return body.mid(start + open.size(), end - start - open.size());
}

QCoro::Task<QString> OSSUploader::uploadPart(QString filePath, qint64 offset, qint64 length, qint64 partNumber,
                                             QString uploadId, QString bucket, QString object,
                                             OSSCredentials credentials, QString region, BytesSent onBytesSent,
                                             platform::CancelToken token, Source source)
{
    // The part streams from the file that was hashed; a file that no longer holds it all, or
    // is no longer that file, stops the part before anything is sent, and one that changes
    // while the part is read fails it the same way.
    StreamedFile file = openStreamedFile(filePath, offset, length, source.identity, std::nullopt, m_sourceClock);
    // Opening the file takes time, so a cancel that came meanwhile is noticed before a request is
    // signed and sent.
    token.throwIfCancelled();
    // Part 3 of upload "U1" gives "partNumber=3&uploadId=U1", and all of it is signed too.
    const QString query = QStringLiteral("partNumber=%1&uploadId=%2").arg(partNumber).arg(uploadId);
    const Operation operation{"PUT", kOctetStream, query, query, {{kSecurityTokenHeader, credentials.securityToken}}};
    platform::HttpRequest request = makeRequest(operation, bucket, object, credentials, region);
    // The true keeps the watch active until the part is answered, unlike the single upload, which
    // stops caring after its last read.
    const platform::HttpResponse response = co_await sendWatched(
        filePath, std::move(file), true,
        [this, request = std::move(request), onBytesSent = std::move(onBytesSent)](
            std::shared_ptr<StorageRequestBody> body, platform::CancelToken sending) mutable {
            return exchange(std::move(request), std::move(body), std::move(onBytesSent), std::move(sending), {},
                            StorageConnection::kept);
        },
        std::move(token));
    // The quotes around the ETag are kept, because the resume state stores it and completionBody
    // sends it back in that form. Without an ETag the part could not be named at completion, so
    // its absence is an error.
    const QByteArray etag = response.header("ETag");
    if (etag.isEmpty())
        throw APIError::decoding(QStringLiteral("UploadPart 响应缺少 ETag"));
    co_return QString::fromUtf8(etag);
}

QCoro::Task<void> OSSUploader::abortMultipartUpload(QString uploadId, QString bucket, QString object,
                                                    OSSCredentials credentials, QString region,
                                                    platform::CancelToken token)
{
    const QString query = QStringLiteral("uploadId=") + uploadId;
    const Operation operation{"DELETE", QString(), query, query, {{kSecurityTokenHeader, credentials.securityToken}}};
    try {
        co_await send(makeRequest(operation, bucket, object, credentials, region), {}, std::move(token));
    } catch (const APIError &error) {
        // An upload the storage does not know has nothing left to abort, so that refusal counts as
        // success, and aborting twice does no harm. Network errors and other refusals still reach
        // the caller.
        if (!isStorageRefusal(error) || !error.text().contains(QLatin1String("NoSuchUpload")))
            throw;
    }
}

OSSUploader::PartList OSSUploader::parseParts(const QString &text)
{
    const QString open = QStringLiteral("<Part>");
    const QString close = QStringLiteral("</Part>");
    PartList parts;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        // A block that is cut off ends the search; the complete ones before it are kept.
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const QString block = text.mid(start + open.size(), end - start - open.size());
        from = end + close.size();
        const auto numberText = xmlValue(QStringLiteral("PartNumber"), block);
        const auto number = numberText ? signedDecimal(*numberText) : std::nullopt;
        // Quotes written as entities come back as plain quotes through xmlValue, so a listed ETag
        // has the same form as one from uploadPart.
        const auto etag = xmlValue(QStringLiteral("ETag"), block);
        // An entry without a readable number or ETag is left out and does not fail the listing.
        // The caller sees such a part as not uploaded.
        if (number && etag)
            parts.append(Part{*number, *etag});
    }
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.partNumber < b.partNumber; });
    return parts;
}

std::optional<qint64> OSSUploader::nextPartNumberMarker(const QString &text)
{
    const auto value = xmlValue(QStringLiteral("NextPartNumberMarker"), text);
    // A marker that is missing or no number gives none, which makes listParts stop instead of
    // asking for the same page again.
    return value ? signedDecimal(*value) : std::nullopt;
}

QCoro::Task<OSSUploader::PartList> OSSUploader::listParts(QString uploadId, QString bucket, QString object,
                                                          OSSCredentials credentials, QString region,
                                                          platform::CancelToken token)
{
    const QString firstQuery = QStringLiteral("uploadId=%1&max-parts=%2").arg(uploadId).arg(kListPageSize);
    // Only the upload id belongs to the signed resource; the page size and the marker are sent
    // unsigned.
    const QString subResource = QStringLiteral("uploadId=") + uploadId;
    PartList parts;
    QString query = firstQuery;
    for (int pages = 0;;) {
        const Operation operation{"GET", kOctetStream, query, subResource,
                                  {{kSecurityTokenHeader, credentials.securityToken}}};
        // The token is copied here, not moved, because the next page needs it again.
        const platform::HttpResponse response =
            co_await send(makeRequest(operation, bucket, object, credentials, region), {}, token);
        const QString body = utf8WithReplacement(response.body);
        parts += parseParts(body);
        // A missing flag reads as "false" and ends the listing after this page.
        if (xmlValue(QStringLiteral("IsTruncated"), body).value_or(QStringLiteral("false")).toLower()
            != QLatin1String("true"))
            break;
        const auto marker = nextPartNumberMarker(body);
        // The count goes up after each page, so at most kMaxListPages pages are fetched: with a
        // limit of 3, the third page ends the loop even if more follow. The parts found so far are
        // then returned.
        if (!marker || ++pages >= kMaxListPages)
            break;
        // Each query starts from the first one again, so it carries one marker and not those of
        // the earlier pages too.
        query = firstQuery + QStringLiteral("&part-number-marker=") + QString::number(*marker);
    }
    co_return parts;
}

QByteArray OSSUploader::completionBody(PartList parts)
{
    // The storage demands ascending part numbers, while parts may be handed in as they finished.
    // The list is a copy, so the caller's order is untouched.
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.partNumber < b.partNumber; });
    QString xml = QStringLiteral("<CompleteMultipartUpload>");
    // The ETag goes in as it was received, quotes included, since quotes need no escaping in
    // element text.
    for (const Part &part : parts)
        xml += QStringLiteral("<Part><PartNumber>") + QString::number(part.partNumber) + QStringLiteral("</PartNumber><ETag>")
            + part.etag + QStringLiteral("</ETag></Part>");
    xml += QStringLiteral("</CompleteMultipartUpload>");
    return xml.toUtf8();
}

QCoro::Task<std::optional<QString>> OSSUploader::completeMultipartUpload(PartList parts, QString uploadId,
                                                                         QString bucket, QString object,
                                                                         QString callback, QString callbackVar,
                                                                         OSSCredentials credentials, QString region,
                                                                         BytesSent onBytesSent,
                                                                         platform::CancelToken token)
{
    const QString query = QStringLiteral("uploadId=") + uploadId;
    // The content type differs from the other operations and is part of the signed text, so it is
    // set here and not on the finished request.
    const Operation operation{"POST", QStringLiteral("application/xml"), query, query,
                              callbackHeaders(callback, callbackVar, credentials)};
    platform::HttpRequest request = makeRequest(operation, bucket, object, credentials, region);
    // It follows the last part at once: over the part's connection, never sent twice by the
    // transport (the engine tells from the bytes sent whether it may go again).
    const platform::HttpResponse response =
        co_await exchange(std::move(request), StorageRequestBody::fromBytes(completionBody(std::move(parts))),
                          std::move(onBytesSent), std::move(token), {}, StorageConnection::keptOnce);
    // An answer of success can still report a failed callback; it then throws an error that
    // isCallbackFailure recognises, although the object itself is put together.
    co_return callbackAnswer(response);
}

QCoro::Task<std::optional<OSSUploader::StoredObject>> OSSUploader::headObject(QString bucket, QString object,
                                                                             OSSCredentials credentials, QString region,
                                                                             platform::CancelToken token)
{
    const Operation operation{"HEAD", QString(), {}, {}, {{kSecurityTokenHeader, credentials.securityToken}}};
    platform::HttpResponse response;
    try {
        response = co_await send(makeRequest(operation, bucket, object, credentials, region), {}, std::move(token));
    } catch (const APIError &error) {
        // Only the storage's own 404 means that there is no such object. Any other failure leaves
        // the question open and must not read as absent.
        if (isStorageRefusal(error) && error.serverCode() == 404)
            co_return std::nullopt;
        throw;
    }
    // A HEAD answer has no body, so the size comes from its header. A length of 0 is a valid empty
    // object; a missing, unreadable or negative one is an error.
    const auto size = signedDecimal(QString::fromLatin1(response.header("Content-Length")).trimmed());
    if (!size || *size < 0)
        throw APIError::decoding(QStringLiteral("HeadObject 响应缺少 Content-Length"));
    co_return StoredObject{*size, QString::fromUtf8(response.header("ETag")).trimmed()};
}

std::optional<QString> OSSUploader::multipartETag(PartList parts)
{
    // The expected ETag is the MD5 over the raw MD5 digests of the parts in number order, followed
    // by the number of parts. Three parts give 3 × 16 = 48 bytes to hash and a text ending in
    // "-3".
    constexpr qsizetype kMD5Digits = 32;
    if (parts.isEmpty())
        return std::nullopt;
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.partNumber < b.partNumber; });
    QByteArray digests;
    for (const Part &part : parts) {
        const QString hex = unquoted(part.etag.trimmed());
        // An ETag that is no plain MD5, such as one that ends in a part count itself, makes the
        // result impossible to compute, so there is none and the caller has nothing to compare.
        if (hex.size() != kMD5Digits)
            return std::nullopt;
        // QByteArray::fromHex skips characters that are not hex instead of failing, so they have
        // to be refused first or a wrong digest would come out.
        for (const QChar c : hex) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return std::nullopt;
        }
        digests += QByteArray::fromHex(hex.toLatin1());
    }
    const QByteArray md5 = QCryptographicHash::hash(digests, QCryptographicHash::Md5).toHex().toUpper();
    return QStringLiteral("\"%1-%2\"").arg(QString::fromLatin1(md5)).arg(parts.size());
}

bool OSSUploader::sameETag(const QString &a, const QString &b)
{
    const auto bare = [](QString etag) {
        etag = etag.trimmed();
        // The weak mark stands outside the quotes and has to go first, or the quotes would not be
        // found at the start. W/"ab12" and "AB12" then compare as equal.
        if (etag.startsWith(QLatin1String("W/")))
            etag = etag.mid(2);
        return unquoted(etag);
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

bool OSSUploader::isStorageRefusal(const APIError &error)
{
    // The drive's callback errors are server errors as well; the prefix is what marks those that
    // the storage itself raised.
    return error.kind() == APIError::Case::server && error.text().startsWith(kRefusalPrefix);
}

bool OSSUploader::isPassingRefusal(const APIError &error)
{
    // Too many requests and server-side failures may pass with time. Refusals with another status,
    // such as 403, 404 or the 203 of a failed callback, are not counted.
    return isStorageRefusal(error) && (error.serverCode() == 429 || (error.serverCode() >= 500 && error.serverCode() <= 599));
}

bool OSSUploader::isCredentialError(const APIError &error)
{
    // A 403 alone is not enough, since the storage uses it for other refusals too. The code has to
    // appear in the text, where errorSummary puts it.
    if (error.kind() != APIError::Case::server || error.serverCode() != 403)
        return false;
    const QString &message = error.text();
    return message.contains(QLatin1String("InvalidAccessKeyId")) || message.contains(QLatin1String("SecurityToken"))
        || message.contains(QLatin1String("AccessDenied"));
}

OSSUploader::PartList OSSUploader::etagsByPartNumber(const PartList &first, const PartList &second)
{
    std::map<qint64, QString> byNumber;
    // The second list is read last and wins for a number in both: 1:a, 2:b merged with 2:c, 3:d
    // gives 1:a, 2:c, 3:d.
    for (const PartList *list : {&first, &second}) {
        for (const Part &part : *list)
            byNumber[part.partNumber] = part.etag;
    }
    PartList merged;
    // The map yields its keys in ascending order, so the result is sorted and holds each number
    // once.
    for (const auto &[number, etag] : byNumber)
        merged.append(Part{number, etag});
    return merged;
}

} // namespace czk
