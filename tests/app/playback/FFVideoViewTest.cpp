// The video item under OpenGL (Mesa on Xvfb): pictures drawn from their planes by the shaders,
// compared with what ffmpeg decodes, with the CPU tone mapping, and in their placement.
#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/HDRToneMapper.h"
#include "CoreZarnKit/playback/PictureConversion.h"
#include "Quorvel/foundation/playback/FFVideoView.h"
#include "Quorvel/features/player/video/VideoPlayerSettings.h"
#include "ffcore/FFCore.h"
#include "platform/async/Clock.h"

#include "tests/app/playback/PictureCompare.h"
#include "tests/kit/playback/PlaybackFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace czk;
using playbacktest::mediaPath;
using playbacktest::psnr;
using quorvel::FFVideoView;
using Frame = playbacktest::DecodedFrame;

namespace {

Frame decode(const QString &name, double at)
{
    return playbacktest::decodeFrame(mediaPath(name), at);
}

// A window holding one video item over its whole area, on a held timebase.
struct Stage {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<FFTimebase> timebase;
    std::shared_ptr<FFDisplayLayer> picture = std::make_shared<FFDisplayLayer>(true);
    std::shared_ptr<FFDisplayLayer> subtitles = std::make_shared<FFDisplayLayer>(false);
    QQuickWindow window;
    FFVideoView *view = new FFVideoView(window.contentItem());

    Stage(int width, int height, std::shared_ptr<platform::Clock> timebaseClock = nullptr)
        : timebase(std::make_shared<FFTimebase>(timebaseClock ? timebaseClock : clock))
    {
        picture->setControlTimebase(timebase);
        subtitles->setControlTimebase(timebase);
        window.setColor(Qt::magenta); // anything the item does not cover shows up
        window.resize(width, height);
        view->setSize(QSizeF(width, height));
        view->attach(picture, subtitles);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QImage grab()
    {
        QTest::qWait(50);
        return window.grabWindow().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(FFVideoView, DrawsThePictureAsFfmpegDecodesIt)
{
    Stage stage(320, 180);
    ASSERT_EQ(stage.window.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    const Frame frame = decode(QStringLiteral("picture.mp4"), 0.52);
    ASSERT_TRUE(frame.picture);
    ASSERT_EQ(frame.picture->format, FF_PIXFMT_NV12);
    stage.timebase->setTime(0.52);
    stage.picture->enqueue({frame.picture, FFTimebase::ticks(0.52), -1, nullptr});
    const QImage shown = stage.grab();
    const QImage reference(mediaPath(QStringLiteral("picture_0.52s.png")));
    ASSERT_EQ(reference.size(), shown.size());
    EXPECT_GT(psnr(shown, reference.convertToFormat(QImage::Format_RGB32)), 35.0);
}

TEST(FFVideoView, HdrPicturesMatchTheCpuConversion)
{
    // The decoder's 10-bit planes, drawn through the tone-mapping table and through the
    // standard matrix, show what the CPU conversion of the same picture gives.
    const Frame frame = decode(QStringLiteral("hdr10_patches.mkv"), 0);
    ASSERT_TRUE(frame.picture);
    ASSERT_EQ(frame.picture->format, FF_PIXFMT_P010);
    auto mapper = HDRToneMapper::create();
    const auto table = mapper->lookupTable(frame.color, 10);
    for (const bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "tone map" : "matrix");
        Stage stage(64, 64);
        stage.picture->enqueue({frame.picture, 0, -1, mapped ? table : nullptr});
        const QImage shown = stage.grab();
        const PixelBufferRef cpu = mapped ? mapper->render(frame.picture, frame.color)
                                          : PictureConversion::toBGRA(frame.picture, 0, 0,
                                                                      PictureConversion::standardColour(*frame.picture.get()));
        ASSERT_TRUE(cpu);
        int worst = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint8_t *px = cpu->planes[0] + size_t(y) * size_t(cpu->strides[0]) + size_t(x) * 4;
                const QRgb gpu = shown.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(gpu) - px[2]), std::abs(qGreen(gpu) - px[1]), std::abs(qBlue(gpu) - px[0])});
            }
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(qGreen(shown.pixel(48, 48)), qGreen(shown.pixel(48, 16))); // 1000 over 100 cd/m²
    }
}

TEST(FFVideoView, LetterboxesAndLaysSubtitlesOnThePicture)
{
    Stage stage(640, 180);
    const Frame frame = decode(QStringLiteral("picture.mp4"), 0.52);
    ASSERT_TRUE(frame.picture);
    stage.picture->enqueue({frame.picture, FFTimebase::ticks(0.52), -1, nullptr});
    stage.timebase->setTime(0.52);
    // A subtitle of the picture's shape: transparent but for a white block in its top left corner.
    auto subtitle = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 320, 180));
    for (int y = 0; y < 10; ++y)
        std::fill_n(subtitle->planes[0] + size_t(y) * size_t(subtitle->strides[0]), 40, uint8_t(255));
    stage.subtitles->enqueue({subtitle, FFTimebase::ticks(0.5), FFTimebase::ticks(2.0), nullptr});
    const QImage shown = stage.grab();
    // Black bars left and right of the 320 × 180 picture in the middle.
    EXPECT_EQ(shown.pixel(10, 90), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(630, 90), qRgb(0, 0, 0));
    // The subtitle's white block sits on the picture's corner; elsewhere the video shows.
    EXPECT_EQ(shown.pixel(165, 5), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(155, 5), qRgb(0, 0, 0));
    const QImage reference = QImage(mediaPath(QStringLiteral("picture_0.52s.png"))).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(psnr(shown.copy(160, 20, 320, 160), reference.copy(0, 20, 320, 160)), 35.0);
}

TEST(FFVideoView, PicturesFollowTheTimebaseAndTheFilters)
{
    Stage stage(160, 90);
    // A grey picture at 0 s and a white one at 1 s.
    auto grey = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 16, 9));
    auto white = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 16, 9));
    std::fill_n(grey->planes[0], grey->strides[0] * 9, uint8_t(128));
    std::fill_n(white->planes[0], white->strides[0] * 9, uint8_t(255));
    stage.picture->enqueue({grey, 0, -1, nullptr});
    stage.picture->enqueue({white, FFTimebase::ticks(1.0), -1, nullptr});
    EXPECT_EQ(qRed(stage.grab().pixel(80, 45)), 128);
    // Playing: the clock reaches 1 s and the next picture is drawn without any other nudge.
    stage.timebase->setRate(1);
    stage.clock->advance(1.5);
    QElapsedTimer timer;
    timer.start();
    while (qRed(stage.grab().pixel(80, 45)) != 255 && timer.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(qRed(stage.grab().pixel(80, 45)), 255);
    // Colour controls: brightness down by a quarter.
    FFVideoFilters filters;
    filters.brightness = -0.25;
    stage.picture->setFilters(filters);
    EXPECT_NEAR(qRed(stage.grab().pixel(80, 45)), 191, 2);
    stage.picture->setFilters(std::nullopt);
    EXPECT_EQ(qRed(stage.grab().pixel(80, 45)), 255);
    // Removed: black.
    stage.picture->flushAndRemoveImage();
    EXPECT_EQ(stage.grab().pixel(80, 45), qRgb(0, 0, 0));
}

// A picture is drawn once, when it falls due: not when it is queued ahead of its time, not
// again while it stays on show, and nothing at all while paused.
TEST(FFVideoView, DrawsEachPictureOnceWhenItFallsDue)
{
    Stage stage(160, 90, platform::SystemClock::shared());
    constexpr int kPictures = 10;
    std::vector<PixelBufferRef> pictures;
    for (int i = 0; i < kPictures; ++i) {
        auto p = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 16, 9));
        std::fill_n(p->planes[0], p->strides[0] * 9, uint8_t(20 + 20 * i));
        pictures.push_back(p);
    }
    // Paused: the first picture shows at once; the others, queued ahead, draw nothing.
    stage.picture->enqueue({pictures[0], 0, -1, nullptr});
    QTest::qWait(100);
    const int first = stage.view->drawCount();
    EXPECT_GE(first, 1);
    for (int i = 1; i < kPictures; ++i)
        stage.picture->enqueue({pictures[i], FFTimebase::ticks(i / 30.0), -1, nullptr});
    QTest::qWait(300);
    EXPECT_EQ(stage.view->drawCount(), first) << "queued pictures were drawn before their time";

    // Playing at 30 pictures a second: at most one draw per picture put on show.
    stage.timebase->setTime(0);
    stage.timebase->setRate(1);
    QElapsedTimer timer;
    timer.start();
    while (stage.picture->hasPending() && timer.elapsed() < 3000)
        QTest::qWait(20);
    QTest::qWait(200);
    const int played = stage.view->drawCount() - first;
    EXPECT_GE(played, 1);
    EXPECT_LE(played, kPictures - 1) << "pictures drawn more than once";
    EXPECT_EQ(qRed(stage.window.grabWindow().pixel(80, 45)), 20 + 20 * (kPictures - 1));

    // The last picture stays on show: no draws while the clock runs on without new pictures.
    const int settled = stage.view->drawCount();
    QTest::qWait(300);
    EXPECT_EQ(stage.view->drawCount(), settled);
}

// The colour equaliser's stages as their definitions read, on straight RGB in 0...1: colour
// controls (saturation around the Rec. 709 luma, brightness added, contrast around mid grey),
// the hue turned around the grey axis, then the gamma power.
static QRgb colourFiltered(QRgb pixel, const FFVideoFilters &f)
{
    double c[3] = {qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0};
    const double luma = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    for (double &v : c)
        v = ((luma + (v - luma) * f.saturation + f.brightness) - 0.5) * f.contrast + 0.5;
    const double k = 1 / std::sqrt(3.0), cosA = std::cos(f.hueRadians), sinA = std::sin(f.hueRadians);
    const double along = k * (c[0] + c[1] + c[2]);
    const double cross[3] = {k * (c[2] - c[1]), k * (c[0] - c[2]), k * (c[1] - c[0])};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const double turned = c[i] * cosA + cross[i] * sinA + k * along * (1 - cosA);
        out[i] = int(std::lround(std::clamp(std::pow(std::max(turned, 0.0), f.gamma), 0.0, 1.0) * 255));
    }
    return qRgb(out[0], out[1], out[2]);
}

TEST(FFVideoView, ColourFiltersFollowTheirDefinitionsOnAStillFrame)
{
    Stage stage(320, 180);
    const Frame frame = decode(QStringLiteral("picture.mp4"), 0.52);
    ASSERT_TRUE(frame.picture);
    stage.timebase->setTime(0.52);
    stage.picture->enqueue({frame.picture, FFTimebase::ticks(0.52), -1, nullptr});
    const QImage plain = stage.grab();
    for (const quorvel::ColorEQ &eq : {quorvel::ColorEQ{20, 30, -40, 0, 0}, quorvel::ColorEQ{0, 0, 0, 25, 0},
                                       quorvel::ColorEQ{0, 0, 0, 0, 50}, quorvel::ColorEQ{10, -20, 30, -60, -40}}) {
        SCOPED_TRACE(eq.toJson().toStdString());
        const std::optional<FFVideoFilters> filters = quorvel::makeColorFilters(eq);
        ASSERT_TRUE(filters);
        stage.picture->setFilters(filters);
        const QImage shown = stage.grab();
        QImage expected = plain;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                expected.setPixel(x, y, colourFiltered(plain.pixel(x, y), *filters));
        EXPECT_GT(psnr(shown, expected), 40.0);
        EXPECT_LT(psnr(shown, plain), 30.0) << "the filters changed the picture";
    }
}

TEST(FFVideoView, Placements)
{
    using G = FFVideoGravity;
    const auto [fit, fitSource] = FFVideoView::placement({320, 90}, {160, 90}, G::resizeAspect);
    EXPECT_EQ(fit, QRectF(80, 0, 160, 90));
    EXPECT_EQ(fitSource, QRectF(0, 0, 1, 1));
    const auto [fill, fillSource] = FFVideoView::placement({160, 160}, {320, 160}, G::resizeAspectFill);
    EXPECT_EQ(fill, QRectF(0, 0, 160, 160));
    EXPECT_EQ(fillSource, QRectF(0.25, 0, 0.5, 1));
    EXPECT_EQ(FFVideoView::placement({100, 50}, {10, 10}, G::resize).first, QRectF(0, 0, 100, 50));
    EXPECT_TRUE(FFVideoView::placement({0, 0}, {10, 10}, G::resizeAspect).first.isEmpty());
}

// Without OpenGL (the software scene graph) the picture is converted on the CPU.
TEST(FFVideoViewSoftware, DrawsConvertedPictures)
{
    Stage stage(320, 180);
    if (stage.window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        GTEST_SKIP() << "runs under the software scene graph";
    const Frame frame = decode(QStringLiteral("picture.mp4"), 0.52);
    ASSERT_TRUE(frame.picture);
    stage.picture->enqueue({frame.picture, FFTimebase::ticks(0.52), -1, nullptr});
    const QImage shown = stage.grab();
    const QImage reference = QImage(mediaPath(QStringLiteral("picture_0.52s.png"))).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(psnr(shown, reference), 35.0);

    const Frame hdr = decode(QStringLiteral("hdr10_patches.mkv"), 0);
    auto mapper = HDRToneMapper::create();
    stage.picture->flushAndRemoveImage();
    stage.picture->enqueue({hdr.picture, 0, -1, mapper->lookupTable(hdr.color, 10)});
    const QImage mapped = stage.grab();
    // 64 × 64 fitted into 320 × 180: the 1000 cd/m² patch (bottom right) brighter than the 100 one.
    EXPECT_GT(qGreen(mapped.pixel(160 + 60, 150)), qGreen(mapped.pixel(160 + 60, 40)));
}
