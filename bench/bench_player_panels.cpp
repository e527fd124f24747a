// The video player's playlist panel over 500 entries whose covers come from the stand-in
// service, offscreen with the software renderer, beside a bare ListView of 500 Text rows run
// side by side in the same program:
//   first frame  from making the view to its first frame drawn (median of 5); aim at most 2 x;
//   scrolling    p95 frame over 300 scroll steps; aim at most 2.5 x.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_player_panels.
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/player/VideoPlayerModel.h"
#include "Quorvel/ui/QuickUi.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From making the view to its first frame drawn.
double firstFrame(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties)
{
    QElapsedTimer timer;
    timer.start();
    bench::ShownView shown = bench::showView(engine, qml, properties, "playlistList", kSize);
    const QImage image = shown.window->grabWindow();
    (void)image;
    return double(timer.nsecsElapsed()) / 1e6;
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

    // 500 entries, each cover its own address of a picture the stand-in serves.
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
        QUrl cover = service.httpUrl(QStringLiteral("/__media/picture_0.52s.png"));
        cover.setQuery(QStringLiteral("n=%1").arg(i));
        e.coverURL = cover;
        entries << e;
        names << e.name;
    }
    const QByteArray clip = service.httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"),
                        R"({"pick_code":"pcbench0","play":{"state":true,"file_name":"b.mp4","play_long":0,"download_url":")"
                            + clip + R"("}})");
    VideoPlayerModel model(&env, quorvel::PlayMode::listSequential);
    model.presetPlaylist = entries;
    model.openVideo(QStringLiteral("pcbench0"), entries[0].name, 0, false);
    if (!bench::spinUntil([&] { return model.playlist().size() == kEntries; })) {
        std::fprintf(stderr, "the playlist did not arrive\n");
        return 1;
    }
    // The video itself is not part of the figures: its playback ends, its list stays.
    model.stop();
    if (model.playlist().size() != kEntries) {
        std::fprintf(stderr, "the playlist went with the stop\n");
        return 1;
    }

    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    const QVariantMap panelProperties{{QStringLiteral("model"), QVariant::fromValue(&model)}};
    const QVariantMap bareProperties{{QStringLiteral("names"), names}};

    // Warm both once (QML compiled, fonts loaded, covers in the cache), then time them in turn.
    firstFrame(engine, kPanel, panelProperties);
    firstFrame(engine, kBare, bareProperties);
    std::vector<double> panelFirst, bareFirst;
    for (int run = 0; run < kFirstFrameRuns; ++run) {
        panelFirst.push_back(firstFrame(engine, kPanel, panelProperties));
        bareFirst.push_back(firstFrame(engine, kBare, bareProperties));
    }

    bench::ShownView panel = bench::showView(engine, kPanel, panelProperties, "playlistList", kSize);
    bench::ShownView bare = bench::showView(engine, kBare, bareProperties, "playlistList", kSize);
    std::vector<double> panelFrames, bareFrames;
    for (int step = 1; step <= kSteps; ++step) {
        panelFrames.push_back(bench::frame(panel, [&] { panel.flickable->setProperty("contentY", step * kStep); }));
        bareFrames.push_back(bench::frame(bare, [&] { bare.flickable->setProperty("contentY", step * kStep); }));
    }

    const double first = median(panelFirst), firstBare = median(bareFirst);
    const double p95 = bench::percentile(panelFrames, 0.95), p95Bare = bench::percentile(bareFrames, 0.95);
    std::printf("playlist panel, %d entries with covers, %d scroll steps of %.0f points\n", kEntries, kSteps, kStep);
    std::printf("  first frame   panel %.1f ms   bare ListView %.1f ms   %.2f x (aim <= 2)\n", first, firstBare,
                first / firstBare);
    std::printf("  p95 frame     panel %.2f ms   bare ListView %.2f ms   %.2f x (aim <= 2.5)\n", p95, p95Bare, p95 / p95Bare);
    return 0;
}
