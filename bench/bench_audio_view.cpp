// The full audio player view playing a 30 s track with lyrics from the stand-in service, drawn by
// the software renderer in an X window: CPU seconds (user + system, the whole process) per
// second of playing, beside
//   ffplay -autoexit -showmode waves -t <seconds> <the same address>
// on the same display in the same run (aim: at most 2 x); then the same figure with the playlist
// drawer open (bars frozen, cover still), which should be far lower. Sound goes to a WAV file
// written in real time, as a sound card would take it; ffplay gets SDL's dummy sound driver.
//
// Run under Xvfb: xvfb-run -s "-screen 0 1280x800x24" bench/bench_audio_view [seconds, 2 to 14, default 10]
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/player/audio/AudioPlayerViewState.h"
#include "Quorvel/features/player/audio/PlaybackClock.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using quorvel::AppEnvironment;
using quorvel::AudioPlayerModel;
using quorvel::test::StandInService;

namespace {

const QString kPick = QStringLiteral("pcbenchview");
const QString kMedia = QStringLiteral("tone_880_30s.opus");

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds per second the track played, over `seconds` of wall time.
double cpuPerPlayingSecond(AudioPlayerModel &model, int seconds)
{
    const double cpu = cpuSeconds();
    const double position = model.clock()->currentTime();
    runFor(seconds * 1000);
    const double played = model.clock()->currentTime() - position;
    return played > 0 ? (cpuSeconds() - cpu) / played : -1;
}

// ffplay's CPU seconds (bash's `time`) per second played.
double referencePerPlayingSecond(const QUrl &address, int seconds)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("TIMEFORMAT"), QStringLiteral("%U %S"));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("time ffplay -hide_banner -loglevel error -autoexit -showmode waves -t %1 '%2' "
                                                      "</dev/null >/dev/null 2>/dev/null")
                                           .arg(seconds)
                                           .arg(address.toString())});
    shell.waitForFinished(seconds * 1000 + 30000);
    const QStringList times = QString::fromLatin1(shell.readAllStandardError()).trimmed().split(u' ');
    if (times.size() != 2)
        return -1;
    return (times[0].toDouble() + times[1].toDouble()) / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no DISPLAY: run under xvfb-run\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    const int seconds = argc > 1 ? std::clamp(atoi(argv[1]), 2, 14) : 10; // both figures within the 30 s track

    StandInService &service = StandInService::shared();
    service.routeAllHosts();
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }

    // The track, its tags and a lyric line every two seconds.
    const QUrl address = service.httpUrl(QStringLiteral("/__media/") + kMedia);
    QByteArray lyric;
    for (int s = 0; s < 30; s += 2)
        lyric += QStringLiteral("[00:%1.00]第 %2 行 the tone goes on\\n").arg(s, 2, 10, QLatin1Char('0')).arg(s / 2 + 1).toUtf8();
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"),
                        R"({"pick_code":")" + kPick.toUtf8() + R"(","download":{"state":true,"file_url":")" +
                            address.toString().toUtf8() +
                            R"("},"info":{"state":true,"data":{"title":"Bench Tone","artist":"Quorvel Ensemble","album":"Tones","lyric":{"lyric":")" +
                            lyric + R"("}}}})");
    QList<czk::FileItem> playlist;
    for (int i = 0; i < 40; ++i) {
        czk::FileItem item;
        item.id = QStringLiteral("bench-%1").arg(i);
        item.name = QStringLiteral("Bench Tone %1.opus").arg(i);
        item.ext = QStringLiteral("opus");
        item.size = 2048;
        item.pickCode = i == 0 ? kPick : QStringLiteral("pcbenchother%1").arg(i);
        playlist << item;
    }
    czk::FFmpegPlayerEngine::Environment engine;
    engine.audioOutput = [&dir](qint64 rate, int channels, czk::AudioOutput::Render render) {
        return std::make_unique<czk::WavFileAudioOutput>(dir.filePath(QStringLiteral("out.wav")), rate, channels,
                                                         std::move(render), czk::WavFileAudioOutput::Pace::realTime);
    };
    AudioPlayerModel model(env.screenServices(), playlist, 0, czk::FFmpegPlayerEngine::factory(engine));

    QQmlEngine qml;
    quorvel::QuickUi::setUpEngine(qml);
    bench::ShownView view = bench::showView(qml, R"(
        import QtQuick
        import Quorvel
        AudioPlayerWindow {})",
                                            {{QStringLiteral("model"), QVariant::fromValue(&model)}}, "audioTitle",
                                            QSize(1280, 800));
    // ffplay first, while the player is idle; the 30 s track then holds both of the view's figures.
    const double reference = referencePerPlayingSecond(address, seconds);
    model.loadCurrent();
    if (!bench::spinUntil([&] { return model.isPlaying() && model.lyricLines().size() > 3; }, 30000)) {
        std::fprintf(stderr, "the track did not start with its lyrics\n");
        return 1;
    }
    runFor(1000);

    std::printf("audio view playing %s with lyrics, %d s each, CPU seconds per playing second\n", qPrintable(kMedia),
                seconds);
    const double view1 = cpuPerPlayingSecond(model, seconds);
    std::printf("  full view        %.3f\n", view1);
    std::printf("  ffplay waves     %.3f\n", reference);
    std::printf("  ratio            %.2f (aim <= 2)\n", reference > 0 ? view1 / reference : 0);
    std::fflush(stdout);

    auto *state = view.root->property("state").value<quorvel::AudioPlayerViewState *>();
    state->setShowPlaylist(true);
    model.seek(1);
    runFor(500);
    const double drawer = cpuPerPlayingSecond(model, seconds);
    std::printf("  playlist open    %.3f (%.0f %% of the full view's)\n", drawer, view1 > 0 ? 100 * drawer / view1 : 0);

    model.stop();
    delete view.root;
    env.shutdown();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return 0;
}
