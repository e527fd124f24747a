// Sequential read of a resource (1 GiB by default) through the playback core's cached HTTP
// reader from a loopback server, in MB/s:
// - fast link: cold (downloaded by the workers) with 2 and 4 workers beside curl on the same
//   server, then warm (served from the cache file) beside reading that file directly, five
//   times each. A cold read also writes the cache file, so curl is measured both discarding
//   the body and writing it to a new file in the same folder.
// - paced link: the server limits each connection to 40 MB/s, as a CDN does; one worker's
//   rate beside four workers'.
//
//   bench_mcio_read [size in MiB, default 1024] [folder for the cache files, default the
//                   system's temporary folder]
#include "FFRangeServer.h"

#include "ffcore/mcio/FFMcio.h"

extern "C" {
#include <libavformat/avio.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kPacedBytesPerSecond = 40000000;

void report(const char *label, double rate)
{
    printf("%-34s %9.1f MB/s\n", label, rate);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mbPerSecond(int64_t bytes, Clock::duration elapsed)
{
    return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(elapsed).count();
}

// Reads the whole stream in 1 MiB requests; the bytes read.
int64_t drain(AVIOContext *io, bool verify)
{
    std::vector<uint8_t> buf(1 << 20);
    int64_t total = 0;
    for (;;) {
        const int n = avio_read(io, buf.data(), static_cast<int>(buf.size()));
        if (n <= 0)
            break;
        if (verify && !fftest::matchesPattern(total, buf.data(), static_cast<size_t>(n))) {
            fprintf(stderr, "wrong bytes at %lld\n", static_cast<long long>(total));
            exit(1);
        }
        total += n;
    }
    return total;
}

double mcioRead(const std::string &url, const std::string &cache, int64_t size, const char *label)
{
    FFMcio *m = mcio_open(url.c_str(), nullptr, nullptr, nullptr, cache.c_str(), 0, 0, 0);
    if (!m) {
        fprintf(stderr, "%s: no cached reader\n", label);
        exit(1);
    }
    const auto start = Clock::now();
    const int64_t got = drain(mcio_reader(m), false);
    const auto elapsed = Clock::now() - start;
    mcio_close(m);
    if (got != size) {
        fprintf(stderr, "%s: read %lld of %lld bytes\n", label, static_cast<long long>(got), static_cast<long long>(size));
        exit(1);
    }
    return mbPerSecond(got, elapsed);
}

double curlRead(const std::string &url, const std::string &output)
{
    const std::string command = "curl -s -o '" + output + "' -w '%{size_download} %{time_total}' '" + url + "'";
    FILE *p = popen(command.c_str(), "r");
    double bytes = 0, seconds = 0;
    if (!p || fscanf(p, "%lf %lf", &bytes, &seconds) != 2 || seconds <= 0) {
        fprintf(stderr, "curl failed\n");
        exit(1);
    }
    pclose(p);
    return bytes / 1e6 / seconds;
}

double fileRead(const std::string &path, int64_t size)
{
    FILE *f = fopen(path.c_str(), "rb");
    std::vector<uint8_t> buf(1 << 20);
    const auto start = Clock::now();
    int64_t total = 0;
    size_t n;
    while (f && (n = fread(buf.data(), 1, buf.size(), f)) > 0)
        total += static_cast<int64_t>(n);
    const auto elapsed = Clock::now() - start;
    if (f)
        fclose(f);
    if (total != size) {
        fprintf(stderr, "file read %lld bytes\n", static_cast<long long>(total));
        exit(1);
    }
    return mbPerSecond(total, elapsed);
}

} // namespace

int main(int argc, char **argv)
{
    const int64_t size = (argc > 1 ? atoll(argv[1]) : 1024) * 1048576;
    fftest::RangeServer server;
    server.addResource("/r.bin", size);
    fftest::RangeServer::Faults paced;
    paced.bytesPerSecond = kPacedBytesPerSecond;
    server.addResource("/paced.bin", size, paced);
    const std::filesystem::path base = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::string dir = (base / ("bench-mcio-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);

    // The bytes are checked once, on a small run, so the timed runs measure only reading.
    {
        fftest::RangeServer small;
        small.addResource("/s.bin", 48 << 20);
        FFMcio *m = mcio_open(small.url("/s.bin?uc=5").c_str(), nullptr, nullptr, nullptr, (dir + "/check").c_str(), 0, 0, 0);
        if (!m || drain(mcio_reader(m), true) != (48 << 20)) {
            fprintf(stderr, "check read failed\n");
            return 1;
        }
        mcio_close(m);
    }

    printf("resource: %lld MiB over loopback HTTP; cache in %s\n", static_cast<long long>(size >> 20), dir.c_str());
    const double curlNull = curlRead(server.url("/r.bin"), "/dev/null");
    report("curl to /dev/null", curlNull);
    const double curl = curlRead(server.url("/r.bin"), dir + "/curl.out");
    report("curl to a new file", curl);
    std::filesystem::remove(dir + "/curl.out");
    // Each cold read starts as curl did, with no earlier file of the run left in the page
    // cache: a gibibyte of freshly written data still held there can slow the next writer
    // to the disk's own speed, which would favour whichever case runs first.
    const double cold2 = mcioRead(server.url("/r.bin"), dir + "/a.cache", size, "cold, 2 workers");
    report("cold, 2 workers (default)", cold2);
    std::filesystem::remove(dir + "/a.cache");
    const double cold4 = mcioRead(server.url("/r.bin?uc=5"), dir + "/b.cache", size, "cold, 4 workers");
    report("cold, 4 workers (uc=5)", cold4);
    // A warm read lasts a fraction of a second, which a busy machine easily disturbs: the
    // median of five, each beside a plain read, taking turns at going first. The first read
    // of freshly written pages also does the page cache's bookkeeping for them, so an
    // untimed read comes before either.
    fileRead(dir + "/b.cache", size);
    std::vector<double> warms, plains;
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 1)
            plains.push_back(fileRead(dir + "/b.cache", size));
        warms.push_back(mcioRead(server.url("/r.bin"), dir + "/b.cache", size, "warm"));
        if (i % 2 == 0)
            plains.push_back(fileRead(dir + "/b.cache", size));
    }
    const double warm = median(warms);
    const double plain = median(plains);
    report("warm, from the cache file (5)", warm);
    report("plain read of the cache file (5)", plain);
    std::filesystem::remove(dir + "/b.cache");
    printf("paced link: %.0f MB/s per connection\n", kPacedBytesPerSecond / 1e6);
    const double paced1 = mcioRead(server.url("/paced.bin?uc=2"), dir + "/c.cache", size, "paced, 1 worker");
    report("paced, 1 worker (uc=2)", paced1);
    std::filesystem::remove(dir + "/c.cache");
    const double paced4 = mcioRead(server.url("/paced.bin?uc=5"), dir + "/d.cache", size, "paced, 4 workers");
    report("paced, 4 workers (uc=5)", paced4);
    printf("cold / curl to a file: %.2f (2 workers), %.2f (4 workers); cold / curl to /dev/null: %.2f\n", cold2 / curl,
           cold4 / curl, std::max(cold2, cold4) / curlNull);
    printf("cold, 4 workers / 2 workers: %.2f\n", cold4 / cold2);
    printf("warm / plain file: %.2f\n", warm / plain);
    printf("paced, 4 workers / 1 worker: %.2f\n", paced4 / paced1);
    std::filesystem::remove_all(dir);
    return 0;
}
