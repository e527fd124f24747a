// The playback engine beside a reference: a bare program over libavformat/libavcodec in its own
// process (this program started again with --reference), in four forms: one decoder thread,
// frame threads and slice threads (one per core), and the threads the engine's decoder takes on
// this machine now; on the same files, in rounds that run the engine and then each form:
//   - open to the first frame: the reference opens the file, finds its streams and decodes
//     the first picture (wall time from its first libav call, median of 5 rounds);
//   - seek: the reference calls av_seek_frame backwards to the same time and decodes up to the
//     frame at it; the engine seeks to its completion, seen as soon as the engine tells it (median
//     of 5 targets in a round, median of the rounds; then each target in order, the first right
//     after the open's first frame);
//   - processor seconds for playing 10 s, beside `ffmpeg -f null` decoding the same 10 s.
// The reference converts the picture it ends at as the engine does before showing it: 8-bit
// 4:2:0 planes give their chroma interleaved (the engine shows the decoder's luma plane as it
// is), 10-bit 4:2:0 planes nothing (the engine shows them as they are), other layouts the
// scaler's NV12 or P010. Ratios are against the fastest of the reference forms, with the range of
// each round's ratio. The command line's `ffmpeg -ss T -frames:v 1` runs follow, apart from the
// rounds (their start-up is most of what they measure). Files:
// 1080p H.264, 4K HEVC Main 10 (HDR10), 1080p VP9 and, when asked by name, 1080p MPEG-2 and AV1,
// made once with ffmpeg in $TMPDIR/quorvel-bench-media. Run it on an X display
// (xvfb-run -a -s "-screen 0 1920x1080x24" bench_playback) or offscreen with BENCH_NO_WINDOW=1.
// Sound goes to a WAV file pulled in real time. The machine's load average is printed with each
// file.
//
//   bench_playback [seconds of playback, default 10] [file kinds: h264,hevc10,vp9 (also mpeg2, av1)]
//
// BENCH_RUNS sets the rounds of the open and of the seeks (default 5); BENCH_OPEN_ONLY=1 measures
// the open alone.
// BENCH_NO_WINDOW=1 plays without showing the window (the engine's own cost), BENCH_THREADS=1
// prints the CPU time of every thread after seeking and after playing, BENCH_PHASES=1 the steps
// of each open and seek on standard error ("phase <ms> [<thread>] <what>"), the reference's
// among them ("reference ...": its seek, flush, packets and pictures), to set stage beside stage.
#include "bench/BenchMedia.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "ffcore/FFCore.h"
#include "ffcore/open/FFDecoderThreads.h"
#include "Quorvel/foundation/playback/FFVideoView.h"
#include "platform/async/Clock.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kRuns = 5;
const std::vector<double> kSeekTargets = {5.0, 12.5, 17.25, 8.0, 2.5};

struct Film {
    const char *kind;
    const char *label;
    QString file;
    // The lavfi test picture, and how it is encoded.
    QString picture;
    QStringList encoding;
};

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

// Runs the event loop until done() or the time-out. done() is looked at each time the loop has
// handled its events and is about to wait (so a state the engine sets from its queue is seen as
// soon as it is set, without a polling timer waking the loop), and every `everyMs` when given
// (for conditions of time alone).
bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000, int everyMs = 0)
{
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    const QMetaObject::Connection idle =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, check);
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, &loop, check);
    if (everyMs > 0)
        every.start(everyMs);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    QObject::disconnect(idle);
    return done();
}

// Where the time went, thread by thread (utime + stime in clock ticks since each started).
void printThreadTimes(const char *after)
{
    fprintf(stderr, "threads after %s:\n", after);
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        if (fields.size() > 15)
            fprintf(stderr, "  %-20s %6lld\n", comm.readAll().trimmed().constData(),
                    fields[13].toLongLong() + fields[14].toLongLong());
    }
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

// How the reference's decoder runs: on one thread; on one thread per core decoding frames in
// parallel or splitting each frame (slices, tiles or rows, as the codec has them); or on the
// threads the engine's steady decoder takes on this machine now.
enum class Form { one, frame, slice, program };
const Form kForms[] = {Form::one, Form::frame, Form::slice, Form::program};
constexpr int kFormCount = 4;

const char *formName(Form form)
{
    switch (form) {
    case Form::one: return "1";
    case Form::frame: return "frame";
    case Form::slice: return "slice";
    case Form::program: return "program";
    }
    return "1";
}

Form formNamed(const QString &name)
{
    for (const Form form : kForms) {
        if (name == QLatin1String(formName(form)))
            return form;
    }
    return Form::one;
}

// The picture the reference ends at, made ready to show as the engine makes it: 8-bit 4:2:0
// planes give an interleaved chroma plane beside the decoder's luma, 10-bit 4:2:0 planes are
// shown as they are, every other layout goes through the scaler into NV12 or P010.
class Conversion {
public:
    void convert(const AVFrame *frame)
    {
        const auto format = AVPixelFormat(frame->format);
        if (format == AV_PIX_FMT_YUV420P10LE)
            return;
        const int chromaWidth = (frame->width + 1) / 2, chromaHeight = (frame->height + 1) / 2;
        if (format == AV_PIX_FMT_YUV420P) {
            m_plane.resize(size_t(chromaWidth) * 2 * size_t(chromaHeight));
            for (int y = 0; y < chromaHeight; ++y) {
                uint8_t *row = m_plane.data() + size_t(y) * size_t(chromaWidth) * 2;
                const uint8_t *u = frame->data[1] + ptrdiff_t(y) * frame->linesize[1];
                const uint8_t *v = frame->data[2] + ptrdiff_t(y) * frame->linesize[2];
                for (int x = 0; x < chromaWidth; ++x) {
                    row[2 * x] = u[x];
                    row[2 * x + 1] = v[x];
                }
            }
            return;
        }
        const bool hdr = frame->color_trc == AVCOL_TRC_SMPTE2084 || frame->color_trc == AVCOL_TRC_ARIB_STD_B67
                         || frame->color_primaries == AVCOL_PRI_BT2020;
        const AVPixelFormat out = hdr ? AV_PIX_FMT_P010LE : AV_PIX_FMT_NV12;
        const int bytes = hdr ? 2 : 1;
        m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, format, frame->width, frame->height, out,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scaler)
            return;
        const int stride = frame->width * bytes;
        m_luma.resize(size_t(stride) * size_t(frame->height));
        m_plane.resize(size_t(chromaWidth) * 2 * size_t(bytes) * size_t(chromaHeight));
        uint8_t *planes[4] = {m_luma.data(), m_plane.data(), nullptr, nullptr};
        int strides[4] = {stride, chromaWidth * 2 * bytes, 0, 0};
        sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    }
    ~Conversion() { sws_freeContext(m_scaler); }

private:
    std::vector<uint8_t> m_luma, m_plane;
    SwsContext *m_scaler = nullptr;
};

// The reference: the least a program over libavformat/libavcodec does to show a file's first
// picture and to seek in it.
class Reference {
public:
    explicit Reference(Form form) : m_form(form) {}
    // Opens the file and its video decoder; false when either fails.
    bool open(const QString &film)
    {
        close();
        if (avformat_open_input(&m_format, film.toLocal8Bit().constData(), nullptr, nullptr) < 0)
            return false;
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return false;
        const AVCodec *codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return false;
        m_decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(m_decoder, m_format->streams[m_stream]->codecpar);
        m_decoder->pkt_timebase = m_format->streams[m_stream]->time_base;
        if (m_form == Form::program) {
            m_decoder->thread_count = ffcore_steady_threads_now(m_decoder->codec_id);
            m_decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        } else {
            m_decoder->thread_count = m_form == Form::one ? 1 : 0;
            m_decoder->thread_type = m_form == Form::slice ? FF_THREAD_SLICE : FF_THREAD_FRAME;
        }
        if (avcodec_open2(m_decoder, codec, nullptr) < 0)
            return false;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        return true;
    }
    // Decodes up to the first frame at or after `from` seconds and converts it as the engine
    // does; false at the end or on an error.
    bool decodeFrom(double from)
    {
        const AVRational base = m_format->streams[m_stream]->time_base;
        for (;;) {
            const int r = avcodec_receive_frame(m_decoder, m_frame);
            if (r == 0) {
                const double t = m_frame->best_effort_timestamp == AV_NOPTS_VALUE
                                     ? from
                                     : double(m_frame->best_effort_timestamp) * av_q2d(base);
                const bool reached = t >= from - 0.01;
                ffcore_phase("reference picture decoded t=%.3f", t);
                if (reached)
                    m_conversion.convert(m_frame);
                av_frame_unref(m_frame);
                if (reached)
                    return true;
                continue;
            }
            if (r != AVERROR(EAGAIN))
                return false;
            if (av_read_frame(m_format, m_packet) < 0) {
                avcodec_send_packet(m_decoder, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream) {
                ffcore_phase("reference packet sent t=%.3f",
                             m_packet->dts == AV_NOPTS_VALUE ? NAN : double(m_packet->dts) * av_q2d(base));
                avcodec_send_packet(m_decoder, m_packet);
            }
            av_packet_unref(m_packet);
        }
    }
    bool seek(double to)
    {
        const AVRational base = m_format->streams[m_stream]->time_base;
        const int64_t ts = int64_t(to / av_q2d(base));
        ffcore_phase("reference seek asked to %.2f", to);
        if (av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        ffcore_phase("reference source moved");
        avcodec_flush_buffers(m_decoder);
        ffcore_phase("reference flushed");
        const bool decoded = decodeFrom(to);
        ffcore_phase("reference seek done");
        return decoded;
    }
    void close()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
    }
    ~Reference() { close(); }

private:
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_decoder = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_stream = -1;
    Form m_form;
    Conversion m_conversion;
};

// The reference's own process: opens `film` to its first frame, then seeks to each target,
// and prints the milliseconds of each on one line. Exit status 1 when any fails.
int referenceProcess(const QString &film, Form form, const std::vector<double> &targets)
{
    Reference reference(form);
    QElapsedTimer timer;
    timer.start();
    if (!reference.open(film) || !reference.decodeFrom(0))
        return 1;
    printf("%.3f", double(timer.nsecsElapsed()) / 1e6);
    for (const double target : targets) {
        timer.restart();
        if (!reference.seek(target))
            return 1;
        printf(" %.3f", double(timer.nsecsElapsed()) / 1e6);
    }
    printf("\n");
    return 0;
}

// One run of the reference in its own process: the open's milliseconds, then each seek's.
std::vector<double> referenceRun(const QString &film, Form form, const std::vector<double> &targets = {})
{
    QStringList arguments = {QStringLiteral("--reference"), film, QString::fromLatin1(formName(form))};
    for (const double target : targets)
        arguments << QString::number(target);
    QProcess child;
    // The reference's steps (BENCH_PHASES) join the engine's on standard error.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    std::vector<double> figures;
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return figures;
    for (const QByteArray &field : child.readAllStandardOutput().trimmed().split(' '))
        figures.push_back(field.toDouble());
    return figures;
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

// The film, made once: 20 s of moving test picture with a sine tone, a keyframe every 2 s.
bool makeFilm(const Film &film)
{
    if (QFile::exists(film.file))
        return true;
    fprintf(stderr, "making the %s test film...\n", film.label);
    QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"), film.picture, QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("sine=frequency=440:sample_rate=48000:duration=20")};
    arguments << film.encoding << QStringLiteral("-shortest");
    const QString part = film.file + QStringLiteral(".part.") + QFileInfo(film.file).suffix();
    arguments << part;
    if (QProcess::execute(QStringLiteral("ffmpeg"), arguments) != 0)
        return false;
    return QFile::rename(part, film.file);
}

struct Figures {
    // The reference's figures by form (kForms' order).
    double open = 0, refOpen[kFormCount] = {}, cliOpen = 0;
    double seek = 0, refSeek[kFormCount] = {}, cliSeek = 0;
    // The engine's figure over the fastest form's in each round (the rounds ran side by side).
    double openRatioLow = 0, openRatioHigh = 0, seekRatioLow = 0, seekRatioHigh = 0;
    // Each seek in order, the first right after the open's first frame, and the fastest form's
    // (medians of the rounds).
    std::vector<double> seeks, refSeeks;
    double playCpu = 0, nullCpu = 0, played = 0;
    // The machine's load average as each measurement began and ended.
    double openLoad[2] = {}, seekLoad[2] = {}, playLoad[2] = {};
};

int fastest(const double (&figures)[kFormCount])
{
    return int(std::min_element(std::begin(figures), std::end(figures)) - std::begin(figures));
}

// The engine opened to its first frame and sought to each target; the milliseconds of each seek,
// empty when one failed.
std::vector<double> engineSeeks(const Film &film, const QTemporaryDir &dir)
{
    auto engine = makeEngine(dir);
    engine->open(film.file, {}, 0);
    if (!runUntil([&] { return engine->firstFrameReady(); }))
        return {};
    std::vector<double> seeks;
    for (const double target : kSeekTargets) {
        QElapsedTimer timer;
        timer.start();
        ffcore_phase("seek asked to %.2f", target);
        engine->seek(target);
        if (!runUntil([&] { return !engine->pendingSeek(); })) {
            fprintf(stderr, "%s: seek to %.2f did not complete\n", film.label, target);
            return {};
        }
        seeks.push_back(double(timer.nsecsElapsed()) / 1e6);
        ffcore_phase("seek done");
    }
    if (qEnvironmentVariableIsSet("BENCH_THREADS"))
        printThreadTimes("seeking");
    return seeks;
}

std::pair<double, double> range(const std::vector<double> &values)
{
    return {*std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end())};
}

bool measure(const Film &film, const QTemporaryDir &dir, double playSeconds, int runs, bool openOnly, Figures &out)
{
    // Open to the first frame, alternately with the reference's forms.
    out.openLoad[0] = bench::loadAverage();
    std::vector<double> opens, refOpens[kFormCount], cliOpens;
    for (int i = 0; i < runs; ++i) {
        {
            auto engine = makeEngine(dir);
            QElapsedTimer timer;
            // Taken when the engine tells its state on the main thread, as the reference's is
            // at its picture.
            double readyAt = -1;
            engine->onStateChanged = [&](const czk::EngineState &) {
                if (readyAt < 0 && engine->firstFrameReady()) {
                    readyAt = double(timer.nsecsElapsed()) / 1e6;
                    ffcore_phase("first frame ready");
                }
            };
            timer.start();
            ffcore_phase("open asked");
            engine->open(film.file, {}, 0);
            if (!runUntil([&] { return readyAt >= 0; })) {
                fprintf(stderr, "%s: no first frame\n", film.label);
                return false;
            }
            opens.push_back(readyAt);
        }
        for (int form = 0; form < kFormCount; ++form) {
            const std::vector<double> run = referenceRun(film.file, kForms[form]);
            if (run.empty()) {
                fprintf(stderr, "%s: the reference found no first frame\n", film.label);
                return false;
            }
            refOpens[form].push_back(run[0]);
        }
    }
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        double best = refOpens[0][size_t(i)];
        for (int form = 1; form < kFormCount; ++form)
            best = std::min(best, refOpens[form][size_t(i)]);
        ratios.push_back(opens[size_t(i)] / best);
    }
    out.open = median(opens);
    for (int form = 0; form < kFormCount; ++form)
        out.refOpen[form] = median(refOpens[form]);
    std::tie(out.openRatioLow, out.openRatioHigh) = range(ratios);
    out.openLoad[1] = bench::loadAverage();
    if (openOnly)
        return true;

    // Seeks to their completion, alternately with the reference's forms seeking to the same
    // targets; a round's figure is the median of its targets.
    std::vector<double> seekRounds, refSeekRounds[kFormCount];
    std::vector<std::vector<double>> seeksByTarget(kSeekTargets.size()), refSeeksByTarget[kFormCount];
    for (auto &targets : refSeeksByTarget)
        targets.resize(kSeekTargets.size());
    ratios.clear();
    out.seekLoad[0] = bench::loadAverage();
    for (int i = 0; i < runs; ++i) {
        const std::vector<double> seeks = engineSeeks(film, dir);
        if (seeks.size() != kSeekTargets.size())
            return false;
        seekRounds.push_back(median(seeks));
        for (size_t t = 0; t < seeks.size(); ++t)
            seeksByTarget[t].push_back(seeks[t]);
        double best = 0;
        for (int form = 0; form < kFormCount; ++form) {
            std::vector<double> run = referenceRun(film.file, kForms[form], kSeekTargets);
            if (run.size() != kSeekTargets.size() + 1) {
                fprintf(stderr, "%s: the reference could not seek\n", film.label);
                return false;
            }
            run.erase(run.begin());
            refSeekRounds[form].push_back(median(run));
            for (size_t t = 0; t < run.size(); ++t)
                refSeeksByTarget[form][t].push_back(run[t]);
            best = form == 0 ? refSeekRounds[form].back() : std::min(best, refSeekRounds[form].back());
        }
        ratios.push_back(seekRounds.back() / best);
    }
    out.seek = median(seekRounds);
    for (int form = 0; form < kFormCount; ++form)
        out.refSeek[form] = median(refSeekRounds[form]);
    std::tie(out.seekRatioLow, out.seekRatioHigh) = range(ratios);
    out.seekLoad[1] = bench::loadAverage();
    const int best = fastest(out.refSeek);
    for (size_t t = 0; t < kSeekTargets.size(); ++t) {
        out.seeks.push_back(median(seeksByTarget[t]));
        out.refSeeks.push_back(median(refSeeksByTarget[best][t]));
    }

    // The command line's runs, apart from the rounds.
    for (int i = 0; i < runs; ++i)
        cliOpens.push_back(ffmpegOneFrame(film.file, 0));
    out.cliOpen = median(cliOpens);
    std::vector<double> cliSeeks;
    for (const double target : kSeekTargets)
        cliSeeks.push_back(ffmpegOneFrame(film.file, target));
    out.cliSeek = median(cliSeeks);

    // Playing, with the picture on screen unless BENCH_NO_WINDOW is set.
    out.playLoad[0] = bench::loadAverage();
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
        engine->open(film.file, {}, 0);
        runUntil([&] { return engine->state().kind == czk::EngineState::Kind::playing; }, 20000, 50);
        const double cpu = cpuSeconds(RUSAGE_SELF);
        const double start = engine->timebase()->time();
        QElapsedTimer timer;
        timer.start();
        // Looked at every 50 ms: waking the benchmark's own loop every 2 ms would cost about as much
        // processor time as the engine's steady work it measures.
        runUntil([&] { return timer.elapsed() >= qint64(playSeconds * 1000); }, int(playSeconds * 1000) + 5000, 50);
        out.played = engine->timebase()->time() - start;
        out.playCpu = cpuSeconds(RUSAGE_SELF) - cpu;
        if (qEnvironmentVariableIsSet("BENCH_THREADS"))
            printThreadTimes("playing");
        engine->stop();
    }
    // The same stretch decoded by the command line's ffmpeg into nothing.
    const double childCpu = cpuSeconds(RUSAGE_CHILDREN);
    QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-t"),
                                                 QString::number(std::max(out.played, 0.1)), QStringLiteral("-i"), film.file,
                                                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    out.nullCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpu;
    out.playLoad[1] = bench::loadAverage();

    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--reference") == 0) {
        std::vector<double> targets;
        for (int i = 4; i < argc; ++i)
            targets.push_back(QString::fromLocal8Bit(argv[i]).toDouble());
        return referenceProcess(QString::fromLocal8Bit(argv[2]), formNamed(QString::fromLocal8Bit(argv[3])), targets);
    }
    QGuiApplication app(argc, argv);
    const double playSeconds = argc > 1 ? std::max(1.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 10.0;
    const QStringList kinds = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','))
                                       : QStringList{QStringLiteral("h264"), QStringLiteral("hevc10"), QStringLiteral("vp9")};
    QTemporaryDir dir;
    const QString media = QDir::temp().filePath(QStringLiteral("quorvel-bench-media"));
    QDir().mkpath(media);
    const std::vector<Film> films = {
        {"h264", "1080p H.264", media + QStringLiteral("/h264-1080p.mp4"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=20"),
         QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                     QStringLiteral("-crf"), QStringLiteral("23"), QStringLiteral("-g"), QStringLiteral("60"),
                     QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                     QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart")}},
        {"hevc10", "4K HEVC Main 10", media + QStringLiteral("/hevc10-4k.mkv"),
         QStringLiteral("testsrc2=size=3840x2160:rate=24:duration=20"),
         QStringList{QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                     QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le"), QStringLiteral("-x265-params"),
                     QStringLiteral("log-level=error:keyint=48:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc"),
                     QStringLiteral("-color_primaries"), QStringLiteral("bt2020"), QStringLiteral("-color_trc"),
                     QStringLiteral("smpte2084"), QStringLiteral("-colorspace"), QStringLiteral("bt2020nc"),
                     QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {"vp9", "1080p VP9", media + QStringLiteral("/vp9-1080p.webm"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=20"),
         QStringList{QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
                     QStringLiteral("-cpu-used"), QStringLiteral("8"), QStringLiteral("-b:v"), QStringLiteral("4M"),
                     QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-row-mt"), QStringLiteral("1"),
                     QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"mpeg2", "1080p MPEG-2", media + QStringLiteral("/mpeg2-1080p.mkv"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=20"),
         QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-b:v"), QStringLiteral("8M"),
                     QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-c:a"), QStringLiteral("mp2")}},
        {"av1", "1080p AV1", media + QStringLiteral("/av1-1080p.mkv"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=20"),
         QStringList{QStringLiteral("-c:v"), QStringLiteral("libaom-av1"), QStringLiteral("-cpu-used"), QStringLiteral("8"),
                     QStringLiteral("-row-mt"), QStringLiteral("1"), QStringLiteral("-b:v"), QStringLiteral("4M"),
                     QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-c:a"), QStringLiteral("libopus")}},
    };

    const int runs = std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : kRuns);
    const bool openOnly = qEnvironmentVariableIsSet("BENCH_OPEN_ONLY");
    printf("median of %d rounds; reference = a bare libavformat/libavcodec program in its own process on 1 decoder\n"
           "thread, on frame threads and on slice threads (one per core), and on the engine's steady decoder's threads\n"
           "(ratios against the fastest form, with the range of each round's ratio); cli = ffmpeg started per run\n",
           runs);
    printf("%-16s %-26s %8s %8s %8s %8s %8s %7s %11s %8s %7s %11s\n", "file", "figure", "engine", "ref 1th", "ref frame",
           "ref slice", "ref prog", "ratio", "range", "cli", "ratio", "load");
    for (const Film &film : films) {
        if (!kinds.contains(QString::fromLatin1(film.kind)))
            continue;
        if (!makeFilm(film)) {
            fprintf(stderr, "ffmpeg could not make the %s film\n", film.label);
            return 1;
        }
        Figures f;
        if (!measure(film, dir, playSeconds, runs, openOnly, f))
            return 1;
        const double refOpen = f.refOpen[fastest(f.refOpen)];
        printf("%-16s %-26s %8.1f %8.1f %8.1f %8.1f %8.1f %6.2fx %5.2f-%5.2f %8.1f %6.2fx %5.1f-%5.1f\n", film.label,
               "open to first frame (ms)", f.open, f.refOpen[0], f.refOpen[1], f.refOpen[2], f.refOpen[3],
               f.open / refOpen,
               f.openRatioLow, f.openRatioHigh, f.cliOpen, f.cliOpen > 0 ? f.open / f.cliOpen : 0.0, f.openLoad[0],
               f.openLoad[1]);
        if (openOnly) {
            fflush(stdout);
            continue;
        }
        const double refSeek = f.refSeek[fastest(f.refSeek)];
        printf("%-16s %-26s %8.1f %8.1f %8.1f %8.1f %8.1f %6.2fx %5.2f-%5.2f %8.1f %6.2fx %5.1f-%5.1f\n", film.label,
               "seek to the frame (ms)", f.seek, f.refSeek[0], f.refSeek[1], f.refSeek[2], f.refSeek[3],
               f.seek / refSeek,
               f.seekRatioLow, f.seekRatioHigh, f.cliSeek, f.seek / f.cliSeek, f.seekLoad[0], f.seekLoad[1]);
        printf("%-16s %-26s", film.label, "each seek, in order (ms)");
        for (size_t i = 0; i < f.seeks.size(); ++i)
            printf(" %.1f/%.1f", f.seeks[i], i < f.refSeeks.size() ? f.refSeeks[i] : 0.0);
        printf("  (engine/fastest form; the first right after the open)\n");
        printf("%-16s CPU s for %4.1f s played        %9.2f %9.2f %6.2fx  (reference: ffmpeg -f null, same stretch)"
               " load %.1f-%.1f\n",
               film.label, f.played, f.playCpu, f.nullCpu, f.nullCpu > 0 ? f.playCpu / f.nullCpu : 0.0, f.playLoad[0],
               f.playLoad[1]);
        fflush(stdout);
    }
    return 0;
}
