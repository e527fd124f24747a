#include "tests/kit/upload/UploadServiceFixture.h"
#include "tests/kit/transfer/FailureLanguage.h"

#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadSigner.h"

#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <unistd.h>

using czk::APIError;
using czk::InitUploadResult;
using quorvel::test::LoggedRequest;
using quorvel::test::UploadServiceTest;

namespace {

const QStringList kFormOrder = {
    QStringLiteral("pickcode"), QStringLiteral("appversion"), QStringLiteral("sig"),      QStringLiteral("quickid"),
    QStringLiteral("fileid"),   QStringLiteral("target"),     QStringLiteral("json"),     QStringLiteral("token"),
    QStringLiteral("isp"),      QStringLiteral("userid"),     QStringLiteral("appid"),    QStringLiteral("filesize"),
    QStringLiteral("t"),        QStringLiteral("filename"),   QStringLiteral("topupload")};

class UploadInitTest : public UploadServiceTest {
protected:
    using Outcome = std::pair<InitUploadResult, std::optional<QString>>;

    Outcome init(const QString &path, const QString &name, std::optional<QString> sha1 = std::nullopt,
                 const QString &directory = QStringLiteral("0"), qint64 topupload = 0,
                 std::optional<QString> uploadPath = std::nullopt, std::optional<QString> shareId = std::nullopt)
    {
        return run(m_upload->initUpload(path, name, directory, sha1, topupload, uploadPath, shareId));
    }
    std::vector<LoggedRequest> initRequests() const { return requestsTo(kInitPath); }
    // Plain transport with a scripted answer to the initialisation.
    APIError scriptedFailure(const QByteArray &answer)
    {
        m_client->setEczarnEnabled(false);
        quorvel::test::ScriptedAnswer scripted;
        scripted.method = "POST";
        scripted.host = kUploadHost;
        scripted.path = kInitPath;
        scripted.body = answer;
        service().script(scripted);
        return failure(m_upload->initUpload(writeFile(QStringLiteral("f"), "x"), QStringLiteral("f"), QStringLiteral("0"),
                                            std::nullopt, 0, std::nullopt, std::nullopt));
    }
    void scriptInit(const QByteArray &json, int times = 1) { script(kUploadHost, kInitPath, json, times); }
};

} // namespace

TEST_F(UploadInitTest, EncipheredFormInOrderAndANewFileGetsItsDestination)
{
    const QByteArray bytes = pattern(5000);
    const QString path = writeFile(QStringLiteral("报告 v1.txt"), bytes);
    const auto [result, directory] = init(path, QStringLiteral("报告 v1.txt"));

    const auto *destination = result.needUpload();
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->bucket, kBucket);
    EXPECT_TRUE(destination->object.startsWith(QString::number(kDemoUserId) + QLatin1Char('/')));
    EXPECT_FALSE(destination->callback.isEmpty());
    EXPECT_FALSE(destination->callbackVar.isEmpty());
    EXPECT_FALSE(destination->pickCode.isEmpty());
    EXPECT_EQ(directory, QStringLiteral("0"));

    const auto requests = initRequests();
    ASSERT_EQ(requests.size(), 1u);
    QString kec;
    const auto form = initForm(requests[0], &kec);
    EXPECT_EQ(kec.size(), 32);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(names(form), kFormOrder);
    EXPECT_EQ(value(form, QStringLiteral("pickcode")), QString());
    EXPECT_EQ(value(form, QStringLiteral("appversion")), QStringLiteral("1.0.0"));
    EXPECT_EQ(value(form, QStringLiteral("appid")), QStringLiteral("0"));
    EXPECT_EQ(value(form, QStringLiteral("fileid")), sha1Of(bytes));
    EXPECT_EQ(value(form, QStringLiteral("target")), QStringLiteral("U_1_0"));
    EXPECT_EQ(value(form, QStringLiteral("filesize")), QStringLiteral("5000"));
    EXPECT_EQ(value(form, QStringLiteral("filename")), QStringLiteral("报告 v1.txt"));
    EXPECT_EQ(value(form, QStringLiteral("userid")), QString::number(kDemoUserId));
    // Names and values are percent-encoded outside the unreserved characters, upper-case hex.
    const QByteArray text = m_cipher->decode(requests[0].body);
    EXPECT_TRUE(text.contains("&filename=%E6%8A%A5%E5%91%8A%20v1.txt&")) << text.constData();
    EXPECT_TRUE(text.startsWith("pickcode=&appversion=1.0.0&sig=")) << text.constData();

    // The key request went to the pro API host with the user's and the application's ids.
    const auto keys = requestsTo(kKeyPath);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].host, QStringLiteral("proapi.zarn.example"));
    EXPECT_EQ(query(keys[0]), (QMap<QString, QString>{{QStringLiteral("user_id"), QString::number(kDemoUserId)},
                                                      {QStringLiteral("app_id"), QStringLiteral("0")}}));
}

TEST_F(UploadInitTest, PlainFormAndApplicationFields)
{
    m_client->setEczarnEnabled(false);
    m_upload->appId = 100;
    m_upload->appVersion = QStringLiteral("2.5.1");
    const QString path = writeFile(QStringLiteral("a.bin"), pattern(10));
    init(path, QStringLiteral("a.bin"), std::nullopt, QStringLiteral("0"), 0, QString());

    const auto requests = initRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].query.isEmpty()) << "no k_ec on the plain transport";
    const auto form = initForm(requests[0]);
    // The client writes a form's pairs in name order; an empty path sends no "path".
    QStringList sorted = kFormOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names(form), sorted);
    EXPECT_EQ(value(form, QStringLiteral("appid")), QStringLiteral("100"));
    EXPECT_EQ(value(form, QStringLiteral("appversion")), QStringLiteral("2.5.1"));
    EXPECT_EQ(value(form, QStringLiteral("json")), QStringLiteral("json"));
    EXPECT_EQ(value(form, QStringLiteral("isp")), QStringLiteral("0"));
    EXPECT_EQ(query(requestsTo(kKeyPath).at(0)).value(QStringLiteral("app_id")), QStringLiteral("100"));
}

TEST_F(UploadInitTest, GivenSha1IsSentUpperCaseAndSignedByTheFallbackRule)
{
    const QByteArray bytes = pattern(100);
    const QString path = writeFile(QStringLiteral("a.bin"), bytes);
    const QString lower = sha1Of(bytes).toLower();
    init(path, QStringLiteral("a.bin"), lower, QStringLiteral("0"), 0, std::nullopt, QStringLiteral("abc"));

    const auto form = initForm(initRequests().at(0));
    const QString upper = lower.toUpper();
    EXPECT_EQ(value(form, QStringLiteral("fileid")), upper);
    EXPECT_EQ(value(form, QStringLiteral("target")), QStringLiteral("S_abc_0"));
    const QString key = run(m_upload->userKey());
    EXPECT_EQ(value(form, QStringLiteral("sig")),
              czk::UploadSigner::sign(kDemoUserId, upper, QStringLiteral("S_abc_0"), {}, {}, 0, key, {}));
    EXPECT_EQ(value(form, QStringLiteral("token")),
              m_cipher->uploadToken(kDemoUserId, value(form, QStringLiteral("t")).toLongLong(), 100, upper, {},
                                    QStringLiteral("1.0.0")));
    EXPECT_EQ(requestsTo(kKeyPath).size(), 1u) << "the key comes from the broker's cache";
}

TEST_F(UploadInitTest, PathWithTopUploadCreatesTheFoldersAndNamesTheDirectory)
{
    const QString path = writeFile(QStringLiteral("a.bin"), pattern(10));
    const auto [result, directory] =
        init(path, QStringLiteral("a.bin"), std::nullopt, QStringLiteral("0"), 1, QStringLiteral("相册/2024"));
    ASSERT_TRUE(directory);
    EXPECT_NE(*directory, QStringLiteral("0"));
    const auto form = initForm(initRequests().at(0));
    EXPECT_EQ(names(form).mid(14), (QStringList{QStringLiteral("topupload"), QStringLiteral("path")}));
    EXPECT_EQ(value(form, QStringLiteral("path")), QStringLiteral("相册/2024"));
    // The same path again lands in the same folder.
    EXPECT_EQ(init(path, QStringLiteral("a.bin"), std::nullopt, QStringLiteral("0"), 1, QStringLiteral("相册/2024")).second,
              directory);
}

TEST_F(UploadInitTest, ContentTheServiceHoldsIsAFastUpload)
{
    const QByteArray bytes = pattern(2048, 3);
    holdContent(bytes);
    const auto [result, directory] = init(writeFile(QStringLiteral("a.bin"), bytes), QStringLiteral("a.bin"));
    const auto *instant = result.instant();
    ASSERT_NE(instant, nullptr);
    const auto created = createdFiles();
    ASSERT_EQ(created.size(), 1u);
    // The answer gives the file id as a JSON number; it is kept as its text.
    EXPECT_EQ(instant->fileId.toStdString(), created[0]["id"].get<std::string>());
    EXPECT_EQ(instant->pickCode.toStdString(), created[0]["pick_code"].get<std::string>());
    EXPECT_EQ(created[0]["sha1"].get<std::string>(), sha1Of(bytes).toStdString());
}

TEST_F(UploadInitTest, SecondCheckAnswersWithTheRangeDigest)
{
    const QByteArray bytes = pattern(3000, 4);
    holdContent(bytes);
    setUploadSettings({{"second_check", "0-1023"}});
    const auto [result, directory] = init(writeFile(QStringLiteral("a.bin"), bytes), QStringLiteral("a.bin"));
    EXPECT_NE(result.instant(), nullptr);

    const auto requests = initRequests();
    ASSERT_EQ(requests.size(), 2u);
    const auto first = initForm(requests[0]);
    EXPECT_EQ(names(first), kFormOrder) << "the first request carries no second check";
    const auto second = initForm(requests[1]);
    ASSERT_EQ(names(second).size(), kFormOrder.size() + 2);
    EXPECT_EQ(names(second).mid(15), (QStringList{QStringLiteral("sign_key"), QStringLiteral("sign_val")}));
    const QString signVal = value(second, QStringLiteral("sign_val"));
    EXPECT_EQ(signVal, sha1Of(bytes.left(1024)));
    EXPECT_EQ(value(second, QStringLiteral("token")),
              m_cipher->uploadToken(kDemoUserId, value(second, QStringLiteral("t")).toLongLong(), 3000, sha1Of(bytes),
                                    value(second, QStringLiteral("sign_key")) + signVal, QStringLiteral("1.0.0")));
}

TEST_F(UploadInitTest, FailedSecondCheck)
{
    // The service holds other bytes under the SHA-1 given: the range digest cannot match.
    const QByteArray held = pattern(3000, 5);
    holdContent(held);
    setUploadSettings({{"second_check", "0-1023"}});
    const APIError error = failure(m_upload->initUpload(writeFile(QStringLiteral("a.bin"), pattern(3000, 6)),
                                                        QStringLiteral("a.bin"), QStringLiteral("0"), sha1Of(held), 0,
                                                        std::nullopt, std::nullopt));
    EXPECT_EQ(error.kind(), APIError::Case::server);
    EXPECT_EQ(error.serverCode(), 702);
    EXPECT_EQ(error.text(), QStringLiteral("二次认证失败，文件可能损坏"));
}

TEST_F(UploadInitTest, AnswersAndTheirOutcomes)
{
    m_client->setEczarnEnabled(false);
    const QString path = writeFile(QStringLiteral("a.bin"), pattern(10));
    scriptInit(R"({"status":2,"fileid":123,"pickcode":"pc1","target":"U_1_12345"})");
    auto outcome = init(path, QStringLiteral("a.bin"));
    EXPECT_EQ(outcome.first, (InitUploadResult{InitUploadResult::Instant{QStringLiteral("123"), QStringLiteral("pc1")}}));
    EXPECT_EQ(outcome.second, QStringLiteral("12345"));

    scriptInit(R"({"status":1,"bucket":"b","object":"o","target":"S_ab_678/x"})");
    outcome = init(path, QStringLiteral("a.bin"));
    EXPECT_EQ(outcome.first, (InitUploadResult{InitUploadResult::NeedUpload{QStringLiteral("b"), QStringLiteral("o"), {}, {}, {}}}));
    EXPECT_EQ(outcome.second, QStringLiteral("678"));

    // Status 7 with an empty key: the digest is taken, the second request has no check fields.
    m_client->setEczarnEnabled(false);
    service().reset();
    signIn();
    scriptInit(R"({"status":7,"sign_key":"","sign_check":"0-3"})");
    scriptInit(R"({"status":2,"pickcode":"pc2"})");
    outcome = init(path, QStringLiteral("a.bin"));
    const auto requests = initRequests();
    ASSERT_EQ(requests.size(), 2u);
    const auto second = initForm(requests[1]);
    EXPECT_FALSE(names(second).contains(QStringLiteral("sign_key")));
    EXPECT_EQ(value(second, QStringLiteral("token")),
              m_cipher->uploadToken(kDemoUserId, value(second, QStringLiteral("t")).toLongLong(), 10,
                                    value(second, QStringLiteral("fileid")), {}, QStringLiteral("1.0.0")));
}

TEST_F(UploadInitTest, FailureAnswers)
{
    struct Case {
        const char *answer;
        APIError expected;
    };
    const Case cases[] = {
        {R"({"status":7,"sign_key":"k"})", APIError::server(-1, QStringLiteral("上传初始化失败（status=7）"))},
        {R"({"status":7,"statusmsg":""})", APIError::server(-1, QString())},
        {R"({"status":8})", APIError::server(702, QStringLiteral("二次认证失败，文件可能损坏"))},
        {R"({"status":8,"statuscode":703})", APIError::server(703, QStringLiteral("二次认证失败，文件可能损坏"))},
        {R"({"status":0,"statuscode":40011,"statusmsg":"token 校验失败"})", APIError::server(40011, QStringLiteral("token 校验失败"))},
        {R"({"errno":40001,"error":"参数错误"})", APIError::server(-1, QStringLiteral("上传初始化失败（status=-1）"))},
        {R"({"status":"1","errno":"40001","error":"  参数错误\n"})", APIError::server(40001, QStringLiteral("参数错误"))},
        {R"({"status":"1","code":50031})", APIError::server(50031, QStringLiteral("上传失败，含违规内容"))},
        {R"({"status":"1","errcode":-3,"msg":"含违规词"})", APIError::server(-3, QStringLiteral("上传失败，含违规内容"))},
        {R"({"status":"1","message":" "})", APIError::decoding(QStringLiteral("initupload 响应解析失败"))},
        {"<html>502</html>", APIError::decoding(QStringLiteral("initupload 响应解析失败"))},
        {"[1,2]", APIError::decoding(QStringLiteral("initupload 响应解析失败"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scriptedFailure(c.answer), c.expected) << c.answer;
}

TEST_F(UploadInitTest, InitialisationsAreNeverOnTheWireTogether)
{
    const QString a = writeFile(QStringLiteral("a.bin"), pattern(10, 1));
    const QString b = writeFile(QStringLiteral("b.bin"), pattern(10, 2));
    // The first answer takes half a second.
    quorvel::test::ScriptedAnswer slow;
    slow.method = "POST";
    slow.path = kInitPath;
    slow.delay = std::chrono::milliseconds(500);
    slow.json = R"({"status":2,"pickcode":"first"})";
    m_client->setEczarnEnabled(false);
    service().script(slow);
    // Watch the service: a second initialisation must never arrive while the first one's answer
    // is still unwritten.
    bool overlapped = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto requests = initRequests();
        if (requests.size() >= 2 && !requests[0].completed)
            overlapped = true;
    });
    watch.start();
    // Either call may reach the gate first (the file is measured and the user key fetched before
    // it), so the slow scripted answer goes to whichever did; the other one must wait for it.
    auto both = [&]() -> QCoro::Task<QStringList> {
        auto first = m_upload->initUpload(a, QStringLiteral("a"), QStringLiteral("0"), sha1Of(pattern(10, 1)), 0, {}, {});
        auto second = m_upload->initUpload(b, QStringLiteral("b"), QStringLiteral("0"), sha1Of(pattern(10, 2)), 0, {}, {});
        const auto one = co_await first;
        const auto two = co_await second;
        QStringList outcomes;
        for (const auto *result : {&one.first, &two.first}) {
            if (const auto *instant = result->instant())
                outcomes << QStringLiteral("instant ") + instant->pickCode;
            else if (const auto *needUpload = result->needUpload())
                outcomes << QStringLiteral("upload ") + needUpload->bucket;
            else
                outcomes << QStringLiteral("(neither)");
        }
        outcomes.sort();
        co_return outcomes;
    };
    EXPECT_EQ(run(both()), (QStringList{QStringLiteral("instant first"), QStringLiteral("upload ") + kBucket}));
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(initRequests().size(), 2u);
}

TEST_F(UploadInitTest, CancelledBeforeTheRequestReleasesTheGate)
{
    const QString path = writeFile(QStringLiteral("a.bin"), pattern(10));
    run(m_upload->userKey());
    platform::CancelToken token;
    token.cancel();
    EXPECT_THROW(run(m_upload->initUpload(path, QStringLiteral("a"), QStringLiteral("0"), sha1Of(pattern(10)), 0, {},
                                          {}, token)),
                 platform::CancellationError);
    EXPECT_TRUE(initRequests().empty());
    EXPECT_FALSE(m_upload->initRequestGate().isOccupied());
    EXPECT_NE(init(path, QStringLiteral("a")).first.needUpload(), nullptr);
}

// The user key is fetched once for every caller; a service that goes ends its fetch at once
// (rather than leaving it to wait on an answer nobody will read).
TEST_F(UploadInitTest, AServiceThatGoesEndsItsUserKeyRequestAsACancellation)
{
    quorvel::test::ScriptedAnswer slow;
    slow.path = kKeyPath;
    slow.delay = std::chrono::seconds(5);
    slow.json = R"({"state":true,"data":{"userkey":"late"}})";
    service().script(slow);
    auto key = m_upload->userKey();
    m_upload.reset();
    std::exception_ptr error;
    try {
        run(std::move(key));
    } catch (...) {
        error = std::current_exception();
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(platform::isCancellation(error));
}

TEST_F(UploadInitTest, FileAndKeyFailuresSendNoInitialisation)
{
    EXPECT_THROW(init(m_dir.filePath(QStringLiteral("missing")), QStringLiteral("missing")), std::system_error);
    m_store->clear();
    // Without a session the service refuses the key request (user id 0).
    const APIError error = failure(m_upload->initUpload(writeFile(QStringLiteral("a"), "a"), QStringLiteral("a"),
                                                        QStringLiteral("0"), std::nullopt, 0, {}, {}));
    EXPECT_EQ(error.kind(), APIError::Case::notLoggedIn);
    EXPECT_TRUE(initRequests().empty());
    EXPECT_FALSE(m_upload->initRequestGate().isOccupied());
}

TEST_F(UploadInitTest, DebugVariableWritesTheAnswerToStandardError)
{
    qputenv("ECZARN_DEBUG", "");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const QString capturePath = m_dir.filePath(QStringLiteral("stderr.txt"));
    std::FILE *capture = std::fopen(capturePath.toLocal8Bit().constData(), "w");
    ::dup2(::fileno(capture), STDERR_FILENO);
    scriptInit(R"({"status":2,"pickcode":"dbg"})");
    m_client->setEczarnEnabled(false);
    init(writeFile(QStringLiteral("a"), "a"), QStringLiteral("a"));
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(capture);
    qunsetenv("ECZARN_DEBUG");
    QFile file(capturePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QStringLiteral("[initupload响应] {\"status\":2,\"pickcode\":\"dbg\"}\n").toUtf8()));
}

TEST(UploadServiceRules, DirectoryIdOfTargets)
{
    using czk::UploadService;
    EXPECT_EQ(UploadService::directoryId(QStringLiteral("U_1_12345")), QStringLiteral("12345"));
    EXPECT_EQ(UploadService::directoryId(QStringLiteral("S_ab_678/x")), QStringLiteral("678"));
    EXPECT_EQ(UploadService::directoryId(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(UploadService::directoryId(QStringLiteral("//U_1_5")), QStringLiteral("5"));
    EXPECT_EQ(UploadService::directoryId(QStringLiteral("___")), QStringLiteral("___"));
    EXPECT_EQ(UploadService::directoryId(QStringLiteral("/")), std::nullopt);
    EXPECT_EQ(UploadService::directoryId(QString()), std::nullopt);
    EXPECT_EQ(UploadService::directoryId(std::nullopt), std::nullopt);
}

TEST(UploadServiceRules, FixedTextsFollowTheInterfaceLanguage)
{
    quorvel::test::LanguageScope language;
    language.use(QStringLiteral("en"));
    auto evaluated = [](const char *answer) {
        try {
            czk::UploadService::evaluateInitResponse(czk::UploadService::InitResponse::decode(answer));
        } catch (const APIError &error) {
            return error.userMessage();
        }
        return QString();
    };
    EXPECT_EQ(evaluated(R"({"status":8})"), QStringLiteral("The second check failed; the file may be damaged."));
    EXPECT_EQ(evaluated(R"({"status":3})"), QStringLiteral("The upload could not be started (status=3)."));
    try {
        czk::OSSUploader::parseCallbackResult(R"({"state":false})");
    } catch (const APIError &error) {
        EXPECT_EQ(error.userMessage(), QStringLiteral("The upload callback failed."));
    }
}

TEST(UploadServiceRules, CredentialErrors)
{
    struct Case {
        APIError error;
        bool expected;
    };
    const Case cases[] = {
        {APIError::server(403, QStringLiteral("OSS 上传失败：x（InvalidAccessKeyId）")), true},
        {APIError::server(403, QStringLiteral("The security token you provided has expired.（SecurityTokenExpired）")), true},
        {APIError::server(403, QStringLiteral("AccessDenied")), true},
        {APIError::server(403, QStringLiteral("bad signature（SignatureDoesNotMatch）")), false},
        {APIError::server(401, QStringLiteral("InvalidAccessKeyId")), false},
        {APIError::http(403), false},
        {APIError::decoding(QStringLiteral("SecurityToken")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(czk::OSSUploader::isCredentialError(c.error), c.expected) << c.error.what();
}
