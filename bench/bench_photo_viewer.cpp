// The photo viewer stepping through 30 seeded 12-megapixel JPEGs of the stand-in service, one
// step a second: the time from showNext() until the model holds the photo's original (p50,
// p95), beside djpeg decoding one of them in the same run. Aim: p50 at most 0.25 times djpeg
// (the preloads have fetched and decoded the next photo before the step). Peak memory is
// printed beside the caches' budgets (5 decoded pictures, 256 MiB of files). On a machine busy
// with other work the wall times mostly measure waiting.
//
//   bench_photo_viewer
#include "bench/BenchEnvironment.h"

#include "Quorvel/photo/PhotoViewerModel.h"
#include "tests/support/StandInService.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::PhotoViewerModel;
using quorvel::test::StandInService;

namespace {

constexpr int kPhotos = 30;
constexpr int kStepMs = 1000;
const QSize kOriginal(4032, 3024);

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

double djpegSeconds(const std::string &path)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (std::system(("djpeg -outfile /dev/null '" + path + "'").c_str()) != 0) {
            std::fprintf(stderr, "djpeg failed\n");
            std::exit(1);
        }
        runs.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    return percentile(runs, 0.5);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StandInService &service = StandInService::shared();
    service.routeAllHosts();
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    const QByteArray answer = service.testControl(
        "POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/photos/add"),
        QJsonDocument(QJsonObject{{QStringLiteral("pid"), 0}, {QStringLiteral("fixture"), QStringLiteral("big.jpg")},
                                  {QStringLiteral("name"), QStringLiteral("bench {n}.jpg")}, {QStringLiteral("count"), kPhotos}})
            .toJson(QJsonDocument::Compact));
    const QJsonObject added = QJsonDocument::fromJson(answer).object();
    QList<czk::FileItem> items;
    for (int i = 0; i < kPhotos; ++i) {
        czk::FileItem item;
        item.id = added.value(QStringLiteral("ids")).toArray().at(i).toString();
        item.name = QStringLiteral("bench %1.jpg").arg(i + 1);
        item.ext = QStringLiteral("jpg");
        item.pickCode = added.value(QStringLiteral("pick_codes")).toArray().at(i).toString();
        items.append(item);
    }

    PhotoViewerModel model(env, nullptr, items, 0, std::nullopt);
    const auto original = [&] { return model.imageSize() == kOriginal && !model.isLoadingOriginal() && !model.isLoading(); };
    model.loadCurrent();
    if (!bench::spinUntil(original)) {
        std::fprintf(stderr, "the first photo did not load\n");
        return 1;
    }
    std::vector<double> steps;
    for (int i = 1; i < kPhotos; ++i) {
        bench::spinUntil([] { return false; }, kStepMs);
        QElapsedTimer timer;
        timer.start();
        model.showNext();
        if (!bench::spinUntil(original)) {
            std::fprintf(stderr, "photo %d did not load\n", i + 1);
            return 1;
        }
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const std::string fixture = (QString::fromUtf8(QUORVEL_SOURCE_ROOT_TEXT) + QStringLiteral("/tests/fixtures/photos/big.jpg")).toStdString();
    const double djpeg = djpegSeconds(fixture) * 1000;
    const double p50 = percentile(steps, 0.5), p95 = percentile(steps, 0.95);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu steps of a 12 MP JPEG, showNext() to the original (ms): p50 %.2f, p95 %.2f; djpeg %.2f; "
                "p50 / djpeg %.2f (aim <= 0.25)\n",
                steps.size(), p50, p95, djpeg, p50 / djpeg);
    std::printf("peak memory %.1f MiB (budgets: 5 decoded pictures of %.1f MiB each, 256 MiB of files)\n",
                double(usage.ru_maxrss) / 1024.0, double(kOriginal.width()) * kOriginal.height() * 4 / 1048576.0);
    return 0;
}
