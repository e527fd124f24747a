// Download addresses over HTTP: batches and their adaptive size, splitting, per-entry rules,
// the answer forms and the enciphered request.
#include "tests/kit/download/DownloadServiceFixture.h"

using czk::APIError;
using czk::DownloadInfo;
using czk::DownloadService;
using namespace downloadtest;

namespace {

QStringList numbered(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("%1%2-x").arg(prefix).arg(i);
    return list;
}

// How many pick codes a request asked for.
qsizetype askedCount(const QByteArray &json)
{
    return QString::fromStdString(nlohmann::json::parse(json)["pickcode"].get<std::string>()).split(u',').size();
}

const DownloadInfo &address(const DownloadService::Result &result)
{
    return std::get<DownloadInfo>(result);
}

const APIError &error(const DownloadService::Result &result)
{
    return std::get<APIError>(result);
}

} // namespace

TEST_F(DownloadServiceTest, TrimmedDistinctPickCodesGoInOneRequest)
{
    const auto result = run(m_service->downloadInfos({QStringLiteral(" ") + kReadmePick + QStringLiteral("\n"), kReadmePick,
                                                      QStringLiteral("  "), kPlanPick}));
    ASSERT_EQ(result.size(), 2u);
    const DownloadInfo &readme = address(result.at(kReadmePick));
    EXPECT_TRUE(readme.isIntermediate);
    EXPECT_EQ(readme.fileName, QStringLiteral("readme.txt"));
    EXPECT_EQ(readme.fileSize, kReadmeSize);
    EXPECT_EQ(readme.url.host(), QStringLiteral("cdn.zarncdn.example"));
    ASSERT_TRUE(readme.expectedSHA1.has_value());
    EXPECT_EQ(readme.expectedSHA1->size(), 40);
    ASSERT_EQ(readme.cdnCookies.size(), 1u);
    EXPECT_TRUE(czk::SessionStore::isLegacyDownloadCookieName(readme.cdnCookies.begin()->first));
    EXPECT_EQ(address(result.at(kPlanPick)).fileSize, 20480);

    const auto sent = addressRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sentJson(sent[0]), QByteArray(R"({"pickcode":")") + kReadmePick.toUtf8() + "," + kPlanPick.toUtf8() + R"(","dl":0})");

    EXPECT_TRUE(run(m_service->downloadInfos({QStringLiteral(" "), QString()})).empty());
    EXPECT_EQ(addressRequests().size(), 1u);
}

TEST_F(DownloadServiceTest, SixteenPickCodesGoAsFifteenAndOne)
{
    const auto result = run(m_service->downloadInfos(numbered(QStringLiteral("nostate-"), 16)));
    EXPECT_EQ(result.size(), 16u);
    const auto sent = addressRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(askedCount(sentJson(sent[0])), 15);
    EXPECT_EQ(sentJson(sent[1]), QByteArray(R"({"pickcode":"nostate-16-x"})"));
}

TEST_F(DownloadServiceTest, OversizedBatchesShrinkUpToThreeTimes)
{
    platform::LogCapture log;
    quorvel::test::ScriptedAnswer tooLarge;
    tooLarge.method = "POST";
    tooLarge.path = QStringLiteral("/files/download");
    tooLarge.status = 413;
    tooLarge.times = 4;
    service().script(tooLarge);
    EXPECT_EQ(failure<APIError>(m_service->downloadInfos(numbered(QStringLiteral("nostate-"), 20))), APIError::http(413));
    std::vector<qsizetype> sizes;
    for (const auto &r : addressRequests())
        sizes.push_back(askedCount(sentJson(r)));
    EXPECT_EQ(sizes, (std::vector<qsizetype>{15, 7, 3, 1}));
    EXPECT_EQ(log.messages(QStringLiteral("download-url")).filter(QStringLiteral("批量取址被服务端判过大")),
              (QStringList{"批量取址被服务端判过大（15 个），降到 7 个重试", "批量取址被服务端判过大（7 个），降到 3 个重试",
                           "批量取址被服务端判过大（3 个），降到 1 个重试"}));
    EXPECT_EQ(m_service->currentBatchSize(), 1);

    // At size 1 nothing is left to shrink.
    service().reset();
    signIn();
    service().script(tooLarge);
    EXPECT_EQ(failure<APIError>(m_service->downloadInfos(numbered(QStringLiteral("nostate-"), 2))), APIError::http(413));
    EXPECT_EQ(addressRequests().size(), 1u);
}

TEST_F(DownloadServiceTest, AShortLastBatchIsAskedAgainWithTheSmallerSize)
{
    quorvel::test::ScriptedAnswer gateway;
    gateway.method = "POST";
    gateway.path = QStringLiteral("/files/download");
    gateway.status = 504;
    service().script(gateway);
    const auto result = run(m_service->downloadInfos(numbered(QStringLiteral("nostate-"), 4)));
    EXPECT_EQ(result.size(), 4u);
    EXPECT_EQ(m_service->currentBatchSize(), 7);
    const auto sent = addressRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sentJson(sent[1]), sentJson(sent[0]));
}

TEST_F(DownloadServiceTest, APinnedSizeNeverShrinks)
{
    m_service->pinBatchSize(20);
    quorvel::test::ScriptedAnswer badGateway;
    badGateway.method = "POST";
    badGateway.path = QStringLiteral("/files/download");
    badGateway.status = 502;
    service().script(badGateway);
    EXPECT_EQ(failure<APIError>(m_service->downloadInfos(numbered(QStringLiteral("nostate-"), 25))), APIError::http(502));
    EXPECT_EQ(m_service->currentBatchSize(), 20);
    ASSERT_EQ(addressRequests().size(), 1u);
    EXPECT_EQ(askedCount(sentJson(addressRequests()[0])), 20);

    m_service->pinBatchSize(0);
    EXPECT_EQ(m_service->currentBatchSize(), 1);
    m_service->pinBatchSize(80);
    EXPECT_EQ(m_service->currentBatchSize(), 50);
    m_service->pinBatchSize(std::nullopt);
    EXPECT_FALSE(m_service->batchSizePinned());
    EXPECT_EQ(m_service->currentBatchSize(), 50);
}

TEST_F(DownloadServiceTest, SplitCodesHalveTheBatch)
{
    script(QStringLiteral("/files/download"), R"({"state":false,"msg_code":50031,"msg":"批量过大"})");
    const auto result = run(m_service->downloadInfos(numbered(QStringLiteral("nostate-"), 5)));
    EXPECT_EQ(result.size(), 5u);
    std::vector<qsizetype> sizes;
    for (const auto &r : addressRequests())
        sizes.push_back(askedCount(sentJson(r)));
    EXPECT_EQ(sizes, (std::vector<qsizetype>{5, 2, 3}));

    // A lone pick code takes the split error as its result.
    script(QStringLiteral("/files/download"), R"({"state":false,"msg_code":70004,"msg":"获取失败"})");
    EXPECT_EQ(error(run(m_service->downloadInfos({QStringLiteral("nostate-1")})).at("nostate-1")),
              APIError::server(70004, "获取失败"));
}

TEST_F(DownloadServiceTest, EntriesOf70005AreAskedForAgainAlone)
{
    const QStringList pickCodes{QStringLiteral("batchfail70005-a"), QStringLiteral("fail70005-b"),
                                QStringLiteral("batchonly70005-c"), kReadmePick};
    const auto result = run(m_service->downloadInfos(pickCodes));
    // Asked alone, the answer has the single-entry form: a final address.
    EXPECT_FALSE(address(result.at("batchfail70005-a")).isIntermediate);
    EXPECT_EQ(error(result.at("fail70005-b")), APIError::server(70005, "模拟失败 70005"));
    EXPECT_EQ(error(result.at("batchonly70005-c")), APIError::server(70005, "模拟失败 70005"));
    EXPECT_TRUE(address(result.at(kReadmePick)).isIntermediate);
    std::vector<QByteArray> asked;
    for (const auto &r : addressRequests())
        asked.push_back(sentJson(r));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1], QByteArray(R"({"pickcode":"batchfail70005-a"})"));
    EXPECT_EQ(asked[2], QByteArray(R"({"pickcode":"fail70005-b"})"));
    EXPECT_EQ(asked[3], QByteArray(R"({"pickcode":"batchonly70005-c"})"));
}

TEST_F(DownloadServiceTest, EntryRules)
{
    const auto result = run(m_service->downloadInfos({QStringLiteral("nostate-a"), QStringLiteral("nourl-b"),
                                                      QStringLiteral("failtext990009-c"), QStringLiteral("ftp-d"),
                                                      QStringLiteral("unknown-pick")}));
    EXPECT_TRUE(address(result.at("nostate-a")).isIntermediate);
    EXPECT_EQ(error(result.at("nourl-b")), APIError::server(70004, "获取下载地址失败"));
    EXPECT_EQ(error(result.at("failtext990009-c")), APIError::notLoggedIn());
    // An address that is not http or https is refused like a missing one.
    EXPECT_EQ(error(result.at("ftp-d")), APIError::server(70004, "获取下载地址失败"));
    EXPECT_EQ(error(result.at("unknown-pick")), APIError::server(20018, "文件不存在或已删除"));
}

TEST_F(DownloadServiceTest, ASingleEntryAnswerGoesToTheFirstPickCode)
{
    const auto result = run(m_service->downloadInfos({QStringLiteral("single-a"), kReadmePick, kPlanPick}));
    EXPECT_FALSE(address(result.at("single-a")).isIntermediate);
    EXPECT_EQ(error(result.at(kReadmePick)), APIError::server(70004, "获取下载地址失败"));
    EXPECT_EQ(error(result.at(kPlanPick)), APIError::server(70004, "获取下载地址失败"));
}

TEST_F(DownloadServiceTest, OuterEnvelopeFailures)
{
    const std::pair<QByteArray, APIError> cases[] = {
        {R"({"state":true,"msg":"坏了"})", APIError::server(0, "坏了")},
        {R"({"state":true})", APIError::server(0, "获取下载地址失败")},
        {R"({"state":false,"msg_code":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"msg_code":40000,"msg":""})", APIError::server(40000, "")},
        {R"({"data":"x"})", APIError::decoding("")},
    };
    for (const auto &[body, expected] : cases) {
        script(QStringLiteral("/files/download"), body);
        const auto failed = failure<APIError>(m_service->downloadInfo(kReadmePick));
        ASSERT_TRUE(failed.has_value()) << body.toStdString();
        EXPECT_EQ(failed->kind(), expected.kind()) << body.toStdString();
        if (expected.kind() != APIError::Case::decoding)
            EXPECT_EQ(*failed, expected) << body.toStdString();
    }
}

TEST_F(DownloadServiceTest, ASingleLookupGivesAFinalAddressThatServesTheFile)
{
    const DownloadInfo info = run(m_service->downloadInfo(kReadmePick));
    EXPECT_FALSE(info.isIntermediate);
    EXPECT_EQ(info.fileName, QStringLiteral("readme.txt"));
    EXPECT_EQ(info.fileSize, kReadmeSize);
    ASSERT_TRUE(info.expiresAt().has_value());
    EXPECT_GT(*info.expiresAt(), QDateTime::currentDateTimeUtc());
    const QByteArray bytes = fetch(info);
    EXPECT_EQ(bytes.size(), kReadmeSize);
    EXPECT_EQ(sha1Hex(bytes), *info.expectedSHA1);
    int status = 0;
    EXPECT_EQ(fetch(info, "bytes=40-", &status), bytes.mid(40));
    EXPECT_EQ(status, 206);
    EXPECT_EQ(fetch(info, "bytes=2-5"), bytes.mid(2, 4));

    // The address serves only with its one-time cookie.
    DownloadInfo withoutCookie = info;
    withoutCookie.cdnCookies.clear();
    fetch(withoutCookie, {}, &status);
    EXPECT_EQ(status, 403);

    // One address under another key answers a single lookup.
    EXPECT_FALSE(run(m_service->downloadInfo(QStringLiteral("alias-z"))).url.isEmpty());
    EXPECT_EQ(failure<APIError>(m_service->downloadInfo(QStringLiteral("fail50000-z"))), APIError::server(50000, "模拟失败 50000"));
}

TEST_F(DownloadServiceTest, TheEncipheredFormWrapsTheBodyAndReadsPlainAnswersToo)
{
    auto service = makeService(std::make_shared<czk::RealECZarn>());
    const auto result = run(service->downloadInfos({kReadmePick, QStringLiteral("nostate-a")}));
    EXPECT_TRUE(address(result.at(kReadmePick)).isIntermediate);
    const auto sent = addressRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(item(queryOf(sent[0]), "k_ec").has_value());
    EXPECT_FALSE(sent[0].body.startsWith("data="));
    EXPECT_EQ(sentJson(sent[0]), QByteArray(R"({"pickcode":")") + kReadmePick.toUtf8() + R"(,nostate-a","dl":0})");

    EXPECT_FALSE(run(service->downloadInfo(QStringLiteral("plainanswer-a"))).url.isEmpty());
    script(QStringLiteral("/files/download"), R"({"state":false,"msg_code":40000,"msg":"明文失败"})");
    EXPECT_EQ(failure<APIError>(service->downloadInfo(kReadmePick)), APIError::server(40000, "明文失败"));

    // Switched off, or signed out: the plain form.
    m_client->setEczarnEnabled(false);
    run(service->downloadInfo(kReadmePick));
    EXPECT_FALSE(item(queryOf(addressRequests().back()), "k_ec").has_value());
}

TEST(DownloadInfo, ExpiryComesFromTheFinalAddress)
{
    DownloadInfo info;
    info.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/f?a=1&t=1700000000&t=5"));
    EXPECT_EQ(info.expiresAt(), QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC));
    for (const char *query : {"t=0", "t=abc", "t=-5", "t= 17", "t=17x", "a=1", "t"}) {
        info.url.setQuery(QString::fromLatin1(query));
        EXPECT_FALSE(info.expiresAt().has_value()) << query;
    }
    info.url.setQuery(QStringLiteral("t=1700000000"));
    info.isIntermediate = true;
    EXPECT_FALSE(info.expiresAt().has_value());
}
