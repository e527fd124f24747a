// Reading a subtitle file to its cues (the file read, decoded and parsed), beside
// `ffmpeg -i <file> -c:s ass -f ass` converting the same file: a 20,000-cue SRT of about
// 1.3 MB in UTF-8, the same in GB 18030 (ffmpeg told the charset, our reader finding it by its
// fallback), and a 20,000-event ASS script. The files are made once per run in the temporary
// folder. Aim: at most half of ffmpeg's wall time. Run: build with -DQUORVEL_BUILD_BENCH=ON,
// then bench/bench_subtitle_parse (needs Debian's ffmpeg for the reference lines).
#include "CoreZarnKit/video/SubtitleParser.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The last cue starts at 19999 * 2500 = 49,997,500 ms, well within an int. A count above about
// 859,000 would overflow the millisecond arithmetic in both generators.
constexpr int kCues = 20000;

// Works by integer division and remainder, each field padded with zeros: 49,999,500 with ',' gives
// 13:53:19,500. Hours are not wrapped, so they take a third digit from 100 on.
QString timestamp(int milliseconds, char fraction)
{
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(milliseconds / 3600000, 2, 10, QLatin1Char('0'))
        .arg(milliseconds / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(fraction))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

QString srtText()
{
    QString text;
    for (int i = 0; i < kCues; ++i) {
        // Cues start 2.5 s apart and last 2 s, so they never overlap: the second runs from
        // 00:00:02,500 to 00:00:04,500.
        const int start = i * 2500;
        // The final arg binds to the last literal alone, not to the whole sum. The empty line
        // closing that literal separates this cue from the next.
        text += QString::number(i + 1) + u'\n' + timestamp(start, ',') + QStringLiteral(" --> ") + timestamp(start + 2000, ',')
            + QStringLiteral("\n<i>第%1句</i>，吃饭吧\nGo!\n\n").arg(i + 1);
    }
    return text;
}

QString assText()
{
    QString text = QStringLiteral(
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
        "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
        "MarginV, Encoding\nStyle: Default,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,"
        "10,10,10,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");
    for (int i = 0; i < kCues; ++i) {
        const int start = i * 2500;
        // ASS counts hundredths, so the last digit of the milliseconds is cut: 00:00:02.500
        // becomes 00:00:02.50.
        const QString from = timestamp(start, '.').chopped(1), to = timestamp(start + 2000, '.').chopped(1);
        // The fields follow the order of the Events Format line above. Text has to stay last
        // because it holds a comma itself. The two-string arg fills %1 and %2 together, then the
        // number replaces both places of %3.
        text += QStringLiteral("Dialogue: 0,%1,%2,Default,,0,0,0,,{\\pos(960,1000)}第%3句，我们去吃饭吧\\NLet's go, %3\n")
                    .arg(from.mid(1), to.mid(1))
                    .arg(i + 1);
    }
    return text;
}

struct BenchFile {
    QString path;
    QString type;
    QString charset; // for ffmpeg; empty for UTF-8
};

QString write(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir::temp().filePath(QStringLiteral("quorvel-bench-") + name);
    QFile file(path);
    // A missing file has size 0, so it is written unless the bytes are empty too. Only lengths are
    // compared: a file of the same length left by an earlier run is kept as it stands.
    if (file.size() != bytes.size()) {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    return path;
}

const BenchFile &srtFile()
{
    // The static is built on the first call only, so the library's repeated calls of a benchmark
    // function reuse one file.
    static const BenchFile file{write(QStringLiteral("subtitles.srt"), srtText().toUtf8()), QStringLiteral("srt"), {}};
    return file;
}

const BenchFile &gbFile()
{
    static const BenchFile file = [] {
        QStringEncoder encoder("GB18030");
        // Without a GB18030 converter in this Qt build the content is empty.
        const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(srtText())) : QByteArray();
        return BenchFile{write(QStringLiteral("subtitles-gb18030.srt"), bytes), QStringLiteral("srt"), QStringLiteral("GB18030")};
    }();
    return file;
}

const BenchFile &assFile()
{
    static const BenchFile file{write(QStringLiteral("subtitles.ass"), assText().toUtf8()), QStringLiteral("ass"), {}};
    return file;
}

void ours(benchmark::State &state, const BenchFile &input)
{
    qsizetype cues = 0;
    for (auto _ : state) {
        // Opened and read anew in each iteration, since every ffmpeg run also has to read its
        // input.
        QFile file(input.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the subtitle file could not be read");
            break;
        }
        const QString text = czk::SubtitleParser::decodeText(file.readAll(), std::nullopt);
        cues = czk::SubtitleParser::parse(text, input.type).size();
        // Keeps the compiler from dropping a parse whose result is otherwise barely used.
        benchmark::DoNotOptimize(cues);
    }
    state.counters["cues"] = double(cues);
    state.counters["bytes"] = double(QFile(input.path).size());
}

void ffmpeg(benchmark::State &state, const BenchFile &input)
{
    QByteArray command = "ffmpeg -nostdin -v error -y";
    // The charset must come before -i, because ffmpeg applies options to the file that follows
    // them.
    if (!input.charset.isEmpty())
        command += " -sub_charenc " + input.charset.toLatin1();
    command += " -i '" + input.path.toLocal8Bit() + "' -c:s ass -f ass /dev/null";
    for (auto _ : state) {
        // Each iteration times the shell and ffmpeg's whole process, start-up included.
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("ffmpeg failed (is Debian's ffmpeg installed?)");
            break;
        }
    }
}

// The file is made while the argument is evaluated, before the timed loop begins.
void BM_OursSrtUtf8(benchmark::State &state) { ours(state, srtFile()); }
void BM_FfmpegSrtUtf8(benchmark::State &state) { ffmpeg(state, srtFile()); }
void BM_OursSrtGb18030(benchmark::State &state) { ours(state, gbFile()); }
void BM_FfmpegSrtGb18030(benchmark::State &state) { ffmpeg(state, gbFile()); }
void BM_OursAss(benchmark::State &state) { ours(state, assFile()); }
void BM_FfmpegAss(benchmark::State &state) { ffmpeg(state, assFile()); }
// Real time is needed for the comparison: ffmpeg works in a child process, whose processor time is
// not counted in this one's.
BENCHMARK(BM_OursSrtUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegSrtUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursSrtGb18030)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegSrtGb18030)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursAss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegAss)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
