// Thumbnails: what FileThumbIcon draws for an entry, and the cover cache over the stand-in's
// thumbnail host.
#include "tests/support/StandInService.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/components/filelist/CachedThumbImage.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "platform/async/RunSync.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace quorvel;
using czk::FileItem;
using quorvel::test::StandInService;
using quorvel::test::waitUntil;

namespace {

const QString kHost = QStringLiteral("https://thumb.zarnimg.example");

FileItem video(std::optional<qint64> duration, std::optional<qint64> definition = std::nullopt)
{
    FileItem item;
    item.id = QStringLiteral("v1");
    item.name = QStringLiteral("film.mp4");
    item.ext = QStringLiteral("mp4");
    item.playDuration = duration;
    item.videoDefinition = definition;
    return item;
}

class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().routeAllHosts();
        StandInService::shared().reset();
        ThumbnailCache::clear();
    }
    static size_t requests(const QString &path) { return StandInService::shared().requestsTo(path).size(); }
    static std::optional<QImage> load(const QString &path)
    {
        return platform::runSync(ThumbnailCache::loadImage(QUrl(kHost + path)));
    }
};

// The view with what it shows in reach.
struct ShownThumb : CachedThumbImage {
    using CachedThumbImage::picture;
    // The fixture's frames: all orange, then its left half green.
    bool showsFirstFrame() const { return !picture().isNull() && picture().pixelColor(4, 16).red() > 200; }
    bool showsSecondFrame() const { return !picture().isNull() && picture().pixelColor(4, 16).green() > 150 && picture().pixelColor(4, 16).red() < 100; }
};

// Lets events run for a while (a frame of the fixture lasts half a second).
void runEventsFor(std::chrono::milliseconds span)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= span.count(); }, span * 2);
}

void holdCovers(bool hold)
{
    StandInService::shared().testControl("POST", QStringLiteral("thumb.zarnimg.example"), QStringLiteral("/__test/thumbs/hold"),
                                         hold ? R"({"hold":true})" : R"({"hold":false})");
}

} // namespace

TEST(FileThumbIcon, BadgesAndPin)
{
    // A 1080P video with a cover: the badge on #FFB300, the strip, corners of 0.16 × side.
    FileItem item = video(59, 4);
    item.thumbURL = QUrl(kHost + QStringLiteral("/cover/a.png"));
    FileThumb thumb = FileThumbIcon::describe(item, 76, true);
    EXPECT_TRUE(thumb.isFileCover());
    EXPECT_EQ(thumb.resolutionLabel, QStringLiteral("1080P"));
    EXPECT_EQ(thumb.resolutionColor, QColor(0xFF, 0xB3, 0x00));
    EXPECT_EQ(thumb.durationText, QStringLiteral("00:59"));
    EXPECT_DOUBLE_EQ(thumb.coverRadius, 0.16 * 76);

    item.playDuration = 3600;
    EXPECT_EQ(FileThumbIcon::describe(item, 30, true).durationText, QStringLiteral("1:00:00"));
    for (std::optional<qint64> none : {std::optional<qint64>(0), std::optional<qint64>(-3), std::optional<qint64>()}) {
        item.playDuration = none;
        EXPECT_TRUE(FileThumbIcon::describe(item, 30, true).durationText.isEmpty());
    }

    // Without covers: the definition's type icon, the strip, no badge.
    item.playDuration = 59;
    thumb = FileThumbIcon::describe(item, 30, false);
    EXPECT_TRUE(thumb.isTypeIcon());
    EXPECT_EQ(thumb.assetName, QStringLiteral("p1080"));
    EXPECT_TRUE(thumb.resolutionLabel.isEmpty());
    EXPECT_EQ(thumb.durationText, QStringLiteral("00:59"));

    // Documents get no strip whatever their duration; folders with a cover are set in the icon.
    FileItem doc = video(59);
    doc.ext = QStringLiteral("pdf");
    EXPECT_TRUE(FileThumbIcon::describe(doc, 30, true).durationText.isEmpty());
    FileItem folder;
    folder.isFolder = true;
    folder.name = QStringLiteral("相册");
    folder.thumbURL = item.thumbURL;
    thumb = FileThumbIcon::describe(folder, 40, true);
    EXPECT_TRUE(thumb.isFolderCover());
    EXPECT_DOUBLE_EQ(thumb.folderCoverWidth, 0.72 * 40);
    EXPECT_DOUBLE_EQ(thumb.folderCoverHeight, 0.56 * 40);
    EXPECT_DOUBLE_EQ(thumb.folderCoverStroke, 1.2);

    EXPECT_DOUBLE_EQ(thumb.pinSide, 22.4);
    EXPECT_DOUBLE_EQ(thumb.pinOffset, 1.2);
    thumb = FileThumbIcon::describe(folder, 64, true);
    EXPECT_DOUBLE_EQ(thumb.pinSide, 23.68);
    EXPECT_DOUBLE_EQ(thumb.pinOffset, 1.92);
    // Unknown codes take the fill of code 3.
    EXPECT_EQ(FileThumbIcon::definitionColor(7), QColor(0x42, 0x85, 0xF4));
}

TEST_F(Thumbnails, PicturesDecodeAndAddressesDifferingByQueryShareOneEntry)
{
    const auto png = load(QStringLiteral("/cover/one.png?t=1&sign=a"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), QSize(48, 48));
    EXPECT_TRUE(load(QStringLiteral("/cover/one.png?t=2&sign=b")));
    EXPECT_EQ(requests(QStringLiteral("/cover/one.png")), 1u);
    EXPECT_EQ(ThumbnailCache::key(QUrl(QStringLiteral("http://thumb.zarnimg.example:8080/cover/one.png?x#y"))),
              QStringLiteral("thumb.zarnimg.example/cover/one.png"));

    EXPECT_TRUE(load(QStringLiteral("/cover/two.jpg")));
    // An animated GIF gives its first frame.
    const auto gif = load(QStringLiteral("/anim/moving.gif"));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->size(), QSize(32, 32));
}

TEST_F(Thumbnails, FailuresGiveNothingAndAreNotCached)
{
    for (const char *path : {"/page/a", "/missing/a.png", "/moved/a.png", "/downgrade/a.png"}) {
        EXPECT_FALSE(load(QString::fromLatin1(path))) << path;
        EXPECT_FALSE(load(QString::fromLatin1(path))) << path;
    }
    // Each failure asked again; the downgrade never reached plain http.
    EXPECT_EQ(requests(QStringLiteral("/page/a")), 2u);
    EXPECT_EQ(requests(QStringLiteral("/err/a.png")), 2u);
    EXPECT_EQ(requests(QStringLiteral("/cover/a.png")), 0u);
}

TEST_F(Thumbnails, TheViewRetriesAFailureOnANewReloadToken)
{
    CachedThumbImage view;
    view.setUrl(QUrl(kHost + QStringLiteral("/missing/b.png")));
    view.componentComplete();
    ASSERT_TRUE(waitUntil([] { return requests(QStringLiteral("/missing/b.png")) == 1u; }));
    EXPECT_FALSE(view.hasImage());
    view.setReloadToken(1);
    ASSERT_TRUE(waitUntil([] { return requests(QStringLiteral("/missing/b.png")) == 2u; }));

    // A cached picture shows at once; a new token asks nothing.
    view.setUrl(QUrl(kHost + QStringLiteral("/cover/c.png")));
    ASSERT_TRUE(waitUntil([&] { return view.hasImage(); }));
    CachedThumbImage second;
    second.setUrl(QUrl(kHost + QStringLiteral("/cover/c.png?signed=2")));
    second.componentComplete();
    EXPECT_TRUE(second.hasImage());
    second.setReloadToken(5);
    EXPECT_EQ(requests(QStringLiteral("/cover/c.png")), 1u);
}

TEST_F(Thumbnails, ALoadStartsOnceTheEventThatMadeTheViewHasEnded)
{
    ThumbnailCache::store(ThumbnailCache::key(QUrl(kHost + QStringLiteral("/cover/known.png"))), QImage(4, 4, QImage::Format_RGB32));
    CachedThumbImage known;
    known.setUrl(QUrl(kHost + QStringLiteral("/cover/known.png")));
    EXPECT_FALSE(known.loading()) << "a cached picture is never loading";
    {
        // Loading from its first bindings on, so that a view choosing its placeholder by the
        // state makes none only to throw it away when the item completes.
        CachedThumbImage dropped;
        dropped.setUrl(QUrl(kHost + QStringLiteral("/cover/dropped.png")));
        EXPECT_TRUE(dropped.loading());
        dropped.componentComplete();
        EXPECT_TRUE(dropped.loading());
    }
    CachedThumbImage kept;
    kept.setUrl(QUrl(kHost + QStringLiteral("/cover/kept.png")));
    kept.componentComplete();
    // A new address before the start: only the last one is asked for.
    kept.setUrl(QUrl(kHost + QStringLiteral("/cover/kept2.png")));
    ASSERT_TRUE(waitUntil([&] { return kept.hasImage(); }));
    EXPECT_EQ(requests(QStringLiteral("/cover/dropped.png")), 0u) << "a view let go before its load started asks nothing";
    EXPECT_EQ(requests(QStringLiteral("/cover/kept.png")), 0u);
    EXPECT_EQ(requests(QStringLiteral("/cover/kept2.png")), 1u);
}

TEST_F(Thumbnails, TheViewIsLoadingUntilItsLoadEndsEitherWay)
{
    StandInService::shared().testControl("POST", QStringLiteral("thumb.zarnimg.example"), QStringLiteral("/__test/thumbs/hold"),
                                         R"({"hold":true})");
    CachedThumbImage view;
    view.setUrl(QUrl(kHost + QStringLiteral("/cover/held.png")));
    view.componentComplete();
    EXPECT_FALSE(view.loadingLong()) << "a load is long only after a moment";
    ASSERT_TRUE(waitUntil([] { return requests(QStringLiteral("/cover/held.png")) == 1u; }, std::chrono::seconds(10)));
    EXPECT_TRUE(view.loading());
    EXPECT_FALSE(view.hasImage());
    EXPECT_TRUE(waitUntil([&] { return view.loadingLong(); }, std::chrono::seconds(10)));
    // A view showing its placeholder while neither picture nor load is there must not see a
    // moment between the load's end and the picture.
    std::optional<bool> pictureAtTheEnd;
    const auto watch = QObject::connect(&view, &CachedThumbImage::loadingChanged, [&] {
        if (!view.loading())
            pictureAtTheEnd = view.hasImage();
    });
    StandInService::shared().testControl("POST", QStringLiteral("thumb.zarnimg.example"), QStringLiteral("/__test/thumbs/hold"),
                                         R"({"hold":false})");
    ASSERT_TRUE(waitUntil([&] { return view.hasImage(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.loading());
    EXPECT_FALSE(view.loadingLong());
    EXPECT_EQ(pictureAtTheEnd, std::optional<bool>(true));
    QObject::disconnect(watch);

    // A failure ends the loading too; no address, nothing to load.
    view.setUrl(QUrl(kHost + QStringLiteral("/missing/gone.png")));
    EXPECT_TRUE(view.loading());
    EXPECT_TRUE(waitUntil([&] { return !view.loading(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.hasImage());
    view.setUrl(QUrl());
    EXPECT_FALSE(view.loading());
}

TEST_F(Thumbnails, AnAnimatedPicturePlaysWhileAskedForAndVisibleFromOneRequest)
{
    ShownThumb view;
    view.setAnimates(true);
    view.setUrl(QUrl(kHost + QStringLiteral("/anim/moving.gif")));
    view.componentComplete();
    ASSERT_TRUE(waitUntil([&] { return view.playing(); }));
    EXPECT_TRUE(waitUntil([&] { return view.showsSecondFrame(); }, std::chrono::seconds(5))) << "a frame advances";
    EXPECT_TRUE(waitUntil([&] { return view.showsFirstFrame(); }, std::chrono::seconds(5))) << "and it loops";

    // Hidden, it stops on its first frame; shown again, it plays from the bytes it kept.
    view.setVisible(false);
    EXPECT_FALSE(view.playing());
    EXPECT_TRUE(view.showsFirstFrame());
    view.setVisible(true);
    EXPECT_TRUE(view.playing());
    // Switched off, the same.
    view.setAnimates(false);
    EXPECT_FALSE(view.playing());
    EXPECT_TRUE(view.showsFirstFrame());

    // A second view of it, anywhere, needs no request either.
    ShownThumb other;
    other.setAnimates(true);
    other.setUrl(QUrl(kHost + QStringLiteral("/anim/moving.gif?sign=2")));
    other.componentComplete();
    EXPECT_TRUE(other.playing());
    EXPECT_EQ(requests(QStringLiteral("/anim/moving.gif")), 1u);
}

TEST_F(Thumbnails, WithoutAnimatesAnAnimatedPictureStaysItsFirstFrame)
{
    ShownThumb view;
    view.setUrl(QUrl(kHost + QStringLiteral("/anim/still.gif")));
    view.componentComplete();
    ASSERT_TRUE(waitUntil([&] { return view.hasImage(); }));
    const qint64 shown = view.picture().cacheKey();
    runEventsFor(std::chrono::milliseconds(1200));
    EXPECT_FALSE(view.playing());
    EXPECT_EQ(view.picture().cacheKey(), shown);
    EXPECT_TRUE(view.showsFirstFrame());
}

TEST_F(Thumbnails, AnimatingViewsOfStillOrForgottenPictures)
{
    // A still picture: shown as it is, and asked for once however often it is shown.
    ASSERT_TRUE(load(QStringLiteral("/cover/still.png")));
    ShownThumb still;
    still.setAnimates(true);
    still.setUrl(QUrl(kHost + QStringLiteral("/cover/still.png")));
    still.componentComplete();
    EXPECT_TRUE(still.hasImage());
    runEventsFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(still.playing());
    EXPECT_EQ(requests(QStringLiteral("/cover/still.png")), 1u);

    // A first frame held without its bytes (put there from outside, or the bytes have gone):
    // the frames are asked for once more, and play.
    ThumbnailCache::store(ThumbnailCache::key(QUrl(kHost + QStringLiteral("/anim/kept.gif"))), QImage(32, 32, QImage::Format_RGB32));
    ShownThumb forgotten;
    forgotten.setAnimates(true);
    forgotten.setUrl(QUrl(kHost + QStringLiteral("/anim/kept.gif")));
    forgotten.componentComplete();
    EXPECT_TRUE(forgotten.hasImage());
    ASSERT_TRUE(waitUntil([&] { return forgotten.playing(); }));
    EXPECT_EQ(requests(QStringLiteral("/anim/kept.gif")), 1u);
}

TEST_F(Thumbnails, ALateStillAnswerNeverShowsOverTheFramesOfANewerAddress)
{
    holdCovers(true);
    ShownThumb view;
    view.setAnimates(true);
    view.setUrl(QUrl(kHost + QStringLiteral("/cover/late.png")));
    view.componentComplete();
    ASSERT_TRUE(waitUntil([] { return requests(QStringLiteral("/cover/late.png")) == 1u; }));
    view.setUrl(QUrl(kHost + QStringLiteral("/anim/newer.gif")));
    ASSERT_TRUE(waitUntil([&] { return view.playing(); }));
    holdCovers(false);
    // Whatever becomes of the held answer, the view keeps playing the newer address.
    runEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(view.playing());
    EXPECT_TRUE(view.showsFirstFrame() || view.showsSecondFrame());

    // A new address stops the frames at once and shows its picture.
    ASSERT_TRUE(load(QStringLiteral("/cover/next.png")));
    view.setUrl(QUrl(kHost + QStringLiteral("/cover/next.png")));
    EXPECT_FALSE(view.playing());
    EXPECT_EQ(view.picture().size(), QSize(48, 48));
}
