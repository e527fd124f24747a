// The preview asset cache's download: acquire of a generated CDN resource (200 MiB unless
// given) from the local stand-in service beside `curl -o` of the same resource from the same
// service, fresh files each round, medians of 3. Prints MB/s and the ratio (aim: the cache
// takes at most 1.2 times curl's time). The stand-in service (Python) is the far end of both.
//
//   bench_preview [size in MiB, default 200] [folder, default the system's temporary folder]
#include "tests/support/StandInService.h"

#include "CoreZarnKit/preview/PreviewAssetCache.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The control call, the cache's request and curl's --resolve entry must all name this same host.
const QString kCDN = QStringLiteral("cdn.zarncdn.example");

// Needs at least one value; three give index 1, the middle one. The copy taken by value leaves the
// caller's order alone.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Collects the command's standard output. The exit status is dropped and a failed popen gives no
// text, so callers judge by what was printed.
std::string run(const std::string &command)
{
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Shifting by 20 turns MiB into bytes: 200 becomes 209715200.
    const qint64 size = (argc > 1 ? std::stoll(argv[1]) : 200) << 20;
    QTemporaryDir folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench_preview-XXXXXX") : QString());
    auto &service = quorvel::test::StandInService::shared();
    service.routeAllHosts();
    // The service answers with the resource's path and a cookie as a name and value pair; both
    // downloads use the two.
    const QJsonObject resource = QJsonDocument::fromJson(service.testControl("POST", kCDN, QStringLiteral("/__test/cdn/resource"),
                                                                             QJsonDocument(QJsonObject{{"name", "bench"}, {"size", size}})
                                                                                 .toJson(QJsonDocument::Compact)))
                                     .object();
    const QString path = resource.value("path").toString();
    const QJsonArray cookie = resource.value("cookie").toArray();
    const QString cookieText = cookie.at(0).toString() + QLatin1Char('=') + cookie.at(1).toString();

    czk::PreviewAssetSource source;
    source.request.url = QUrl(QStringLiteral("https://") + kCDN + path);
    source.request.setValue(cookieText.toUtf8(), "Cookie");
    source.fileSize = size;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so
    // `step` must outlive every acquire that runs it; it stands outside the loop.
    const czk::PreviewAssetCache::SourceStep step = [source]() -> QCoro::Task<czk::PreviewAssetSource> { co_return source; };

    std::vector<double> ours, theirs;
    for (int round = 0; round < 3; ++round) {
        // A new folder each round (cache0, cache1, cache2) makes each acquire download instead of
        // finding the last round's file.
        const QString cacheFolder = folder.filePath(QStringLiteral("cache%1").arg(round));
        {
            // The scope destroys the lease, then the cache, before their folder is removed; the
            // time is taken before either goes.
            czk::PreviewAssetCache cache(cacheFolder);
            const auto start = Clock::now();
            auto lease = platform::runSync(cache.acquire({QStringLiteral("bench"), QStringLiteral("bin"), size}, step, {}),
                                           std::chrono::minutes(10));
            ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        QDir(cacheFolder).removeRecursively();

        const std::string target = folder.filePath(QStringLiteral("curl.bin")).toStdString();
        // The body goes to the file, so standard output carries just the -w text, such as "200
        // 1.234".
        std::string command = "curl -s -o '" + target + "' -w '%{http_code} %{time_total}'";
        command += " --cacert '" + service.caFile().toStdString() + "'";
        // Sends the connection to the loopback address while the host name stays in the request
        // and the certificate check.
        command += " --resolve '" + kCDN.toStdString() + ":" + std::to_string(service.httpsPort()) + ":127.0.0.1'";
        command += " -H 'Cookie: " + cookieText.toStdString() + "'";
        command += " 'https://" + kCDN.toStdString() + ":" + std::to_string(service.httpsPort()) + path.toStdString() + "'";
        int status = 0;
        double seconds = 0;
        // Without -f curl also saves an error page as if it had succeeded, so the status is
        // checked; empty output fails the count of 2.
        if (sscanf(run(command).c_str(), "%d %lf", &status, &seconds) != 2 || status != 200) {
            fprintf(stderr, "curl failed (%d)\n", status);
            return 1;
        }
        // This is curl's own transfer time, without the shell's and the process's start.
        theirs.push_back(seconds);
        QFile::remove(QString::fromStdString(target));
    }
    const double a = median(ours);
    const double b = median(theirs);
    // Sizes print in MiB but rates in decimal MB: 200 MiB in 0.5 s is 419.4 MB/s. A ratio under 1
    // means the cache was faster.
    printf("acquire %lld MiB: %.3f s (%.1f MB/s); curl -o: %.3f s (%.1f MB/s); ratio %.2f (aim <= 1.2)\n", size >> 20, a,
           double(size) / 1e6 / a, b, double(size) / 1e6 / b, a / b);
    return 0;
}
