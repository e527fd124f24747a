/*
 * Checks how an uploader signs, sends and reads its storage requests, first through static helpers
 * and then over the wire against a test service. The helper tests compare exact strings and need
 * no service. The fixture's tests obtain credentials in SetUp, get a destination or script an
 * answer, run an uploader call, and then compare its result with the service's request log. A
 * scripted answer has to be queued after the earlier requests it could match and before the call
 * that is to meet it. The last tests read a request body directly while its file changes or
 * blocks, try sources that are no regular files, and run a throttled upload on a manual clock.
 */
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/StorageTransfer.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "CoreZarnKit/upload/UploadSourceWatch.h"
#include "platform/crypto/Sha1.h"
#include "platform/net/UrlError.h"
#include "tests/kit/transfer/StuckReads.h"
#include "tests/support/WaitUntil.h"

#include <QLocale>
#include <QUrlQuery>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using czk::APIError;
using czk::OSSCredentials;
using czk::OSSUploader;
using quorvel::test::LoggedRequest;
using quorvel::test::UploadServiceTest;

namespace {

// Stands between bucket and domain in the host name, as in bk.oss-cn-shenzhen.objectstore.example,
// and drops out when the credentials name an endpoint of their own.
const QString kRegion = QStringLiteral("oss-cn-shenzhen");

// Keeps the order and the duplicates it is given, so comparing with its result also checks how the
// uploader sorted and merged the parts.
OSSUploader::PartList parts(std::initializer_list<std::pair<qint64, const char *>> list)
{
    OSSUploader::PartList result;
    for (const auto &[number, etag] : list)
        result.append({number, QString::fromLatin1(etag)});
    return result;
}

// Fixture for the tests that reach the service. gtest builds a new one for every test, so a test
// may alter the credentials or use up file numbers without touching the next test.
class OSSUploaderTest : public UploadServiceTest {
protected:
    // The base goes first: the uploader is built on the network of m_client, and the credentials
    // are fetched through m_upload.
    void SetUp() override
    {
        UploadServiceTest::SetUp();
        m_uploader = std::make_unique<OSSUploader>(m_client->network());
        m_credentials = run(m_upload->stsCredentials(false));
    }
    // A file the service asked to receive: its path and where it goes.
    std::pair<QString, czk::InitUploadResult::NeedUpload> fileToSend(const QByteArray &bytes)
    {
        // The counter goes up before it is used, giving f1.bin, f2.bin and so on, so a test that
        // asks for a second file does not overwrite its first.
        const QString path = writeFile(QStringLiteral("f%1.bin").arg(++m_files), bytes);
        const auto result = run(m_upload->initUpload(path, QStringLiteral("上传.bin"), QStringLiteral("0"), std::nullopt, 0, {}, {}));
        // An ASSERT cannot stand here, as it returns without a value. A null result therefore
        // marks the test failed, and the next line hands back an empty destination instead of
        // dereferencing it.
        EXPECT_NE(result.first.needUpload(), nullptr);
        return {path, result.first.needUpload() ? *result.first.needUpload() : czk::InitUploadResult::NeedUpload{}};
    }
    // Queues an answer for a request with this method on the object's path. The key is given
    // without its leading slash, and the query plays no part in the match, so initiation and
    // completion, both POST on one object, would take each other's answers if queued too early.
    // Answers queued for the same object are met in the order of the calls.
    void scriptStorage(const QByteArray &method, const QString &object, int status, const QByteArray &body,
                       QList<std::pair<QByteArray, QByteArray>> headers = {})
    {
        quorvel::test::ScriptedAnswer answer;
        answer.method = method;
        answer.path = QLatin1Char('/') + object;
        answer.status = status;
        answer.body = body;
        answer.headers = std::move(headers);
        service().script(answer);
    }

    // Made in SetUp and not in a constructor, because it needs the client's network, which is
    // there once the base has been set up.
    std::unique_ptr<OSSUploader> m_uploader;
    OSSCredentials m_credentials;
    int m_files = 0;
};

} // namespace

// Fixes the exact text that gets signed. A single byte out of place gives another signature, so
// the expectations spell out every line break.
TEST(OSSRequests, StringsToSignAndHosts)
{
    // The same moment as second 1797368729 of the epoch, which DateIsEnglishWhateverTheLocale
    // formats.
    const QString date = QStringLiteral("Tue, 15 Dec 2026 21:05:29 GMT");
    // An empty callbackVar has no line; an empty token still has its name and colon.
    const QByteArray single = OSSUploader::stringToSign(
        "PUT", QStringLiteral("application/octet-stream"), date,
        {{QStringLiteral("x-oss-security-token"), {}}, {QStringLiteral("x-oss-callback"), QStringLiteral("Y2I=")}},
        QStringLiteral("/b/o"));
    // The empty second line is the place of Content-MD5, which is not used but keeps its line
    // break. The headers were passed with the token first and come out sorted by name, and the
    // resource ends the text without a line break.
    EXPECT_EQ(single, "PUT\n\napplication/octet-stream\nTue, 15 Dec 2026 21:05:29 GMT\nx-oss-callback:Y2I=\n"
                      "x-oss-security-token:\n/b/o");
    // The endpoint is left at its default here, which the first host expectation below relies on.
    OSSCredentials credentials;
    credentials.accessKeyId = QStringLiteral("STS.id");
    credentials.accessKeySecret = QStringLiteral("secret");
    // Computed independently with Python's hmac.
    EXPECT_EQ(OSSUploader::authorization(credentials, single), QStringLiteral("OSS STS.id:rrtEo41vyhiagnXqGDNarEWw9uo="));

    // Passed in reverse order to show the sorting. It has to compare names and not finished lines:
    // '-' sorts before ':', so sorting the lines would put x-oss-callback-var ahead of
    // x-oss-callback.
    const QByteArray withVar = OSSUploader::stringToSign(
        "POST", QStringLiteral("application/xml"), date,
        {{QStringLiteral("x-oss-security-token"), QStringLiteral("t")}, {QStringLiteral("x-oss-callback-var"), QStringLiteral("dg==")},
         {QStringLiteral("x-oss-callback"), QStringLiteral("Yw==")}},
        QStringLiteral("/b/a/b?uploadId=U1"));
    // The uploadId belongs to the signed resource, and the slash within the object key a/b stays
    // as it is.
    EXPECT_EQ(withVar, "POST\n\napplication/xml\nTue, 15 Dec 2026 21:05:29 GMT\nx-oss-callback:Yw==\n"
                       "x-oss-callback-var:dg==\nx-oss-security-token:t\n/b/a/b?uploadId=U1");

    // Needed to build the uploader; host() sends nothing through it.
    QNetworkAccessManager session;
    const OSSUploader uploader(session, QStringLiteral("objectstore.example"));
    EXPECT_EQ(uploader.host(QStringLiteral("bk"), kRegion, credentials), QStringLiteral("bk.oss-cn-shenzhen.objectstore.example"));
    // An empty endpoint counts as none: the name is again made of bucket, region and domain.
    credentials.endpoint = QString();
    EXPECT_EQ(uploader.host(QStringLiteral("bk"), kRegion, credentials), QStringLiteral("bk.oss-cn-shenzhen.objectstore.example"));
    // A non-empty endpoint takes the place of region and domain together, so the region is missing
    // from bk.own.example.
    credentials.endpoint = QStringLiteral("own.example");
    EXPECT_EQ(uploader.host(QStringLiteral("bk"), kRegion, credentials), QStringLiteral("bk.own.example"));
}

// The date goes into a header and into the signed text, where HTTP wants English day and month
// names.
TEST(OSSRequests, DateIsEnglishWhateverTheLocale)
{
    // A default-constructed QLocale is the current default, so it has to be taken before the next
    // line replaces it.
    const QLocale before;
    // German names differ for this very date (Dienstag, Dezember), so formatting through the
    // default locale would show.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QNetworkAccessManager session;
    const OSSUploader uploader(session, QStringLiteral("d"),
                               std::make_shared<platform::ManualClock>(QDateTime::fromSecsSinceEpoch(1797368729, Qt::UTC)));
    // An EXPECT lets the test go on after a mismatch, so the line below still restores the locale.
    EXPECT_EQ(uploader.gmtDateString(), QStringLiteral("Tue, 15 Dec 2026 21:05:29 GMT"));
    // The default locale belongs to the whole process; left German, it would reach the tests that
    // run after this one.
    QLocale::setDefault(before);
}

// Covers how a storage's XML error becomes one line of text, and the small tag search beneath it,
// which returns no value rather than an empty one.
TEST(OSSRequests, ErrorSummariesAndXmlValues)
{
    // The message is trimmed and the code follows in full-width brackets; without a code, as in
    // the next case, the brackets go too.
    EXPECT_EQ(OSSUploader::errorSummary(QStringLiteral("<Error><Code>NoSuchUpload</Code><Message> gone </Message></Error>")),
              QStringLiteral("gone（NoSuchUpload）"));
    EXPECT_EQ(OSSUploader::errorSummary(QStringLiteral("<Error><Message>only</Message></Error>")), QStringLiteral("only"));
    // Four hundred characters, the first hundred of which take three bytes each in UTF-8. The cut
    // counts characters: 300 of them keep all hundred and 200 x, whereas 300 bytes would end
    // before the first x.
    const QString long400 = QString(100, QChar(0x4E2D)) + QString(300, QLatin1Char('x'));
    EXPECT_EQ(OSSUploader::errorSummary(long400), long400.left(300));
    EXPECT_EQ(OSSUploader::errorSummary(QStringLiteral("short")), QStringLiteral("short"));

    // Entities are decoded once, in order; an opening tag with attributes does not match.
    EXPECT_EQ(OSSUploader::xmlValue(QStringLiteral("E"), QStringLiteral("<E>&amp;lt;&quot;x&quot;&apos;</E>")),
              QStringLiteral("&lt;\"x\"'"));
    EXPECT_EQ(OSSUploader::xmlValue(QStringLiteral("E"), QStringLiteral("<E a=\"1\">v</E>")), std::nullopt);
    // Content of nothing but white space counts as missing, so callers need no check of their own
    // for a blank value.
    EXPECT_EQ(OSSUploader::xmlValue(QStringLiteral("E"), QStringLiteral("<E> \n </E>")), std::nullopt);
    // The first match in the text wins, however deep it is nested.
    EXPECT_EQ(OSSUploader::xmlValue(QStringLiteral("E"), QStringLiteral("<x><E>first</E></x><E>second</E>")), QStringLiteral("first"));
    // Without its closing tag an element has no value; the rest of the text is not taken for one.
    EXPECT_EQ(OSSUploader::xmlValue(QStringLiteral("E"), QStringLiteral("<E>open")), std::nullopt);
}

// An answer has three outcomes: a pick code, no value when it cannot be read or holds none, and an
// APIError when it plainly says that the callback failed.
TEST(OSSRequests, CallbackAnswers)
{
    EXPECT_EQ(OSSUploader::parseCallbackResult(R"({"state":true,"data":{"pick_code":"abc"}})"), QStringLiteral("abc"));
    // Success without a pick code is not an error; the caller gets no value.
    EXPECT_EQ(OSSUploader::parseCallbackResult(R"({"state":true})"), std::nullopt);
    // A missing state is not taken as a failure, so the pick code still counts.
    EXPECT_EQ(OSSUploader::parseCallbackResult(R"({"data":{"pick_code":"p"}})"), QStringLiteral("p"));
    // One field of the wrong type makes the whole answer unreadable. That holds even beside
    // "state":false: with the code given as the text "x", the result is no value and not an
    // exception.
    for (const char *undecodable : {"", "[]", R"({"state":1})", R"({"state":false,"code":"x"})", R"({"data":5})"})
        EXPECT_EQ(OSSUploader::parseCallbackResult(undecodable), std::nullopt) << undecodable;
    struct Case {
        const char *answer;
        APIError expected;
    };
    // A bare failure gets the code -1 and a general message. The code 990009 becomes the
    // not-logged-in error instead of a server error with that number.
    const Case failures[] = {
        {R"({"state":false})", APIError::server(-1, QStringLiteral("上传回调失败"))},
        {R"({"state":false,"code":50002,"message":"文件校验失败"})", APIError::server(50002, QStringLiteral("文件校验失败"))},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
    };
    for (const auto &c : failures) {
        try {
            OSSUploader::parseCallbackResult(c.answer);
            // Reached when the call above did not throw; without it a failure taken for success
            // would pass unnoticed.
            ADD_FAILURE() << c.answer;
        } catch (const APIError &error) {
            EXPECT_EQ(error, c.expected) << c.answer;
        }
    }

    // A storage whose callback failed keeps the object and says so with a 203: that is no answer
    // without a pick code. Another 2xx answer is read as the callback's.
    const auto answer = [](int status, const QByteArray &body) {
        platform::HttpResponse response;
        response.status = status;
        response.body = body;
        return response;
    };
    // Used below under two statuses, 203 and 200, to show that the status decides whether this XML
    // is a failed callback.
    const QByteArray callbackFailed = "<Error><Code>CallbackFailed</Code><Message>Error status : 502.</Message></Error>";
    try {
        OSSUploader::callbackAnswer(answer(203, callbackFailed));
        ADD_FAILURE() << "a failed callback";
    } catch (const APIError &error) {
        EXPECT_TRUE(OSSUploader::isCallbackFailure(error)) << error.text().toStdString();
        EXPECT_TRUE(OSSUploader::isStorageRefusal(error));
        EXPECT_FALSE(OSSUploader::isPassingRefusal(error)) << "not sent again";
    }
    // A 203 alone does not make a failure: with a pick code in its body it is read like any other
    // success.
    EXPECT_EQ(OSSUploader::callbackAnswer(answer(203, R"({"state":true,"data":{"pick_code":"p"}})")), QStringLiteral("p"));
    // The same XML under 200 goes to the callback parser, which finds no JSON in it and gives no
    // value instead of throwing.
    EXPECT_EQ(OSSUploader::callbackAnswer(answer(200, callbackFailed)), std::nullopt);
    // A storage refusal of another kind, even with text shaped like the uploader's own, is not
    // mistaken for a failed callback.
    EXPECT_FALSE(OSSUploader::isCallbackFailure(APIError::server(403, QStringLiteral("OSS 上传失败：denied（AccessDenied）"))));
}

// Listings and locally known parts meet in these lists, which come out in ascending part number,
// as a completion has to name them.
TEST(OSSRequests, PartListsParseSortAndMerge)
{
    const QString page = QStringLiteral(
        "<ListPartsResult><Part><PartNumber>3</PartNumber><ETag>&quot;C3&quot;</ETag></Part>"
        "<Part><PartNumber>1</PartNumber><ETag>\"A1\"</ETag></Part>"
        "<Part><PartNumber>2</PartNumber></Part>"
        "<Part><PartNumber>x</PartNumber><ETag>X</ETag></Part>"
        "<Part><PartNumber>+2</PartNumber><ETag>B2</ETag></Part>"
        "<NextPartNumberMarker>3</NextPartNumberMarker></ListPartsResult>");
    // Five parts go in and three come out. The part without an ETag and the one numbered x are
    // dropped, "+2" reads as 2, and the order 3, 1, 2 becomes 1, 2, 3. The quotes stay, being part
    // of the ETag, whether they came as entities or as plain characters.
    EXPECT_EQ(OSSUploader::parseParts(page), parts({{1, "\"A1\""}, {2, "B2"}, {3, "\"C3\""}}));
    EXPECT_EQ(OSSUploader::nextPartNumberMarker(page), 3);
    // An empty marker is no marker, as opposed to 0; the listing stops on it.
    EXPECT_EQ(OSSUploader::nextPartNumberMarker(QStringLiteral("<NextPartNumberMarker></NextPartNumberMarker>")), std::nullopt);
    // Where both lists know a number the second one wins: part 2 changes from B to C, while 1 and
    // 3 come from the list that has them.
    EXPECT_EQ(OSSUploader::etagsByPartNumber(parts({{1, "A"}, {2, "B"}}), parts({{2, "C"}, {3, "D"}})),
              parts({{1, "A"}, {2, "C"}, {3, "D"}}));
    // Within one list the later entry wins as well, so the result holds a number once even when
    // there is nothing to merge with.
    EXPECT_EQ(OSSUploader::etagsByPartNumber(parts({{2, "x"}, {2, "y"}}), {}), parts({{2, "y"}}));
}

// Follows one PUT from the file to the pick code and checks the headers as the service received
// them.
TEST_F(OSSUploaderTest, SingleUploadOverTheWire)
{
    const QByteArray bytes = pattern(200'000, 3);
    const auto [path, destination] = fileToSend(bytes);
    std::vector<qint64> sent;
    const auto pickCode = run(m_uploader->putObject(path, destination.bucket, destination.object, destination.callback,
                                                   destination.callbackVar, m_credentials, kRegion, {},
                                                   [&](qint64 total) { sent.push_back(total); }));
    EXPECT_EQ(pickCode, destination.pickCode);
    // Has to stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 200'000);
    // The callback is given running totals and not the size of each piece, so the values must not
    // fall and the last is the file's 200,000 bytes.
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));

    const auto requests = storageRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Limited to the headers the request sets plus Host; others that the HTTP client may add would
    // make the comparison depend on its settings.
    QList<QByteArray> names;
    for (const auto &[name, v] : requests[0].headers) {
        if (name.startsWith("x-oss-") || name == "Content-Type" || name == "Date" || name == "Host" || name == "Authorization")
            names << name;
    }
    // The HTTP client puts Host first; the others go in the order the request sets them.
    EXPECT_EQ(names, (QList<QByteArray>{"Host", "Content-Type", "Date", "Authorization", "x-oss-callback",
                                        "x-oss-callback-var", "x-oss-security-token"}));
    EXPECT_EQ(requests[0].header("Host"), m_uploader->host(destination.bucket, kRegion, m_credentials).toUtf8());
    // The callback travels as Base64 of its UTF-8 text, so decoding the header has to give back
    // what the service handed out.
    EXPECT_EQ(QByteArray::fromBase64(requests[0].header("x-oss-callback")), destination.callback.toUtf8());
}

// A refusal has to end the progress display as well as raise the error, and it shows which empty
// fields still go out as headers.
TEST_F(OSSUploaderTest, RefusedUploadReportsItsEndAndFails)
{
    const auto [path, destination] = fileToSend(pattern(1000, 4));
    // m_credentials still holds the keys fetched in SetUp, so the request goes out signed as usual
    // and it is the storage that turns it down.
    control("POST", kUploadHost, QStringLiteral("/__test/upload/credentials"), {{"revoke", true}});
    std::vector<double> progress;
    const APIError error = failure(m_uploader->putObject(path, destination.bucket, destination.object, destination.callback,
                                                        QString(), m_credentials, kRegion,
                                                        [&](double f) { progress.push_back(f); }));
    // Exactly the start and the end: 1.0 is reported although the upload failed, so a full bar
    // does not mean success.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 1.0}));
    // The server code is the HTTP status here; the storage's own code stands in brackets at the
    // end of the text, checked below.
    EXPECT_EQ(error.serverCode(), 403);
    EXPECT_TRUE(error.text().startsWith(QStringLiteral("OSS 上传失败：")));
    EXPECT_TRUE(error.text().endsWith(QStringLiteral("（InvalidAccessKeyId）"))) << error.text().toStdString();
    // Without callbackVar no header for it; an empty token is still sent.
    m_credentials.securityToken.clear();
    failure(m_uploader->putObject(path, destination.bucket, destination.object, QString(), QString(), m_credentials, kRegion));
    const auto requests = storageRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].hasHeader("x-oss-callback-var"));
    EXPECT_TRUE(requests[1].hasHeader("x-oss-security-token"));
    EXPECT_EQ(requests[1].header("x-oss-security-token"), "");
    // An empty callback keeps its header, like the empty token. Of the three, callbackVar is the
    // one left out when empty.
    EXPECT_EQ(requests[1].header("x-oss-callback"), "");
}

// A key becomes part of the URL and of the signed resource, so characters that would end the path
// are refused before a connection is made.
TEST_F(OSSUploaderTest, ObjectKeysThatWouldChangeTheRequestAreRefused)
{
    // The file exists and can be read, so the refusals below can come from the key alone.
    const QString path = writeFile(QStringLiteral("a"), "a");
    // '?' would start a query, '#' a fragment that is not sent, and CR or LF would break the
    // request line.
    for (const char *key : {"a?b", "a#b", "a\rb", "a\nb"}) {
        const APIError error = failure(m_uploader->putObject(path, kBucket, QString::fromLatin1(key), {}, {}, m_credentials, kRegion));
        EXPECT_EQ(error, APIError::network(QStringLiteral("无效的 OSS URL"))) << key;
        EXPECT_EQ(failure(m_uploader->listParts(QStringLiteral("u"), kBucket, QString::fromLatin1(key), m_credentials, kRegion)),
                  APIError::network(QStringLiteral("无效的 OSS URL")));
    }
    EXPECT_TRUE(storageRequests().empty());
    // Other keys go as they are: spaces, non-ASCII and slashes reach the storage under that key.
    const auto upload = run(m_uploader->initiateMultipartUpload(kBucket, QStringLiteral("目录/a b+c.txt"), m_credentials, kRegion));
    // Asks the service which key it stored, which shows that encoding for the URL and decoding at
    // the other end cancel out.
    const auto uploads = control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads"));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["object"], "目录/a b+c.txt");
    EXPECT_EQ(uploads[0]["upload_id"].get<std::string>(), upload.toStdString());
}

// The bucket becomes the front of the host name, so a wrong one could change where a signed
// request goes. The check, host() and the calls that send are each tried with every name.
TEST_F(OSSUploaderTest, BucketsThatAreNoHostLabelsAreRefusedBeforeAnythingIsSent)
{
    const QString path = writeFile(QStringLiteral("a"), "a");
    const APIError invalid = APIError::network(QStringLiteral("无效的 OSS URL"));
    // One character more than a DNS label may have; the list of valid names below ends with one of
    // 63.
    const QString longLabel(64, u'a');
    // Each would put the signed request on another host or path, or is no host name at all.
    for (const QString &bucket : {QString(), QStringLiteral("evil.example/x"), QStringLiteral("evil.example#"),
                                  QStringLiteral("user@evil.example"), QStringLiteral("evil.example:8443"),
                                  QStringLiteral("a b"), QStringLiteral("bk."), QStringLiteral(".bk"),
                                  QStringLiteral("a..b"), QStringLiteral("-bk"), QStringLiteral("bk-"),
                                  QStringLiteral("bk\\x"), QStringLiteral("bück"), longLabel}) {
        SCOPED_TRACE(bucket.toStdString());
        EXPECT_FALSE(OSSUploader::isValidBucketName(bucket));
        // host() throws straight from the call, whereas the two calls below report the same error
        // through their tasks.
        EXPECT_THROW(m_uploader->host(bucket, kRegion, m_credentials), APIError);
        EXPECT_EQ(failure(m_uploader->putObject(path, bucket, QStringLiteral("o"), {}, {}, m_credentials, kRegion)), invalid);
        EXPECT_EQ(failure(m_uploader->initiateMultipartUpload(bucket, QStringLiteral("o"), m_credentials, kRegion)), invalid);
    }
    EXPECT_TRUE(storageRequests().empty());
    // Dots are allowed between labels and hyphens within them, and a label may be at its full
    // length of 63.
    for (const QString &bucket : {QStringLiteral("bk"), QStringLiteral("my-bucket-01"), QStringLiteral("a.b-c.d9"),
                                  QString(63, u'z')})
        EXPECT_TRUE(OSSUploader::isValidBucketName(bucket)) << bucket.toStdString();
}

// The whole path of a large file: initiation, parts, listing and completion, with the stored bytes
// checked by digest.
TEST_F(OSSUploaderTest, MultipartUploadOfFortyMebibytes)
{
    // Cuts the 40 MiB into parts of 16, 16 and 8 MiB, so the last part is a short one.
    constexpr qint64 kPart = 16 * 1024 * 1024;
    const QByteArray bytes = pattern(40 * 1024 * 1024, 7);
    const auto [path, destination] = fileToSend(bytes);
    const QString uploadId =
        run(m_uploader->initiateMultipartUpload(destination.bucket, destination.object, m_credentials, kRegion));
    OSSUploader::PartList uploaded;
    // Part numbers start at 1 while offsets start at 0, hence the number - 1 below: part 3 begins
    // at 32 MiB, where min() leaves 8 of the 16 MiB.
    for (qint64 number = 1; number <= 3; ++number) {
        const qint64 offset = (number - 1) * kPart;
        const qint64 length = std::min(kPart, bytes.size() - offset);
        qint64 lastSent = 0;
        const QString etag =
            run(m_uploader->uploadPart(path, offset, length, number, uploadId, destination.bucket, destination.object,
                                      m_credentials, kRegion, [&](qint64 total) { lastSent = total; }));
        // The totals count within the part and not within the file: the last value for part 3 is 8
        // MiB, not 40.
        EXPECT_EQ(lastSent, length);
        // The quotes are kept, because the listing gives the ETags with them and the two are
        // compared below.
        EXPECT_TRUE(etag.startsWith(QLatin1Char('"')) && etag.endsWith(QLatin1Char('"'))) << etag.toStdString();
        uploaded.append({number, etag});
    }
    // Listing before completing matters: the completion closes the upload, after which there is
    // nothing left to list.
    EXPECT_EQ(run(m_uploader->listParts(uploadId, destination.bucket, destination.object, m_credentials, kRegion)), uploaded);
    const auto pickCode = run(m_uploader->completeMultipartUpload(uploaded, uploadId, destination.bucket, destination.object,
                                                                 destination.callback, destination.callbackVar,
                                                                 m_credentials, kRegion));
    EXPECT_EQ(pickCode, destination.pickCode);
    const auto objects = control("GET", kUploadHost, QStringLiteral("/__test/oss/objects"));
    ASSERT_EQ(objects.size(), 1u);
    // One digest over all the bytes catches parts joined in the wrong order or read from a wrong
    // offset, which the size alone would not show.
    EXPECT_EQ(objects[0]["sha1"].get<std::string>(), sha1Of(bytes).toStdString());
    EXPECT_EQ(objects[0]["size"], bytes.size());
    EXPECT_EQ(createdFiles().at(0)["sha1"].get<std::string>(), sha1Of(bytes).toStdString());
    // Completion leaves no open upload behind.
    EXPECT_TRUE(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).empty());

    // The parts, the listing and the completion go one after another over one kept connection:
    // the completion waits for no new handshake after the last part.
    const auto requests = storageRequests();
    // One initiation, three parts, one listing and one completion.
    ASSERT_EQ(requests.size(), 6u);
    // Compares with the first part's connection, at index 1; whether the initiation at index 0
    // shared it is left open.
    for (size_t i = 2; i < 6; ++i)
        EXPECT_EQ(requests[i].connection, requests[1].connection) << requests[i].method.constData() << " " << i;
}

// A completion that the storage took and whose kept connection it closed unanswered is not sent
// again by the transport (the storage may have made the file): it fails as a lost connection,
// and the engine tells from its bytes sent what to do.
TEST_F(OSSUploaderTest, ACompletionCutOffOnAKeptConnectionIsNotSentAgain)
{
    const QByteArray bytes = pattern(1024 * 1024, 3);
    const auto [path, destination] = fileToSend(bytes);
    const QString uploadId =
        run(m_uploader->initiateMultipartUpload(destination.bucket, destination.object, m_credentials, kRegion));
    // Besides storing the part, this leaves the kept connection on which the completion is then
    // cut off.
    const OSSUploader::PartList uploaded{{1, run(m_uploader->uploadPart(path, 0, bytes.size(), 1, uploadId, destination.bucket,
                                                                       destination.object, m_credentials, kRegion))}};
    quorvel::test::ScriptedAnswer drop;
    drop.method = "POST";
    drop.path = QLatin1Char('/') + destination.object;
    drop.drop = true;
    // Queued after the initiation, which is a POST on the same path and would otherwise meet the
    // drop itself.
    service().script(drop);
    qint64 sent = 0;
    try {
        run(m_uploader->completeMultipartUpload(uploaded, uploadId, destination.bucket, destination.object,
                                                destination.callback, destination.callbackVar, m_credentials, kRegion,
                                                [&sent](qint64 total) { sent = total; }));
        ADD_FAILURE() << "the completion succeeded";
    } catch (const platform::NetworkError &error) {
        EXPECT_EQ(error.code(), platform::UrlErrorCode::networkConnectionLost);
    }
    // The count of bytes sent is what tells this case from a connection lost before the request
    // was out: here it equals the length of the whole XML body.
    EXPECT_EQ(sent, OSSUploader::completionBody(uploaded).size()) << "its body went whole";
    const auto requests = storageRequests();
    ASSERT_EQ(requests.size(), 3u) << "the initiation, the part and one completion";
    // The completion went out on the part's connection. Had it used a new one, the case of a kept
    // connection would not have been tried.
    EXPECT_EQ(requests[2].connection, requests[1].connection);

    // The storage still holds the upload open; the engine's next try is answered.
    EXPECT_EQ(run(m_uploader->completeMultipartUpload(uploaded, uploadId, destination.bucket, destination.object,
                                                     destination.callback, destination.callbackVar, m_credentials,
                                                     kRegion)),
              destination.pickCode);
}

// A kept connection that the storage closes without answering gets the part sent again, from
// its first byte, on a new connection: the part stored is the part.
TEST_F(OSSUploaderTest, APartCutOffOnAKeptConnectionIsSentAgainWhole)
{
    // Two parts of 3 MiB. The second starts at that offset, so sending it again has to go back to
    // byte 3 MiB of the file and not to 0.
    constexpr qint64 kPart = 3 * 1024 * 1024;
    const QByteArray bytes = pattern(2 * kPart, 5);
    const auto [path, destination] = fileToSend(bytes);
    const QString uploadId =
        run(m_uploader->initiateMultipartUpload(destination.bucket, destination.object, m_credentials, kRegion));
    OSSUploader::PartList uploaded;
    // Sent before the drop is queued: it opens the connection that is kept, and as a PUT on the
    // same path it would take the drop itself.
    uploaded.append({1, run(m_uploader->uploadPart(path, 0, kPart, 1, uploadId, destination.bucket, destination.object,
                                                  m_credentials, kRegion))});
    quorvel::test::ScriptedAnswer drop;
    drop.method = "PUT";
    drop.path = QLatin1Char('/') + destination.object;
    drop.drop = true;
    service().script(drop);
    // The cut-off does not reach the caller: the call returns an ETag as if nothing had happened.
    uploaded.append({2, run(m_uploader->uploadPart(path, kPart, kPart, 2, uploadId, destination.bucket, destination.object,
                                                  m_credentials, kRegion))});
    EXPECT_EQ(run(m_uploader->completeMultipartUpload(uploaded, uploadId, destination.bucket, destination.object,
                                                     destination.callback, destination.callbackVar, m_credentials,
                                                     kRegion)),
              destination.pickCode);
    const auto objects = control("GET", kUploadHost, QStringLiteral("/__test/oss/objects"));
    ASSERT_EQ(objects.size(), 1u);
    // A second try that started in the middle of the part would leave bytes out or shift them, and
    // the digest of the whole file would differ.
    EXPECT_EQ(objects[0]["sha1"].get<std::string>(), sha1Of(bytes).toStdString());
    const auto requests = storageRequests();
    // Initiation, part 1, part 2 cut off, part 2 again and the completion.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[2].connection, requests[1].connection) << "the second part went over the kept connection";
    // The third request was logged but did not run to its end; the fourth carries the same part
    // number on another connection.
    EXPECT_FALSE(requests[2].completed);
    EXPECT_NE(requests[3].connection, requests[2].connection);
    EXPECT_EQ(requests[3].queryItems().value(QStringLiteral("partNumber")), QStringLiteral("2"));
}

// The storage gives at most 1000 parts a page, so 2500 parts come as 1000, 1000 and 500.
TEST_F(OSSUploaderTest, ListingOfTwoAndAHalfThousandPartsTakesThreePages)
{
    const auto seeded = control("POST", kUploadHost, QStringLiteral("/__test/oss/seed"),
                                {{"bucket", kBucket.toStdString()}, {"object", "big/file"}, {"parts", 2500}});
    const QString uploadId = QString::fromStdString(seeded["upload_id"].get<std::string>());
    const auto listed = run(m_uploader->listParts(uploadId, kBucket, QStringLiteral("big/file"), m_credentials, kRegion));
    // Stops on a wrong count, because front() and back() below need a list that is not empty.
    ASSERT_EQ(listed.size(), 2500);
    EXPECT_EQ(listed.front().partNumber, 1);
    EXPECT_EQ(listed.back().partNumber, 2500);
    EXPECT_TRUE(listed.front().etag.startsWith(QLatin1Char('"'))) << "entities decoded";
    const auto requests = storageRequests();
    ASSERT_EQ(requests.size(), 3u);
    const QString first = QStringLiteral("uploadId=") + uploadId + QStringLiteral("&max-parts=1000");
    // The first page is asked for without a marker; the next ones name the last part number
    // already received, 1000 and then 2000.
    EXPECT_EQ(requests[0].query, first);
    EXPECT_EQ(requests[1].query, first + QStringLiteral("&part-number-marker=1000"));
    EXPECT_EQ(requests[2].query, first + QStringLiteral("&part-number-marker=2000"));

    // An unknown upload is the storage's NoSuchUpload.
    const APIError error = failure(m_uploader->listParts(QStringLiteral("NOPE"), kBucket, QStringLiteral("big/file"), m_credentials, kRegion));
    EXPECT_EQ(error.serverCode(), 404);
    EXPECT_TRUE(error.text().contains(QStringLiteral("NoSuchUpload")));
}

// The end of a listing rests on two fields of each page, whether more follows and from where, and
// each of them may be missing.
TEST_F(OSSUploaderTest, ListingEndsAsThePagesSay)
{
    const QString object = QStringLiteral("scripted");
    auto page = [](const char *parts, const char *tail) {
        return QByteArray("<ListPartsResult>") + parts + tail + "</ListPartsResult>";
    };
    // "True" in any letter case continues; a page without IsTruncated ends the listing.
    scriptStorage("GET", object, 200, page("<Part><PartNumber>2</PartNumber><ETag>b</ETag></Part>",
                                           "<IsTruncated>True</IsTruncated><NextPartNumberMarker>2</NextPartNumberMarker>"));
    scriptStorage("GET", object, 200, page("<Part><PartNumber>3</PartNumber><ETag>c</ETag></Part>", ""));
    EXPECT_EQ(run(m_uploader->listParts(QStringLiteral("U"), kBucket, object, m_credentials, kRegion)),
              parts({{2, "b"}, {3, "c"}}));
    // Truncated without a readable marker: what was read so far.
    scriptStorage("GET", object, 200, page("<Part><PartNumber>1</PartNumber><ETag>a</ETag></Part>",
                                           "<IsTruncated>true</IsTruncated>"));
    EXPECT_EQ(run(m_uploader->listParts(QStringLiteral("U"), kBucket, object, m_credentials, kRegion)), parts({{1, "a"}}));
    // Two pages for the first listing and one for the second: a truncated page without a marker
    // ends the listing, since asking again without one would bring the same page for ever.
    EXPECT_EQ(storageRequests().size(), 3u);
}

// The body is built from the list as the caller has it, so sorting is the uploader's work and not
// the caller's.
TEST_F(OSSUploaderTest, CompletionWritesItsPartsInOrder)
{
    const QString object = QStringLiteral("done");
    scriptStorage("POST", object, 200, R"({"state":true,"data":{"pick_code":"pc9"}})");
    // Given as 2, 1, 2. The sort keeps the order of equal numbers, B before C, and drops neither,
    // unlike etagsByPartNumber, which keeps one entry for a number.
    EXPECT_EQ(run(m_uploader->completeMultipartUpload(parts({{2, "B"}, {1, "A"}, {2, "C"}}), QStringLiteral("U1"), kBucket,
                                                     object, QStringLiteral("cb"), QString(), m_credentials, kRegion)),
              QStringLiteral("pc9"));
    const auto request = storageRequests().at(0);
    EXPECT_EQ(request.body, "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>A</ETag></Part>"
                            "<Part><PartNumber>2</PartNumber><ETag>B</ETag></Part>"
                            "<Part><PartNumber>2</PartNumber><ETag>C</ETag></Part></CompleteMultipartUpload>");
    EXPECT_EQ(request.query, QStringLiteral("uploadId=U1"));
    EXPECT_EQ(request.header("Content-Type"), "application/xml");
    // Base64 of the two letters "cb".
    EXPECT_EQ(request.header("x-oss-callback"), "Y2I=");
    EXPECT_FALSE(request.hasHeader("x-oss-callback-var"));
}

// A success status is not enough for these two calls: without the upload id or the ETag the
// following steps cannot be made, so its absence is an error.
TEST_F(OSSUploaderTest, InitiateAndPartAnswers)
{
    const QString object = QStringLiteral("x");
    scriptStorage("POST", object, 200, "<InitiateMultipartUploadResult><UploadId> id 1 </UploadId></InitiateMultipartUploadResult>");
    // The id is kept to the letter, spaces included, because it has to be sent back exactly as the
    // storage gave it.
    EXPECT_EQ(run(m_uploader->initiateMultipartUpload(kBucket, object, m_credentials, kRegion)), QStringLiteral(" id 1 "));
    // Longer than what the error quotes: its first 200 characters are the 8 of the tag and 192 of
    // the y.
    const QByteArray noId = "<Result>" + QByteArray(300, 'y') + "</Result>";
    scriptStorage("POST", object, 200, noId);
    EXPECT_EQ(failure(m_uploader->initiateMultipartUpload(kBucket, object, m_credentials, kRegion)),
              APIError::decoding(QStringLiteral("InitiateMultipartUpload 响应缺少 UploadId：") + QString::fromLatin1(noId.left(200))));
    // The sub-resources stand in alphabetical order and without '=', as they do in the signed
    // resource.
    EXPECT_EQ(storageRequests().at(0).query, QStringLiteral("sequential&uploads&x-oss-enable-sha1"));

    const QString path = writeFile(QStringLiteral("p"), pattern(100));
    // A 200 without an ETag header.
    scriptStorage("PUT", object, 200, "");
    EXPECT_EQ(failure(m_uploader->uploadPart(path, 0, 100, 1, QStringLiteral("U"), kBucket, object, m_credentials, kRegion)),
              APIError::decoding(QStringLiteral("UploadPart 响应缺少 ETag")));
    EXPECT_EQ(storageRequests().back().query, QStringLiteral("partNumber=1&uploadId=U"));
}

// The range is checked against the file before a request is made, so the storage does not see a
// part shorter than announced.
TEST_F(OSSUploaderTest, PartThatCannotBeReadWholeIsNeverSent)
{
    const QString path = writeFile(QStringLiteral("p"), pattern(100));
    try {
        // Bytes 50 to 110 are asked of a file of 100, so ten are missing.
        run(m_uploader->uploadPart(path, 50, 60, 1, QStringLiteral("U"), kBucket, QStringLiteral("o"), m_credentials, kRegion));
        ADD_FAILURE() << "a short part was sent";
    } catch (const czk::UploadSourceFileError &error) {
        EXPECT_EQ(error.text().worded(), QStringLiteral("源文件已被修改或无法读取"));
    }
    // A file that cannot be opened raises the system's error, a different type from the one for a
    // file that is too short, so a caller has to handle both.
    EXPECT_THROW(run(m_uploader->uploadPart(m_dir.filePath(QStringLiteral("missing")), 0, 1, 1, QStringLiteral("U"), kBucket,
                                           QStringLiteral("o"), m_credentials, kRegion)),
                 std::system_error);
    EXPECT_TRUE(storageRequests().empty());
}

// A file body read in pieces while its source changes under it: its last bytes are handed over
// only while the path still names the file it was opened on, as it was; a source removed,
// replaced by a copy of itself, grown, cut or rewritten in place is never read whole. A body
// that checks its bytes against the digest hashed before is not either when they changed with
// every time of the file put back. The body is larger than what its reader reads ahead, and the
// change comes near its end, past what the reader can have read by then.
TEST_F(OSSUploaderTest, AFileBodyOfASourceThatChangedIsNeverReadWhole)
{
    // Four times what the reader may hold in advance, so after the first 4096 bytes are taken it
    // cannot have come near the last 8000, where the change is made.
    constexpr qint64 kSize = 4 * czk::StorageRequestBody::kReadAhead;
    // In place, at the same size; with `keepTimes` the file's modification time is put back.
    const auto rewrite = [](const QString &path, bool keepTimes) {
        // Taken before the file is opened for writing, as the write moves the modification time.
        struct stat before {};
        ::stat(QFile::encodeName(path).constData(), &before);
        QFile file(path);
        // ReadWrite keeps the content; opening for writing alone would cut the file to nothing and
        // change its size.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(kSize - 8000);
        file.write("changed");
        // Closing writes out what QFile holds in its buffer. Done after the times are put back,
        // that write would move them again.
        file.close();
        if (keepTimes) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        }
    };
    // A change to the source and whether the body may still be read to its end. The two digest
    // cases leave out the check of the path, so the digest alone has to notice the change.
    struct Case {
        const char *name;
        std::function<void(const QString &path)> change;
        bool readWhole;
        bool checksDigest = false; // instead of the path
    };
    const Case cases[] = {
        {"unchanged", [](const QString &) {}, true},
        {"removed", [](const QString &path) { QFile::remove(path); }, false},
        {"replaced by a copy of itself",
         [](const QString &path) {
             // Renaming puts another file with the same bytes under the path, so comparing content
             // would find no difference; the file's identity does.
             QFile::copy(path, path + QStringLiteral(".copy"));
             ::rename(QFile::encodeName(path + QStringLiteral(".copy")).constData(), QFile::encodeName(path).constData());
         },
         false},
        {"grown by a byte", [](const QString &path) { QFile::resize(path, kSize + 1); }, false},
        {"cut by a byte", [](const QString &path) { QFile::resize(path, kSize - 1); }, false},
        {"rewritten in place", [&](const QString &path) { rewrite(path, false); }, false},
        {"unchanged, its digest checked", [](const QString &) {}, true, true},
        {"rewritten in place, its time put back, its digest checked", [&](const QString &path) { rewrite(path, true); },
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = pattern(kSize);
        const QString path = writeFile(QStringLiteral("body"), bytes);
        // An hour old, so that any write moves its modification time.
        const timespec anHourAgo{::time(nullptr) - 3600, 0};
        // Access and modification time, in this order.
        const timespec times[2] = {anHourAgo, anHourAgo};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        czk::LocalFileReader reader(path);
        // Taken from the open descriptor and not from the path, so it describes the file that will
        // be read, and before release() hands that descriptor on.
        const auto identity = czk::UploadSourceWatch::identityOf(reader.descriptor());
        ASSERT_TRUE(identity);
        // Stays empty in the digest cases, which leaves the body without a check of the path.
        std::function<bool()> stillTheSource;
        if (!c.checksDigest)
            stillTheSource = [path, identity] { return czk::UploadSourceWatch::stillNames(path, *identity); };
        const auto body = czk::StorageRequestBody::fromFile(reader.release(), 0, identity->size, stillTheSource);
        if (c.checksDigest)
            body->verifyDigest(platform::Sha1::of(bytes));
        QByteArray buffer(4096, '\0');
        // Hides the waiting: kWaiting means that the reader has nothing ready yet, so this waits
        // up to 100 ms at a time until there are bytes, the end (0) or a failure (-1).
        const auto next = [&] {
            qint64 n = 0;
            while ((n = body->read(buffer.data(), buffer.size())) == czk::StorageRequestBody::kWaiting)
                body->awaitReader(std::chrono::milliseconds(100));
            return n;
        };
        // The first piece is taken before the change, so each case begins with a source that is
        // still as it was opened.
        ASSERT_EQ(next(), 4096);
        c.change(path);
        qint64 n = 0;
        qint64 read = 4096;
        // Starts with the piece already read, so the comparison at the end covers the file from
        // its first byte.
        QByteArray sent = buffer;
        while ((n = next()) > 0) {
            read += n;
            sent += buffer.left(n);
        }
        EXPECT_EQ(n, c.readWhole ? 0 : -1);
        EXPECT_EQ(body->wasReadWhole(), c.readWhole);
        EXPECT_EQ(body->wasCutShort(), !c.readWhole);
        // The count is a check of its own: a changed source must not have its last bytes handed
        // over even if a failure follows them.
        EXPECT_EQ(read == kSize, c.readWhole) << read;
        if (c.readWhole)
            EXPECT_TRUE(sent == bytes) << "the bytes go in order, each once";
        // The next case writes a file of the same name; in the "removed" case this finds nothing
        // and does no harm.
        QFile::remove(path);
    }
}

// A file body whose reads block, as those of a file on a stuck network mount do: the sender
// waits for the body's reader without being held in the read, a reader that brings bytes however
// slowly keeps the body going, and one that brings nothing for the body's silence limit (on its
// clock) fails it as cut short. Finishing the body does not wait for the blocked read.
TEST_F(OSSUploaderTest, AFileBodyWhoseReadsGiveNothingForItsSilenceLimitIsCutShort)
{
    const QByteArray bytes = pattern(3 * czk::StorageRequestBody::kReadAhead);
    const QString path = writeFile(QStringLiteral("stuck"), bytes);
    // In place before the body's reader starts, so that its very first read blocks.
    quorvel::test::StuckReads stuck(path);
    const auto clock = std::make_shared<platform::ManualClock>();
    czk::LocalFileReader reader(path);
    const auto body = czk::StorageRequestBody::fromFile(reader.release(), 0, bytes.size());
    // The silence runs on the manual clock, so 45 seconds pass only when the test moves it.
    body->setSilenceLimit(clock, std::chrono::seconds(45));
    QByteArray buffer(16 * 1024, '\0');
    // Returns at once although the file's read is blocked: the waiting happens on the reader's
    // thread and not in this call.
    EXPECT_EQ(body->read(buffer.data(), buffer.size()), czk::StorageRequestBody::kWaiting);
    // The clock must not move before the reader really hangs in its read; otherwise the steps
    // below would depend on how the threads are scheduled.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return stuck.blocked() == 1; }, std::chrono::seconds(10)));
    // One read let through every 40 s: what it brought is handed over, and the body goes on.
    QByteArray sent;
    // Three rounds of 40 seconds make 120, far past the limit of 45, yet no single silence reaches
    // it because the bytes of each round start the count anew.
    for (int i = 0; i < 3; ++i) {
        clock->advance(40);
        EXPECT_EQ(body->read(buffer.data(), buffer.size()), czk::StorageRequestBody::kWaiting);
        const qsizetype before = sent.size();
        stuck.pass(1);
        qint64 n = 0;
        // kWaiting ends the loop only once this round has brought bytes. Before that it means that
        // the read just let through has not arrived yet, so the loop waits and asks again.
        while ((n = body->read(buffer.data(), buffer.size())) != czk::StorageRequestBody::kWaiting
               || sent.size() == before) {
            if (n == czk::StorageRequestBody::kWaiting) {
                body->awaitReader(std::chrono::milliseconds(100));
                continue;
            }
            ASSERT_GT(n, 0);
            sent += buffer.left(n);
        }
        // Again waits until the reader hangs in its next read, so that the following advance
        // counts as silence.
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return stuck.blocked() == 1; }, std::chrono::seconds(10)));
    }
    EXPECT_TRUE(sent == bytes.left(sent.size()));
    EXPECT_FALSE(body->wasCutShort());
    // Then nothing for the limit.
    clock->advance(44);
    // At 44 seconds the body is still waiting; the one second added next reaches the limit of 45
    // and gives -1.
    EXPECT_EQ(body->read(buffer.data(), buffer.size()), czk::StorageRequestBody::kWaiting);
    clock->advance(1);
    EXPECT_EQ(body->read(buffer.data(), buffer.size()), -1);
    EXPECT_TRUE(body->wasCutShort());
    EXPECT_FALSE(body->wasReadWhole());
    // Has to return while the read still hangs, which the next line confirms; a finish that joined
    // the reader here would not come back.
    body->finish();
    EXPECT_EQ(stuck.blocked(), 1) << "the read is still blocked";
}

// A source that is no regular file (a folder, a named pipe with no writer, a link to a device
// that gives bytes for ever) fails a PUT and a part at once, before anything is sent, in the
// program's words: never waiting for a writer or reading on, never as a cancellation (what
// curl reports for a body its callback could not give).
TEST_F(OSSUploaderTest, ASourceThatIsNoRegularFileFailsAtOnce)
{
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(QStringLiteral("folder/inside"), pattern(10));
    // With a size above 0 the folder cannot be turned away merely for being empty, so its kind has
    // to be looked at.
    ASSERT_GT(QFileInfo(folder).size(), 0) << "a folder's size is its entries'";
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until someone opens it for writing, which nobody
    // does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = m_dir.filePath(QStringLiteral("zero"));
    // Reached through a link, so the check has to look at what the link leads to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString &source : {folder, pipe, device}) {
        SCOPED_TRACE(source.toStdString());
        // Held in a named array because a coroutine lambda reads its captures through the closure,
        // which has to outlive the task.
        const std::function<QCoro::Task<void>()> sends[] = {
            [&]() -> QCoro::Task<void> {
                co_await m_uploader->putObject(source, kBucket, QStringLiteral("o"), {}, {}, m_credentials, kRegion);
            },
            [&]() -> QCoro::Task<void> {
                // Asks for a single byte, which the device could well supply, so a check for
                // missing bytes would not refuse it.
                co_await m_uploader->uploadPart(source, 0, 1, 1, QStringLiteral("U"), kBucket, QStringLiteral("o"),
                                                m_credentials, kRegion);
            },
        };
        for (const auto &send : sends) {
            try {
                run(send());
                ADD_FAILURE() << "sent";
            } catch (const czk::UploadSourceFileError &error) {
                // The text ends in the last piece of the path, the link's own name "zero" for the
                // device.
                EXPECT_EQ(error.text().worded(), QStringLiteral("不是可上传的文件：") + source.section(u'/', -1));
            } catch (const std::exception &error) {
                // Another kind of exception, a cancellation among them, counts as a failure, even
                // though nothing was sent.
                ADD_FAILURE() << error.what();
            }
        }
    }
    EXPECT_TRUE(storageRequests().empty()) << "nothing was sent";
}

// The idle time-out runs on the throttle's clock here, which each hold moves on by up to a second
// at once: a held body counted as idle would time out after half a second of it.
TEST_F(OSSUploaderTest, ThrottleHoldsReportingTransfersToTheLimit)
{
    constexpr qint64 kMiB = 1024 * 1024;
    auto clock = std::make_shared<platform::ManualClock>(QDateTime::currentDateTimeUtc());
    // A sleep moves the clock on by itself, so the seconds of throttling take no real time.
    clock->setAutoAdvance(true);
    OSSUploader limited(m_client->network(), QStringLiteral("objectstore.example"), clock);
    limited.throttle().setLimit(kMiB);
    limited.setIdleClock(clock);
    limited.setIdleTimeout(std::chrono::milliseconds(500));

    // Without onBytesSent the throttle never sees a transfer.
    const auto [quiet, quietTo] = fileToSend(pattern(2 * kMiB, 1));
    // The same call without a progress callback for bytes: its 2 MiB pass the throttle uncounted
    // and without a hold, as the two checks below show.
    run(limited.putObject(quiet, quietTo.bucket, quietTo.object, quietTo.callback, quietTo.callbackVar, m_credentials, kRegion));
    EXPECT_EQ(limited.throttle().snapshot().admitted, 0);
    EXPECT_TRUE(clock->sleepLog().empty());

    // Three mebibytes at one per second: three seconds but for the last piece let go, with no
    // burst at the start.
    const auto [path, destination] = fileToSend(pattern(3 * kMiB, 2));
    // Read after the unthrottled upload, so the time measured belongs to the second one alone.
    const QDateTime start = clock->now();
    qint64 sent = 0;
    const auto pickCode = run(limited.putObject(path, destination.bucket, destination.object, destination.callback,
                                                destination.callbackVar, m_credentials, kRegion, {},
                                                [&](qint64 total) { sent = total; }));
    EXPECT_EQ(pickCode, destination.pickCode);
    EXPECT_EQ(sent, 3 * kMiB);
    // Three MiB at one MiB a second make 3000 ms; the 100 ms less allow for the last piece, after
    // which there is no wait.
    EXPECT_GE(start.msecsTo(clock->now()), 2900);
    EXPECT_FALSE(clock->sleepLog().empty());
    // Three MiB and not five: the first upload left no trace in the count.
    EXPECT_EQ(limited.throttle().snapshot().admitted, 3 * kMiB);
    // The body's reader closes the file as it ends, on its own thread, which the request's end
    // does not wait for.
    EXPECT_TRUE(quorvel::test::waitUntil([sent = path] { return quorvel::test::descriptorsOpenOn(sent) == 0; }));
}
