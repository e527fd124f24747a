// The preview asset cache: its store on a real folder, and its downloads over real HTTP from
// the stand-in's CDN resources (Range, scripted statuses, paced answers, request log).
#include "tests/support/StandInService.h"

#include "CoreZarnKit/preview/PreviewAssetCache.h"
#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/async/RunSync.h"
#include "platform/async/Sleep.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace std::chrono_literals;
using namespace czk;
using quorvel::test::StandInService;

namespace {

// The expected line in the error-log test spells this host out, so the two must change together.
const QString kCDN = QStringLiteral("cdn.zarncdn.example");

// Runs the callable and returns a copy of the error it threw, or nothing if it ended normally. An
// exception of another type isn't caught and fails the test by itself.
template<typename Error, typename F>
std::optional<Error> thrown(F run)
{
    try {
        run();
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

void writeFile(const QString &path, qint64 size, const QDateTime &modified = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(size, 'x'));
    // The bytes must reach the file before its date is set, since a buffered write going out later
    // would move the date again.
    file.flush();
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Tests of the store alone, without any transfer. writeFile creates no folders, so these tests
// rely on the cache's constructor having made its own.
class PreviewAssetStoreTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(QStringLiteral("assets/") + name); }

    QTemporaryDir m_dir;
    // The budget is 100 bytes, small enough for the eviction test to pass it with three tiny
    // files. Declared after the directory, so the cache is destroyed before its folder is deleted.
    std::shared_ptr<PreviewAssetCache> m_cache = std::make_shared<PreviewAssetCache>(m_dir.filePath(QStringLiteral("assets")), 100);
};

TEST_F(PreviewAssetStoreTest, NamesFilesByTheKeysHashAndASafeExtension)
{
    // The name is the first 16 hex digits of the key's SHA-256, here the well-known digest of
    // "abc", plus the extension. Letter case in the extension is kept. An extension with path
    // characters or a NUL is dropped altogether instead of being cleaned up, so nothing from it
    // can lead out of the folder.
    const struct {
        QString key;
        QString ext;
        QString name;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("pdf"), QStringLiteral("ba7816bf8f01cfea.pdf")},
        {QStringLiteral("abc"), QString(), QStringLiteral("ba7816bf8f01cfea")},
        {QStringLiteral("abc"), QStringLiteral("PDF"), QStringLiteral("ba7816bf8f01cfea.PDF")},
        {QStringLiteral("abc"), QStringLiteral("../../x"), QStringLiteral("ba7816bf8f01cfea")},
        {QStringLiteral("abc"), QStringLiteral("pd") + QChar(0) + QStringLiteral("f"), QStringLiteral("ba7816bf8f01cfea")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewAssetCache::fileName({c.key, c.ext, 0}), c.name) << c.ext.toStdString();
}

TEST_F(PreviewAssetStoreTest, AFileIsCompleteOnlyAtItsKnownSize)
{
    writeFile(path(QStringLiteral("f")), 10);
    // The size must match exactly. Zero and negative sizes mean that the size is unknown, and a
    // file can't be called complete against those.
    for (const auto &[expected, valid] : std::vector<std::pair<qint64, bool>>{{10, true}, {9, false}, {11, false}, {0, false}, {-1, false}})
        EXPECT_EQ(PreviewAssetCache::isValid(path(QStringLiteral("f")), expected), valid) << expected;
    EXPECT_FALSE(PreviewAssetCache::isValid(path(QStringLiteral("missing")), 10));
}

TEST_F(PreviewAssetStoreTest, LeasesAreCountedAndOutliveTheCache)
{
    writeFile(path(QStringLiteral("a.pdf")), 5);
    // A lease is taken by full path but counted by file name, and it ends when its object is
    // destroyed.
    auto first = m_cache->lease(path(QStringLiteral("a.pdf")));
    auto second = m_cache->lease(path(QStringLiteral("a.pdf")));
    EXPECT_EQ(first->path(), path(QStringLiteral("a.pdf")));
    EXPECT_EQ(m_cache->leaseCount(QStringLiteral("a.pdf")), 2);
    first.reset();
    EXPECT_EQ(m_cache->leaseCount(QStringLiteral("a.pdf")), 1);
    second.reset();
    EXPECT_EQ(m_cache->leaseCount(QStringLiteral("a.pdf")), 0);

    // A lease may outlive the cache, so its destructor has to cope with the cache being gone.
    auto late = m_cache->lease(path(QStringLiteral("a.pdf")));
    m_cache.reset();
    late.reset(); // nothing left to tell; must not touch the gone cache
}

TEST_F(PreviewAssetStoreTest, EvictsTheOldestUnleasedFilesAndNeverPartials)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Writes the same four files afresh before each round. The partial one is both the oldest and
    // far over the budget on its own, so it would be the first to go if partial files were
    // counted.
    const auto fill = [&] {
        writeFile(path(QStringLiteral("old")), 60, now.addSecs(-30));
        writeFile(path(QStringLiteral("mid")), 50, now.addSecs(-20));
        writeFile(path(QStringLiteral("new")), 40, now.addSecs(-10));
        writeFile(path(QStringLiteral("big.partial")), 500, now.addSecs(-40));
    };
    fill();
    // The three complete files add up to 150 bytes against a budget of 100. Removing the oldest,
    // 60 bytes, leaves 90 and the eviction stops there. The total of 90 also shows that the
    // partial file's 500 bytes are left out.
    m_cache->evictIfNeeded();
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("big.partial"), QStringLiteral("mid"), QStringLiteral("new")}));
    EXPECT_EQ(m_cache->totalBytes(), 90);

    fill();
    // The lease protects the oldest file, so the next oldest goes: 150 - 50 = 100. That is exactly
    // the budget, which is still allowed, and the newest file stays.
    auto held = m_cache->lease(path(QStringLiteral("old")));
    m_cache->evictIfNeeded();
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("big.partial"), QStringLiteral("new"), QStringLiteral("old")}));
}

// Screens that show any failure by its what() show the cache's errors in the user's words,
// in the language of when the error came.
TEST(PreviewAssetErrorText, WhatIsTheUsersTextInTheirLanguage)
{
    QTemporaryDir dir;
    // The bundle is handed a pointer to this local object, so it has to be detached again before
    // the test returns.
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppLanguageBundle::configure(QStringLiteral(":/i18n"), &defaults);
    const struct {
        const char *language;
        const char *http404;
        const char *noSpace;
    } rows[] = {
        {"zh-Hans", "取预览内容失败（HTTP 404）", "磁盘空间不足，无法缓存该文件"},
        {"en", "Could not fetch the preview (HTTP 404)", "Not enough disk space to cache this file"},
        {"zh-Hant", "取預覽內容失敗（HTTP 404）", "磁碟空間不足，無法快取該檔案"},
    };
    for (const auto &row : rows) {
        AppLanguageBundle::setLanguage(QString::fromLatin1(row.language));
        // Errors are made after the language is set, because the text is settled when the error is
        // created.
        const PreviewAssetError http = PreviewAssetError::http(404);
        const PreviewAssetError noSpace = PreviewAssetError::insufficientDiskSpace(1000);
        // Read through the base class, as a screen does that knows nothing of this error type.
        const std::exception &shown = http;
        EXPECT_STREQ(shown.what(), row.http404) << row.language;
        EXPECT_STREQ(noSpace.what(), row.noSpace) << row.language;
        EXPECT_EQ(http.errorDescription(), QString::fromUtf8(row.http404)) << row.language;
    }
    // Takes back the pointer to the defaults, which end with this test.
    AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr);
}

TEST_F(PreviewAssetStoreTest, NeedsTheFileAndTwoHundredMebibytesFree)
{
    const qint64 needed = 1000;
    // Exactly the needed bytes plus the reserve is enough, and one byte less is refused. The probe
    // reads this variable by reference, so changing it below changes its next answer.
    qint64 free = needed + PreviewAssetCache::kSpareDiskBytes;
    m_cache->setSpaceProbe([&](const QString &) { return std::optional<qint64>(free); });
    EXPECT_NO_THROW(m_cache->ensureDiskSpace(needed));
    free -= 1;
    const auto refused = thrown<PreviewAssetError>([&] { m_cache->ensureDiskSpace(needed); });
    ASSERT_TRUE(refused);
    // The error carries the size that was asked for, not the free space or the shortfall.
    EXPECT_EQ(*refused, PreviewAssetError::insufficientDiskSpace(needed));
    EXPECT_EQ(refused->errorDescription(), QStringLiteral("磁盘空间不足，无法缓存该文件"));
    EXPECT_NO_THROW(m_cache->ensureDiskSpace(0)) << "an unknown size is not checked";
    m_cache->setSpaceProbe([](const QString &) { return std::optional<qint64>(); });
    EXPECT_NO_THROW(m_cache->ensureDiskSpace(needed)) << "an unknown free space passes";
}

// ---- downloads

struct Resource {
    QString name;
    qint64 size = 0;
    QString path;
    std::pair<QString, QString> cookie;
    // In upper-case hex, which is why sha1Of turns its own digest to upper case before the two are
    // compared.
    QString sha1;
};

// One progress call as the recorder saw it. The defaulted comparison lets whole vectors of reports
// be compared.
struct Report {
    qint64 received;
    qint64 total;
    bool operator==(const Report &) const = default;
};

class PreviewAssetDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service().reset();
        service().routeAllHosts();
        m_cache = std::make_shared<PreviewAssetCache>(m_dir.filePath(QStringLiteral("assets")));
        // An unknown free space passes the check, so the result doesn't depend on how full the
        // machine's disk is.
        m_cache->setSpaceProbe([](const QString &) { return std::optional<qint64>(); });
    }

    static StandInService &service() { return StandInService::shared(); }

    static QJsonObject control(const QString &path, const QJsonObject &body)
    {
        return QJsonDocument::fromJson(service().testControl("POST", kCDN, path, QJsonDocument(body).toJson(QJsonDocument::Compact)))
            .object();
    }

    // Registers a resource and gives back what a client needs to fetch and check it: path, cookie
    // and digest. A pace slows the answer down, for tests that must act while a transfer is still
    // running.
    static Resource resource(const QString &name, qint64 size, qint64 pace = 0)
    {
        QJsonObject body{{"name", name}, {"size", size}};
        if (pace > 0)
            body.insert("pace", pace);
        const QJsonObject answer = control(QStringLiteral("/__test/cdn/resource"), body);
        const QJsonArray cookie = answer.value("cookie").toArray();
        return {name, size, answer.value("path").toString(), {cookie.at(0).toString(), cookie.at(1).toString()},
                answer.value("sha1").toString()};
    }

    // Queues scripted misbehaviour for one resource. A test calls it before acquiring, so that it
    // applies to the requests that follow.
    static void faults(const QString &name, const QJsonArray &list)
    {
        control(QStringLiteral("/__test/cdn/faults"), QJsonObject{{"name", name}, {"faults", list}});
    }

    // The ranges asked for a resource, one per request ("" without a Range header).
    static QStringList ranges(const QString &name)
    {
        // The log covers other resources as well, hence the filter by name. Tests use the length
        // of this list as the number of requests and its last entry as the latest offset.
        QStringList asked;
        for (const auto &value : QJsonDocument::fromJson(service().testControl("GET", kCDN, QStringLiteral("/__test/cdn/log"))).array()) {
            if (value.toObject().value("name").toString() == name)
                asked.append(value.toObject().value("range").toString());
        }
        return asked;
    }

    // The size is passed separately from the resource so that a test can state 0 and act as if the
    // address came without one.
    static PreviewAssetSource sourceOf(const Resource &r, qint64 size)
    {
        PreviewAssetSource source;
        source.request.url = QUrl(QStringLiteral("https://") + kCDN + r.path);
        source.request.setValue((r.cookie.first + QLatin1Char('=') + r.cookie.second).toUtf8(), "Cookie");
        source.request.setValue("Quorvel-Test", "User-Agent");
        source.fileSize = size;
        return source;
    }

    // A resolver of the resource that counts its calls.
    PreviewAssetCache::SourceStep resolver(const Resource &r, std::optional<qint64> size = std::nullopt)
    {
        // The source and the counter are copied into the lambda, so neither depends on the
        // arguments here. The coroutine reads them through the lambda object, which therefore has
        // to live until the task is done.
        const PreviewAssetSource source = sourceOf(r, size.value_or(r.size));
        auto calls = m_resolverCalls;
        return [source, calls]() -> QCoro::Task<PreviewAssetSource> {
            ++*calls;
            co_return source;
        };
    }

    // The callback holds a reference to the vector and uses the fixture's lock, so both must
    // outlive the transfer. The tests read the vector after the call has returned.
    PreviewAssetCache::Progress recorder(std::vector<Report> &reports)
    {
        return [this, &reports](qint64 received, qint64 total) {
            std::lock_guard lock(m_reportsLock);
            reports.push_back({received, total});
        };
    }

    static QString sha1Of(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Hashes from the open file, without loading it whole. A file that can't be opened gives
        // an empty string, which matches no digest.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        return QString::fromLatin1(hash.result().toHex()).toUpper();
    }

    std::shared_ptr<PreviewAssetLease> acquire(const Resource &r, PreviewAssetCache::Progress progress = {}, qint64 expected = 0,
                                               std::optional<qint64> sourceSize = std::nullopt)
    {
        // Waits up to 20 seconds for the lease. Expected size 0 means unknown, in which case a
        // file already there can't count as a hit. A caller that ignores the result drops the
        // lease at once.
        return platform::runSync(m_cache->acquire({r.name, QStringLiteral("bin"), expected}, resolver(r, sourceSize), std::move(progress)),
                                 20s);
    }

    QString partialOf(const Resource &r) const
    {
        // The partial file has the finished file's name with a suffix. The key's size isn't part
        // of the name, so 0 finds the same file whatever size the test asked with.
        return m_cache->folder() + QLatin1Char('/') + PreviewAssetCache::fileName({r.name, QStringLiteral("bin"), 0}) +
               QStringLiteral(".partial");
    }

    // The first bytes of a resource, fetched through a cache of their own.
    QByteArray prefix(const Resource &r, qint64 length)
    {
        PreviewAssetCache other(m_dir.filePath(QStringLiteral("other")));
        const auto lease = platform::runSync(other.acquire({r.name, QString(), 0}, resolver(r), {}), 20s);
        QFile file(lease->path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.read(length);
    }

    // Declared first and so destroyed last, after the cache that writes into it.
    QTemporaryDir m_dir;
    std::shared_ptr<PreviewAssetCache> m_cache;
    // Shared with the resolver lambdas, which may still be held when a test resets the count.
    std::shared_ptr<int> m_resolverCalls = std::make_shared<int>(0);
    std::mutex m_reportsLock;
};

TEST_F(PreviewAssetDownloadTest, CallersAskingTogetherShareOneTransfer)
{
    // Paced so that the first transfer is still running when the second call comes in.
    const Resource r = resource(QStringLiteral("shared"), 3'000'000, 6'000'000);
    std::vector<Report> first, second;
    // Both calls are made before either is waited for. QCoro tasks start at once, so the second
    // finds the first one's transfer under way and joins it.
    auto a = m_cache->acquire({r.name, QStringLiteral("bin"), r.size}, resolver(r), recorder(first));
    auto b = m_cache->acquire({r.name, QStringLiteral("bin"), r.size}, resolver(r), recorder(second));
    const auto leaseA = platform::runSync(std::move(a), 20s);
    const auto leaseB = platform::runSync(std::move(b), 20s);
    EXPECT_EQ(leaseA->path(), leaseB->path());
    EXPECT_EQ(sha1Of(leaseA->path()), r.sha1);
    EXPECT_EQ(*m_resolverCalls, 1);
    EXPECT_EQ(ranges(r.name).size(), 1);
    // Progress goes to the caller that started the transfer; the one that joined gets none.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(second.empty());
    // One transfer, yet each caller holds its own lease, so the file stays protected until both
    // have let go.
    EXPECT_EQ(m_cache->leaseCount(QFileInfo(leaseA->path()).fileName()), 2);
    EXPECT_FALSE(QFile::exists(partialOf(r)));

    // Complete now: a hit asks nothing of the network.
    const auto hit = acquire(r, {}, r.size);
    EXPECT_EQ(ranges(r.name).size(), 1);
    EXPECT_EQ(*m_resolverCalls, 1);
}

TEST_F(PreviewAssetDownloadTest, ReportsProgressEachMebibyteAndAtTheEnd)
{
    // With 2,500,000 bytes the steps of 1,048,576 are passed twice, at 1,048,576 and 2,097,152,
    // and the end makes the third report.
    const Resource r = resource(QStringLiteral("progress"), 2'500'000);
    std::vector<Report> reports;
    acquire(r, recorder(reports));
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.back(), (Report{2'500'000, 2'500'000}));
    qint64 last = 0;
    for (const Report &report : reports) {
        EXPECT_EQ(report.total, 2'500'000);
        // Reports come at least a mebibyte apart, except the last one, which comes at the end
        // however little was added.
        EXPECT_TRUE(report.received - last >= (1 << 20) || report.received == 2'500'000) << report.received;
        last = report.received;
    }

    // With the size unknown, the answer's length is the total.
    const Resource small = resource(QStringLiteral("small"), 5000);
    std::vector<Report> unknown;
    // Neither the key nor the source states a size here. At 5000 bytes no step is reached, so the
    // end is the single report.
    acquire(small, recorder(unknown), 0, 0);
    EXPECT_EQ(unknown, (std::vector<Report>{{5000, 5000}}));
}

TEST_F(PreviewAssetDownloadTest, ResumesAPartialFileWithARange)
{
    const Resource r = resource(QStringLiteral("resume"), 3'000'000);
    // Real bytes of the resource are needed: the download is appended to them and the digest
    // covers the whole file.
    const QByteArray head = prefix(r, 1'048'576);
    QDir().mkpath(m_cache->folder());
    {
        // The inner scope closes the file, so all the bytes are on disk before the cache looks at
        // its size to choose the offset.
        QFile partial(partialOf(r));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write(head);
    }
    std::vector<Report> reports;
    const auto lease = acquire(r, recorder(reports));
    // The last entry, because fetching the head has already put a request of its own into the log.
    EXPECT_EQ(ranges(r.name).last(), QStringLiteral("bytes=1048576-"));
    EXPECT_EQ(sha1Of(lease->path()), r.sha1);
    ASSERT_FALSE(reports.empty());
    EXPECT_GT(reports.front().received, 1'048'576) << "counting starts at the offset";
    // The first report comes before another full mebibyte has arrived, since progress is measured
    // from zero and the kept bytes already count.
    EXPECT_LT(reports.front().received, 2 * 1'048'576);
    EXPECT_EQ(reports.back(), (Report{3'000'000, 3'000'000}));
}

TEST_F(PreviewAssetDownloadTest, APartialThatCannotBeAPrefixStartsOver)
{
    const Resource r = resource(QStringLiteral("restart"), 3'000'000);
    QDir().mkpath(m_cache->folder());
    // As long as the whole resource, so it can't be an unfinished beginning of it. The filler
    // bytes are wrong on purpose: had they been kept, the digest would differ.
    writeFile(partialOf(r), 3'000'000);
    const auto lease = acquire(r);
    // One request without a Range header, so the download began at the first byte.
    EXPECT_EQ(ranges(r.name), QStringList{QString()});
    EXPECT_EQ(sha1Of(lease->path()), r.sha1);

    // A whole file answered to a ranged request replaces the partial bytes.
    const Resource whole = resource(QStringLiteral("whole"), 200'000);
    faults(whole.name, QJsonArray{QJsonObject{{"kind", "whole"}}});
    // Short enough to be a possible beginning, so a range is asked for from byte 1000. The answer
    // carries the whole file, and adding it after the 1000 filler bytes would spoil the digest.
    writeFile(partialOf(whole), 1000);
    const auto replaced = acquire(whole);
    EXPECT_EQ(ranges(whole.name), QStringList{QStringLiteral("bytes=1000-")});
    EXPECT_EQ(sha1Of(replaced->path()), whole.sha1);
}

TEST_F(PreviewAssetDownloadTest, ARefusedAddressIsFetchedAgainThreeTimes)
{
    platform::LogCapture log;
    const Resource r = resource(QStringLiteral("refused"), 10'000);
    faults(r.name, QJsonArray{QJsonObject{{"kind", "status"}, {"status", 403}, {"times", 3}}});
    const auto lease = acquire(r);
    // The first address and three new ones. The resolver runs again for each refusal because a
    // refused address isn't tried a second time.
    EXPECT_EQ(*m_resolverCalls, 4);
    EXPECT_EQ(sha1Of(lease->path()), r.sha1);
    QStringList readdressed;
    // Other lines may be logged under the same category, so only the ones about fetching a new
    // address are kept.
    for (const QString &line : log.messages(QStringLiteral("preview-asset-cache")))
        if (line.startsWith(QStringLiteral("直链被拒")))
            readdressed.append(line);
    EXPECT_EQ(readdressed, (QStringList{QStringLiteral("直链被拒 403，重新取址第 1 次"), QStringLiteral("直链被拒 403，重新取址第 2 次"),
                                        QStringLiteral("直链被拒 403，重新取址第 3 次")}));

    const Resource gone = resource(QStringLiteral("refused4"), 10'000);
    // One refusal more than the retries cover: the fourth 403 ends the call, and the error carries
    // that status.
    faults(gone.name, QJsonArray{QJsonObject{{"kind", "status"}, {"status", 403}, {"times", 4}}});
    *m_resolverCalls = 0;
    const auto failed = thrown<PreviewAssetError>([&] { acquire(gone); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, PreviewAssetError::http(403));
    EXPECT_EQ(failed->errorDescription(), QStringLiteral("取预览内容失败（HTTP 403）"));
    EXPECT_EQ(*m_resolverCalls, 4);
}

TEST_F(PreviewAssetDownloadTest, AnErrorAnswerIsLoggedShortAndNeverWritten)
{
    platform::LogCapture log;
    const Resource r = resource(QStringLiteral("missing"), 10'000);
    QByteArray body;
    // Numbered lines make the position visible, so a cut in the wrong place shows up in the
    // comparison. The text is then trimmed to exactly 1000 bytes, well over what the log keeps.
    for (int i = 0; body.size() < 1000; ++i)
        body += "line " + QByteArray::number(i) + "\n";
    body.truncate(1000);
    faults(r.name, QJsonArray{QJsonObject{{"kind", "status"}, {"status", 404}, {"body", QString::fromLatin1(body)}}});
    const auto failed = thrown<PreviewAssetError>([&] { acquire(r); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, PreviewAssetError::http(404));
    // The log keeps the first 300 bytes of the body, with line breaks turned into spaces so that
    // the entry stays on one line.
    const QString expected = QStringLiteral("取预览内容失败 HTTP 404 host=cdn.zarncdn.example body=") +
                             QString::fromLatin1(body.left(300)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(log.messages(QStringLiteral("preview-asset-cache")).contains(expected));
    // A missing file also has size 0 here, so this holds whether the partial file was never made
    // or was left empty.
    EXPECT_EQ(QFileInfo(partialOf(r)).size(), 0) << "the error body never reaches the file";
}

TEST_F(PreviewAssetDownloadTest, CancellingTheOnlyCallerStopsAndTheNextCallResumes)
{
    const Resource r = resource(QStringLiteral("cancel"), 2'500'000, 4'000'000);
    platform::CancelToken token;
    // Cancelling from inside the progress callback fixes the moment: at least one mebibyte has
    // arrived, and the pace keeps the rest from being finished.
    auto cancelAtFirstReport = [token](qint64, qint64) { token.cancel(); };
    const auto cancelled = thrown<platform::CancellationError>(
        [&] { platform::runSync(m_cache->acquire({r.name, QStringLiteral("bin"), r.size}, resolver(r), cancelAtFirstReport, token), 20s); });
    EXPECT_TRUE(cancelled);
    const qint64 kept = QFileInfo(partialOf(r)).size();
    // The bytes received so far stay on disk after the cancel; they are what the next call builds
    // on.
    EXPECT_GE(kept, 1 << 20);
    EXPECT_LT(kept, r.size);

    const auto lease = acquire(r, {}, r.size);
    // The next call continues from exactly the kept length, and the digest below shows that the
    // two parts fit together.
    EXPECT_EQ(ranges(r.name).last(), QStringLiteral("bytes=%1-").arg(kept));
    EXPECT_EQ(sha1Of(lease->path()), r.sha1);
}

TEST_F(PreviewAssetDownloadTest, CancellingOneOfTwoCallersLetsTheOtherFinish)
{
    const Resource r = resource(QStringLiteral("half"), 3'000'000, 3'000'000);
    platform::CancelToken token;
    // The caller that started the transfer is the one that cancels, the harder case: the transfer
    // must go on for the caller that joined it.
    auto a = m_cache->acquire({r.name, QStringLiteral("bin"), r.size}, resolver(r), [token](qint64, qint64) { token.cancel(); }, token);
    auto b = m_cache->acquire({r.name, QStringLiteral("bin"), r.size}, resolver(r), {});
    EXPECT_TRUE(thrown<platform::CancellationError>([&] { platform::runSync(std::move(a), 20s); }));
    const auto lease = platform::runSync(std::move(b), 20s);
    EXPECT_EQ(sha1Of(lease->path()), r.sha1);
    // One request in all, so the second caller got the running transfer and not a new one.
    EXPECT_EQ(ranges(r.name).size(), 1);
    EXPECT_EQ(m_cache->leaseCount(QFileInfo(lease->path()).fileName()), 1) << "the cancelled caller dropped its lease";
}

// The owner of a cache may end while a download runs (a screen's environment closed): the
// waiting call ends cancelled without touching the gone cache (the sanitizer build sees any
// use), and a download whose address comes after the end does not start.
TEST_F(PreviewAssetDownloadTest, ACacheEndedWhileItDownloadsIsLeftAlone)
{
    const Resource r = resource(QStringLiteral("orphan"), 1'500'000, 3'000'000);
    auto streaming = m_cache->acquire({r.name, QStringLiteral("bin"), r.size}, resolver(r), {});
    // Drops the last reference while the transfer is under way. The task is still held by the test
    // and has to finish on its own with a cancellation.
    m_cache.reset();
    EXPECT_TRUE(thrown<platform::CancellationError>([&] { platform::runSync(std::move(streaming), 20s); }));

    // A new cache over the same folder for the second half, as the first one is gone.
    m_cache = std::make_shared<PreviewAssetCache>(m_dir.filePath(QStringLiteral("assets")));
    const Resource late = resource(QStringLiteral("late"), 10'000);
    const PreviewAssetSource source = sourceOf(late, late.size);
    PreviewAssetCache::SourceStep slowStep = [source]() -> QCoro::Task<PreviewAssetSource> {
        // Long enough for the cache to be destroyed while the address is still being looked up.
        co_await platform::sleepFor(200ms);
        co_return source;
    };
    auto resolving = m_cache->acquire({late.name, QStringLiteral("bin"), late.size}, slowStep, {});
    m_cache.reset();
    EXPECT_TRUE(thrown<platform::CancellationError>([&] { platform::runSync(std::move(resolving), 20s); }));
    // No request was logged, so the address that arrived afterwards was not used.
    EXPECT_TRUE(ranges(late.name).isEmpty());
}

TEST_F(PreviewAssetDownloadTest, CookiesFollowRedirectsOnlyWithinTheService)
{
    const QUrl echo = service().httpUrl(QStringLiteral("/__test/echo"));
    PreviewAssetSource source;
    // The target is percent-encoded so that it arrives as one query value.
    source.request.url = QUrl(QStringLiteral("http://") + kCDN + QStringLiteral("/__test/redirect?to=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(echo.toString())));
    source.request.setValue("UID=secret", "Cookie");
    source.request.setValue("Quorvel-Test", "User-Agent");
    PreviewAssetCache::SourceStep step = [source]() -> QCoro::Task<PreviewAssetSource> { co_return source; };
    const auto lease = platform::runSync(m_cache->acquire({QStringLiteral("echo"), QStringLiteral("json"), 0}, step, {}), 20s);
    QFile file(lease->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray answer = file.readAll();
    // The user agent must follow the redirect. This also proves that the file really is the echoed
    // request, without which the cookie check below would mean little.
    EXPECT_TRUE(answer.contains("Quorvel-Test")) << answer.toStdString();
    EXPECT_FALSE(answer.contains("secret")) << answer.toStdString();
}

TEST_F(PreviewAssetDownloadTest, TooLittleDiskSpaceStartsNothing)
{
    const Resource r = resource(QStringLiteral("nospace"), 10'000);
    // The free space equals the reserve, which leaves nothing for the file itself.
    m_cache->setSpaceProbe([](const QString &) { return std::optional<qint64>(PreviewAssetCache::kSpareDiskBytes); });
    // The size is stated in the key, since an unknown size would skip the check.
    const auto refused = thrown<PreviewAssetError>([&] { acquire(r, {}, r.size); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, PreviewAssetError::insufficientDiskSpace(r.size));
    // The refusal comes before the address is looked up, so neither the resolver nor the network
    // is used.
    EXPECT_EQ(*m_resolverCalls, 0);
    EXPECT_TRUE(ranges(r.name).isEmpty());
}

} // namespace
