// decodeImage on 12 and 48 megapixel JPEG photos beside djpeg, and on a 12 megapixel HEIC
// beside heif-convert (which also writes a PNG: its figure is an upper bound), medians of 3.
// The pictures are made with ffmpeg and heif-enc in a temporary folder. Aim: at most 1.3
// times the reference. Beside the wall times, the processor time of each (this thread's, the
// reference process's): on a machine busy with other work the wall times mostly measure waiting.
//
//   bench_preview_decode
#include "Quorvel/foundation/components/ImageDecoding.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Medians of three runs; `child`: the work is a process, whose time is counted.
Timing timed(const std::function<void()> &work, bool child)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < 3; ++i) {
        const double cpuStart = child ? childSeconds() : threadSeconds();
        const auto start = Clock::now();
        work();
        walls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpus.push_back((child ? childSeconds() : threadSeconds()) - cpuStart);
    }
    return {median(walls), median(cpus)};
}

void shell(const std::string &command)
{
    if (std::system(command.c_str()) != 0) {
        fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void compare(const char *name, const QString &path, const std::string &reference)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const Timing ours = timed(
        [&] {
            if (!quorvel::decodeImage(bytes)) {
                fprintf(stderr, "%s did not decode\n", name);
                std::exit(1);
            }
        },
        false);
    const Timing theirs = timed([&] { shell(reference); }, true);
    printf("%s: decodeImage %.3f s (processor %.3f s); reference %.3f s (processor %.3f s); ratio %.2f, processor %.2f "
           "(aim <= 1.3)\n",
           name, ours.wall, ours.cpu, theirs.wall, theirs.cpu, ours.wall / theirs.wall, ours.cpu / theirs.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    shell("ffmpeg -v error -y -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 -q:v 3 '" + d + "/12.jpg'");
    shell("ffmpeg -v error -y -f lavfi -i testsrc2=size=8000x6000 -frames:v 1 -q:v 3 '" + d + "/48.jpg'");
    shell("ffmpeg -v error -y -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 '" + d + "/12.png'");
    shell("heif-enc -q 50 -o '" + d + "/12.heic' '" + d + "/12.png' >/dev/null");
    compare("12 MP JPEG", dir.filePath(QStringLiteral("12.jpg")), "djpeg -outfile /dev/null '" + d + "/12.jpg'");
    compare("48 MP JPEG", dir.filePath(QStringLiteral("48.jpg")), "djpeg -outfile /dev/null '" + d + "/48.jpg'");
    compare("12 MP HEIC", dir.filePath(QStringLiteral("12.heic")), "heif-convert '" + d + "/12.heic' '" + d + "/out.png' >/dev/null");
    return 0;
}
