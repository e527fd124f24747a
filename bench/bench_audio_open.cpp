// The audio player's open against the stand-in service: from the model's first request to its
// first second of sound in a WAV sink (decoded and pulled), for a 30 s track played from 0 and
// resumed at 20 s (a remembered position), beside the reference
//   ffmpeg -headers "User-Agent: …" [-ss 20] -i <the resolved address> -t 1 -f null -
// run in the same program. Median of 5 each; the aim is at most 1.5 x the reference.
//
//   bench_audio_open [runs, default 5]
#include "bench/BenchEnvironment.h"

#include "CoreZarnKit/net/NetworkPathSource.h"
#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/FFAudioRing.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "platform/async/RunSync.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/notify/DesktopNotifications.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::AudioPlayerModel;
using quorvel::test::StandInService;

namespace {

// The same code goes into the play item, the description posted to the service and the history
// entry. All three must match for the player to get this media address and this remembered
// position.
const QString kPick = QStringLiteral("pcbench30");
const QString kMedia = QStringLiteral("tone_880_30s.opus");

// Takes its values as a copy, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values: of four, the third smallest. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds from loadCurrent() to the first second of sound written to the sink.
double openToFirstSecond(AppEnvironment &env, const QTemporaryDir &dir, int run)
{
    czk::FFmpegPlayerEngine::Environment engine;
    // The lambda refers to dir, which must therefore outlive the model, but copies run, so every
    // open writes a WAV file of its own. With the manual pace the pulling is left to this
    // function.
    engine.audioOutput = [&dir, run](qint64 rate, int channels, czk::AudioOutput::Render render) {
        return std::make_unique<czk::WavFileAudioOutput>(dir.filePath(QStringLiteral("run%1.wav").arg(run)), rate, channels,
                                                         std::move(render), czk::WavFileAudioOutput::Pace::manual);
    };
    czk::FileItem item;
    item.id = QStringLiteral("bench");
    item.name = QStringLiteral("Bench.opus");
    item.ext = QStringLiteral("opus");
    item.pickCode = kPick;
    AudioPlayerModel model(env.screenServices(), {item}, 0, czk::FFmpegPlayerEngine::factory(engine));
    // Started after the model is built, so the figure covers the open alone and not the
    // construction.
    QElapsedTimer timer;
    timer.start();
    model.loadCurrent();
    // Looked up afresh on each call, because the engine, its graph and its output may not be there
    // yet just after loadCurrent(). The answer is null until all of them are.
    const auto sink = [&]() -> czk::WavFileAudioOutput * {
        auto *e = dynamic_cast<czk::FFmpegPlayerEngine *>(model.currentEngine());
        return e && e->audioGraph() ? dynamic_cast<czk::WavFileAudioOutput *>(e->audioGraph()->output()) : nullptr;
    };
    const auto ring = [&]() -> std::shared_ptr<czk::FFAudioRing> {
        auto *e = dynamic_cast<czk::FFmpegPlayerEngine *>(model.currentEngine());
        return e && e->session() ? e->session()->audioRing() : nullptr;
    };
    // One second is as many frames as the sample rate: at 48000 Hz, 48000 frames must be waiting.
    // Asking for them all before the pull means the pull finds a full second of decoded sound.
    const bool ready = bench::spinUntil([&] {
        auto *s = sink();
        auto r = ring();
        return s && s->isRunning() && r && r->availableFrames() >= s->sampleRate();
    });
    if (!ready) {
        std::fprintf(stderr, "no sound: %s\n", qPrintable(model.engineState().description()));
        return -1;
    }
    // The pull belongs to the timed span. The clock is read before stop(), which keeps the
    // teardown out: 1,500,000 ns becomes 1.5 ms.
    sink()->pull(sink()->sampleRate());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    model.stop();
    return ms;
}

// Times the whole life of the ffmpeg process, from its start to its exit, with a wait of at most
// 30 s.
double referenceRun(const QUrl &address, const QString &userAgent, double startAt)
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-headers"),
                     QStringLiteral("User-Agent: %1\r\n").arg(userAgent)};
    // Placed before -i, -ss makes ffmpeg seek in the input instead of decoding and dropping the
    // first 20 s. The -t after the address limits the output to one second.
    if (startAt > 0)
        args << QStringLiteral("-ss") << QString::number(startAt);
    args << QStringLiteral("-i") << address.toString() << QStringLiteral("-t") << QStringLiteral("1") << QStringLiteral("-f")
         << QStringLiteral("null") << QStringLiteral("-");
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    ffmpeg.waitForFinished(30000);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc", "0" and negative counts all become one
    // run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    StandInService &service = StandInService::shared();
    service.routeAllHosts();
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    // The session turns up only while events are processed, and the API calls below are made as
    // the signed-in user.
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }

    const QUrl address = service.httpUrl(QStringLiteral("/__media/") + kMedia);
    // The JSON is joined by hand without escaping, so neither the pick code nor the address may
    // hold a quote or a backslash.
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"),
                        R"({"pick_code":")" + kPick.toUtf8() + R"(","download":{"state":true,"file_url":")" + address.toString().toUtf8()
                            + "\"}}");
    const QString userAgent = env.apiClient().clientInfo().userAgent();
    czk::PlayHistoryService history(env.apiClient());

    std::printf("audio open of a 30 s Opus track to its first second of sound (median of %d, ms)\n", runs);
    std::printf("%-12s %10s %10s %8s\n", "start", "player", "ffmpeg", "ratio");
    int run = 0;
    for (const qint64 start : {qint64(0), qint64(20)}) {
        std::vector<double> player, reference;
        for (int i = 0; i < runs; ++i) {
            // Written anew before every run, so each open starts from the same position whatever
            // the last one left behind. The call blocks until the update is done, for at most 10
            // s.
            platform::runSync(history.update(kPick, start, czk::PlayHistoryService::kAudioCategory), std::chrono::seconds(10));
            // Player and reference take turns, so a slow spell of the machine touches both. The
            // run number keeps counting across both starts: five runs each give run1.wav to
            // run10.wav.
            player.push_back(openToFirstSecond(env, dir, ++run));
            reference.push_back(referenceRun(address, userAgent, double(start)));
        }
        const double p = median(player), r = median(reference);
        std::printf("%-12s %10.1f %10.1f %8.2f\n", start ? "resumed 20s" : "from 0", p, r, r > 0 ? p / r : 0);
    }
    // Shut down while the application still exists; the event rounds after it let queued work
    // finish before the destructors run.
    env.shutdown();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return 0;
}
