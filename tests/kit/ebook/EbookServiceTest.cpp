// Opening books of the drive over real HTTP against the stand-in service: the download
// address comes from a fake of the download addressing, the file goes through the preview
// asset cache into a private folder, and the parse runs off the main thread.
#include "tests/support/StandInService.h"

#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "platform/async/RunSync.h"

#include "EbookFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

using namespace std::chrono_literals;
using namespace czk;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;

namespace {

const QString kCdn = QStringLiteral("cdn.zarncdn.example");

// Hands out scripted addresses and records each pick code it is asked for, so a test can tell
// whether the service needed an address at all.
class FakeDownloadService : public DownloadAddressSource {
public:
    std::deque<DownloadInfo> answers;
    QStringList asked;

    QCoro::Task<DownloadInfo> downloadInfo(const QString &pickCode) override
    {
        // Recorded before the check for an answer, so a call that fails for want of one is counted
        // too.
        asked.append(pickCode);
        // A plain runtime_error is neither a parse error nor an asset error, so loadFailure lets
        // it through and a forgotten script fails the test.
        if (answers.empty())
            throw std::runtime_error("no address scripted");
        DownloadInfo info = answers.front();
        // The last answer is never removed and serves all later calls. Two queued addresses
        // therefore mean the first call gets the old one and each call after it the new one.
        if (answers.size() > 1)
            answers.pop_front();
        co_return info;
    }
    void applyHeaders(URLRequest &request, const std::map<QString, QString> &cdnCookies) const override
    {
        // The session cookie comes first, followed by the address's own cookies in the map's key
        // order, so the joined header can be compared as one string: UID=session; CDN=c1.
        QStringList pairs = {QStringLiteral("UID=session")};
        for (const auto &cookie : cdnCookies)
            pairs.append(cookie.first + QLatin1Char('=') + cookie.second);
        request.setValue(pairs.join(QStringLiteral("; ")).toUtf8(), "Cookie");
        request.setValue("Quorvel-Test", "User-Agent");
    }
};

// Builds an address on the CDN host. The size is what the address reports and need not match the
// body served, which the tests of the size limit use.
DownloadInfo address(const QString &path, qint64 size, std::map<QString, QString> cookies = {})
{
    DownloadInfo info;
    info.url = QUrl(QStringLiteral("https://") + kCdn + path);
    info.fileSize = size;
    info.cdnCookies = std::move(cookies);
    return info;
}

// Gives each test a fresh cache folder, address fake and service, while the HTTP service is shared
// and has to be reset.
class EbookServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test left in the shared service, as old scripts or recorded
        // requests would spoil the counts. The reset comes before the routing so that it cannot
        // undo it.
        service().reset();
        service().routeAllHosts();
        m_cache = std::make_shared<PreviewAssetCache>(m_dir.filePath(QStringLiteral("preview-assets")));
        m_downloads = std::make_shared<FakeDownloadService>();
        // Built last because it takes the fake and the cache made above. A test that swaps m_cache
        // has to build the service again, since the old one was given the old cache.
        m_service = std::make_unique<EbookService>(m_downloads, m_cache);
    }

    static StandInService &service() { return StandInService::shared(); }

    // Scripts an answer for one path on the CDN host, for one request unless told otherwise. A
    // file that is to be fetched again needs a higher count or another call.
    void serve(const QString &path, const QByteArray &body, int status = 200, int times = 1)
    {
        ScriptedAnswer answer;
        answer.path = path;
        answer.host = kCdn;
        answer.status = status;
        answer.body = body;
        answer.times = times;
        service().script(answer);
    }

    // Counts requests to the CDN host alone and includes those answered with an error status.
    qsizetype downloads() const
    {
        qsizetype count = 0;
        for (const auto &request : service().requests())
            count += request.host == kCdn ? 1 : 0;
        return count;
    }

    // expectedSize: the size the caller knows; a cached copy is found only at that size.
    EbookService::Loaded load(const QString &pickCode, const QString &ext, qint64 maxBytes = EbookService::kReaderMaxBytes,
                              PreviewAssetCache::Progress progress = {}, qint64 expectedSize = 0)
    {
        // Blocks until the load ends, for at most ten seconds. The display name is built from the
        // extension, so a comic loaded with CBZ is called 书.cbz and gets the title 书.
        return platform::runSync(m_service->loadContent({pickCode, ext, expectedSize}, maxBytes, QStringLiteral("书.") + ext.toLower(), progress), 10s);
    }

    // Catches the named error type alone and gives nullopt when the load succeeds, so a test also
    // fixes which layer reported the failure.
    template<typename Error>
    std::optional<Error> loadFailure(const QString &pickCode, const QString &ext, qint64 maxBytes = EbookService::kReaderMaxBytes)
    {
        return ebooktest::thrownError<Error>([&] { load(pickCode, ext, maxBytes); });
    }

    // Declared first and so destroyed last, after the service and the cache that use files in the
    // folder.
    QTemporaryDir m_dir;
    std::shared_ptr<PreviewAssetCache> m_cache;
    std::shared_ptr<FakeDownloadService> m_downloads;
    std::unique_ptr<EbookService> m_service;
};

} // namespace

TEST_F(EbookServiceTest, DownloadsOnceParsesAndHandsBackTheLease)
{
    const QByteArray epub = ebooktest::fixtureBytes(QStringLiteral("pandoc3.epub"));
    // Only one answer is scripted, so the second load below cannot pass by quietly downloading
    // again.
    serve(QStringLiteral("/books/a.epub"), epub);
    m_downloads->answers = {address(QStringLiteral("/books/a.epub"), epub.size(), {{QStringLiteral("CDN"), QStringLiteral("c1")}})};
    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    const EbookService::Loaded first = load(QStringLiteral("pc-epub"), QStringLiteral("EPUB"), EbookService::kReaderMaxBytes,
                                            [&](qint64 received, qint64 total) {
                                                lastReceived = received;
                                                lastTotal = total;
                                            },
                                            epub.size());
    // An assertion that stops the test, because the pointer is dereferenced in the next line.
    ASSERT_NE(first.content.document(), nullptr);
    const EbookDocument &document = *first.content.document();
    EXPECT_EQ(document.metadata.title, QStringLiteral("测试之书"));
    for (const TocNode &node : document.toc)
        EXPECT_TRUE(node.progress.has_value()) << "contents progress is filled";
    ASSERT_NE(first.lease, nullptr);
    EXPECT_TRUE(QFile::exists(first.lease->path()));
    EXPECT_TRUE(first.lease->path().startsWith(m_cache->folder()));
    // The callback overwrites both values, so these are the figures of the last report: all bytes
    // received, out of the full size.
    EXPECT_EQ(lastReceived, epub.size());
    EXPECT_EQ(lastTotal, epub.size());

    const auto requests = service().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Cookie"), QByteArray("UID=session; CDN=c1"));
    EXPECT_EQ(requests[0].header("User-Agent"), QByteArray("Quorvel-Test"));
    EXPECT_EQ(m_downloads->asked, QStringList{QStringLiteral("pc-epub")});

    // Opened again: from the cache, without asking for an address.
    const EbookService::Loaded again = load(QStringLiteral("pc-epub"), QStringLiteral("EPUB"), EbookService::kReaderMaxBytes, {}, epub.size());
    EXPECT_EQ(again.content.document()->chapters.size(), document.chapters.size());
    // The count stays at one across both loads, so the cached copy was found before an address was
    // requested.
    EXPECT_EQ(m_downloads->asked.size(), 1);
    EXPECT_EQ(downloads(), 1);
}

TEST_F(EbookServiceTest, RefusalsBeforeAnyDownload)
{
    const auto pdf = loadFailure<EbookParseError>(QStringLiteral("pc-pdf"), QStringLiteral("pdf"));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(*pdf, EbookParseError::unsupportedFormat(QStringLiteral("pdf")));
    // The extension alone is enough to refuse the book, so the address source is not reached.
    EXPECT_TRUE(m_downloads->asked.isEmpty());

    // 629,145,600 bytes are 600 MiB. No body is scripted for this path, because the size reported
    // with the address has to be enough to refuse the download.
    m_downloads->answers = {address(QStringLiteral("/books/big.txt"), 629'145'600)};
    const auto big = loadFailure<EbookParseError>(QStringLiteral("pc-big"), QStringLiteral("txt"));
    ASSERT_TRUE(big);
    EXPECT_EQ(*big, EbookParseError::tooLarge(QStringLiteral("文件过大")));
    EXPECT_EQ(downloads(), 0);
}

TEST_F(EbookServiceTest, TheSizeLimitAppliesOnlyToDownloads)
{
    const QByteArray text = ebooktest::fixtureBytes(QStringLiteral("utf8.txt"));
    serve(QStringLiteral("/books/unknown-size.txt"), text);
    // A reported size of 0 says nothing about the real one, so the limit of 10 bytes passed below
    // has nothing to compare with and the load goes on.
    m_downloads->answers = {address(QStringLiteral("/books/unknown-size.txt"), 0)};
    EXPECT_EQ(load(QStringLiteral("pc-txt"), QStringLiteral("txt"), 10).content.document()->chapters.size(), 3)
        << "a size of 0 is not refused";

    // Now reported as too large: the cached copy of the known size opens all the same.
    m_downloads->answers = {address(QStringLiteral("/books/unknown-size.txt"), 629'145'600)};
    // The known size has to be passed for the cached copy to be found. Without it the load would
    // ask for the address, see the huge size and be refused.
    EXPECT_EQ(load(QStringLiteral("pc-txt"), QStringLiteral("txt"), 10, {}, text.size()).content.document()->chapters.size(), 3);
    // One request in total: the first load made it and the second was served from the cache.
    EXPECT_EQ(downloads(), 1);
}

TEST_F(EbookServiceTest, ComicBooksRefusedAddressesAndFailures)
{
    const QByteArray comic = ebooktest::fixtureBytes(QStringLiteral("comic.cbz"));
    serve(QStringLiteral("/old/comic.cbz"), "expired", 403);
    serve(QStringLiteral("/new/comic.cbz"), comic);
    // The order matters: the first address leads to the 403 and the second, handed out on the next
    // request, to the comic.
    m_downloads->answers = {address(QStringLiteral("/old/comic.cbz"), comic.size()), address(QStringLiteral("/new/comic.cbz"), comic.size())};
    const EbookService::Loaded loaded = load(QStringLiteral("pc-cbz"), QStringLiteral("CBZ"));
    ASSERT_NE(loaded.content.imageBook(), nullptr);
    EXPECT_EQ(loaded.content.imageBook()->title(), QStringLiteral("书"));
    // Both share one lease, so the file stays leased while either the book or the loaded result is
    // alive.
    EXPECT_EQ(loaded.content.imageBook()->lease(), loaded.lease) << "the book holds the lease too";
    EXPECT_EQ(m_downloads->asked.size(), 2) << "a fresh address after the 403";

    serve(QStringLiteral("/gone.epub"), "not here", 404);
    m_downloads->answers = {address(QStringLiteral("/gone.epub"), 8)};
    const auto gone = loadFailure<PreviewAssetError>(QStringLiteral("pc-gone"), QStringLiteral("epub"));
    ASSERT_TRUE(gone);
    // A 404 ends the load with the asset cache's own error type and its status, not with a parse
    // error.
    EXPECT_EQ(*gone, PreviewAssetError::http(404));
}

TEST_F(EbookServiceTest, AParseFailureLeavesNothingLeased)
{
    // A cache that holds one file at most: whatever nobody leases goes when the next arrives.
    m_cache = std::make_shared<PreviewAssetCache>(m_dir.filePath(QStringLiteral("small")), 1);
    // The service made in SetUp holds the cache it was given, so replacing m_cache alone would
    // change nothing for it.
    m_service = std::make_unique<EbookService>(m_downloads, m_cache);
    serve(QStringLiteral("/broken.epub"), "this is no archive, only a few words of text");
    // The body is 44 bytes long and the address says so. The download itself succeeds and the
    // error comes from the parser.
    m_downloads->answers = {address(QStringLiteral("/broken.epub"), 44)};
    const auto broken = loadFailure<EbookParseError>(QStringLiteral("pc-broken"), QStringLiteral("epub"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->payload(), QStringLiteral("ZIP 找不到中央目录结束记录(EOCD)"));

    const QByteArray text = ebooktest::fixtureBytes(QStringLiteral("utf8.txt"));
    serve(QStringLiteral("/ok.txt"), text);
    m_downloads->answers = {address(QStringLiteral("/ok.txt"), text.size())};
    // The result is kept in a variable because its lease protects this file, which by itself
    // exceeds the capacity of one byte.
    const EbookService::Loaded ok = load(QStringLiteral("pc-ok"), QStringLiteral("txt"));
    const QStringList files = QDir(m_cache->folder()).entryList(QDir::Files);
    // Exactly one file is left. Had the failed parse kept its lease, the broken book's file would
    // still be listed beside this one.
    EXPECT_EQ(files, QStringList{QFileInfo(ok.lease->path()).fileName()}) << "the broken book's file was evicted";
}

TEST_F(EbookServiceTest, TheCacheSharesOneDownloadPerKeyAndSparesLeasedFiles)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow.txt");
    slow.host = kCdn;
    slow.body = ebooktest::fixtureBytes(QStringLiteral("utf8.txt"));
    // Keeps the first download unfinished long enough for the second request to meet it.
    slow.delay = 200ms;
    service().script(slow);
    m_downloads->answers = {address(QStringLiteral("/slow.txt"), slow.body.size())};
    // A QCoro task starts running when it is called, so both loads are under way before either is
    // waited for. Waiting for the first before starting the second would only test the cached
    // copy.
    auto a = m_service->loadContent({QStringLiteral("pc-slow"), QStringLiteral("txt"), 0}, EbookService::kReaderMaxBytes, QStringLiteral("a.txt"), {});
    auto b = m_service->loadContent({QStringLiteral("pc-slow"), QStringLiteral("txt"), 0}, EbookService::kReaderMaxBytes, QStringLiteral("b.txt"), {});
    const EbookService::Loaded first = platform::runSync(std::move(a), 10s);
    const EbookService::Loaded second = platform::runSync(std::move(b), 10s);
    // The display names differ but the key is the same, so both leases point to one file.
    EXPECT_EQ(first.lease->path(), second.lease->path());
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(m_downloads->asked.size(), 1);

    // Capacity for one file: the leased one stays when another arrives, and goes once released.
    auto cache = std::make_shared<PreviewAssetCache>(m_dir.filePath(QStringLiteral("one")), slow.body.size());
    // Two answers, because k1 and k2 are different keys and each downloads its own copy from the
    // same address.
    serve(QStringLiteral("/x.txt"), slow.body, 200, 2);
    PreviewAssetSource from;
    from.request.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/x.txt"));
    // A coroutine lambda reads its captures through the closure object, so the closure has to
    // outlive the running task. Each acquire below is waited for before the test goes on.
    PreviewAssetCache::SourceStep source = [from]() -> QCoro::Task<PreviewAssetSource> { co_return from; };
    std::shared_ptr<PreviewAssetLease> held = platform::runSync(cache->acquire({QStringLiteral("k1"), QStringLiteral("txt"), 0}, source, {}), 10s);
    std::shared_ptr<PreviewAssetLease> other = platform::runSync(cache->acquire({QStringLiteral("k2"), QStringLiteral("txt"), 0}, source, {}), 10s);
    // With both leases held the cache is over its capacity by one whole file, and still neither
    // may be removed.
    EXPECT_TRUE(QFile::exists(held->path())) << "leased files are never evicted";
    // The path is saved first, since the lease that knows it is gone after the reset.
    const QString heldPath = held->path();
    held.reset();
    other.reset();
    serve(QStringLiteral("/x.txt"), slow.body);
    // A third key brings a new file into the cache, which is when released files are weighed for
    // eviction. The returned lease is not needed and is dropped at once.
    platform::runSync(cache->acquire({QStringLiteral("k3"), QStringLiteral("txt"), 0}, source, {}), 10s);
    EXPECT_FALSE(QFile::exists(heldPath)) << "released, it is the least recently used";
}
