// The version host: the version check and the version page over HTTP against the stand-in, the
// package download with its failures, and the package signature.
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/update/AppVersion.h"
#include "CoreZarnKit/update/UpdateDownloader.h"
#include "CoreZarnKit/update/UpdatePackageSignature.h"
#include "CoreZarnKit/update/UpdateService.h"
#include "CoreZarnKit/update/VersionAboutService.h"
#include "platform/async/CancelToken.h"
#include "tests/kit/files/FileServiceFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using czk::APIError;
using czk::AppVersion;
using czk::UpdateDownloader;
using czk::UpdateInfo;
using czk::UpdateService;
using czk::UpdateUrgency;

namespace {

const QString kVersionHost = QStringLiteral("version.zarn.example");

class UpdateServicesTest : public filetest::FileServiceTest {
protected:
    void describe(const QByteArray &json)
    {
        service().testControl("POST", kVersionHost, QStringLiteral("/__test/update/describe"), json);
    }
    std::optional<UpdateInfo> check(const QString &running)
    {
        UpdateService updates(*m_client, AppVersion(running), QStringLiteral("Quorvel_Linux_x64"), QStringLiteral("12.0"),
                              QStringLiteral("pc"), [this] { return m_clock->now(); });
        return run(updates.checkForUpdate());
    }
    std::optional<APIError> checkFailure(const QString &running = QStringLiteral("1.0"))
    {
        try {
            check(running);
        } catch (const APIError &error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST(AppVersion, PiecesOrderAndText)
{
    struct Case {
        const char *text;
        QList<qint64> components;
        const char *normalised;
    };
    const std::vector<Case> cases = {
        {"2.10.3", {2, 10, 3}, "2.10.3"}, {"2.0-beta", {2, 0}, "2.0"},     {"beta", {0}, "0"},
        {"1..2", {1, 0, 2}, "1.0.2"},     {"", {0}, "0"},                  {"1.02", {1, 2}, "1.2"},
        {" 3 . 4", {3, 4}, "3.4"},        {"+5.-1", {5, -1}, "5.-1"},      {"99999999999999999999.1", {0, 1}, "0.1"},
    };
    for (const Case &c : cases) {
        const AppVersion version(QString::fromUtf8(c.text));
        EXPECT_EQ(version.components, c.components) << c.text;
        EXPECT_EQ(version.toString(), QString::fromUtf8(c.normalised)) << c.text;
    }
    EXPECT_EQ(AppVersion(QStringLiteral("1.2")), AppVersion(QStringLiteral("1.2.0.0")));
    EXPECT_LT(AppVersion(QStringLiteral("1.9")), AppVersion(QStringLiteral("1.10")));
    EXPECT_LT(AppVersion(QStringLiteral("2.0")), AppVersion(QStringLiteral("10")));
    EXPECT_LT(AppVersion(QStringLiteral("-1")), AppVersion(QStringLiteral("0")));
}

TEST_F(UpdateServicesTest, TheCheckSendsItsTokenAndReadsTheOfferedVersion)
{
    // Nothing newer by default.
    EXPECT_FALSE(check(QStringLiteral("1.02")));
    const auto sent = service().requests().back();
    EXPECT_EQ(sent.path, QStringLiteral("/1/pc/1.2/api/getVer")) << "the normalised version";
    const QUrlQuery query(sent.query);
    const QString time = *item(query, QStringLiteral("time"));
    EXPECT_EQ(time, QString::number(m_clock->now().toSecsSinceEpoch()));
    EXPECT_EQ(*item(query, QStringLiteral("token")),
              UpdateService::makeToken(QStringLiteral("Quorvel_Linux_x64"), czk::ServiceHosts().versionTokenSalt,
                                       time.toLongLong()));
    EXPECT_EQ(item(query, QStringLiteral("os_ver")), QStringLiteral("12.0"));
    EXPECT_EQ(item(query, QStringLiteral("ac")), QStringLiteral("get"));
    EXPECT_EQ(UpdateService::makeToken(QStringLiteral("a"), QStringLiteral("b"), 1),
              QStringLiteral("e175ea4ce0a553260a14bc5e922a935b40425c1e")); // SHA-1 of "ab1"
}

TEST_F(UpdateServicesTest, OfferedVersionsAndTheirFields)
{
    describe(R"({"version_code":"1.2.0"})");
    EXPECT_FALSE(check(QStringLiteral("1.2")));
    describe(R"({"version_code":"1.2.1","version_type":2,"app_os_min_version":11,"version_desc":"修复问题"})");
    const auto info = check(QStringLiteral("1.2.0"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->latestString, QStringLiteral("1.2.1"));
    EXPECT_EQ(info->urgency, UpdateUrgency::force) << "the JSON number 2 read as the text";
    EXPECT_EQ(info->minOSVersion, QStringLiteral("11"));
    EXPECT_EQ(info->notes, QStringLiteral("修复问题"));
    EXPECT_EQ(info->downloadURL, QUrl(QStringLiteral("https://version.zarn.example/__update/quorvel_99.0.0_amd64.deb")));

    describe(R"({"version_code":"10","version_url":""})");
    const auto ten = check(QStringLiteral("2.0"));
    ASSERT_TRUE(ten);
    EXPECT_FALSE(ten->downloadURL);
    EXPECT_EQ(ten->urgency, UpdateUrgency::manual);
    EXPECT_TRUE(ten->notes.isEmpty());
    describe(R"({"version_code":"abc"})");
    EXPECT_FALSE(check(QStringLiteral("0.1")));

    struct Urgency {
        std::optional<QString> type;
        UpdateUrgency urgency;
    };
    for (const Urgency &u : std::vector<Urgency>{{std::nullopt, UpdateUrgency::manual},
                                                 {QStringLiteral("1"), UpdateUrgency::manual},
                                                 {QStringLiteral("0"), UpdateUrgency::optional},
                                                 {QStringLiteral("2"), UpdateUrgency::force},
                                                 {QStringLiteral("02"), UpdateUrgency::manual},
                                                 {QStringLiteral(" 2"), UpdateUrgency::manual}})
        EXPECT_EQ(UpdateService::urgency(u.type), u.urgency) << u.type.value_or(QStringLiteral("none")).toStdString();
}

TEST_F(UpdateServicesTest, RefusalsAndAnswersThatDoNotRead)
{
    using Case = APIError::Case;
    describe(R"({"state":false,"err_code":990009})");
    EXPECT_EQ(checkFailure()->kind(), Case::notLoggedIn);
    describe(R"({"state":false})");
    auto failed = checkFailure();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind(), Case::server);
    EXPECT_EQ(failed->code(), -1);
    EXPECT_EQ(failed->userMessage(), QStringLiteral("版本检查失败"));
    describe(R"({"state":true,"no_data":true})");
    EXPECT_EQ(checkFailure()->code(), -1);
    describe(R"({"state":false,"err_code":31,"error":"维护中"})");
    EXPECT_EQ(checkFailure()->userMessage(), QStringLiteral("维护中"));
    // Strict fields of the wrong type fail the whole answer as undecodable.
    for (const char *raw : {R"({"state":1})", R"({"state":true,"data":{"version_size":1}})",
                            R"({"state":true,"error":5})", R"({"state":true,"data":[]})", "[1]", "<html>"}) {
        describe(QJsonDocument(QJsonObject{{QStringLiteral("raw"), QString::fromUtf8(raw)}}).toJson());
        const auto error = checkFailure();
        ASSERT_TRUE(error) << raw;
        EXPECT_EQ(error->kind(), Case::decoding) << raw;
    }
    // Lenient texts forgive: an array for the notes reads as none.
    describe(QJsonDocument(QJsonObject{{QStringLiteral("raw"),
                                        QStringLiteral(R"({"state":true,"data":{"version_code":"3","version_desc":[1],"version_url":"https://x.example/p.deb"}})")}})
                 .toJson());
    EXPECT_EQ(check(QStringLiteral("2"))->notes, QString());
}

TEST_F(UpdateServicesTest, TheVersionPageAddress)
{
    using Case = APIError::Case;
    czk::VersionAboutService about(*m_client, QStringLiteral("1.02"), QStringLiteral("pc"), QStringLiteral("linux_x64"));
    EXPECT_EQ(run(about.fetchAboutURL()), QUrl(QStringLiteral("https://www.zarn.example/version/1.02")));
    const auto sent = service().requests().back();
    EXPECT_EQ(sent.path, QStringLiteral("/1/pc/1.02/api/getVersionAbout")) << "the version as given";
    EXPECT_EQ(item(QUrlQuery(sent.query), QStringLiteral("client_version")), QStringLiteral("1.02"));
    EXPECT_EQ(item(QUrlQuery(sent.query), QStringLiteral("client")), QStringLiteral("linux_x64"));

    const auto failure = [&](const char *answer) {
        describe(QByteArray(R"({"about":)") + answer + "}");
        try {
            run(about.fetchAboutURL());
        } catch (const APIError &error) {
            return std::optional<APIError>(error);
        }
        return std::optional<APIError>();
    };
    auto error = failure(R"({"state":1,"data":{"go_url":""}})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Case::server);
    EXPECT_EQ(error->code(), -1);
    EXPECT_EQ(error->userMessage(), QStringLiteral("获取版本介绍失败"));
    EXPECT_EQ(failure(R"({"state":0,"code":990009})")->kind(), Case::notLoggedIn);
    EXPECT_EQ(failure(R"({"state":true})")->kind(), Case::decoding);
    EXPECT_EQ(failure(R"({"state":1,"code":"7"})")->kind(), Case::decoding);
    EXPECT_EQ(failure(R"({"state":2,"code":7})")->code(), 7);
}

// ---- the package

namespace {

class UpdateDownloadTest : public UpdateServicesTest {
protected:
    QUrl packageURL(const QString &name = QStringLiteral("quorvel_99.0.0_amd64.deb"))
    {
        return QUrl(QStringLiteral("https://version.zarn.example/__update/") + name);
    }
    QString download(const QUrl &url, platform::CancelToken token = {})
    {
        return run(m_downloader.download(url, m_folder.path(), [this](double fraction) {
            std::lock_guard lock(m_mutex);
            m_progress.push_back(fraction);
        }, token));
    }
    std::optional<APIError> downloadFailure(const QUrl &url)
    {
        try {
            download(url);
        } catch (const APIError &error) {
            return error;
        }
        return std::nullopt;
    }
    QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files, QDir::Name); }

    UpdateDownloader m_downloader;
    QTemporaryDir m_folder;
    std::mutex m_mutex;
    std::vector<double> m_progress;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(UpdateDownloadTest, SavesNewFilesBesideExistingOnesAndVerifiesTheSignature)
{
    QFile existing(QDir(m_folder.path()).filePath(QStringLiteral("quorvel_99.0.0_amd64.deb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    const QString first = download(packageURL());
    EXPECT_TRUE(first.endsWith(QStringLiteral("/quorvel_99.0.0_amd64 (1).deb"))) << first.toStdString();
    EXPECT_EQ(readAll(existing.fileName()), QByteArray("mine")) << "never overwritten";
    const QString second = download(packageURL());
    EXPECT_TRUE(second.endsWith(QStringLiteral("/quorvel_99.0.0_amd64 (2).deb")));
    // Progress: 0, once per 64 KiB block, then 1; never past 1.
    const QByteArray package = readAll(first);
    ASSERT_GT(package.size(), 3 * UpdateDownloader::kBlockSize);
    EXPECT_EQ(package, readAll(second));
    {
        std::lock_guard lock(m_mutex);
        const size_t perDownload = 2 + size_t(package.size() / UpdateDownloader::kBlockSize);
        ASSERT_EQ(m_progress.size(), 2 * perDownload);
        EXPECT_EQ(m_progress.front(), 0.0);
        EXPECT_EQ(m_progress[perDownload - 1], 1.0);
        EXPECT_TRUE(std::is_sorted(m_progress.begin(), m_progress.begin() + perDownload));
    }

    // The signature of the stand-in's key verifies; another key's, other bytes or garbage do not.
    const QByteArray key = service().testControl("GET", kVersionHost, QStringLiteral("/__test/update/key"), {});
    const QString signatureFile = download(packageURL(QStringLiteral("quorvel_99.0.0_amd64.deb.sig")));
    const QByteArray signature = readAll(signatureFile);
    EXPECT_TRUE(czk::UpdatePackageSignature::verify(first, signature, key));
    EXPECT_FALSE(czk::UpdatePackageSignature::verify(existing.fileName(), signature, key));
    EXPECT_FALSE(czk::UpdatePackageSignature::verify(first, QByteArray(72, 'x'), key));
    EXPECT_FALSE(czk::UpdatePackageSignature::verify(first, signature, "-----BEGIN PUBLIC KEY-----\n"));
    describe(R"({"package":"badsig"})");
    QFile::remove(signatureFile);
    EXPECT_FALSE(czk::UpdatePackageSignature::verify(
        first, readAll(download(packageURL(QStringLiteral("quorvel_99.0.0_amd64.deb.sig")))), key));
}

TEST_F(UpdateDownloadTest, FailuresLeaveNoFile)
{
    using Case = APIError::Case;
    describe(R"({"package":"404"})");
    auto error = downloadFailure(packageURL());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Case::http);
    EXPECT_EQ(error->userMessage(), QStringLiteral("服务暂不可用（HTTP 404）"));
    EXPECT_TRUE(files().isEmpty());

    describe(R"({"package":"drop"})");
    error = downloadFailure(packageURL());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Case::network);
    EXPECT_TRUE(error->userMessage().contains(QStringLiteral("下载中断，请重试"))) << error->userMessage().toStdString();
    EXPECT_TRUE(files().isEmpty());

    // Exactly one block: 0, the block's 1, then the end's 1.
    describe(R"({"package":"block"})");
    m_progress.clear();
    EXPECT_FALSE(download(packageURL()).isEmpty());
    EXPECT_EQ(m_progress, (std::vector<double>{0, 1, 1}));

    // Without a length: 0, nothing per block, then 1.
    describe(R"({"package":"nolength"})");
    m_progress.clear();
    EXPECT_FALSE(download(packageURL()).isEmpty());
    EXPECT_EQ(m_progress, (std::vector<double>{0, 1}));

    // Only http(s) addresses, and a name made safe.
    for (const char *address : {"file:///etc/passwd", "ftp://version.zarn.example/p.deb", "https:///p.deb"})
        EXPECT_EQ(downloadFailure(QUrl(QString::fromUtf8(address)))->kind(), Case::network) << address;
    for (const auto &[address, name] : std::vector<std::pair<const char *, QString>>{
             {"https://h.example/a/pkg.deb?x=1", QStringLiteral("pkg.deb")},
             {"https://h.example/a/%20..%20", UpdateDownloader::kFallbackName},
             {"https://h.example/", UpdateDownloader::kFallbackName},
             {"https://h.example/a%3Ab.deb", QStringLiteral("a_b.deb")}})
        EXPECT_EQ(UpdateDownloader::fileNameFor(QUrl(QString::fromUtf8(address))), name) << address;

    // Cancelled: a cancellation, and nothing left.
    const int before = files().size();
    platform::CancelToken cancel;
    cancel.cancel();
    EXPECT_THROW(download(packageURL(), cancel), platform::CancellationError);
    EXPECT_EQ(files().size(), before);
}
