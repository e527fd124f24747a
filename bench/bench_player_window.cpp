// The video player window playing a 1080p H.264 file (the 120 s file of bench_player_open, kept
// in the system's temporary folder) from the stand-in service, a text subtitle showing for the
// whole run, the controls hidden: CPU seconds of the program per second played, beside
//   ffplay -autoexit   the same address on the same X display, for as long;
// sound goes to a file paced in real time (ours) and to SDL's disk driver (ffplay). Aim: at
// most 1.5 x ffplay.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_player_window [seconds, default 20]
#include "bench/BenchEnvironment.h"
#include "bench/BenchMedia.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowController.h"
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using quorvel::AppEnvironment;
using quorvel::VideoPlayerModel;

namespace {

// The describe call and openVideo below both use this code, so the service's answer matches the
// video asked for.
const QString kPick = QStringLiteral("pcbenchwindow");
// One name serves as the file on disk and as the last part of the /__media/ address, so the two
// must stay equal.
const QString kName = QStringLiteral("bench_open_1080p.mp4");
// The cue below ends at 00:02:00, which is these 120 s written out; change them together, or the
// subtitle stops before the film does.
constexpr int kDuration = 120;
// Playback settles (first frames, the controls' hiding) before the measured stretch.
constexpr double kWarmUp = 5;

// Adds user and system time of `who`. Whole seconds and microseconds are summed apart: 1 s 700000
// µs user and 0 s 600000 µs system give 1 + 1.3 = 2.3 s. The total is cumulative, so callers take
// the difference of two readings.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The deadline is checked between rounds of events, so a slow handler can carry the wait past it;
// 2.5 s becomes a limit of 2500 ms.
void spinFor(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char **argv)
{
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    // atof turns text that is no number into 0, which the lower bound then raises to 5 s, as it
    // does with "3".
    const double seconds = argc > 1 ? std::max(5.0, atof(argv[1])) : 20;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/quorvel-bench");
    if (bench::media1080p(folder, kName, kDuration).isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the test file\n");
        return 1;
    }
    // Set before the environment object is made, so that processes started from then on inherit
    // it.
    qputenv("QUORVEL_STANDIN_MEDIA_DIR", folder.toUtf8());
    bench::SignedInEnvironment signedIn;
    if (!signedIn.ready()) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    AppEnvironment &env = *signedIn.env;
    const QUrl address = signedIn.service.httpUrl(QStringLiteral("/__media/") + kName);
    // The JSON is spliced by hand without escaping, which holds while code, name and address
    // contain no quotes or backslashes.
    signedIn.service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"),
                                 R"({"pick_code":")" + kPick.toUtf8() + R"(","play":{"state":true,"file_name":")"
                                     + kName.toUtf8() + R"(","play_long":)" + QByteArray::number(kDuration)
                                     + R"(,"download_url":")" + address.toString().toUtf8() + R"("}})");
    // One cue over the whole file.
    QTemporaryDir dir;
    const QString srt = dir.filePath(QStringLiteral("bench.srt"));
    QFile cues(srt);
    if (!cues.open(QIODevice::WriteOnly))
        return 1;
    cues.write("1\n00:00:00,000 --> 00:02:00,000\n字幕 Subtitle line for the benchmark\n");
    // Closing flushes the cue to disk before addLocalSubtitle is given the path.
    cues.close();

    czk::FFmpegPlayerEngine::Environment engine;
    // The lambda keeps a reference to `dir`, so `dir` has to be declared before the model and
    // outlive it.
    engine.audioOutput = [&dir](qint64 rate, int channels, czk::AudioOutput::Render render) {
        return std::make_unique<czk::WavFileAudioOutput>(dir.filePath(QStringLiteral("sound.wav")), rate, channels,
                                                         std::move(render), czk::WavFileAudioOutput::Pace::realTime);
    };
    VideoPlayerModel model(env.playerServices(), quorvel::PlayMode::singleOnce, nullptr, czk::FFmpegPlayerEngine::factory(engine));
    // The controller holds a pointer to the model; being declared later, it is destroyed first.
    quorvel::VideoPlayerWindowController window(&model, kName, nullptr, {});
    window.present();
    model.openVideo(kPick, kName, 0, false);
    if (!bench::spinUntil([&] { return model.engineState().kind == czk::EngineState::Kind::playing; })) {
        std::fprintf(stderr, "no playback: %s %s\n", qPrintable(model.engineStateText()), qPrintable(model.errorMessageText()));
        return 1;
    }
    model.subtitles()->addLocalSubtitle(QUrl::fromLocalFile(srt));
    spinFor(kWarmUp);
    // Both conditions belong to the measured load: without a cue, or with the controls still
    // drawn, the figure would describe other work.
    if (model.subtitles()->currentCues().isEmpty() || window.state()->controlsVisible()) {
        std::fprintf(stderr, "the subtitle does not show or the controls do not hide\n");
        return 1;
    }

    const double played0 = model.currentTime();
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    spinFor(seconds);
    // Read before the window closes, so that teardown is not charged to playback.
    const double ours = cpuSeconds(RUSAGE_SELF) - cpu0;
    const double played = model.currentTime() - played0;
    // Our playback ends before ffplay starts, so the two do not compete for the processor.
    window.close();
    model.stop();

    // RUSAGE_CHILDREN covers children that have ended and been waited for, including earlier ones,
    // hence the reading to subtract.
    const double child0 = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffplay;
    QProcessEnvironment ffEnv = QProcessEnvironment::systemEnvironment();
    // Put into the child's environment alone; this process keeps its own SDL settings.
    ffEnv.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    ffEnv.insert(QStringLiteral("SDL_DISKAUDIOFILE"), QStringLiteral("/dev/null"));
    ffplay.setProcessEnvironment(ffEnv);
    // Starts at the warm-up's 5 s and plays `seconds`, roughly the stretch measured above;
    // -autoexit lets the process end by itself, which its time needs to be counted.
    ffplay.start(QStringLiteral("ffplay"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-autoexit"),
                  QStringLiteral("-ss"), QString::number(kWarmUp), QStringLiteral("-t"), QString::number(seconds),
                  address.toString()});
    // Leaves a minute beyond the playing time for start and exit: 20 s gives 80000 ms.
    ffplay.waitForFinished(int((seconds + 60) * 1000));
    const double reference = cpuSeconds(RUSAGE_CHILDREN) - child0;

    // Divides by the film time that really passed, not by wall time, so stalls raise the figure: 6
    // CPU seconds over 20 played give 0.3. No progress gives 0 instead of a division by zero.
    const double perSecond = played > 0 ? ours / played : 0;
    const double referencePerSecond = reference / seconds;
    std::printf("video player window, 1080p H.264 with a text subtitle, controls hidden, %.0f s (machine shared)\n", seconds);
    std::printf("  player window  %.3f CPU s per played s (%.1f s played)\n", perSecond, played);
    std::printf("  ffplay         %.3f CPU s per played s\n", referencePerSecond);
    std::printf("  ratio          %.2f x (aim at most 1.5 x)\n", referencePerSecond > 0 ? perSecond / referencePerSecond : 0);
    return 0;
}
