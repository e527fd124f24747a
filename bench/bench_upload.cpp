// The upload protocol's data path on a 1 GiB file:
//  - FileSHA1 of the file (warm cache) beside `openssl speed -evp sha1 -bytes 1048576` and
//    sha1sum of the file, in the same run;
//  - the whole-file object-storage PUT to the local stand-in service beside curl sending the
//    same signed PUT to the same service, with the peak memory of this process (VmHWM) for
//    the full file and for a sixteenth of it;
//  - the upload engine's multipart upload of the file (16 MiB parts; its digest given, so the
//    figure is initialisation and parts) beside curl's single signed PUT of the same file to
//    the same service, medians of 3, with the peak memory above the baseline.
// Prints MB/s and the ratios. The stand-in service (Python) is the far end of both PUTs.
//
//   bench_upload [size in MiB, default 1024] [folder for the file, default the system's
//                temporary folder]
#include "tests/support/StandInService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/upload/FileSHA1.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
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

// The openssl figure in bytes per second.
double opensslSpeed()
{
    const std::string output = run("openssl speed -evp sha1 -bytes 1048576 -seconds 3 2>/dev/null");
    const auto at = output.rfind("\nsha1");
    if (at == std::string::npos) {
        fprintf(stderr, "no openssl figure in: %s\n", output.c_str());
        exit(1);
    }
    const std::string line = output.substr(at + 1);
    const auto k = line.rfind('k');
    const auto space = line.rfind(' ', k);
    return std::atof(line.substr(space + 1, k - space - 1).c_str()) * 1000.0;
}

double processorSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct UploadSetup {
    std::unique_ptr<czk::APIClient> client;
    std::unique_ptr<czk::UploadService> upload;
};

UploadSetup signedIn(quorvel::test::StandInService &service)
{
    service.reset();
    UploadSetup setup;
    auto store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    store->setSession(czk::Session{service.signIn(), quorvel::test::StandInService::kDemoUserId});
    czk::ClientInfo info;
    info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.deviceName = QStringLiteral("bench");
    setup.client = std::make_unique<czk::APIClient>(store, info, czk::RequestThrottle::makeDefault(), czk::ServiceHosts());
    auto cipher = std::make_shared<czk::RealECZarn>();
    setup.upload = std::make_unique<czk::UploadService>(*setup.client, cipher, cipher, cipher);
    return setup;
}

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
    const auto start = Clock::now();
    const auto pickCode = platform::runSync(uploader.putObject(path, destination->bucket, destination->object,
                                                               destination->callback, destination->callbackVar,
                                                               *credentials, kRegion),
                                            std::chrono::hours(1));
    const double seconds = secondsSince(start);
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
               double *cpuSeconds)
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
    double seconds = 0;
    struct rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    const std::string output = run(command);
    struct rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    *cpuSeconds = processorSeconds(after) - processorSeconds(before);
    if (sscanf(output.c_str(), "%d %lf", &status, &seconds) != 2 || status != 200) {
        fprintf(stderr, "curl's PUT failed (%d)\n", status);
        exit(1);
    }
    return seconds;
}

// The file through the upload engine (multipart from 32 MiB on); its seconds from queueing to
// completion.
double engineUpload(quorvel::test::StandInService &service, const QString &path, const QString &sha1)
{
    UploadSetup setup = signedIn(service);
    QTemporaryDir store;
    czk::UploadEngine engine(*setup.upload, store.path());
    engine.computeSHA1 = [sha1](const QString &, const platform::CancelToken &) { return sha1; };
    const auto start = Clock::now();
    engine.enqueueUngrouped({czk::UploadEngine::makeItem(QUrl::fromLocalFile(path), QStringLiteral("0"), std::nullopt)});
    const QString id = engine.tasks().constFirst().id;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const auto task = engine.task(id);
        if (task && task->status == czk::UploadTaskState::Status::completed)
            break;
        if (!task || task->status == czk::UploadTaskState::Status::failed) {
            fprintf(stderr, "the engine's upload failed: %s\n",
                    task ? task->errorMessage.value_or(QString()).toUtf8().constData() : "gone");
            exit(1);
        }
    }
    return secondsSince(start);
}

// The service's destination and credentials for curl's PUT of content it does not hold.
void curlDestination(quorvel::test::StandInService &service, const QString &path,
                     czk::InitUploadResult::NeedUpload *destination, czk::OSSCredentials *credentials)
{
    UploadSetup setup = signedIn(service);
    const auto init = platform::runSync(setup.upload->initUpload(path, QStringLiteral("curl.bin"), QStringLiteral("0"),
                                                                 QString(40, u'0'), 0, {}, {}));
    if (!init.first.needUpload()) {
        fprintf(stderr, "the service did not ask for the content\n");
        exit(1);
    }
    *destination = *init.first.needUpload();
    *credentials = platform::runSync(setup.upload->stsCredentials(false));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = (argc > 1 ? atoll(argv[1]) : 1024) * 1048576;
    const std::filesystem::path base = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::string file = (base / "quorvel-bench-upload.bin").string();
    const std::string small = (base / "quorvel-bench-upload-small.bin").string();
    writeFile(file, size);
    writeFile(small, size / 16);
    const QString path = QString::fromStdString(file);

    // Digest: warm the cache with sha1sum, then the three in turn.
    run("cat '" + file + "' > /dev/null");
    const double openssl = opensslSpeed();
    auto start = Clock::now();
    run("sha1sum '" + file + "'");
    const double sha1sum = mbPerSecond(size, secondsSince(start));
    // openssl speed divides by its processor time (user time, unless -elapsed); the digest is
    // given both ways, its processor time counting the reads (system time) too.
    double bestWall = 0;
    double bestProcessor = 0;
    QString sha1;
    for (int i = 0; i < 3; ++i) {
        struct rusage before {};
        getrusage(RUSAGE_THREAD, &before);
        start = Clock::now();
        sha1 = czk::FileSHA1::hash(path);
        bestWall = std::max(bestWall, mbPerSecond(size, secondsSince(start)));
        struct rusage after {};
        getrusage(RUSAGE_THREAD, &after);
        bestProcessor = std::max(bestProcessor, mbPerSecond(size, processorSeconds(after) - processorSeconds(before)));
    }
    printf("SHA-1 of %lld MiB\n", size >> 20);
    printf("  openssl speed -evp sha1 (1 MiB) %9.1f MB/s\n", openssl / 1e6);
    printf("  sha1sum                         %9.1f MB/s (elapsed)\n", sha1sum);
    printf("  FileSHA1::hash                  %9.1f MB/s (elapsed), %.1f MB/s of processor time  (%.2fx openssl, goal >= 0.9x)\n",
           bestWall, bestProcessor, bestProcessor / (openssl / 1e6));

    // Upload to the stand-in over HTTPS.
    auto &service = quorvel::test::StandInService::shared();
    service.routeAllHosts();
    czk::InitUploadResult::NeedUpload destination;
    czk::OSSCredentials credentials;
    resetPeak();
    const long peakBefore = peakKiB();
    const QString smallSha1 = czk::FileSHA1::hash(QString::fromStdString(small));
    double cpu = 0;
    programPut(service, QString::fromStdString(small), smallSha1, &destination, &credentials, &cpu);
    const long peakSmall = peakKiB();
    resetPeak();
    double program = 0;
    double curl = 0;
    double programCpu = 0;
    double curlCpu = 0;
    for (int round = 0; round < 2; ++round) {
        const double programSeconds = programPut(service, path, sha1, &destination, &credentials, &cpu);
        if (mbPerSecond(size, programSeconds) > program) {
            program = mbPerSecond(size, programSeconds);
            programCpu = cpu;
        }
        const double curlSeconds = curlPut(service, file, destination, credentials, &cpu);
        if (mbPerSecond(size, curlSeconds) > curl) {
            curl = mbPerSecond(size, curlSeconds);
            curlCpu = cpu;
        }
    }
    const long peakLarge = peakKiB();
    printf("Whole-file PUT of %lld MiB to the stand-in (best of 2)\n", size >> 20);
    printf("  curl -T                         %9.1f MB/s  (%.1f s of processor time)\n", curl, curlCpu);
    printf("  OSSUploader::putObject          %9.1f MB/s  (%.2fx curl, goal >= 0.9x; %.1f s of processor time)\n",
           program, program / curl, programCpu);
    printf("  peak memory: %ld KiB before, %ld KiB with %lld MiB, %ld KiB with %lld MiB\n", peakBefore, peakSmall,
           (size / 16) >> 20, peakLarge, size >> 20);

    // The engine's multipart upload beside curl's single PUT, medians of 3.
    std::vector<double> engineRates;
    std::vector<double> curlRates;
    resetPeak();
    const long engineBaseline = peakKiB();
    for (int round = 0; round < 3; ++round) {
        engineRates.push_back(mbPerSecond(size, engineUpload(service, path, sha1)));
        curlDestination(service, path, &destination, &credentials);
        curlRates.push_back(mbPerSecond(size, curlPut(service, file, destination, credentials, &cpu)));
    }
    const long enginePeak = peakKiB();
    printf("Upload engine, multipart in 16 MiB parts, %lld MiB to the stand-in (median of 3)\n", size >> 20);
    printf("  curl -T (single PUT)            %9.1f MB/s\n", median(curlRates));
    printf("  UploadEngine multipart          %9.1f MB/s  (%.2fx curl, goal >= 0.8x)\n", median(engineRates),
           median(engineRates) / median(curlRates));
    printf("  peak memory: %ld KiB above the baseline of %ld KiB (one 16 MiB part per running task)\n",
           enginePeak - engineBaseline, engineBaseline);
    std::filesystem::remove(file);
    std::filesystem::remove(small);
    return 0;
}
