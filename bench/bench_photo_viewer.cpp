// The photo viewer stepping through 30 12-megapixel JPEGs of the stand-in service, one step a
// second, in its view drawn offscreen: the time from showNext() until the model holds the photo's
// original, and until a frame with it is drawn (p50, p95), beside djpeg decoding the same photo
// in the same run. Aim: p50 at most 0.25 times djpeg (the preloads have fetched and decoded the
// next photo before the step). Peak memory is printed beside the caches' budgets (5 decoded
// pictures, 256 MiB of files). The photo is made with ffmpeg: a test pattern with grain, about
// 3 MB like a camera's. Beside the wall times the processor times (this process's per step,
// djpeg's): on a machine busy with other work the wall times mostly measure waiting.
//
//   bench_photo_viewer
#include "bench/BenchEnvironment.h"

#include "Quorvel/features/photo/PhotoViewerImageProvider.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoViewerViewState.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "tests/support/StandInService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::PhotoViewerModel;
using quorvel::PhotoViewerViewState;
using quorvel::test::StandInService;

namespace {

constexpr int kPhotos = 30;
// The pause before each step, outside the timed stretch, in which the preloads can work.
constexpr int kStepMs = 1000;
// main() recognises a loaded original by this size, so it must equal the size in the ffmpeg
// command; otherwise the wait for the first photo could not succeed.
const QSize kOriginal(4032, 3024);
const QSize kWindow(1000, 640);

// Picks the nearest rank without interpolating. For the 29 steps, p50 gives int(0.5 * 28 + 0.5) =
// 14, the 15th smallest, and p95 gives int(26.6 + 0.5) = 27, the second largest. The values must
// not be empty. They are taken by copy, so the caller's order stays.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// User plus system time. RUSAGE_SELF sums all threads of this process; RUSAGE_CHILDREN counts only
// children that have ended and been waited for, so a reading belongs after the command has
// returned.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Blocks until the command ends and has been waited for, which is what lets djpeg() find its cost
// under RUSAGE_CHILDREN.
void shell(const std::string &command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The process's resident memory now, in MiB (VmRSS).
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the figure in kB after padding: "VmRSS:   204800 kB" loses its label,
        // is trimmed, and its first field 204800 becomes 200 MiB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Both figures are in milliseconds.
struct Reference {
    double wall = 0;
    double cpu = 0;
};

// djpeg writing the decoded photo nowhere, medians of 5.
Reference djpeg(const std::string &path)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < 5; ++i) {
        // The difference also takes in the shell that starts djpeg, as the wall time does.
        const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
        QElapsedTimer timer;
        timer.start();
        shell("djpeg -outfile /dev/null '" + path + "'");
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpus.push_back((cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) * 1000);
    }
    // The two medians are chosen separately, so they may come from different runs.
    return {percentile(walls, 0.5), percentile(cpus, 0.5)};
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads both variables when it sets up its platform and scene graph, so they must be set
    // before the application object exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);

    QTemporaryDir dir;
    const std::string photo = dir.filePath(QStringLiteral("photo.jpg")).toStdString();
    shell("ffmpeg -v error -y -f lavfi -i testsrc2=size=4032x3024 -vf noise=alls=12:allf=t,format=yuvj420p -frames:v 1 "
          "-q:v 3 '" + photo + "'");
    QFile photoFile(QString::fromStdString(photo));
    if (!photoFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no photo\n");
        return 1;
    }
    const QByteArray photoBytes = photoFile.readAll();

    StandInService &service = StandInService::shared();
    service.routeAllHosts();
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    // The photo's bytes travel once; the count asks for the copies.
    const QByteArray answer = service.testControl(
        "POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/photos/add"),
        QJsonDocument(QJsonObject{{QStringLiteral("pid"), 0},
                                  {QStringLiteral("data"), QString::fromLatin1(photoBytes.toBase64())},
                                  {QStringLiteral("name"), QStringLiteral("bench {n}.jpg")},
                                  {QStringLiteral("count"), kPhotos}})
            .toJson(QJsonDocument::Compact));
    const QJsonObject added = QJsonDocument::fromJson(answer).object();
    QList<czk::FileItem> items;
    // Ids and pick codes are paired by index. Reading past the end of a QJsonArray gives an
    // undefined value and so an empty string, which means a failed or short answer shows up as an
    // empty last id in the check below.
    for (int i = 0; i < kPhotos; ++i) {
        czk::FileItem item;
        item.id = added.value(QStringLiteral("ids")).toArray().at(i).toString();
        item.name = QStringLiteral("bench %1.jpg").arg(i + 1);
        item.ext = QStringLiteral("jpg");
        item.size = photoBytes.size();
        item.pickCode = added.value(QStringLiteral("pick_codes")).toArray().at(i).toString();
        item.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/%1_100").arg(*item.pickCode));
        items.append(item);
    }
    if (items.size() != kPhotos || items.last().id.isEmpty()) {
        std::fprintf(stderr, "the stand-in did not take the photos: %s\n", answer.constData());
        return 1;
    }

    PhotoViewerModel model({env.screenServices(), env.downloadService()}, nullptr, items, 0, std::nullopt);
    PhotoViewerViewState viewState(model);
    QQmlEngine qml;
    quorvel::QuickUi::setUpEngine(qml);
    quorvel::PhotoViewerImageProvider::install(qml);
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/Quorvel/features/photo/PhotoViewerView.qml")));
    // Declared after the model, the view state and the engine, so it is destroyed before the
    // objects its properties point to.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)}, {QStringLiteral("viewState"), QVariant::fromValue(&viewState)}}));
    auto *view = qobject_cast<QQuickItem *>(root.get());
    // Catches both a component that failed to load and a root that is not a QQuickItem, since
    // casting null gives null.
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(kWindow);
    // Sets only the visual parent; root still owns the view. No layout sizes it, hence the
    // explicit size.
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(kWindow));
    window.show();
    viewState.watch(&window);

    // The size tells the original from a smaller picture. All the photos share that size, so it
    // cannot tell one from the next, and the loading flags are needed as well.
    const auto original = [&] { return model.imageSize() == kOriginal && !model.isLoadingOriginal() && !model.isLoading(); };
    (void)window.grabWindow();
    // Read after a first grab, so the cost of drawing the empty view counts as memory before the
    // photos.
    const double before = residentMiB();
    model.loadCurrent();
    if (!bench::spinUntil(original)) {
        std::fprintf(stderr, "the first photo did not load\n");
        return 1;
    }
    (void)window.grabWindow();

    std::vector<double> held, drawn, cpu;
    // The first photo is already loaded, which leaves 29 timed steps.
    for (int i = 1; i < kPhotos; ++i) {
        // The condition is never true, so this waits the full pause.
        bench::spinUntil([] { return false; }, kStepMs);
        // Work on other threads during the step is counted too, so this can exceed the wall time.
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer timer;
        timer.start();
        model.showNext();
        if (!bench::spinUntil(original)) {
            std::fprintf(stderr, "photo %d did not load\n", i + 1);
            return 1;
        }
        held.push_back(double(timer.nsecsElapsed()) / 1e6);
        (void)window.grabWindow();
        // Same timer as above: this figure includes the time until the model held the photo.
        drawn.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back((cpuSeconds(RUSAGE_SELF) - cpuBefore) * 1000);
    }
    // Run after the steps, so that djpeg does not compete with them for the processor.
    const Reference reference = djpeg(photo);
    const double heldP50 = percentile(held, 0.5), drawnP50 = percentile(drawn, 0.5);
    std::printf("%zu steps through %d photos of 4032 x 3024 (%.1f MB each), showNext() to (ms):\n", held.size(), kPhotos,
                double(photoBytes.size()) / 1e6);
    std::printf("  the original held by the model: p50 %.2f, p95 %.2f\n", heldP50, percentile(held, 0.95));
    std::printf("  a frame with it drawn:          p50 %.2f, p95 %.2f (processor p50 %.2f)\n", drawnP50,
                percentile(drawn, 0.95), percentile(cpu, 0.5));
    std::printf("djpeg of the same photo: %.2f ms (processor %.2f ms)\n", reference.wall, reference.cpu);
    std::printf("p50 drawn / djpeg %.3f (aim <= 0.25); held / djpeg %.3f\n", drawnP50 / reference.wall, heldP50 / reference.wall);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Four bytes a pixel: 4032 * 3024 * 4 bytes is about 46.5 MiB, so five pictures take about
    // 232.6 MiB.
    const double pictureMiB = double(kOriginal.width()) * kOriginal.height() * 4 / 1048576.0;
    // Linux gives ru_maxrss in KiB. It is the peak of the whole run, while the other two figures
    // are momentary readings.
    std::printf("peak memory %.1f MiB, %.1f MiB of it before the first photo; at the end %.1f MiB\n",
                double(usage.ru_maxrss) / 1024.0, before, residentMiB());
    std::printf("budgets: 5 decoded pictures of %.1f MiB (%.1f MiB), 256 MiB of files (%d files here: %.1f MiB); "
                "held at the end: %lld pictures, %.1f MiB of files\n",
                pictureMiB, 5 * pictureMiB, kPhotos, double(photoBytes.size()) * kPhotos / 1048576.0,
                qint64(model.imageCacheOrder().size()), double(model.originalDataBytes()) / 1048576.0);
    return 0;
}
