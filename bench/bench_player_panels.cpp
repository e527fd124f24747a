// The video player's playlist panel over 500 entries whose covers come from the stand-in
// service, offscreen with the software renderer, beside a bare ListView of 500 Text rows run
// side by side in the same program:
//   first frame  from making the view to its first frame drawn (median of 5), with the shown
//                rows' covers in the cache (the panel opened again) and with none (opened the
//                first time, every shown row starting its load); aim at most 2 x;
//   scrolling    p95 frame over 300 scroll steps, the covers of the rows scrolled in loading as
//                they come; aim at most 2.5 x.
// Beside the wall-clock figures, the main thread's own processor time per scroll frame, which a
// busy machine does not stretch.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_player_panels; with
// `loading [runs]` it times only the first frame while the covers load, `runs` times (for a
// profiler).
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::VideoPlayerModel;
using quorvel::test::StandInService;

namespace {

constexpr int kEntries = 500;
constexpr int kSteps = 300;
constexpr double kStep = 37;
constexpr int kFirstFrameRuns = 5;
const QSize kSize(360, 640);

const QByteArray kPanel = "import QtQuick\nimport Quorvel\nRectangle {\n required property VideoPlayerModel model\n"
                          " color: Colors.playerChrome\n PlaylistPanel { anchors.top: parent.top; anchors.bottom: parent.bottom; "
                          "model: parent.model }\n}\n";
const QByteArray kBare = "import QtQuick\nRectangle {\n required property var names\n color: \"black\"\n"
                         " ListView { objectName: \"playlistList\"; anchors.fill: parent; model: parent.names\n"
                         "  delegate: Text { required property string modelData; width: ListView.view.width; height: 73;"
                         " text: modelData; color: \"white\"; verticalAlignment: Text.AlignVCenter } }\n}\n";

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From making the view to its first frame drawn; `processor` gets the main thread's own time.
// Untimed, the view then stays until `settled` holds (the covers it asked for have come), and
// the events its going leaves (deleted items, ended requests) are handled before the next view
// is timed, so that no view is charged with the one before it.
double firstFrame(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties, double *processor = nullptr,
                  const std::function<bool()> &settled = {})
{
    QElapsedTimer timer;
    timer.start();
    const double started = threadMilliseconds();
    double wall = 0;
    {
        bench::ShownView shown = bench::showView(engine, qml, properties, "playlistList", kSize);
        const QImage image = shown.window->grabWindow();
        (void)image;
        if (processor)
            *processor = threadMilliseconds() - started;
        wall = double(timer.nsecsElapsed()) / 1e6;
        if (settled && !bench::spinUntil(settled, 10000))
            std::fprintf(stderr, "the covers did not arrive\n");
    }
    bench::spinUntil([] { return false; }, 30);
    return wall;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);

    bench::SignedInEnvironment signedIn;
    if (!signedIn.ready()) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    StandInService &service = signedIn.service;
    AppEnvironment &env = *signedIn.env;

    // 500 entries, each cover its own picture on the stand-in's thumbnail host.
    QList<czk::MediaListItem> entries;
    QStringList names;
    for (int i = 0; i < kEntries; ++i) {
        czk::MediaListItem e;
        e.fileId = QStringLiteral("bench-%1").arg(i);
        e.name = QStringLiteral("第 %1 集 The Long Road Home.mp4").arg(i + 1);
        e.pickCode = QStringLiteral("pcbench%1").arg(i);
        e.size = 700 * 1024 * 1024 + i;
        e.playDuration = 2400;
        e.currentPlayTime = i * 7 % 2400;
        e.coverURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/bench-%1.png").arg(i));
        entries << e;
        names << e.name;
    }
    const QByteArray clip = service.httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"),
                        R"({"pick_code":"pcbench0","play":{"state":true,"file_name":"b.mp4","play_long":0,"download_url":")"
                            + clip + R"("}})");
    VideoPlayerModel model(env.playerServices(), quorvel::PlayMode::listSequential, nullptr, czk::FFmpegPlayerEngine::factory());
    czk::FileItem video;
    video.pickCode = QStringLiteral("pcbench0");
    video.name = entries[0].name;
    quorvel::VideoOpen open = quorvel::VideoOpen::of(video, true);
    open.presetPlaylist = entries;
    model.open(std::move(open));
    if (!bench::spinUntil([&] { return model.playlist()->playlist().size() == kEntries; })) {
        std::fprintf(stderr, "the playlist did not arrive\n");
        return 1;
    }
    // The video itself is not part of the figures: its playback ends, its list stays.
    model.stop();
    if (model.playlist()->playlist().size() != kEntries) {
        std::fprintf(stderr, "the playlist went with the stop\n");
        return 1;
    }

    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    const QVariantMap panelProperties{{QStringLiteral("model"), QVariant::fromValue(&model)}};
    const QVariantMap bareProperties{{QStringLiteral("names"), names}};

    // Warm both once (QML compiled, fonts loaded), the panel shown until the covers of its first
    // rows are in the cache, then time them in turn.
    const auto coversCached = [&] {
        for (int i = 0; i < 8; ++i) {
            if (!quorvel::ThumbnailCache::cached(quorvel::ThumbnailCache::key(*entries[i].coverURL)))
                return false;
        }
        return true;
    };
    {
        bench::ShownView warm = bench::showView(engine, kPanel, panelProperties, "playlistList", kSize);
        if (!bench::spinUntil(coversCached)) {
            std::fprintf(stderr, "the covers did not arrive\n");
            return 1;
        }
    }
    firstFrame(engine, kBare, bareProperties);
    if (argc > 1 && qstrcmp(argv[1], "loading") == 0) {
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
        std::vector<double> wall, processor;
        for (int run = 0; run < runs; ++run) {
            quorvel::ThumbnailCache::clear();
            processor.push_back(0);
            wall.push_back(firstFrame(engine, kPanel, panelProperties, &processor.back(), coversCached));
        }
        std::printf("first frame while covers load, %d runs: median %.1f ms, main thread's processor time %.1f ms\n", runs,
                    median(wall), median(processor));
        return 0;
    }
    std::vector<double> panelFirst, bareFirst, panelFirstCold, panelFirstCpu, bareFirstCpu, panelFirstColdCpu;
    for (int run = 0; run < kFirstFrameRuns; ++run) {
        double processor = 0;
        panelFirst.push_back(firstFrame(engine, kPanel, panelProperties, &processor));
        panelFirstCpu.push_back(processor);
        bareFirst.push_back(firstFrame(engine, kBare, bareProperties, &processor));
        bareFirstCpu.push_back(processor);
    }
    for (int run = 0; run < kFirstFrameRuns; ++run) {
        quorvel::ThumbnailCache::clear();
        panelFirstColdCpu.push_back(0);
        panelFirstCold.push_back(firstFrame(engine, kPanel, panelProperties, &panelFirstColdCpu.back(), coversCached));
    }
    quorvel::ThumbnailCache::clear();

    bench::ShownView panel = bench::showView(engine, kPanel, panelProperties, "playlistList", kSize);
    bench::ShownView bare = bench::showView(engine, kBare, bareProperties, "playlistList", kSize);
    std::vector<double> panelFrames, bareFrames, panelCpu, bareCpu;
    for (int step = 1; step <= kSteps; ++step) {
        const double start = threadMilliseconds();
        panelFrames.push_back(bench::frame(panel, [&] { panel.flickable->setProperty("contentY", step * kStep); }));
        const double between = threadMilliseconds();
        bareFrames.push_back(bench::frame(bare, [&] { bare.flickable->setProperty("contentY", step * kStep); }));
        panelCpu.push_back(between - start);
        bareCpu.push_back(threadMilliseconds() - between);
    }

    const double first = median(panelFirst), firstBare = median(bareFirst), firstCold = median(panelFirstCold);
    const double cpuFirst = median(panelFirstCpu), cpuFirstBare = median(bareFirstCpu), cpuFirstCold = median(panelFirstColdCpu);
    const double p95 = bench::percentile(panelFrames, 0.95), p95Bare = bench::percentile(bareFrames, 0.95);
    std::printf("playlist panel, %d entries with covers, %d scroll steps of %.0f points\n", kEntries, kSteps, kStep);
    std::printf("  first frame   panel %.1f ms   bare ListView %.1f ms   %.2f x (aim <= 2), covers cached\n", first,
                firstBare, first / firstBare);
    std::printf("  first frame   panel %.1f ms   bare ListView %.1f ms   %.2f x (aim <= 2), covers loading\n", firstCold,
                firstBare, firstCold / firstBare);
    std::printf("  first frame, main thread's processor time   panel %.1f ms (covers loading %.1f ms)   bare ListView %.1f ms"
                "   %.2f x (%.2f x)\n",
                cpuFirst, cpuFirstCold, cpuFirstBare, cpuFirst / cpuFirstBare, cpuFirstCold / cpuFirstBare);
    std::printf("  p95 frame     panel %.2f ms   bare ListView %.2f ms   %.2f x (aim <= 2.5)\n", p95, p95Bare, p95 / p95Bare);
    const double cpu = bench::percentile(panelCpu, 0.95), cpuBare = bench::percentile(bareCpu, 0.95);
    std::printf("  p95 frame, main thread's processor time   panel %.2f ms   bare ListView %.2f ms   %.2f x\n", cpu, cpuBare,
                cpu / cpuBare);
    return 0;
}
