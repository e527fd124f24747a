// The photo viewer's model over real HTTP: photos added to the stand-in's drive from
// tests/fixtures/photos, their size variants and originals served by its image hosts, the
// environment signed in to the demo account.
#include "tests/app/photo/PhotoViewerFixture.h"

#include "Quorvel/features/files/model/FilesDeletion.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoAnimatedImage.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace quorvel;
using czk::FileItem;
using quorvel::test::LoggedRequest;
using quorvel::test::ScriptedAnswer;
using quorvel::test::waitUntil;

namespace {

using PhotoViewerModelTest = quorvel::test::PhotoViewerTest;
using quorvel::test::kCDNHost;
using quorvel::test::kThumbHost;

} // namespace

TEST_F(PhotoViewerModelTest, StartIndexIsClampedAndAnEmptyListOnlyResets)
{
    // Traced for 10 items: a start of -3 becomes 0, 99 becomes 9, the last, and 4 stays. Without
    // items the index rests at 0, not at -1.
    const struct {
        int count;
        qsizetype start;
        int index;
    } cases[] = {{10, -3, 0}, {10, 99, 9}, {10, 4, 4}, {0, 2, 0}};
    for (const auto &c : cases) {
        auto m = viewer(plainItems(c.count), c.start);
        EXPECT_EQ(m->index(), c.index) << c.count << " items from " << c.start;
    }
    // With nothing to load, loadCurrent still resets the view: the scale of 2.0 returns to 1.0,
    // and neither a load nor an error is left behind.
    auto empty = viewer({}, 0);
    empty->setScale(2.0);
    empty->loadCurrent();
    EXPECT_FALSE(empty->currentItem().has_value());
    EXPECT_FALSE(empty->isLoading());
    EXPECT_FALSE(empty->errorMessage().has_value());
    EXPECT_EQ(empty->scale(), 1.0);
}

TEST_F(PhotoViewerModelTest, LoadShowsThumbnailPreviewThenOriginalAndKeepsTheOriginal)
{
    auto photos = addPhotos(QStringLiteral("big.jpg"), QStringLiteral("big{n}.jpg"), 2);
    markRequests();
    auto m = viewer(photos);
    QList<QSize> shown;
    // Connected before the load starts so that the first stage is not missed. The guard leaves out
    // signals sent while no picture is held, which have no size to record.
    QObject::connect(m.get(), &PhotoViewerModel::imageChanged, [&] {
        if (m->hasImage())
            shown.append(m->imageSize());
    });
    m->loadCurrent();
    EXPECT_TRUE(m->isLoading());
    ASSERT_TRUE(settledLoad(*m));
    // Thumbnail, preview and original, each once and from small to large. Comparing the whole list
    // also rules out a smaller picture that arrives late and replaces a larger one.
    EXPECT_EQ(shown, (QList<QSize>{{100, 75}, {800, 600}, {4032, 3024}}));
    EXPECT_FALSE(m->errorMessage().has_value());
    EXPECT_TRUE(m->hasCachedImage(photos[0].id));
    // The neighbour's preload asks once the shown photo has settled.
    EXPECT_TRUE(waitUntil([&] { return requestsAt(QStringLiteral("/files/image")).size() >= 2u; }));
    EXPECT_EQ(requestsAt(QStringLiteral("/files/image")).size(), 2u) << "the photo and the preloaded neighbour";

    // Back from the neighbour: the original comes from the cache, without any request.
    ASSERT_TRUE(waitUntil([&] { return m->hasCachedImage(photos[1].id); }));
    // The neighbour's original is already decoded, so it is shown within the call and needs no
    // wait.
    m->showNext();
    EXPECT_FALSE(m->isLoading());
    EXPECT_EQ(m->imageSize(), QSize(4032, 3024));
    // Marked only now, so that the requests counted below come from the way back alone.
    markRequests();
    m->showPrevious();
    EXPECT_EQ(m->imageSize(), QSize(4032, 3024));
    EXPECT_FALSE(m->isLoading());
    EXPECT_FALSE(m->isLoadingOriginal());
    // Lets work queued for the event loop run, so a request put off until later gets its chance to
    // start before none is expected.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsOn(kThumbHost).empty());
    EXPECT_TRUE(requestsOn(kCDNHost).empty());
}

// Three loads with less and less to fetch: one shared address, then only the thumbnail, then
// nothing. An error is shown only in the last, where no picture is left on screen.
TEST_F(PhotoViewerModelTest, EqualAddressesAreFetchedOnceAndTheThumbnailStaysWhenTheRestFails)
{
    auto photos = addPhotos(QStringLiteral("big.jpg"), QStringLiteral("big.jpg"));
    const QString pc = *photos[0].pickCode;

    // One address for every size: one fetch, and no wait for an original.
    service().scriptJson(QStringLiteral("/files/image"),
                         QStringLiteral(R"({"state":true,"data":{"url":"https://thumb.zarnimg.example/%1_800","all_url":[]}})")
                             .arg(pc).toUtf8());
    markRequests();
    auto single = viewer(photos);
    single->loadCurrent();
    ASSERT_TRUE(settledLoad(*single));
    EXPECT_EQ(single->imageSize(), QSize(800, 600));
    // The single fetch is the 800 pixel address from the answer; not even the item's own thumbnail
    // address is asked for.
    EXPECT_EQ(requestsOn(kThumbHost).size(), 1u);
    EXPECT_TRUE(requestsOn(kCDNHost).empty());

    // Preview and original fail: the thumbnail stays, without an error.
    scriptStatus(kThumbHost, QStringLiteral("/%1_800").arg(pc), 500);
    scriptStatus(kCDNHost, QStringLiteral("/origin/%1").arg(pc), 404);
    auto failing = viewer(photos);
    failing->loadCurrent();
    ASSERT_TRUE(settledLoad(*failing));
    // 100 by 75 is the thumbnail, the one size whose address was not scripted to fail.
    EXPECT_EQ(failing->imageSize(), QSize(100, 75));
    EXPECT_FALSE(failing->errorMessage().has_value());

    // Nothing at all: the load ends in the failure text.
    service().scriptJson(QStringLiteral("/files/image"),
                         QStringLiteral(R"({"state":true,"data":{"url":"https://thumb.zarnimg.example/%1_100"}})").arg(pc).toUtf8());
    // Queued twice, so that a second request for the same address is refused like the first.
    scriptStatus(kThumbHost, QStringLiteral("/%1_100").arg(pc), 500);
    scriptStatus(kThumbHost, QStringLiteral("/%1_100").arg(pc), 500);
    auto none = viewer(photos);
    none->loadCurrent();
    ASSERT_TRUE(settledLoad(*none));
    EXPECT_FALSE(none->hasImage());
    EXPECT_EQ(none->errorMessage(), QStringLiteral("图片加载失败"));
    // Shown, it reads in a language chosen meanwhile, and the view is told.
    QSignalSpy told(none.get(), &PhotoViewerModel::errorMessageChanged);
    // The language is shared by the whole program, so the English text is only read into a
    // variable here and the language put back before anything is compared.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    const QString english = none->errorMessageText();
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(english, QStringLiteral("The picture could not be loaded"));
    // One signal for the change to English and one for the change back.
    EXPECT_EQ(told.count(), 2);
}

TEST_F(PhotoViewerModelTest, AddressFailuresAndMissingPickCodesShowTheirTexts)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("s{n}.jpg"), 2);
    // A refusal with a text of its own is shown in the service's words, not as the general failure
    // text.
    service().scriptJson(QStringLiteral("/files/image"), R"({"state":false,"error":"图片不存在"})");
    auto m = viewer(photos);
    m->loadCurrent();
    ASSERT_TRUE(waitUntil([&] { return !m->isLoading(); }));
    EXPECT_EQ(m->errorMessage(), QStringLiteral("图片不存在"));
    EXPECT_FALSE(m->hasImage());

    // Reached while the previous photo still loads.
    photos[1].pickCode = QString();
    // The second photo's pick code is an empty string, not an absent value, and must count as
    // missing all the same.
    auto other = viewer(photos);
    other->loadCurrent();
    EXPECT_TRUE(other->isLoading());
    other->showNext();
    // Without a pick code there is nothing to ask for, so the load ends in its error within the
    // call, and the first photo's loading state must not linger.
    EXPECT_FALSE(other->isLoading());
    EXPECT_EQ(other->errorMessage(), QStringLiteral("无法预览：缺少提取码"));
    QCoreApplication::processEvents();
    // Once no preload runs any more, a result for the first photo would have had its time to
    // appear.
    EXPECT_TRUE(waitUntil([&] { return other->preloadingIds().isEmpty(); }));
    EXPECT_FALSE(other->hasImage()) << "the left load wrote nothing";
}

TEST_F(PhotoViewerModelTest, AStaleLoadWritesNothing)
{
    auto big = addPhotos(QStringLiteral("big.jpg"), QStringLiteral("big.jpg"));
    auto small = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("small.jpg"));
    // The big photo's variants arrive late, after the small one was shown.
    for (const int size : {100, 800})
        scriptStatus(kThumbHost, QStringLiteral("/%1_%2").arg(*big[0].pickCode).arg(size), 500, 400ms);
    auto m = viewer({big[0], small[0]});
    QList<QSize> shown;
    m->loadCurrent();
    QObject::connect(m.get(), &PhotoViewerModel::imageChanged, [&] {
        if (m->hasImage())
            shown.append(m->imageSize());
    });
    // At 100 ms the big photo's thumbnail and preview are still 300 ms from answering, so the
    // viewer leaves in the middle of that load. The model is the timer's context, so the call is
    // dropped if the model goes first.
    QTimer::singleShot(100ms, m.get(), [&] { m->showNext(); });
    ASSERT_TRUE(waitUntil([&] { return m->index() == 1; }));
    ASSERT_TRUE(settledLoad(*m));
    // Longer than the 400 ms delay, so the late answers have come in before the picture is
    // checked.
    QTest::qWait(600);
    // The small photo is turned upright by its orientation tag.
    EXPECT_EQ(m->imageSize(), QSize(240, 320));
    // The final size alone would not reveal a big picture that was shown briefly and then
    // replaced, so each recorded size is checked.
    for (const QSize &size : shown)
        EXPECT_NE(size.width(), 4032) << "the big photo's original reached the screen";
}

TEST_F(PhotoViewerModelTest, DecodedOriginalsKeepFiveAndSpareTheShownPhoto)
{
    auto m = viewer(plainItems(8), 0);
    // Six pictures for five places: p0 to p4 fill the cache, and p5 is the one that forces a
    // picture out. The widths differ only to keep the pictures distinct.
    for (int i = 0; i < 6; ++i)
        m->cacheImage(picture(10 + i), QStringLiteral("p%1").arg(i));
    // p0 is shown: it moves to the end and p1 goes instead.
    EXPECT_EQ(m->imageCacheOrder(), (QStringList{"p2", "p3", "p4", "p5", "p0"}));
    EXPECT_TRUE(m->hasCachedImage(QStringLiteral("p0")));
    EXPECT_FALSE(m->hasCachedImage(QStringLiteral("p1")));
    m->cacheImage(picture(30), QStringLiteral("p6"));
    // p0 now stands behind p5, so the oldest is p2, which is not shown and simply leaves.
    EXPECT_EQ(m->imageCacheOrder(), (QStringList{"p3", "p4", "p5", "p0", "p6"}));
}

TEST_F(PhotoViewerModelTest, OriginalBytesKeepTheBudgetAndSpareTheShownFile)
{
    // The budget scaled down: 300 bytes stand for 300 MiB over a budget of 256.
    auto m = viewer(plainItems(3), 0);
    // The smaller cap lets a few hundred bytes cross the budget. The shown photo is p0 throughout,
    // which decides what may be dropped below.
    m->setOriginalDataByteCapForTesting(256);
    m->storeOriginalData(QByteArray(300, 'a'), QStringLiteral("p1"));
    EXPECT_EQ(m->originalDataBytes(), 300) << "a single file stays whatever its size";
    // 300 and 10 make 310, over 256, so the oldest file p1 goes. Only p0 is shown, so nothing
    // spares p1.
    m->storeOriginalData(QByteArray(10, 'b'), QStringLiteral("p2"));
    EXPECT_EQ(m->originalDataOrder(), QStringList{"p2"});
    EXPECT_EQ(m->originalDataBytes(), 10);
    // Storing under an id already held replaces its bytes: the total goes from 10 to 20, not to
    // 30.
    m->storeOriginalData(QByteArray(20, 'c'), QStringLiteral("p2"));
    EXPECT_EQ(m->originalDataBytes(), 20) << "stored again, only the new size counts";

    // The shown photo's file is never the one dropped: the new one goes instead.
    m->storeOriginalData(QByteArray(300, 'a'), QStringLiteral("p0"));
    // 20 and 300 are over the budget again, so p2 leaves, and p0 stays alone although it is larger
    // than the budget by itself.
    EXPECT_EQ(m->originalDataOrder(), QStringList{"p0"});
    m->storeOriginalData(QByteArray(10, 'b'), QStringLiteral("p1"));
    EXPECT_EQ(m->originalDataOrder(), QStringList{"p0"});
    EXPECT_EQ(m->originalDataBytes(), 300);
}

TEST_F(PhotoViewerModelTest, PreloadsNeighboursInOrderAndSkipsWhatNeedsNone)
{
    QList<FileItem> items = plainItems(6);
    // An absent pick code leaves the photo with no way to be fetched, so a preload must pass over
    // it.
    items[4].pickCode.reset();
    items[1].name = QStringLiteral("notes.txt");
    items[1].ext = QStringLiteral("txt");
    auto m = viewer(items, 0);
    // Served from the cache, the photos around the first are preloaded at once.
    m->cacheImage(picture(10), QStringLiteral("p0"));
    m->loadCurrent();
    // From index 0 the candidates are the next two, 1 and 2. There is no previous photo, and the
    // list does not wrap round to 5.
    EXPECT_EQ(m->preloadingIds(), QStringList{"p2"}) << "1 is no picture";

    m->cacheImage(picture(10), QStringLiteral("p5"));
    m->cacheImage(picture(10), QStringLiteral("p2"));
    // At the last photo nothing follows, so 4 is the only candidate left.
    m->select(5);
    EXPECT_TRUE(m->preloadingIds().isEmpty()) << "4 has no pick code";
    m->cacheImage(picture(10), QStringLiteral("p3"));
    // From 3 the candidates are 4 and 5 ahead and 2 behind, and each of them drops out for its own
    // reason.
    m->select(3);
    EXPECT_TRUE(m->preloadingIds().isEmpty()) << "5 and 2 are cached, 4 has no pick code";

    // In the middle: the next two and the previous one.
    auto middle = viewer(plainItems(6), 2);
    middle->cacheImage(picture(10), QStringLiteral("p2"));
    middle->loadCurrent();
    QStringList preloading = middle->preloadingIds();
    // Sorted because this checks which photos are chosen, not the order in which they are started.
    preloading.sort();
    EXPECT_EQ(preloading, (QStringList{"p1", "p3", "p4"}));
}

TEST_F(PhotoViewerModelTest, ALeftPreloadsDownloadServesTheLoadWithOneRequest)
{
    auto photos = addPhotos(QStringLiteral("big.jpg"), QStringLiteral("big{n}.jpg"), 3);
    // The second original takes a while; the first load preloads it.
    ScriptedAnswer slow;
    slow.host = kCDNHost;
    slow.path = QStringLiteral("/origin/") + *photos[1].pickCode;
    // Only the hold is set, with no status or body, so the real picture still arrives, half a
    // second late.
    slow.hold = 500ms;
    service().script(slow);
    markRequests();
    auto m = viewer(photos);
    m->loadCurrent();
    // Waits until the preload's request has reached the host, so that showNext falls within the
    // hold, while that download is still running.
    ASSERT_TRUE(waitUntil([&] { return !requestsOn(kCDNHost, slow.path).empty(); }));
    m->showNext();
    ASSERT_TRUE(settledLoad(*m));
    EXPECT_EQ(m->imageSize(), QSize(4032, 3024));
    // The load took over the running download; one of its own would make this 2.
    EXPECT_EQ(requestsOn(kCDNHost, slow.path).size(), 1u);
}

TEST_F(PhotoViewerModelTest, ThumbnailsAreFetchedOnceAndTheOldestLeave)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("s{n}.jpg"), 4);
    markRequests();
    auto m = viewer(photos);
    m->setThumbWindowCapForTesting(3);
    m->requestThumbnail(photos[0]);
    // Asked again while the first fetch is still under way; both calls must end in the one request
    // counted below.
    m->requestThumbnail(photos[0]);
    ASSERT_TRUE(waitUntil([&] { return m->thumbnailCount() == 1; }));
    EXPECT_EQ(requestsOn(kThumbHost).size(), 1u);
    for (int i = 1; i < 4; ++i) {
        m->requestThumbnail(i);
        // Each thumbnail is awaited before the next is asked for, so they arrive in a known order
        // and photo 0 is surely the oldest.
        ASSERT_TRUE(waitUntil([&] { return m->thumbnail(photos[i].id).has_value(); }));
    }
    // Four were fetched and three are kept, so the first one is gone.
    EXPECT_EQ(m->thumbnailCount(), 3);
    EXPECT_FALSE(m->thumbnail(photos[0].id).has_value());
    EXPECT_EQ(m->thumbnail(photos[3].id)->size(), QSize(75, 100)) << "upright";
}

TEST_F(PhotoViewerModelTest, SharedFolderOriginalsCarryTheProgramsHeadersWithoutImageAddresses)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("s{n}.jpg"), 2);
    // One answer for each photo, in list order, since the shown photo asks first and its preloaded
    // neighbour after it.
    for (const auto &photo : photos) {
        ScriptedAnswer address;
        address.method = "*";
        address.path = QStringLiteral("/usershare/download");
        address.json = QStringLiteral(R"({"state":true,"data":{"url":"https://cdn.zarncdn.example/origin/%1","sha1":"AB"}})")
                           .arg(*photo.pickCode).toUtf8();
        // The answer sets a cookie for the image host's domain, which the fetch of the original
        // must then carry.
        address.headers = {{"Set-Cookie", "share_cdn=c1; Domain=.zarncdn.example; Path=/"}};
        service().script(address);
    }
    markRequests();
    auto m = viewer(photos, 0, nullptr, QStringLiteral("S1"));
    m->loadCurrent();
    ASSERT_TRUE(settledLoad(*m));
    EXPECT_EQ(m->imageSize(), QSize(240, 320));
    ASSERT_TRUE(waitUntil([&] { return m->hasCachedImage(photos[1].id); })) << "the neighbour preloaded the same way";
    // In a shared folder the originals' addresses come from the share's own download call, so the
    // usual address call must not be made.
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/image")).empty());
    const auto originals = requestsOn(kCDNHost, QStringLiteral("/origin/"));
    ASSERT_EQ(originals.size(), 2u);
    EXPECT_TRUE(originals[0].header("user-agent").contains("Quorvel/"));
    const QByteArray cookie = originals[0].header("cookie");
    EXPECT_TRUE(cookie.contains("UID=")) << cookie.constData();
    // The cookie of the download answer follows the account's own cookies in the header.
    EXPECT_TRUE(cookie.endsWith("share_cdn=c1")) << cookie.constData();
    // Two photos were loaded but only one thumbnail was fetched: a preload goes for the original
    // alone.
    EXPECT_EQ(requestsOn(kThumbHost).size(), 1u) << "the item's own thumbnail";
}

TEST_F(PhotoViewerModelTest, ZoomStopsTypedPercentAndViewMode)
{
    auto m = viewer(plainItems(1));
    // Zoom stops lie a quarter apart, between 0.1 and 3.0. A scale within a hair of a stop counts
    // as on it: 1.0009 zooms in to 1.25, not to 1.0, and 0.9995 zooms out to 0.75.
    const struct {
        double from;
        QPointF pan;
        bool in;
        double to;
        QPointF panAfter;
    } steps[] = {
        {3.0, {}, true, 3.0, {}},
        {0.1, {}, false, 0.1, {}},
        {1.1, {10, 10}, true, 1.25, {10 * 1.25 / 1.1, 10 * 1.25 / 1.1}},
        {1.1, {10, 10}, false, 1.0, {}},
        {1.0009, {}, true, 1.25, {}},
        {0.9995, {}, false, 0.75, {}},
        {2.0, {100, -40}, true, 2.25, {112.5, -45}},
    };
    for (const auto &s : steps) {
        m->setScale(0);
        m->setScale(s.from);
        m->setOffset(s.pan);
        s.in ? m->zoomIn() : m->zoomOut();
        EXPECT_DOUBLE_EQ(m->scale(), s.to) << s.from << (s.in ? " in" : " out");
        // The pan grows with the scale: from 2.0 to 2.25 is a factor of 1.125, which takes (100,
        // -40) to (112.5, -45). Zooming out from 1.1 to 1.0 drops it altogether.
        EXPECT_NEAR(m->offset().x(), s.panAfter.x(), 1e-9) << s.from;
        EXPECT_NEAR(m->offset().y(), s.panAfter.y(), 1e-9) << s.from;
    }

    // Typed values are held to the same range: 5 percent becomes 0.1 and 450 percent becomes 3.0.
    const struct {
        int percent;
        double scale;
    } typed[] = {{5, 0.1}, {450, 3.0}, {80, 0.8}, {250, 2.5}};
    for (const auto &t : typed) {
        // Each row starts zoomed in and panned, so that a pan cleared by the typed value can be
        // told from one that never was.
        m->setScale(2.0);
        m->setOffset({8, 8});
        m->setZoomPercent(t.percent);
        EXPECT_DOUBLE_EQ(m->scale(), t.scale) << t.percent;
        // The pan goes at 1.0 and below, as for 5 and 80 percent, and stays above it, as for 450
        // and 250.
        EXPECT_EQ(m->offset().isNull(), t.scale <= 1.0) << t.percent;
    }

    // The last typed row left the scale at 2.5, which is why there is something to pan.
    EXPECT_TRUE(m->canPan());
    m->toggleViewMode();
    EXPECT_EQ(m->viewMode(), PhotoViewerModel::ViewMode::original);
    EXPECT_TRUE(m->canPan());
    // The way back to fit also resets zoom and pan, so the 2.5 from above does not survive it.
    m->toggleViewMode();
    EXPECT_EQ(m->viewMode(), PhotoViewerModel::ViewMode::fit);
    EXPECT_EQ(m->scale(), 1.0);
    EXPECT_TRUE(m->offset().isNull());
    EXPECT_FALSE(m->canPan());
}

TEST_F(PhotoViewerModelTest, NavigationStaysInsideAndTheSlideshowWraps)
{
    auto m = viewer(plainItems(3), 2);
    // With each photo in the cache, a change of photo needs no download and the clock can be moved
    // without waiting for one.
    for (int i = 0; i < 3; ++i)
        m->cacheImage(picture(10 + i), QStringLiteral("p%1").arg(i));
    QSignalSpy loads(m.get(), &PhotoViewerModel::imageChanged);
    // The photo already shown, an index just outside at either end, and a step past the last: each
    // must leave the picture alone.
    m->select(2);
    m->select(-1);
    m->select(3);
    m->showNext();
    EXPECT_EQ(m->index(), 2);
    EXPECT_EQ(loads.count(), 0) << "no reload";

    m->startSlideshow();
    EXPECT_TRUE(m->isSlideshow());
    // 2.9 s and then 0.1 s pin the interval at 3 s: nothing moves before it, and the step comes as
    // soon as it is full.
    advance(2.9);
    EXPECT_EQ(m->index(), 2);
    advance(0.1);
    EXPECT_EQ(m->index(), 0) << "wrapped to the first";
    advance(3);
    EXPECT_EQ(m->index(), 1);
    m->stopSlideshow();
    // Two full intervals, so a timer left running would have moved the index.
    advance(6);
    EXPECT_EQ(m->index(), 1);
    EXPECT_FALSE(m->isSlideshow());
}

TEST_F(PhotoViewerModelTest, FollowsThePaneAndAsksForMoreNearTheEndInScrollMode)
{
    setScrollMode(true);
    const QString folder = makeFolder(kPhotos, QStringLiteral("many"), 0);
    addPhotos(QStringLiteral("small.jpg"), QStringLiteral("p{n}.jpg"), 230, folder);
    // Two text files join the 230 photos, so the folder holds 232 items and the viewer has to
    // leave some of them out.
    control(QStringLiteral("/__test/pane/drive"), {{QStringLiteral("action"), QStringLiteral("add")},
                                                   {QStringLiteral("pid"), folder.toLongLong()},
                                                   {QStringLiteral("name"), QStringLiteral("zz{n}.txt")},
                                                   {QStringLiteral("count"), 2}});
    auto pane = paneShowing(folder, FilesViewModel::kChunkSize);
    QList<FileItem> images;
    for (const auto &item : pane->items()) {
        if (item.ext == QStringLiteral("jpg"))
            images.append(item);
    }
    // The viewer starts with only the first 100 photos, fewer than the pane already shows, so the
    // rest must reach it through the pane.
    auto m = viewer(images.mid(0, 100), 0, pane.get());
    // The pane's current list is delivered first: its further photos are appended.
    ASSERT_TRUE(waitUntil([&] { return m->count() == images.size(); }));
    m->select(m->count() - 40);
    // Gives a wrongly started load the chance to begin before the pane's size is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->items().size(), FilesViewModel::kChunkSize) << "not near the end yet";
    // The limit lies between the two selections: 40 from the end asks for nothing, 30 from the end
    // makes the pane load its next items.
    m->select(m->count() - 30);
    ASSERT_TRUE(waitUntil([&] { return m->count() == 230; }));
    for (const auto &item : m->items())
        EXPECT_EQ(item.ext, QStringLiteral("jpg"));
}

TEST_F(PhotoViewerModelTest, TheStarShownFollowsThePhotoShown)
{
    QList<FileItem> items = plainItems(2);
    items[0].isStarred = true;
    auto m = viewer(items);
    // The notify signal is looked up from the property itself, so the spy hears exactly what a QML
    // binding on the star would.
    const QMetaProperty starred = m->metaObject()->property(m->metaObject()->indexOfProperty("isStarred"));
    QSignalSpy told(m.get(), starred.notifySignal());
    EXPECT_TRUE(m->isStarred());
    m->showNext();
    EXPECT_FALSE(m->isStarred());
    EXPECT_GE(told.count(), 1) << "a view bound to the star hears that the photo changed";
}

TEST_F(PhotoViewerModelTest, StarsOnceAtATimeAndTellsThePane)
{
    auto pane = paneShowing(kPhotos);
    const FileItem shown = shownItem(*pane, QStringLiteral("IMG_0002.HEIC"));
    auto m = viewer({shown}, 0, pane.get());
    ScriptedAnswer late;
    late.method = "*";
    late.path = QStringLiteral("/files/star");
    // The answer is held back so that the second toggle surely falls while the first is under way.
    // It is then ignored; carried out, it would have taken the star off again.
    late.hold = 200ms;
    service().script(late);
    markRequests();
    m->toggleStar();
    m->toggleStar();
    ASSERT_TRUE(waitUntil([&] { return m->isStarred(); }));
    EXPECT_EQ(requestsAt(QStringLiteral("/files/star")).size(), 1u);
    EXPECT_TRUE(shownItem(*pane, QStringLiteral("IMG_0002.HEIC")).isStarred);

    // The refusal meets a star that is on, so the text must be shown and the star must stay as it
    // was.
    service().scriptJson(QStringLiteral("/files/star"), R"({"state":false,"errno":20004,"error":"操作太频繁"})");
    m->toggleStar();
    ASSERT_TRUE(waitUntil([&] { return m->errorMessage().has_value(); }));
    EXPECT_EQ(m->errorMessage(), QStringLiteral("操作太频繁"));
    EXPECT_TRUE(m->isStarred());
}

TEST_F(PhotoViewerModelTest, DeletesThroughThePaneOnlyWhenItTakesTheDelete)
{
    const QString folder = makeFolder(kPhotos, QStringLiteral("three"), 0);
    addPhotos(QStringLiteral("small.jpg"), QStringLiteral("d{n}.jpg"), 3, folder);
    // Waits until the three photos are listed, because the viewer below takes its items from the
    // pane.
    auto pane = paneShowing(folder, 3);
    auto m = viewer(pane->items(), 2, pane.get());
    const QString second = m->items()[1].id;
    EXPECT_TRUE(m->deleteCurrent({}));
    // The last photo of three was deleted, so the index falls back from 2 to 1, the new last one.
    // The viewer's list shrinks at once, before the pane's request is answered.
    EXPECT_EQ(m->index(), 1);
    EXPECT_EQ(m->currentId(), second);
    // The pane still deletes the first: the photo stays.
    EXPECT_FALSE(m->deleteCurrent({}));
    EXPECT_EQ(m->count(), 2);
    // The pane refuses a second delete while one runs, so the next viewer must wait until this one
    // has ended.
    ASSERT_TRUE(waitUntil([&] { return !pane->deletion()->isDeleting() && pane->items().size() == 2; }));

    auto alone = viewer({m->items()[0]}, 0, pane.get());
    bool emptied = false;
    // The callback is for the delete that empties the list. It runs within the call, as the check
    // right after it relies on.
    EXPECT_TRUE(alone->deleteCurrent([&] { emptied = true; }));
    EXPECT_TRUE(emptied);
    EXPECT_EQ(alone->count(), 0);

    // Without a pane there is nobody to carry out the delete, so the viewer refuses it and keeps
    // its list.
    auto paneless = viewer(plainItems(2));
    EXPECT_FALSE(paneless->deleteCurrent({}));
    EXPECT_EQ(paneless->count(), 2);
}

TEST_F(PhotoViewerModelTest, SharedModeNeitherStarsDeletesNorReadsExifAndDownloadsThroughTheResolver)
{
    auto pane = paneShowing(kPhotos);
    const FileItem shown = shownItem(*pane, QStringLiteral("IMG_0002.HEIC"));
    auto m = viewer({shown}, 0, pane.get(), QStringLiteral("S1"));
    markRequests();
    m->toggleStar();
    m->loadExif();
    EXPECT_FALSE(m->deleteCurrent({}));
    env().transferFly().targetRect = QRectF(10, 10, 20, 20);
    QWindow launching; // flights start in a window of the program
    env().transferFly().window = [&launching] { return &launching; };
    // The centre outlives this test while the window is a local, so the function pointing at it
    // must be taken back. Declared after the window, the guard runs before the window is
    // destroyed.
    const auto forget = qScopeGuard([this] { env().transferFly().window = nullptr; });
    QSignalSpy flights(&env().transferFly(), &TransferFlyCenter::launched);
    m->downloadCurrent();
    // Time for a forbidden request to reach the service, since the checks below expect to find
    // none.
    QTest::qWait(100);
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/star")).empty());
    EXPECT_TRUE(requestsAt(QStringLiteral("/photo/photoexif")).empty());
    EXPECT_TRUE(requestsAt(QStringLiteral("/rb/delete")).empty());
    ASSERT_EQ(flights.count(), 1);
    EXPECT_EQ(flights[0][0].toString(), QStringLiteral("HEIC"));
    EXPECT_TRUE(waitUntil([&] { return !requestsAt(QStringLiteral("/usershare/download")).empty(); }))
        << "the engine asks the resolver";
}

TEST_F(PhotoViewerModelTest, ExifComesFromThePhotoAndIsAskedOnce)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("s.jpg"));
    markRequests();
    auto m = viewer(photos);
    m->loadExif();
    ASSERT_TRUE(waitUntil([&] { return m->exifInfo().has_value(); }));
    EXPECT_EQ(m->exifInfo()->exif.value(QStringLiteral("Image.Model")), QStringLiteral("EOS R5"));
    EXPECT_EQ(m->exifInfo()->exif.value(QStringLiteral("Photo.Flash")), QStringLiteral("25"));
    // Loading a photo clears the details shown, even for the same photo.
    m->loadCurrent();
    EXPECT_FALSE(m->exifInfo().has_value());
    m->loadExif();
    // Read without any wait: the earlier answer was kept and is shown again within the call, which
    // also keeps the request count at one.
    EXPECT_TRUE(m->exifInfo().has_value());
    EXPECT_EQ(requestsAt(QStringLiteral("/photo/photoexif")).size(), 1u);
}

TEST_F(PhotoViewerModelTest, LivePhotosPlayTheirClipFromAPrivateFolder)
{
    auto live = addPhotos(QStringLiteral("live.livp"), QStringLiteral("IMG_0100.LIVP"));
    auto clip = addPhotos(QStringLiteral("clip.livp"), QStringLiteral("clip.livp"));
    auto still = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("s.jpg"));
    auto m = viewer({live[0], clip[0], still[0]});
    EXPECT_TRUE(m->isLivePhoto()) << "the extension's case does not matter";

    // A link planted under the clip's name is replaced, not written through.
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The clip's path follows from the id alone, so the test knows it before the clip has been
    // written.
    const std::optional<QString> clipPath = PhotoViewerModel::liveVideoPath(live[0].id);
    ASSERT_TRUE(clipPath.has_value());
    // A link cannot be made where a file already stands, so one left by an earlier run is removed
    // first.
    QFile::remove(*clipPath);
    ASSERT_TRUE(QFile::link(victim, *clipPath));

    // A press that ends before the clip is there: cached, not played; the next press plays.
    m->playLive();
    EXPECT_TRUE(m->isPreparingLive());
    // Stopping does not cancel the preparation: the clip is still written to its place, but the
    // press is over and so it does not start.
    m->stopLive();
    ASSERT_TRUE(waitUntil([&] { return !m->isPreparingLive(); }));
    EXPECT_TRUE(m->livePlayerURL().isEmpty());
    EXPECT_FALSE(QFileInfo(*clipPath).isSymLink());
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Writing through the link would have replaced these bytes with the clip.
        EXPECT_EQ(file.readAll(), QByteArray("keep"));
    }
    markRequests();
    m->playLive();
    // No wait here: the clip is already on disk, so the address is set within the call and no
    // download follows.
    ASSERT_FALSE(m->livePlayerURL().isEmpty());
    EXPECT_TRUE(requestsOn(kCDNHost).empty());
    const QFileInfo file(m->livePlayerURL().toLocalFile());
    EXPECT_EQ(file.fileName(), QStringLiteral("live-%1.mov").arg(live[0].id));
    EXPECT_GT(file.size(), 1000);
    // No read permission for the group, and neither reading nor entering for others, so the clips
    // stay with the account that runs the program.
    EXPECT_EQ(QFileInfo(file.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_NE(file.path(), QDir::tempPath());
    m->livePlaybackEnded();
    EXPECT_TRUE(m->livePlayerURL().isEmpty());

    // The clip of one photo never plays on the next; "clip.MP4" counts as a clip.
    m->showNext();
    m->playLive();
    // Leaves the photo while its clip is still being prepared. The press on the still photo must
    // do nothing, and the clip that arrives afterwards must not start there.
    m->showNext();
    m->playLive();
    EXPECT_FALSE(m->isLivePhoto());
    ASSERT_TRUE(waitUntil([&] { return !m->isPreparingLive(); }));
    EXPECT_TRUE(m->livePlayerURL().isEmpty());
    m->showPrevious();
    // The clip left behind was finished and kept, so going back plays it at once, under its own
    // photo's id.
    m->playLive();
    EXPECT_TRUE(m->livePlayerURL().toLocalFile().endsWith(QStringLiteral("live-%1.mov").arg(clip[0].id)));

    // A missing archive: nothing plays, nothing is said.
    auto other = addPhotos(QStringLiteral("live.livp"), QStringLiteral("b.livp"));
    // A live photo's archive is fetched from the source address, apart from the originals used for
    // display.
    scriptStatus(kCDNHost, QStringLiteral("/source/") + *other[0].pickCode, 404);
    auto missing = viewer(other);
    missing->playLive();
    ASSERT_TRUE(waitUntil([&] { return !missing->isPreparingLive(); }));
    EXPECT_TRUE(missing->livePlayerURL().isEmpty());
    EXPECT_FALSE(missing->errorMessage().has_value());

    // In a shared folder a press does nothing.
    auto shared = viewer(live, 0, nullptr, QStringLiteral("S1"));
    shared->playLive();
    EXPECT_FALSE(shared->isPreparingLive());
}

TEST(PhotoViewerLiveFiles, OnlyPlainIdsNameAClip)
{
    EXPECT_TRUE(PhotoViewerModel::liveVideoPath(QStringLiteral("9007199254900002")).has_value());
    // The id becomes part of a file name, so whatever could lead out of the folder is refused, as
    // are the empty id, blanks and a trailing line break, which a pattern ending in $ would let
    // through.
    for (const char *id : {"", "../x", "a/b", ".", "..", "a b", "x\n"})
        EXPECT_FALSE(PhotoViewerModel::liveVideoPath(QString::fromUtf8(id)).has_value()) << id;
}

TEST_F(PhotoViewerModelTest, AnimatedPicturesPlayOnWithoutRestarting)
{
    auto gif = addPhotos(QStringLiteral("twoframes.gif"), QStringLiteral("a.gif"));
    auto webp = addPhotos(QStringLiteral("twoframes.webp"), QStringLiteral("a.webp"));
    auto still = addPhotos(QStringLiteral("still.png"), QStringLiteral("b.png"));
    auto animatedWebp = viewer(webp);
    animatedWebp->loadCurrent();
    ASSERT_TRUE(settledLoad(*animatedWebp));
    EXPECT_TRUE(animatedWebp->isAnimated());

    auto m = viewer({gif[0], still[0]});
    m->loadCurrent();
    ASSERT_TRUE(settledLoad(*m));
    EXPECT_TRUE(m->isAnimated());
    PhotoAnimatedImage item;
    item.setBytes(m->animatedBytes());
    // Equal bytes a second time, as when a view sets the same value again; the count of starts
    // must stay at one.
    item.setBytes(m->animatedBytes());
    EXPECT_EQ(item.starts(), 1) << "the same picture again keeps its animation";
    // Frames count from 0, so 1 is the second of the two and shows that the animation moves on.
    EXPECT_TRUE(waitUntil([&] { return item.frameNumber() == 1; }));
    m->showNext();
    ASSERT_TRUE(settledLoad(*m));
    EXPECT_FALSE(m->isAnimated());
    // Bytes left over from the GIF would let its animation play on over the still picture.
    EXPECT_TRUE(m->animatedBytes().isEmpty());
}
