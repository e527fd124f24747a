/*
 * Turns a local file into a drive file: the file is measured and hashed, announced to the upload
 * host, and then either exists at once or gets a storage destination for its bytes. initialise
 * makes the announcement and answers a second check when the service asks for one, holding one
 * gate across both requests. uploadFile goes on to send the body with temporary credentials, while
 * initUpload stops at the answer and leaves the transfer to its caller. User keys and credentials
 * go through one broker, and their fetches run under the service's own lifetime token, not a
 * caller's.
 */
#include "CoreZarnKit/upload/UploadService.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadSigner.h"

#include <QStringDecoder>

#include <cstdio>

namespace czk {

namespace {

const QString kInitUploadPath = QStringLiteral("/4.0/initupload.php");
const QString kGetTokenPath = QStringLiteral("/3.0/gettoken.php");
const QString kUploadKeyPath = QStringLiteral("/ios/2.0/user/upload_key");
const QString kUnreadableAnswer = QStringLiteral("initupload 响应解析失败");
// Codes of answers that refuse forbidden content.
constexpr qint64 kForbiddenContentCodes[] = {50030, 50031};
// The code of a failed second check when the answer names none.
constexpr qint64 kSecondCheckFailedCode = 702;

// Keeps the initialisation gate held for one exchange and releases it on every way out.
class GateHold {
public:
    // The hold does not acquire anything itself: it is created after the gate's acquire has been
    // awaited, since its destructor releases unconditionally.
    explicit GateHold(std::shared_ptr<UploadInitRequestGate> gate) : m_gate(std::move(gate)) {}
    ~GateHold() { m_gate->release(); }
    // A copy would release the gate a second time.
    GateHold(const GateHold &) = delete;
    GateHold &operator=(const GateHold &) = delete;

private:
    // Shared ownership keeps the gate alive until the release, even when the service that made it
    // has gone.
    std::shared_ptr<UploadInitRequestGate> m_gate;
};

struct MeasuredFile {
    qint64 size = 0;
    QString sha1;
};

// Size and upper-case SHA-1 of the file, off the main thread; the given SHA-1 is used as is.
QCoro::Task<MeasuredFile> measure(QString filePath, std::optional<QString> sha1, platform::CancelToken token)
{
    // The lambda captures copies because it runs on another thread. A given SHA-1 spares reading
    // the whole content, so then just the size is taken from the file.
    co_return co_await runOnThreadPool([filePath, sha1, token] {
        MeasuredFile file;
        file.size = LocalFileReader::fileSize(filePath);
        file.sha1 = sha1 ? sha1->toUpper() : FileSHA1::hash(filePath, FileSHA1::kChunkSize, token);
        return file;
    });
}

// Directory 42 gives U_1_42, or S_abc_42 within the share abc. The directory id must stay last,
// because directoryId takes the last underscore-separated piece of such a text.
QString target(const QString &directoryId, const std::optional<QString> &shareId)
{
    if (shareId)
        return QStringLiteral("S_") + *shareId + QLatin1Char('_') + directoryId;
    return QStringLiteral("U_1_") + directoryId;
}

void dumpAnswerWhenDebugging(const QByteArray &body)
{
    // The variable's presence is what counts; its value is not read.
    if (!qEnvironmentVariableIsSet("ECZARN_DEBUG"))
        return;
    // Decoding and encoding again replaces malformed bytes, so the printed line is valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QByteArray line = QByteArrayLiteral("[initupload响应] ") + QString(decoder.decode(body)).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void from_json(const nlohmann::json &json, UploadService::KeyData &out)
{
    strict::requireObject(json, "upload key");
    out.userkey = strict::requiredString(json, "userkey");
}

// Members are read as optional, so an answer that lacks some of them still decodes, and
// evaluateInitResponse settles what a missing one means. A body that cannot be decoded throws
// JsonDecodingError, which requestInitUpload turns into an APIError.
UploadService::InitResponse UploadService::InitResponse::decode(const QByteArray &body)
{
    const nlohmann::json json = strict::parseBody(body);
    strict::requireObject(json, "initupload answer");
    InitResponse response;
    response.status = strict::optionalInteger(json, "status");
    response.statuscode = strict::optionalInteger(json, "statuscode");
    response.statusmsg = strict::optionalString(json, "statusmsg");
    response.pickcode = strict::optionalString(json, "pickcode");
    if (const auto *fileid = strict::optionalMember(json, "fileid"))
        response.fileid = FlexibleString::decode(*fileid).value;
    response.target = strict::optionalString(json, "target");
    response.bucket = strict::optionalString(json, "bucket");
    response.object = strict::optionalString(json, "object");
    if (const auto *box = strict::optionalMember(json, "callback")) {
        strict::requireObject(*box, "callback");
        response.callback = CallbackBox{strict::optionalString(*box, "callback"), strict::optionalString(*box, "callback_var")};
    }
    response.signKey = strict::optionalString(json, "sign_key");
    response.signCheck = strict::optionalString(json, "sign_check");
    return response;
}

// The broker is built from the member m_clock, not from the parameter, which has been moved from
// by then. m_clock must therefore stay declared before m_credentialBroker.
UploadService::UploadService(APIClient &client, std::shared_ptr<UploadTokenProvider> tokenProvider,
                             std::shared_ptr<ECZarnCodec> codec, std::shared_ptr<UploadSigProvider> sigProvider,
                             std::shared_ptr<platform::Clock> clock)
    : m_client(client), m_tokenProvider(std::move(tokenProvider)), m_codec(std::move(codec)),
      m_sigProvider(std::move(sigProvider)), m_clock(std::move(clock)), m_credentialBroker(m_clock),
      m_initRequestGate(std::make_shared<UploadInitRequestGate>())
{
}

UploadService::~UploadService()
{
    // Ends the user key and credential requests still under way, which no caller's token reaches.
    m_lifetime.cancel();
}

qint64 UploadService::currentUserId() const
{
    const auto session = m_client.sessionStore().session();
    // 0 stands for no session.
    return session ? session->userId : 0;
}

// ---- Upload key and initialisation

QCoro::Task<QString> UploadService::userKey()
{
    // Both ids are read before the wait and captured by value, so the fetch asks for the same user
    // that the broker is given, even if the session changes in between.
    const qint64 userId = currentUserId();
    const qint64 currentAppId = appId;
    co_return co_await m_credentialBroker.userKey(userId,
                                                  [this, userId, currentAppId] { return fetchUserKey(userId, currentAppId); });
}

QCoro::Task<QString> UploadService::fetchUserKey(qint64 userId, qint64 appId)
{
    const Endpoint endpoint = Endpoint::get(QStringLiteral("https://") + m_client.hosts().proAPI + kUploadKeyPath,
                                            {{QStringLiteral("user_id"), QString::number(userId)},
                                             {QStringLiteral("app_id"), QString::number(appId)}});
    // A caller that cancels does not interrupt this request, since it carries the service's token.
    const auto envelope = co_await m_client.request<KeyData>(endpoint, m_lifetime);
    co_return envelope.unwrap().userkey;
}

QString UploadService::signature(qint64 userId, const QString &fileId, const QString &target,
                                 const QString &userKey) const
{
    // An installed provider is asked first and gets the user key followed by the inner digest.
    // Without a provider, or when it returns no signature, the local signer works from the same
    // ids together with the user key and appKey.
    if (m_sigProvider) {
        const QString inner = UploadSigner::innerDigest(userId, fileId, target, {}, {}, appId);
        if (auto signature = m_sigProvider->signature(userKey + inner))
            return *signature;
    }
    return UploadSigner::sign(userId, fileId, target, {}, {}, appId, userKey, appKey);
}

// Builds the fields as an ordered list, because the encoded request serialises them in this order.
// The same function serves both requests of an initialisation: the first passes empty signKey and
// signVal, the second the service's key and the digest that answers it.
QList<std::pair<QString, QString>> UploadService::initUploadForm(qint64 userId, qint64 time, QString fileName,
                                                                 qint64 fileSize, const QString &fileId,
                                                                 const QString &target, const QString &userKey,
                                                                 const QString &signKey, const QString &signVal,
                                                                 qint64 topupload, const std::optional<QString> &path)
{
    // The upload token covers the second check as well: it is empty on the first request, and for
    // the key K and the digest V it is KV. A token made for the first request thus does not fit
    // the second.
    const QString secondCheck = signKey.isEmpty() ? QString() : signKey + signVal;
    const QString token =
        m_tokenProvider->uploadToken(userId, time, fileSize, fileId, secondCheck, appVersion);
    QList<std::pair<QString, QString>> form{
        {QStringLiteral("pickcode"), QString()},
        {QStringLiteral("appversion"), appVersion},
        {QStringLiteral("sig"), signature(userId, fileId, target, userKey)},
        {QStringLiteral("quickid"), QString()},
        {QStringLiteral("fileid"), fileId},
        {QStringLiteral("target"), target},
        {QStringLiteral("json"), QStringLiteral("json")},
        {QStringLiteral("token"), token},
        {QStringLiteral("isp"), QStringLiteral("0")},
        {QStringLiteral("userid"), QString::number(userId)},
        {QStringLiteral("appid"), QString::number(appId)},
        {QStringLiteral("filesize"), QString::number(fileSize)},
        {QStringLiteral("t"), QString::number(time)},
        {QStringLiteral("filename"), fileName},
        {QStringLiteral("topupload"), QString::number(topupload)},
    };
    if (path && !path->isEmpty())
        form.append({QStringLiteral("path"), *path});
    // The pair is sent together or not at all, matching what went into the token above.
    if (!signKey.isEmpty()) {
        form.append({QStringLiteral("sign_key"), signKey});
        form.append({QStringLiteral("sign_val"), signVal});
    }
    return form;
}

QCoro::Task<UploadService::InitResponse>
UploadService::requestInitUpload(qint64 userId, QString fileName, qint64 fileSize, QString fileId, QString target,
                                 QString userKey, QString signKey, QString signVal, qint64 topupload,
                                 std::optional<QString> path, platform::CancelToken token)
{
    // Read for each request, so a second check carries its own time. The token and the field t
    // must use this one value.
    const qint64 time = m_clock->now().toSecsSinceEpoch();
    const auto form =
        initUploadForm(userId, time, fileName, fileSize, fileId, target, userKey, signKey, signVal, topupload, path);
    const QString address = QStringLiteral("https://") + m_client.hosts().upload + kInitUploadPath;
    QByteArray body;
    if (m_client.eczarnEnabled()) {
        // One encode call yields both the body and the token for the address, which belong
        // together and must be sent as a pair.
        const ECZarnEncoded encoded = m_codec->encode(userId, Endpoint::formEncodedInOrder(form));
        const Endpoint endpoint = Endpoint::postBody(address + QStringLiteral("?k_ec=") + encoded.kecToken, encoded.body,
                                                     QStringLiteral("application/x-www-form-urlencoded"));
        const platform::HttpResponse response = co_await m_client.send(endpoint, {}, token);
        // On this path the answer is encoded too and has to be decoded before it is parsed.
        body = m_codec->decode(response.body);
    } else {
        // The map sorts the fields by name and keeps one value per name. The form's names are
        // distinct, so no field is lost, but the list order is.
        QMap<QString, QString> map;
        for (const auto &[name, value] : form)
            map.insert(name, value);
        const platform::HttpResponse response =
            co_await m_client.send(Endpoint::post(address, {}, map), {}, token);
        body = response.body;
    }
    dumpAnswerWhenDebugging(body);
    try {
        co_return InitResponse::decode(body);
    } catch (const JsonDecodingError &) {
        // An answer that does not fit InitResponse may still be an error object of another shape,
        // so its code and message are looked for before it is given up as unreadable.
        throw initUploadError(body);
    }
}

// Maps the final status to a result or an exception: 1 needs the bytes, 2 is already stored, 8 is
// a failed second check. A 7 that arrives here, because its sign fields were absent or the second
// answer asked again, fails in the last branch like an unknown status.
InitUploadResult UploadService::evaluateInitResponse(const InitResponse &response)
{
    const qint64 status = response.status.value_or(-1);
    if (response.status == 1) {
        const auto box = response.callback.value_or(InitResponse::CallbackBox{});
        return InitUploadResult{InitUploadResult::NeedUpload{
            response.bucket.value_or(QString()), response.object.value_or(QString()), box.callback.value_or(QString()),
            box.callbackVar.value_or(QString()), response.pickcode.value_or(QString())}};
    }
    if (response.status == 2)
        return InitUploadResult{
            InitUploadResult::Instant{response.fileid.value_or(QString()), response.pickcode.value_or(QString())}};
    if (response.status == 8)
        throw APIError::server(response.statuscode.value_or(kSecondCheckFailedCode),
                               QStringLiteral("二次认证失败，文件可能损坏"));
    // Status 5 with neither statuscode nor statusmsg gives the code -1 and a message that names
    // status=5. A statusmsg that is present is passed on as it stands.
    throw APIError::server(response.statuscode.value_or(-1),
                           response.statusmsg ? *response.statusmsg
                                              : AppLanguageBundle::localizedFormat(
                                                    QStringLiteral("上传初始化失败（status=%lld）"), status));
}

// Builds the error for a body that could not be decoded as an initialisation answer. It returns
// the error instead of throwing it, so the caller decides where it is raised.
APIError UploadService::initUploadError(const QByteArray &body)
{
    nlohmann::json json;
    try {
        json = strict::parseBody(body);
    } catch (const JsonDecodingError &) {
        return APIError::decoding(kUnreadableAnswer);
    }
    if (!json.is_object())
        return APIError::decoding(kUnreadableAnswer);

    // -1 means that no code was found.
    qint64 code = -1;
    // The first key in this order with a readable number wins, and a 0 counts as found. With a
    // null code and an errno of "50030" the null is passed over and the result is 50030.
    for (const char *key : {"code", "errno", "errNo", "errcode", "statuscode", "msg_code"}) {
        const auto it = json.find(key);
        if (it == json.end())
            continue;
        std::optional<qint64> value;
        if (it->is_number())
            value = it->is_number_float() ? truncatedToInt64(it->get<double>()) : jsonWholeNumber(*it);
        else if (it->is_string())
            value = signedDecimal(strict::toQString(*it));
        if (value) {
            code = *value;
            break;
        }
    }
    QString message;
    // A value that is not a string, or is blank after trimming, is passed over so that a later key
    // can supply the text: an error of true and a msg of " full " give "full".
    for (const char *key : {"error_msg", "error", "message", "msg", "statusmsg"}) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            continue;
        const QString text = strict::toQString(*it).trimmed();
        if (!text.isEmpty()) {
            message = text;
            break;
        }
    }
    // Either the text or the code is enough. The answer's own message is replaced by a fixed one,
    // while the code found above is kept, even when it is -1.
    if (message.contains(QStringLiteral("违规")) || std::find(std::begin(kForbiddenContentCodes),
                                                              std::end(kForbiddenContentCodes), code)
                                                        != std::end(kForbiddenContentCodes))
        return APIError::server(code, QStringLiteral("上传失败，含违规内容"));
    // An object with neither a text nor a code other than -1 falls through and is reported as
    // unreadable.
    if (!message.isEmpty() || code != -1)
        return APIError::server(code, message);
    return APIError::decoding(kUnreadableAnswer);
}

// Takes the directory id out of a target text: of "U_1_42/7" the first path piece is "U_1_42" and
// its last part is 42. A plain "42" stays 42, a piece made of underscores alone is returned whole,
// and an empty text or one of slashes alone gives nothing.
std::optional<QString> UploadService::directoryId(const std::optional<QString> &target)
{
    if (!target || target->isEmpty())
        return std::nullopt;
    const QStringList pieces = target->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QStringList parts = pieces.first().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    const QString id = parts.isEmpty() ? pieces.first() : parts.last();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QCoro::Task<UploadService::Initialisation>
UploadService::initialise(QString filePath, QString fileName, qint64 fileSize, QString sha1, QString targetDirectoryId,
                          qint64 topupload, std::optional<QString> path, std::optional<QString> shareId,
                          platform::CancelToken token, RangeDigest rangeDigest)
{
    const qint64 userId = currentUserId();
    const QString key = co_await userKey();
    // The wait for the key does not take the caller's token, so a cancellation during it takes
    // effect here.
    token.throwIfCancelled();
    const QString targetText = target(targetDirectoryId, shareId);

    // A copy of the shared pointer, so that the gate stays alive while this coroutine is
    // suspended.
    const auto gate = m_initRequestGate;
    // A named awaiter: GCC 12 may destroy temporaries of a co_await expression twice.
    auto acquire = gate->acquire();
    co_await acquire;
    // Created directly after the acquire, so that every later exit, by return or by exception,
    // gives the gate back.
    GateHold hold(gate);
    // Acquiring takes no token either. The test comes after the hold exists, so a cancellation
    // thrown here still releases the gate.
    token.throwIfCancelled();

    InitResponse response = co_await requestInitUpload(userId, fileName, fileSize, sha1, targetText, key, {}, {},
                                                       topupload, path, token);
    // The service may demand proof that the caller has the content: it names a range, and the
    // digest of that range goes back in a second request with the same file data. The gate stays
    // held in between. There is one such round, and whatever the second answer says is final.
    if (response.status == 7 && response.signKey && response.signCheck) {
        const QString range = *response.signCheck;
        // A digest function given by the caller takes the place of reading filePath, so the caller
        // decides which source the range is read from. Otherwise the range is hashed off the main
        // thread.
        const QString answer = rangeDigest
            ? co_await rangeDigest(range)
            : co_await runOnThreadPool([filePath, range] { return FileSHA1::hash(filePath, range); });
        response = co_await requestInitUpload(userId, fileName, fileSize, sha1, targetText, key, *response.signKey,
                                              answer, topupload, path, token);
    }
    // The answer's target is handed on as raw text, for initUpload to take the directory from.
    co_return Initialisation{evaluateInitResponse(response), response.target};
}

QCoro::Task<std::pair<InitUploadResult, std::optional<QString>>>
UploadService::initUpload(QString filePath, QString fileName, QString targetDirectoryId, std::optional<QString> sha1,
                          qint64 topupload, std::optional<QString> path, std::optional<QString> shareId,
                          platform::CancelToken token, RangeDigest rangeDigest)
{
    const MeasuredFile file = co_await measure(filePath, sha1, token);
    // A caller that has gone (an upload engine destroyed while the file was hashed) cancelled
    // its token: nothing of this service is touched after that.
    token.throwIfCancelled();
    Initialisation done = co_await initialise(filePath, fileName, file.size, file.sha1, targetDirectoryId, topupload,
                                              path, shareId, token, std::move(rangeDigest));
    // The directory comes from the target that the answer names, not from the one requested, and
    // is empty when the answer names none.
    co_return std::pair{done.result, directoryId(done.target)};
}

// Drops the directory for callers that need the result alone. No digest function is passed on, so
// a second check reads filePath itself.
QCoro::Task<InitUploadResult> UploadService::initUploadResult(QString filePath, QString fileName,
                                                              QString targetDirectoryId, std::optional<QString> sha1,
                                                              qint64 topupload, std::optional<QString> path,
                                                              std::optional<QString> shareId,
                                                              platform::CancelToken token)
{
    auto [result, directory] = co_await initUpload(filePath, fileName, targetDirectoryId, sha1, topupload, path,
                                                   shareId, token);
    co_return result;
}

// ---- Storage credentials and the whole-file upload

QCoro::Task<OSSCredentials> UploadService::fetchSTSCredentials(qint64 userId)
{
    const Endpoint endpoint = Endpoint::post(QStringLiteral("https://") + m_client.hosts().upload + kGetTokenPath, {},
                                             QMap<QString, QString>{{QStringLiteral("userid"), QString::number(userId)}});
    const platform::HttpResponse response = co_await m_client.send(endpoint, {}, m_lifetime);
    try {
        co_return OSSCredentials::decode(response.body);
    } catch (const JsonDecodingError &error) {
        // An unreadable answer leaves as an APIError, like the other failures that callers of this
        // service handle.
        throw APIError::decoding(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<OSSCredentials> UploadService::stsCredentials(bool forceRefresh)
{
    const qint64 userId = currentUserId();
    co_return co_await m_credentialBroker.stsCredentials(userId, forceRefresh, std::nullopt,
                                                         [this, userId] { return fetchSTSCredentials(userId); });
}

// The force flag stays false here: the broker is told instead which credentials are to be
// replaced.
QCoro::Task<OSSCredentials> UploadService::refreshSTSCredentials(OSSCredentials replacing)
{
    const qint64 userId = currentUserId();
    co_return co_await m_credentialBroker.stsCredentials(userId, false, std::move(replacing),
                                                         [this, userId] { return fetchSTSCredentials(userId); });
}

// Hashes, initialises and, when needed, sends the file in a single PUT, whatever its size. Errors
// leave as exceptions, except a first refusal of the credentials, which is answered with one
// refresh and a second PUT.
QCoro::Task<UploadOutcome> UploadService::uploadFile(QString filePath, QString fileName, QString targetDirectoryId,
                                                     qint64 topupload, std::optional<QString> path,
                                                     std::optional<QString> shareId, Progress progress,
                                                     platform::CancelToken token)
{
    const MeasuredFile file = co_await measure(filePath, std::nullopt, token);
    const Initialisation done = co_await initialise(filePath, fileName, file.size, file.sha1, targetDirectoryId,
                                                    topupload, path, shareId, token);
    if (const auto *instant = done.result.instant()) {
        // No body is sent in this case, so the finished progress has to be reported here.
        if (progress)
            progress(1.0);
        co_return UploadOutcome{UploadOutcome::Kind::instant, instant->pickCode};
    }
    // evaluateInitResponse returns either an instant result or a destination and throws for
    // everything else, so a destination is present once the instant case is handled.
    const InitUploadResult::NeedUpload destination = *done.result.needUpload();
    OSSCredentials credentials = co_await stsCredentials(false);
    OSSUploader uploader(m_client.network(), m_client.hosts().objectStorageDomain, m_clock);
    const QString region = m_client.hosts().objectStorageRegion;
    // Shared by both attempts, which differ in their credentials alone; the second sends the file
    // again from its start. The captures by reference hold because each call is awaited inside
    // this coroutine.
    auto put = [&](const OSSCredentials &with) {
        return uploader.putObject(filePath, destination.bucket, destination.object, destination.callback,
                                  destination.callbackVar, with, region, progress, {}, token);
    };
    std::optional<QString> pickCode;
    // co_await is not allowed in a catch handler, so the handler just sets this flag and the
    // refresh follows after it.
    bool refresh = false;
    try {
        pickCode = co_await put(credentials);
    } catch (const APIError &error) {
        if (!OSSUploader::isCredentialError(error))
            throw;
        refresh = true;
    }
    if (refresh) {
        const OSSCredentials fresh = co_await refreshSTSCredentials(credentials);
        // Stands outside the try block, so a second refusal ends the upload with its error instead
        // of starting another refresh.
        pickCode = co_await put(fresh);
    }
    // The pick code from the storage's answer takes precedence; without one, the code given at the
    // initialisation is used.
    co_return UploadOutcome{UploadOutcome::Kind::uploaded, pickCode.value_or(destination.pickCode)};
}

} // namespace czk
