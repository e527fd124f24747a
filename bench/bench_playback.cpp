// The playback engine on a 1080p H.264 file beside ffmpeg and ffplay:
//   - open to the first frame, and seek to the seek's completion, beside `ffmpeg -ss T` decoding
//     one frame (wall time, median of 5);
//   - CPU seconds per playing second while the video item shows the film in a 1280 × 720
//     window, beside `ffplay -autoexit` on the same display.
// Run it on an X display (xvfb-run -a -s "-screen 0 1920x1080x24" bench_playback); the test film
// is made with ffmpeg in a temporary folder. Sound goes to a WAV file pulled in real time.
//
//   bench_playback [seconds of playback, default 10]
//
// BENCH_NO_WINDOW=1 plays without showing the window (the engine's own cost), BENCH_THREADS=1
// prints the CPU time of every thread after playing.
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/playback/FFVideoView.h"
#include "platform/async/Clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
const std::vector<double> kSeekTargets = {5.0, 12.5, 17.25, 8.0, 2.5};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop (without spinning: its CPU time is measured) until done() or the time-out.
bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(2);
    if (!done())
        loop.exec();
    return done();
}

// Milliseconds of one ffmpeg run decoding the frame at `at` seconds.
double ffmpegOneFrame(const QString &film, double at)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                                                 QString::number(at), QStringLiteral("-i"), film, QStringLiteral("-frames:v"),
                                                 QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("null"),
                                                 QStringLiteral("-")});
    return double(timer.nsecsElapsed()) / 1e6;
}

std::unique_ptr<czk::FFmpegPlayerEngine> makeEngine(const QTemporaryDir &dir)
{
    czk::FFmpegPlayerEngine::Environment environment;
    environment.clock = platform::SystemClock::shared();
    environment.audioOutput = [&dir](qint64 rate, int channels, czk::AudioOutput::Render render) {
        return std::make_unique<czk::WavFileAudioOutput>(dir.filePath(QStringLiteral("sound.wav")), rate, channels,
                                                         std::move(render), czk::WavFileAudioOutput::Pace::realTime);
    };
    return std::make_unique<czk::FFmpegPlayerEngine>(environment);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const double playSeconds = argc > 1 ? std::max(1.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 10.0;
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("film1080.mp4"));
    fprintf(stderr, "making a 1080p test film...\n");
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=30"),
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=48000:duration=30"), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                           QStringLiteral("-crf"), QStringLiteral("23"), QStringLiteral("-g"), QStringLiteral("60"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                           QStringLiteral("-movflags"), QStringLiteral("+faststart"), film})
        != 0) {
        fprintf(stderr, "ffmpeg could not make the film\n");
        return 1;
    }

    // Open to the first frame.
    std::vector<double> opens, ffmpegOpens;
    for (int i = 0; i < kRuns; ++i) {
        auto engine = makeEngine(dir);
        QElapsedTimer timer;
        timer.start();
        engine->open(film, {}, 0);
        if (!runUntil([&] { return engine->firstFrameReady(); })) {
            fprintf(stderr, "no first frame\n");
            return 1;
        }
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        ffmpegOpens.push_back(ffmpegOneFrame(film, 0));
    }

    // Seek to its completion.
    std::vector<double> seeks, ffmpegSeeks;
    {
        auto engine = makeEngine(dir);
        engine->open(film, {}, 0);
        runUntil([&] { return engine->firstFrameReady(); });
        for (const double target : kSeekTargets) {
            QElapsedTimer timer;
            timer.start();
            engine->seek(target);
            if (!runUntil([&] { return !engine->pendingSeek(); })) {
                fprintf(stderr, "seek to %.2f did not complete\n", target);
                return 1;
            }
            seeks.push_back(double(timer.nsecsElapsed()) / 1e6);
            ffmpegSeeks.push_back(ffmpegOneFrame(film, target));
        }
    }

    // Playing with the picture on screen.
    double ours = 0, played = 0;
    {
        auto engine = makeEngine(dir);
        QQuickWindow window;
        window.resize(1280, 720);
        auto *view = new quorvel::FFVideoView(window.contentItem());
        view->setSize(QSizeF(1280, 720));
        view->attach(engine->displayLayer(), engine->subtitleLayer());
        if (!qEnvironmentVariableIsSet("BENCH_NO_WINDOW"))
            window.show();
        engine->play();
        engine->open(film, {}, 0);
        runUntil([&] { return engine->state().kind == czk::EngineState::Kind::playing; });
        const double cpu = cpuSeconds(RUSAGE_SELF);
        const double start = engine->timebase()->time();
        QElapsedTimer timer;
        timer.start();
        runUntil([&] { return timer.elapsed() >= qint64(playSeconds * 1000); }, int(playSeconds * 1000) + 5000);
        played = engine->timebase()->time() - start;
        ours = (cpuSeconds(RUSAGE_SELF) - cpu) / std::max(played, 0.001);
        if (qEnvironmentVariableIsSet("BENCH_THREADS")) {
            // Where the time went, thread by thread (utime + stime in clock ticks).
            QDir tasks(QStringLiteral("/proc/self/task"));
            for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
                QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
                if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
                    continue;
                const QList<QByteArray> fields = stat.readAll().split(' ');
                if (fields.size() > 15)
                    fprintf(stderr, "%-20s %6lld\n", comm.readAll().trimmed().constData(),
                            fields[13].toLongLong() + fields[14].toLongLong());
            }
        }
        engine->stop();
    }
    const double childCpu = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffplay;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    ffplay.setProcessEnvironment(env);
    ffplay.start(QStringLiteral("ffplay"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-autoexit"),
                                            QStringLiteral("-t"), QString::number(playSeconds), QStringLiteral("-x"),
                                            QStringLiteral("1280"), QStringLiteral("-y"), QStringLiteral("720"), film});
    ffplay.waitForFinished(int(playSeconds * 1000) + 20000);
    const double theirs = (cpuSeconds(RUSAGE_CHILDREN) - childCpu) / playSeconds;

    const double open = median(opens), ffOpen = median(ffmpegOpens), seek = median(seeks), ffSeek = median(ffmpegSeeks);
    printf("1080p H.264, median of %d                engine      ffmpeg      ratio\n", kRuns);
    printf("open to first frame (ms)              %9.1f   %9.1f   %6.2fx\n", open, ffOpen, open / ffOpen);
    printf("seek to completion (ms)               %9.1f   %9.1f   %6.2fx\n", seek, ffSeek, seek / ffSeek);
    printf("CPU s per playing s (%.1f s played)   %9.3f   %9.3f   %6.2fx  (ffplay -autoexit)\n", played, ours, theirs,
           theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
