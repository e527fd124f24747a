// The upload protocol's data path on a 1 GiB file:
//  - FileSHA1 of the file (warm cache) beside `openssl sha1 FILE` and sha1sum of the file, in
//    interleaved rounds, each timed as a whole (all the threads of ours, the commands' processes);
//  - the whole-file object-storage PUT to the local stand-in service beside curl sending the
//    same signed PUT to the same service, with the peak memory of this process (VmHWM) for
//    the full file and for a sixteenth of it;
//  - the upload engine's multipart upload of the file (16 MiB parts; its digest given, so the
//    figure is initialisation, parts and completion) beside curl sending the same parts and
//    completion to the same service over one connection, and beside curl's single signed PUT
//    of the file, with the peak memory above the baseline and the service's timeline (the gap
//    between parts, the time from the last part's answer to the completion's arrival, the
//    completion's time).
// Every figure is the median and the range of BENCH_ROUNDS (5) interleaved rounds, the order of
// the two sides swapped from one round to the next, with the load before and after. curl is
// timed as a whole process (its start-up included) and ours from the same point: the PUT from
// the request's signing to its answer, the multipart upload from the initialisation's request
// to the completion's answer. Beside the elapsed times, the stretch at the service (from the
// first storage request's arrival to the completion's answer) is the same for both sides.
// Prints MB/s and the ratios. The stand-in service (Python) is the far end of both sides.
//
// Run it pinned, so that both sides (this process, the service it starts and every curl, which
// inherit its cores) share the same cores: `taskset -c 11-14 bench_upload ...`; the cores are
// printed with the figures.
//
// The service keeps what it receives in a folder in memory (/dev/shm, or the third argument):
// on the disk, the writeback of its gigabytes would stall the engine's store syncs, a cost no
// remote service puts on the program, and the disk would bound both sides.
//
// The stretch of each upload, ours and curl's, is printed on standard error in CLOCK_MONOTONIC
// seconds, for `perf record -k CLOCK_MONOTONIC` (perf report --time).
//
//   bench_upload [size in MiB, default 1024] [folder for the file and the engine's store,
//                default the system's temporary folder] [the service's storage folder]
//                [sha1: the digest only; parts: the multipart upload beside curl's alone;
//                 put: the whole-file PUT alone]
#include "bench/BenchUploadService.h"
#include "tests/support/StandInService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <sched.h>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
// Where the file and the engine's store are.
std::filesystem::path g_folder;
const QString kRegion = QStringLiteral("oss-cn-shenzhen");

double mbPerSecond(qint64 bytes, double seconds)
{
    return double(bytes) / 1e6 / seconds;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string run(const std::string &command)
{
    std::string output;
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        fprintf(stderr, "cannot run %s\n", command.c_str());
        exit(1);
    }
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, p))
        output += buffer;
    pclose(p);
    return output;
}

void writeFile(const std::string &path, qint64 size)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (qint64 written = 0; written < size; written += qint64(block.size())) {
        for (size_t i = 0; i < block.size(); i += 64)
            block[i] = char((written >> 20) + i);
        out.write(block.data(), std::streamsize(std::min<qint64>(qint64(block.size()), size - written)));
    }
}

// The process's peak resident memory in KiB since the last reset.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// For `perf record -k CLOCK_MONOTONIC`: the stretches of each upload are printed on stderr.
double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The one-minute load average.
double loadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

double processorSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

using bench::signedIn;
using bench::UploadSetup;

// One whole-file PUT through the program's uploader; its seconds. Fills in what curl needs.
double programPut(quorvel::test::StandInService &service, const QString &path, const QString &sha1,
                  czk::InitUploadResult::NeedUpload *destination, czk::OSSCredentials *credentials, double *cpuSeconds)
{
    UploadSetup setup = signedIn(service);
    const auto init = platform::runSync(
        setup.upload->initUpload(path, QStringLiteral("bench.bin"), QStringLiteral("0"), sha1, 0, {}, {}));
    if (!init.first.needUpload()) {
        fprintf(stderr, "the service did not ask for the content\n");
        exit(1);
    }
    *destination = *init.first.needUpload();
    *credentials = platform::runSync(setup.upload->stsCredentials(false));
    czk::OSSUploader uploader(setup.client->network());
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const double from = monotonicSeconds();
    const auto start = Clock::now();
    const auto pickCode = platform::runSync(uploader.putObject(path, destination->bucket, destination->object,
                                                               destination->callback, destination->callbackVar,
                                                               *credentials, kRegion),
                                            std::chrono::hours(1));
    const double seconds = secondsSince(start);
    fprintf(stderr, "our PUT: %.6f-%.6f s (CLOCK_MONOTONIC)\n", from, monotonicSeconds());
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    *cpuSeconds = processorSeconds(after) - processorSeconds(before);
    if (pickCode != destination->pickCode) {
        fprintf(stderr, "the upload was not stored\n");
        exit(1);
    }
    return seconds;
}

// The same signed PUT sent by curl (its callback finds the upload done; the transfer is the same).
double curlPut(quorvel::test::StandInService &service, const std::string &path,
               const czk::InitUploadResult::NeedUpload &destination, const czk::OSSCredentials &credentials,
               double *cpuSeconds, double *insideSeconds = nullptr)
{
    QNetworkAccessManager session;
    const czk::OSSUploader signer(session);
    const QString host = signer.host(destination.bucket, kRegion, credentials);
    const QString date = signer.gmtDateString();
    const QList<std::pair<QString, QString>> headers{
        {QStringLiteral("x-oss-callback"), QString::fromLatin1(destination.callback.toUtf8().toBase64())},
        {QStringLiteral("x-oss-callback-var"), QString::fromLatin1(destination.callbackVar.toUtf8().toBase64())},
        {QStringLiteral("x-oss-security-token"), credentials.securityToken}};
    const QString authorization = czk::OSSUploader::authorization(
        credentials, czk::OSSUploader::stringToSign("PUT", QStringLiteral("application/octet-stream"), date, headers,
                                                    QLatin1Char('/') + destination.bucket + QLatin1Char('/') + destination.object));
    std::string command = "curl -s -o /dev/null -w '%{http_code} %{time_total}' -H 'Expect:' -T '" + path + "'";
    command += " --cacert '" + service.caFile().toStdString() + "'";
    command += " --resolve '" + host.toStdString() + ":" + std::to_string(service.httpsPort()) + ":127.0.0.1'";
    command += " -H 'Content-Type: application/octet-stream' -H 'Date: " + date.toStdString() + "'";
    command += " -H 'Authorization: " + authorization.toStdString() + "'";
    for (const auto &[name, value] : headers)
        command += " -H '" + name.toStdString() + ": " + value.toStdString() + "'";
    command += " 'https://" + host.toStdString() + ":" + std::to_string(service.httpsPort()) + "/"
        + destination.object.toStdString() + "'";
    int status = 0;
    double inside = 0;
    struct rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    // The whole process, its start-up included, as ours is timed from its request's signing.
    const double from = monotonicSeconds();
    const auto start = Clock::now();
    const std::string output = run(command);
    const double seconds = secondsSince(start);
    fprintf(stderr, "curl's PUT: %.6f-%.6f s (CLOCK_MONOTONIC)\n", from, monotonicSeconds());
    struct rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    *cpuSeconds = processorSeconds(after) - processorSeconds(before);
    if (sscanf(output.c_str(), "%d %lf", &status, &inside) != 2 || status != 200) {
        fprintf(stderr, "curl's PUT failed (%d)\n", status);
        exit(1);
    }
    if (insideSeconds)
        *insideSeconds = inside;
    return seconds;
}

// The file through the upload engine (multipart from 32 MiB on); its seconds from queueing to
// completion.
double engineUpload(quorvel::test::StandInService &service, const QString &path, const QString &sha1)
{
    UploadSetup setup = signedIn(service);
    QTemporaryDir store(QString::fromStdString((g_folder / "quorvel-bench-store-XXXXXX").string()));
    czk::UploadEngine engine(*setup.upload, store.path());
    engine.computeSHA1 = [sha1](const QString &, const platform::CancelToken &, const auto &) { return sha1; };
    const auto start = Clock::now();
    engine.enqueueUngrouped({czk::UploadEngine::makeItem(QUrl::fromLocalFile(path), QStringLiteral("0"), std::nullopt)});
    const QString id = engine.tasks().constFirst().id;
    // Looked at when the engine says its tasks changed, not at every event the upload posts to
    // this thread: a copy of the task each time took an eighth of this thread's time.
    QEventLoop loop;
    bool done = false;
    const auto look = [&] {
        const auto task = engine.task(id);
        if (!task || task->status == czk::UploadTaskState::Status::failed) {
            fprintf(stderr, "the engine's upload failed: %s\n",
                    task ? czk::UserText::worded(task->errorMessage).toUtf8().constData() : "gone");
            exit(1);
        }
        done = task->status == czk::UploadTaskState::Status::completed;
        if (done)
            loop.quit();
    };
    QObject::connect(&engine, &czk::UploadEngine::changed, &loop, look);
    look();
    if (!done)
        loop.exec();
    return secondsSince(start);
}

// The service's destination and credentials for curl's PUT of content it does not hold; the
// signed-in client they belong to.
void curlDestination(const UploadSetup &setup, const QString &path, czk::InitUploadResult::NeedUpload *destination,
                     czk::OSSCredentials *credentials)
{
    const auto init = platform::runSync(setup.upload->initUpload(path, QStringLiteral("curl.bin"), QStringLiteral("0"),
                                                                 QString(40, u'0'), 0, {}, {}));
    if (!init.first.needUpload()) {
        fprintf(stderr, "the service did not ask for the content\n");
        exit(1);
    }
    *destination = *init.first.needUpload();
    *credentials = platform::runSync(setup.upload->stsCredentials(false));
}

// The file cut into the engine's parts beside it, with each part's ETag (its MD5, as the
// storage gives it), for curl's multipart reference.
struct PartFiles {
    std::vector<std::string> paths;
    std::vector<QString> etags;
};

PartFiles cutIntoParts(const std::string &file, qint64 partSize)
{
    PartFiles parts;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(static_cast<size_t>(partSize));
    for (int number = 1;; ++number) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        const std::streamsize n = in.gcount();
        if (n <= 0)
            break;
        const std::string path = file + ".part" + std::to_string(number);
        std::ofstream(path, std::ios::binary).write(buffer.data(), n);
        parts.paths.push_back(path);
        parts.etags.push_back(QLatin1Char('"')
                              + QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(buffer.data(), qsizetype(n)),
                                                                             QCryptographicHash::Md5)
                                                        .toHex()
                                                        .toUpper())
                              + QLatin1Char('"'));
    }
    return parts;
}

// One signed storage request as curl's configuration lines; `next` ends it.
std::string curlRequest(const czk::OSSUploader &signer, const std::string &method, const QString &contentType, const QString &url,
                        const QString &resource, const QList<std::pair<QString, QString>> &ossHeaders,
                        const czk::OSSCredentials &credentials, const std::string &bodyLine,
                        quorvel::test::StandInService &service, const QString &host)
{
    const QString date = signer.gmtDateString();
    const QString authorization = czk::OSSUploader::authorization(
        credentials, czk::OSSUploader::stringToSign(QByteArray::fromStdString(method), contentType, date, ossHeaders, resource));
    std::string lines = "url = \"" + url.toStdString() + "\"\n" + bodyLine + "\n";
    lines += "request = \"" + method + "\"\n";
    lines += "cacert = \"" + service.caFile().toStdString() + "\"\n";
    lines += "resolve = \"" + host.toStdString() + ":" + std::to_string(service.httpsPort()) + ":127.0.0.1\"\n";
    lines += "header = \"Expect:\"\n";
    lines += "header = \"Content-Type: " + contentType.toStdString() + "\"\n";
    lines += "header = \"Date: " + date.toStdString() + "\"\n";
    lines += "header = \"Authorization: " + authorization.toStdString() + "\"\n";
    for (const auto &[name, value] : ossHeaders)
        lines += "header = \"" + name.toStdString() + ": " + value.toStdString() + "\"\n";
    lines += "output = \"/dev/null\"\nwrite-out = \"%{http_code}\\n\"\nsilent\n";
    return lines;
}

// The reference for the engine's multipart upload: the program's uploader initiates it, then
// one curl process sends the same parts (cut from the file beforehand, each signed) one after
// another over one connection, and the completion. The service does the same work per part
// for both. Its seconds from the initialisation's request (as the engine's are) to curl's end.
double curlMultipart(quorvel::test::StandInService &service, const QString &path, const PartFiles &parts,
                     const std::string &folder)
{
    czk::InitUploadResult::NeedUpload destination;
    czk::OSSCredentials credentials;
    const UploadSetup setup = signedIn(service);
    const auto start = Clock::now();
    curlDestination(setup, path, &destination, &credentials);
    czk::OSSUploader uploader(setup.client->network());
    const QString host = uploader.host(destination.bucket, kRegion, credentials);
    const QString base = QStringLiteral("https://") + host + QLatin1Char(':') + QString::number(service.httpsPort())
        + QLatin1Char('/') + destination.object;
    const QString resource = QLatin1Char('/') + destination.bucket + QLatin1Char('/') + destination.object;
    const QString uploadId = platform::runSync(
        uploader.initiateMultipartUpload(destination.bucket, destination.object, credentials, kRegion));
    const QList<std::pair<QString, QString>> token{{QStringLiteral("x-oss-security-token"), credentials.securityToken}};
    std::string config;
    QString completion = QStringLiteral("<CompleteMultipartUpload>");
    for (size_t i = 0; i < parts.paths.size(); ++i) {
        const QString query = QStringLiteral("partNumber=%1&uploadId=%2").arg(i + 1).arg(uploadId);
        config += i == 0 ? "" : "next\n";
        config += curlRequest(uploader, "PUT", QStringLiteral("application/octet-stream"), base + QLatin1Char('?') + query,
                              resource + QLatin1Char('?') + query, token, credentials,
                              "upload-file = \"" + parts.paths[i] + "\"", service, host);
        completion += QStringLiteral("<Part><PartNumber>%1</PartNumber><ETag>%2</ETag></Part>").arg(i + 1).arg(parts.etags[i]);
    }
    completion += QStringLiteral("</CompleteMultipartUpload>");
    const std::string completionFile = folder + "/quorvel-bench-complete.xml";
    std::ofstream(completionFile, std::ios::binary) << completion.toStdString();
    const QString query = QStringLiteral("uploadId=") + uploadId;
    QList<std::pair<QString, QString>> callback{
        {QStringLiteral("x-oss-callback"), QString::fromLatin1(destination.callback.toUtf8().toBase64())},
        {QStringLiteral("x-oss-callback-var"), QString::fromLatin1(destination.callbackVar.toUtf8().toBase64())},
        {QStringLiteral("x-oss-security-token"), credentials.securityToken}};
    config += "next\n";
    config += curlRequest(uploader, "POST", QStringLiteral("application/xml"), base + QLatin1Char('?') + query,
                          resource + QLatin1Char('?') + query, callback, credentials,
                          "data-binary = \"@" + completionFile + "\"", service, host);
    const std::string configFile = folder + "/quorvel-bench-curl.cfg";
    std::ofstream(configFile) << config;
    const std::string output = run("curl -K '" + configFile + "'");
    const double seconds = secondsSince(start);
    std::filesystem::remove(configFile);
    std::filesystem::remove(completionFile);
    const QStringList statuses = QString::fromStdString(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (statuses.size() != qsizetype(parts.paths.size() + 1) || statuses.count(QStringLiteral("200")) != statuses.size()) {
        fprintf(stderr, "curl's multipart upload failed: %s\n", output.c_str());
        exit(1);
    }
    return seconds;
}

// Where a multipart upload's time went, from the service's log: the median gap between the
// answer to one part and the arrival of the next, and the completion's time at the service.
struct Timeline {
    double partGap = 0;
    double completion = 0;
    // From the first storage request's arrival to the completion's answer.
    double span = 0;
    // A part's median time at the service; from the last part's answer to the completion.
    double part = 0;
    double beforeCompletion = 0;
    // Part requests beyond one per part, and the connections the upload used.
    int partsAgain = 0;
    int connections = 0;
};

Timeline timelineOf(const quorvel::test::StandInService &service)
{
    std::vector<double> gaps;
    std::vector<double> parts;
    QSet<QString> numbers;
    std::set<int> connections;
    Timeline timeline;
    double lastAnswer = 0;
    double first = 0;
    for (const auto &request : service.requests()) {
        if (!request.host.endsWith(czk::ServiceHosts::current().objectStorageDomain))
            continue;
        if (first == 0)
            first = request.time;
        timeline.span = request.completedTime - first;
        const bool part = request.query.contains(QLatin1String("partNumber="));
        if (part && lastAnswer > 0)
            gaps.push_back(request.time - lastAnswer);
        if (part) {
            parts.push_back(request.completedTime - request.time);
            const QString number = request.queryItems().value(QStringLiteral("partNumber"));
            timeline.partsAgain += numbers.contains(number) ? 1 : 0;
            numbers.insert(number);
        }
        connections.insert(request.connection);
        if (request.method == "POST" && !request.query.contains(QLatin1String("uploads"))) {
            timeline.completion = request.completedTime - request.time;
            timeline.beforeCompletion = request.time - lastAnswer;
        }
        lastAnswer = part ? request.completedTime : 0;
    }
    timeline.connections = int(connections.size());
    if (!parts.empty()) {
        std::sort(parts.begin(), parts.end());
        timeline.part = parts[parts.size() / 2];
    }
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        timeline.partGap = gaps[gaps.size() / 2];
    }
    return timeline;
}

void printTimeline(const char *who, const Timeline &timeline)
{
    printf("    %-6s at the service %.3f s: a part %.1f ms, between parts %.1f ms, before the completion %.1f ms,"
           " the completion %.1f ms; %d connections, %d parts sent again\n",
           who, timeline.span, timeline.part * 1e3, timeline.partGap * 1e3, timeline.beforeCompletion * 1e3,
           timeline.completion * 1e3, timeline.connections, timeline.partsAgain);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "median (lowest-highest)" of the values, each scaled and printed with `format`.
std::string spread(const std::vector<double> &values, const char *format, double scale = 1)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[128];
    const std::string pattern = std::string(format) + " (" + format + "-" + format + ")";
    snprintf(text, sizeof text, pattern.c_str(), median(values) * scale, *low * scale, *high * scale);
    return text;
}

std::vector<double> ratesOf(qint64 bytes, const std::vector<double> &seconds)
{
    std::vector<double> rates;
    for (const double s : seconds)
        rates.push_back(mbPerSecond(bytes, s));
    return rates;
}

// Each round's ratio of ours to the reference's rate (the reference's seconds over ours).
std::vector<double> ratios(const std::vector<double> &ours, const std::vector<double> &reference)
{
    std::vector<double> values;
    for (size_t i = 0; i < ours.size(); ++i)
        values.push_back(reference[i] / ours[i]);
    return values;
}

// The cores this process (and so the service and every curl it starts) may run on.
std::string cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return "?";
    std::string text;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set))
            continue;
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set))
            ++last;
        text += (text.empty() ? "" : ",") + std::to_string(cpu) + (last > cpu ? "-" + std::to_string(last) : "");
        cpu = last;
    }
    return text;
}

// The digest: the cache warmed, then in interleaved rounds FileSHA1::hash, `openssl sha1 FILE`
// and sha1sum, each timed as a whole: elapsed, and processor time of all its threads (the hash's
// reads run on a thread of their own; the commands' are their processes', user and system).
void digestFigures(const std::string &file, qint64 size)
{
    const QString path = QString::fromStdString(file);
    run("cat '" + file + "' > /dev/null");
    std::vector<double> oursWall, oursProcessor, opensslWall, opensslProcessor, sha1sumWall, sha1sumProcessor;
    const auto timeCommand = [&](const std::string &command, std::vector<double> &wall, std::vector<double> &processor) {
        struct rusage before {};
        getrusage(RUSAGE_CHILDREN, &before);
        const auto began = Clock::now();
        run(command);
        wall.push_back(secondsSince(began));
        struct rusage after {};
        getrusage(RUSAGE_CHILDREN, &after);
        processor.push_back(processorSeconds(after) - processorSeconds(before));
    };
    const double load = loadAverage();
    for (int i = 0; i < 5; ++i) {
        struct rusage before {};
        getrusage(RUSAGE_SELF, &before);
        const auto began = Clock::now();
        czk::FileSHA1::hash(path);
        oursWall.push_back(secondsSince(began));
        struct rusage after {};
        getrusage(RUSAGE_SELF, &after);
        oursProcessor.push_back(processorSeconds(after) - processorSeconds(before));
        timeCommand("openssl sha1 '" + file + "'", opensslWall, opensslProcessor);
        timeCommand("sha1sum '" + file + "'", sha1sumWall, sha1sumProcessor);
    }
    const auto rate = [size](const std::vector<double> &seconds) { return mbPerSecond(size, median(seconds)); };
    printf("SHA-1 of %lld MiB, warm cache, median of 5 interleaved rounds (load %.1f-%.1f)\n", size >> 20, load,
           loadAverage());
    printf("  %-22s %9s %13s\n", "", "elapsed", "processor");
    printf("  %-22s %7.1f MB/s %8.1f MB/s\n", "openssl sha1 FILE", rate(opensslWall), rate(opensslProcessor));
    printf("  %-22s %7.1f MB/s %8.1f MB/s\n", "sha1sum FILE", rate(sha1sumWall), rate(sha1sumProcessor));
    printf("  %-22s %7.1f MB/s %8.1f MB/s   elapsed %.2fx openssl (goal >= 0.9x), %.2fx sha1sum (goal >= 1.0x);"
           " processor time %.2fx openssl's\n",
           "FileSHA1::hash", rate(oursWall), rate(oursProcessor), median(opensslWall) / median(oursWall),
           median(sha1sumWall) / median(oursWall), median(opensslProcessor) / median(oursProcessor));
    fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = (argc > 1 ? atoll(argv[1]) : 1024) * 1048576;
    const std::filesystem::path base = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    g_folder = base;
    const std::string file = (base / "quorvel-bench-upload.bin").string();
    const std::string small = (base / "quorvel-bench-upload-small.bin").string();
    writeFile(file, size);
    writeFile(small, size / 16);
    const QString path = QString::fromStdString(file);

    const std::string mode = argc > 4 ? argv[4] : "";
    if (mode.empty() || mode == "sha1")
        digestFigures(file, size);
    const QString sha1 = czk::FileSHA1::hash(path);
    if (mode == "sha1") {
        std::filesystem::remove(file);
        std::filesystem::remove(small);
        return 0;
    }

    // Upload to the stand-in over HTTPS.
    // The service takes its storage folder from TMPDIR when it starts.
    auto &service = bench::standInStoringIn(argc > 3 ? QByteArray(argv[3]) : QByteArray("/dev/shm"));
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
    czk::InitUploadResult::NeedUpload destination;
    czk::OSSCredentials credentials;
    double cpu = 0;
    if (mode != "parts") {
        resetPeak();
        const long peakBefore = peakKiB();
        const QString smallSha1 = czk::FileSHA1::hash(QString::fromStdString(small));
        programPut(service, QString::fromStdString(small), smallSha1, &destination, &credentials, &cpu);
        const long peakSmall = peakKiB();
        resetPeak();
        run("cat '" + file + "' > /dev/null");
        std::vector<double> program, curl, curlInside, programCpu, curlCpu;
        const double loadBefore = loadAverage();
        for (int round = 0; round < rounds; ++round) {
            // The side that goes first swaps from one round to the next.
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (round % 2 == 0)) {
                    program.push_back(programPut(service, path, sha1, &destination, &credentials, &cpu));
                    programCpu.push_back(cpu);
                } else {
                    UploadSetup setup = signedIn(service);
                    curlDestination(setup, path, &destination, &credentials);
                    double inside = 0;
                    curl.push_back(curlPut(service, file, destination, credentials, &cpu, &inside));
                    curlCpu.push_back(cpu);
                    curlInside.push_back(inside);
                }
            }
            printf("  round %d: ours %.1f MB/s, curl %.1f MB/s (%.2fx); load %.1f\n", round + 1,
                   mbPerSecond(size, program.back()), mbPerSecond(size, curl.back()), curl.back() / program.back(),
                   loadAverage());
            fflush(stdout);
        }
        const long peakLarge = peakKiB();
        printf("Whole-file PUT of %lld MiB to the stand-in, median (range) of %d interleaved rounds on cores %s"
               " (load %.1f, then %.1f)\n",
               size >> 20, rounds, cores().c_str(), loadBefore, loadAverage());
        printf("  curl -T (whole process)         %s MB/s  (%s s of processor time)\n",
               spread(ratesOf(size, curl), "%.1f").c_str(), spread(curlCpu, "%.2f").c_str());
        printf("  curl's own time_total           %s MB/s  (its start-up and exit left out)\n",
               spread(ratesOf(size, curlInside), "%.1f").c_str());
        printf("  OSSUploader::putObject          %s MB/s  (%s s of processor time)\n",
               spread(ratesOf(size, program), "%.1f").c_str(), spread(programCpu, "%.2f").c_str());
        printf("    ours / curl per round          %sx (goal >= 1.0x); %sx curl's own time_total\n",
               spread(ratios(program, curl), "%.2f").c_str(), spread(ratios(program, curlInside), "%.2f").c_str());
        printf("  peak memory: %ld KiB before, %ld KiB with %lld MiB, %ld KiB with %lld MiB\n", peakBefore, peakSmall,
               (size / 16) >> 20, peakLarge, size >> 20);
        fflush(stdout);
    }
    if (mode == "put") {
        std::filesystem::remove(file);
        std::filesystem::remove(small);
        return 0;
    }

    // The engine's multipart upload beside curl sending the same parts over one connection
    // (the service's work per part the same for both) and curl's single PUT, interleaved.
    const PartFiles parts = cutIntoParts(file, czk::UploadEngineDefaults{}.partSize);
    run("cat '" + file + "'* > /dev/null");
    std::vector<double> engineSeconds, curlPartSeconds, curlSeconds;
    std::vector<double> engineGaps, curlGaps, engineBefore, curlBefore, engineCompletions, curlCompletions;
    std::vector<double> engineSpans, curlSpans, engineCpu, curlPartCpu;
    long engineBaseline = 0;
    long enginePeak = 0;
    const double loadBefore = loadAverage();
    const auto engineRound = [&] {
        resetPeak();
        engineBaseline = std::max(engineBaseline, peakKiB());
        const double from = monotonicSeconds();
        struct rusage before {};
        getrusage(RUSAGE_SELF, &before);
        engineSeconds.push_back(engineUpload(service, path, sha1));
        struct rusage after {};
        getrusage(RUSAGE_SELF, &after);
        engineCpu.push_back(processorSeconds(after) - processorSeconds(before));
        fprintf(stderr, "engine's upload: %.6f-%.6f s (CLOCK_MONOTONIC)\n", from, monotonicSeconds());
        enginePeak = std::max(enginePeak, peakKiB());
        const Timeline engine = timelineOf(service);
        printTimeline("engine", engine);
        engineGaps.push_back(engine.partGap);
        engineBefore.push_back(engine.beforeCompletion);
        engineCompletions.push_back(engine.completion);
        engineSpans.push_back(engine.span);
    };
    const auto curlRound = [&] {
        const double from = monotonicSeconds();
        // curl's process, and this one's initialisation and initiation for it.
        struct rusage before {}, beforeChildren {};
        getrusage(RUSAGE_SELF, &before);
        getrusage(RUSAGE_CHILDREN, &beforeChildren);
        curlPartSeconds.push_back(curlMultipart(service, path, parts, base.string()));
        struct rusage after {}, afterChildren {};
        getrusage(RUSAGE_SELF, &after);
        getrusage(RUSAGE_CHILDREN, &afterChildren);
        curlPartCpu.push_back(processorSeconds(after) - processorSeconds(before) + processorSeconds(afterChildren)
                              - processorSeconds(beforeChildren));
        fprintf(stderr, "curl's parts: %.6f-%.6f s (CLOCK_MONOTONIC)\n", from, monotonicSeconds());
        const Timeline curlTimeline = timelineOf(service);
        printTimeline("curl", curlTimeline);
        curlGaps.push_back(curlTimeline.partGap);
        curlBefore.push_back(curlTimeline.beforeCompletion);
        curlCompletions.push_back(curlTimeline.completion);
        curlSpans.push_back(curlTimeline.span);
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            engineRound();
            curlRound();
        } else {
            curlRound();
            engineRound();
        }
        UploadSetup setup = signedIn(service);
        curlDestination(setup, path, &destination, &credentials);
        curlSeconds.push_back(curlPut(service, file, destination, credentials, &cpu));
        printf("  round %d: engine %.1f MB/s, curl's parts %.1f MB/s (%.2fx), curl's single PUT %.1f MB/s; load %.1f\n",
               round + 1, mbPerSecond(size, engineSeconds.back()), mbPerSecond(size, curlPartSeconds.back()),
               curlPartSeconds.back() / engineSeconds.back(), mbPerSecond(size, curlSeconds.back()), loadAverage());
        fflush(stdout);
    }
    printf("Upload engine, multipart in %lld MiB parts, %lld MiB to the stand-in, median (range) of %d interleaved"
           " rounds on cores %s (load %.1f, then %.1f)\n",
           czk::UploadEngineDefaults{}.partSize >> 20, size >> 20, rounds, cores().c_str(), loadBefore, loadAverage());
    printf("  curl -T (single PUT)            %s MB/s\n", spread(ratesOf(size, curlSeconds), "%.1f").c_str());
    printf("  curl, the same parts            %s MB/s  (one connection, from the initialisation; %s s of processor time)\n",
           spread(ratesOf(size, curlPartSeconds), "%.1f").c_str(), spread(curlPartCpu, "%.2f").c_str());
    printf("  UploadEngine multipart          %s MB/s  (from the initialisation; %s s of processor time)\n",
           spread(ratesOf(size, engineSeconds), "%.1f").c_str(), spread(engineCpu, "%.2f").c_str());
    printf("    engine / curl's parts          %sx (goal >= 1.0x); %sx curl's single PUT\n",
           spread(ratios(engineSeconds, curlPartSeconds), "%.2f").c_str(),
           spread(ratios(engineSeconds, curlSeconds), "%.2f").c_str());
    printf("  at the service, from the first storage request to the completion's answer:\n");
    printf("    curl   %s s; between parts %s ms, the last part to the completion %s ms, the completion %s ms\n",
           spread(curlSpans, "%.3f").c_str(), spread(curlGaps, "%.1f", 1e3).c_str(),
           spread(curlBefore, "%.1f", 1e3).c_str(), spread(curlCompletions, "%.1f", 1e3).c_str());
    printf("    engine %s s; between parts %s ms, the last part to the completion %s ms, the completion %s ms\n",
           spread(engineSpans, "%.3f").c_str(), spread(engineGaps, "%.1f", 1e3).c_str(),
           spread(engineBefore, "%.1f", 1e3).c_str(), spread(engineCompletions, "%.1f", 1e3).c_str());
    printf("    engine / curl per round        %sx (speed at the service)\n",
           spread(ratios(engineSpans, curlSpans), "%.2f").c_str());
    printf("  peak memory: %ld KiB above the baseline of %ld KiB\n", enginePeak - engineBaseline, engineBaseline);
    for (const std::string &part : parts.paths)
        std::filesystem::remove(part);
    std::filesystem::remove(file);
    std::filesystem::remove(small);
    return 0;
}
