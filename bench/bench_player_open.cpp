// The video player's open against the stand-in service: a 120 s 1080p H.264 file with sound
// (made once with ffmpeg and kept in the system's temporary folder) played as uploaded, from
// openVideo (play information, saved position, folder list, then the engine) to the engine's
// first frame, from 0 and resumed at 90 s (a position the service holds), beside
//   the bare engine   FFmpegPlayerEngine::open on the same address to its first frame,
//   bare libav        avformat_open_input with the same user agent, the streams found, the video
//                     decoder opened (one thread, and one per core: the faster counts), a
//                     backward seek to the start and the frames decoded up to it,
// run in the same program, alternately. Median of 5 each, with the load average; the aims are at
// most 1.15 x the bare engine and 1.5 x bare libav.
//
//   bench_player_open [runs, default 5]
#include "bench/BenchEnvironment.h"
#include "bench/BenchMedia.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/async/RunSync.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using quorvel::AppEnvironment;
using quorvel::VideoPlayerModel;
using quorvel::test::StandInService;

namespace {

const QString kPick = QStringLiteral("pcbenchopen");
const QString kName = QStringLiteral("bench_open_1080p.mp4");
constexpr int kDuration = 120;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

czk::FFmpegPlayerEngine::Environment wavEngine(const QTemporaryDir &dir, int run)
{
    czk::FFmpegPlayerEngine::Environment engine;
    engine.audioOutput = [&dir, run](qint64 rate, int channels, czk::AudioOutput::Render render) {
        return std::make_unique<czk::WavFileAudioOutput>(dir.filePath(QStringLiteral("run%1.wav").arg(run)), rate, channels,
                                                         std::move(render), czk::WavFileAudioOutput::Pace::manual);
    };
    return engine;
}

// Milliseconds from openVideo to the engine's first frame.
double playerRun(AppEnvironment &env, const QTemporaryDir &dir, int run)
{
    VideoPlayerModel model(env.playerServices(), quorvel::PlayMode::singleOnce, nullptr,
                           czk::FFmpegPlayerEngine::factory(wavEngine(dir, run)));
    QElapsedTimer timer;
    timer.start();
    model.openVideo(kPick, kName, 0, false);
    const bool ready = bench::spinUntil([&] {
        auto *engine = dynamic_cast<czk::FFmpegPlayerEngine *>(model.currentEngine());
        return engine && engine->firstFrameReady();
    });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!ready) {
        std::fprintf(stderr, "no frame: %s %s\n", qPrintable(model.engineStateText()), qPrintable(model.errorMessageText()));
        return -1;
    }
    // The stop reports the position; the next run writes its own start first.
    model.stop();
    return ms;
}

// The same address and headers straight into an engine of its own.
double engineRun(const QUrl &address, const std::map<QString, QString> &headers, double startAt, const QTemporaryDir &dir,
                 int run)
{
    czk::FFmpegPlayerEngine engine(wavEngine(dir, run));
    QElapsedTimer timer;
    timer.start();
    engine.open(address.toString(), headers, startAt);
    engine.play();
    const bool ready = bench::spinUntil([&] { return engine.firstFrameReady(); });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    engine.stop();
    return ready ? ms : -1;
}

// Milliseconds from opening the address to the first picture at or after `startAt`, with the
// least a program over libavformat/libavcodec does; -1 on a failure.
double libavRun(const QUrl &address, const QString &userAgent, double startAt, int threads)
{
    QElapsedTimer timer;
    timer.start();
    AVDictionary *options = nullptr;
    av_dict_set(&options, "user_agent", userAgent.toUtf8().constData(), 0);
    AVFormatContext *format = nullptr;
    const int opened = avformat_open_input(&format, address.toString().toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return -1;
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    double ms = -1;
    const AVCodec *codec = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream >= 0 && codec && (decoder = avcodec_alloc_context3(codec))) {
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        const AVRational base = format->streams[stream]->time_base;
        decoder->pkt_timebase = base;
        decoder->thread_count = threads;
        bool ready = avcodec_open2(decoder, codec, nullptr) >= 0;
        if (ready && startAt > 0)
            ready = av_seek_frame(format, stream, int64_t(startAt / av_q2d(base)), AVSEEK_FLAG_BACKWARD) >= 0;
        while (ready) {
            const int r = avcodec_receive_frame(decoder, frame);
            if (r == 0) {
                const double t = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                     ? startAt
                                     : double(frame->best_effort_timestamp) * av_q2d(base);
                av_frame_unref(frame);
                if (t >= startAt - 0.01) {
                    ms = double(timer.nsecsElapsed()) / 1e6;
                    break;
                }
                continue;
            }
            if (r != AVERROR(EAGAIN))
                break;
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/quorvel-bench");
    if (bench::media1080p(folder, kName, kDuration).isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the test file\n");
        return 1;
    }
    qputenv("QUORVEL_STANDIN_MEDIA_DIR", folder.toUtf8());
    StandInService &service = StandInService::shared();
    service.routeAllHosts();
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }

    // Played as uploaded: the play information names the file's address alone.
    const QUrl address = service.httpUrl(QStringLiteral("/__media/") + kName);
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"),
                        R"({"pick_code":")" + kPick.toUtf8() + R"(","play":{"state":true,"file_name":")" + kName.toUtf8()
                            + R"(","play_long":)" + QByteArray::number(kDuration) + R"(,"download_url":")"
                            + address.toString().toUtf8() + R"("}})");
    const QString userAgent = env.apiClient().clientInfo().userAgent();
    const quorvel::RequestHeaders headers = quorvel::playbackHeaders(env.apiClient(), address, {});
    czk::PlayHistoryService history(env.apiClient());

    std::printf("video open of a 120 s 1080p H.264 file to its first frame (median of %d, ms; machine shared)\n", runs);
    std::printf("%-12s %10s %10s %10s %10s %10s %10s %6s\n", "start", "player", "engine", "libav 1th", "libav auto",
                "/engine", "/libav", "load");
    int run = 0;
    for (const qint64 start : {qint64(0), qint64(90)}) {
        std::vector<double> player, engine, one, all;
        for (int i = 0; i < runs; ++i) {
            platform::runSync(history.update(kPick, start, czk::PlayHistoryService::kVideoCategory), std::chrono::seconds(10));
            player.push_back(playerRun(env, dir, ++run));
            engine.push_back(engineRun(address, headers, double(start), dir, ++run));
            one.push_back(libavRun(address, userAgent, double(start), 1));
            all.push_back(libavRun(address, userAgent, double(start), 0));
        }
        const double p = median(player), e = median(engine), r1 = median(one), rAll = median(all);
        const double r = std::min(r1, rAll);
        std::printf("%-12s %10.1f %10.1f %10.1f %10.1f %10.2f %10.2f %6.1f\n", start ? "resumed 90s" : "from 0", p, e, r1, rAll,
                    e > 0 ? p / e : 0, r > 0 ? p / r : 0, bench::loadAverage());
    }
    env.shutdown();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return 0;
}
