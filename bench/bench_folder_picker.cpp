// The folder and cover pickers over large folders of the stand-in service, offscreen with the
// software renderer:
// (a) the folder picker entering a folder of 1,000 subfolders that share a word: the listing's
//     1,000 folders handed to the picker's rows to the first rows drawn (median of 5), beside a
//     bare ListView of one Text per row given the same names; aim at most 2 x. Also shown: from
//     the event loop waking with the listing's answer (its decoding included, which the bare list
//     does not pay) to the first rows drawn;
// (b) the same list scrolled to its end, p95 frame, beside the bare ListView; aim at most 2 x;
// (c) the cover picker's grid over a folder of 1,500 entries (1,000 images), thumbnails warm in
//     the thumbnail cache, scrolled to its end, p95 frame, beside a bare GridView of Image cells
//     over the same pictures (warm in the pixmap cache); aim at most 1.5 x. Measured on the second
//     pass; the first pass is shown beside it.
// Each scroll moves our view and its bare one step by step side by side.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_folder_picker.
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/components/pickers/CoverPickerViewModel.h"
#include "Quorvel/foundation/components/pickers/FolderPickerViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"
#include "platform/async/RunSync.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QStringListModel>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::test::StandInService;

namespace {

constexpr int kSubfolders = 1000;
constexpr int kImages = 1000;
constexpr int kOtherFiles = 500;
constexpr int kEntries = 5;
constexpr double kStep = 97;
const QSize kFolderPickerSize(560, 540);
const QSize kCoverPickerSize(560, 560);

using bench::percentile;

// Children made in one call of the stand-in's test helper; their ids.
QStringList addChildren(AppEnvironment &env, const QString &parentId, int count, const QString &pattern, bool files)
{
    czk::FileService service(env.apiClient());
    QMap<QString, QString> form{{"pid", parentId}, {"count", QString::number(count)}, {"pattern", pattern}};
    if (files)
        form.insert("kind", "file");
    const auto response = platform::runSync(
        env.apiClient().send(czk::Endpoint::post(service.webAPIURL("__test/add_folders"), {}, form)),
        std::chrono::seconds(60));
    const auto answer = nlohmann::json::parse(response.body.toStdString(), nullptr, false);
    if (!answer.is_object() || !answer.contains("ids")) {
        std::fprintf(stderr, "the stand-in made no children: %s\n", response.body.constData());
        std::exit(1);
    }
    QStringList ids;
    for (const auto &id : answer.at("ids"))
        ids << QString::fromStdString(id.get<std::string>());
    return ids;
}

// The same picture for every address of the bare grid.
class Pictures : public QQuickImageProvider {
public:
    explicit Pictures(QImage image) : QQuickImageProvider(QQuickImageProvider::Image), m_image(std::move(image)) {}
    QImage requestImage(const QString &, QSize *size, const QSize &) override
    {
        *size = m_image.size();
        return m_image;
    }

private:
    QImage m_image;
};

// A step of a scroll: the view moved, and the items it let go deleted within the frame, as the
// application's event loop deletes them (a loop only run by processEvents never does, and the
// queue of undeleted items would slow every later frame of both views alike).
void scrollTo(bench::ShownView &shown, double y)
{
    shown.flickable->setProperty("contentY", y);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both views scrolled to their ends step by step side by side (each stops at its own end), so that
// neither is measured alone while the machine is busier.
void scrollBothToEnd(bench::ShownView &ours, bench::ShownView &bare, std::vector<double> &ourFrames,
                     std::vector<double> &bareFrames)
{
    const auto endOf = [](bench::ShownView &shown) {
        return shown.flickable->property("contentHeight").toDouble() - shown.flickable->height();
    };
    const double ourEnd = endOf(ours), bareEnd = endOf(bare);
    for (double y = kStep; y < std::max(ourEnd, bareEnd) + kStep; y += kStep) {
        if (y < ourEnd + kStep)
            ourFrames.push_back(bench::frame(ours, [&] { scrollTo(ours, std::min(y, ourEnd)); }));
        if (y < bareEnd + kStep)
            bareFrames.push_back(bench::frame(bare, [&] { scrollTo(bare, std::min(y, bareEnd)); }));
    }
}

void report(const char *what, const std::vector<double> &ours, const std::vector<double> &bare, double aim)
{
    const double p = percentile(ours, 0.95), pr = percentile(bare, 0.95);
    std::printf("%s, p95 frame over %zu steps (ms): picker %.2f, bare %.2f, ratio %.2f (aim <= %.1f)\n", what,
                ours.size(), p, pr, pr > 0 ? p / pr : 0, aim);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);

    StandInService &service = StandInService::shared();
    service.routeAllHosts();
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    const QString many = addChildren(env, QStringLiteral("0"), 1, QStringLiteral("Bench folders"), false).first();
    addChildren(env, many, kSubfolders, QStringLiteral("项目 Project {n}"), false);
    const QString covers = addChildren(env, QStringLiteral("0"), 1, QStringLiteral("Bench covers"), false).first();
    addChildren(env, covers, kImages, QStringLiteral("cover {n}.jpg"), true);
    addChildren(env, covers, kOtherFiles, QStringLiteral("note {n}.txt"), true);

    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    quorvel::FilesViewModel pane(env.filesServices(), false, std::nullopt, false, false);

    // (a) entering the folder of 1,000 subfolders.
    bench::ShownView picker = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property FilesViewModel pane
            color: Colors.windowBackground
            FolderPickerBody { anchors.fill: parent; pane: host.pane; mode: 0; itemCount: 1 }
        })", {{QStringLiteral("pane"), QVariant::fromValue(&pane)}}, "folderPickerList", kFolderPickerSize);
    auto *folderModel = picker.root->findChild<QQuickItem *>(QStringLiteral("folderPickerBody"))
                            ->property("picker").value<quorvel::FolderPickerViewModel *>();
    if (!bench::spinUntil([&] { return !folderModel->isLoading(); })) {
        std::fprintf(stderr, "the root did not list\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    // The answer is applied, and the views follow it, in slots connected before any the benchmark
    // can add: the clock starts when the event loop wakes with it.
    qint64 woke = 0, answered = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, folderModel,
                     [&] { woke = clock.nsecsElapsed(); });
    QObject::connect(folderModel, &quorvel::FolderPickerViewModel::foldersChanged, folderModel, [&] {
        if (!folderModel->isLoading() && folderModel->folderCount() == kSubfolders && !answered)
            answered = woke;
    });
    QStringList names;
    std::vector<double> ours, bare;
    for (int i = 0; i < kEntries; ++i) {
        answered = 0;
        folderModel->enter(many, QStringLiteral("Bench folders"));
        if (!bench::spinUntil([&] { return answered != 0; })) {
            std::fprintf(stderr, "the folder did not list\n");
            return 1;
        }
        QCoreApplication::processEvents();
        (void)picker.window->grabWindow();
        ours.push_back(double(clock.nsecsElapsed() - answered) / 1e6);
        if (names.isEmpty())
            for (const czk::FileItem &folder : folderModel->folders())
                names << folder.name;
        if (i + 1 < kEntries) {
            folderModel->goUp();
            bench::spinUntil([&] { return !folderModel->isLoading(); });
            (void)picker.window->grabWindow();
        }
    }
    QStringListModel namesModel;
    bench::ShownView bareList = bench::showView(engine, R"(
        import QtQuick
        Rectangle {
            color: "white"
            property var names: null
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                model: parent.names
                delegate: Text { required property string display; width: ListView.view.width; height: 44; text: display }
            }
        })", {}, "bareList", kFolderPickerSize);
    for (int i = 0; i < kEntries; ++i) {
        bareList.root->setProperty("names", QVariant());
        QCoreApplication::processEvents();
        (void)bareList.window->grabWindow();
        bare.push_back(bench::frame(bareList, [&] {
            namesModel.setStringList(names);
            bareList.root->setProperty("names", QVariant::fromValue<QObject *>(&namesModel));
        }));
    }
    std::vector<double> handed;
    const QList<czk::FileItem> folders = folderModel->folders();
    for (int i = 0; i < kEntries; ++i) {
        folderModel->rows()->setItems({});
        QCoreApplication::processEvents();
        (void)picker.window->grabWindow();
        handed.push_back(bench::frame(picker, [&] { folderModel->rows()->setItems(folders); }));
    }
    const double a = percentile(handed, 0.5), ar = percentile(bare, 0.5), aw = percentile(ours, 0.5);
    std::printf("(a) %d subfolders, rows handed to first rows drawn, median of %d (ms): picker %.2f, bare ListView %.2f, "
                "ratio %.2f (aim <= 2.0)\n",
                kSubfolders, kEntries, a, ar, ar > 0 ? a / ar : 0);
    std::printf("(a) from the answer's event, decoding included: picker %.2f, ratio %.2f\n", aw, ar > 0 ? aw / ar : 0);

    // (b) scrolling the folder list to its end.
    {
        std::vector<double> ours, bareFrames;
        scrollBothToEnd(picker, bareList, ours, bareFrames);
        report("(b) folder list scrolled to the end", ours, bareFrames, 2.0);
    }

    // (c) the cover grid over 1,000 images with warm thumbnails.
    bench::ShownView cover = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property FilesViewModel pane
            color: Colors.surface
            CoverPickerBody { anchors.fill: parent; pane: host.pane; targetName: "Bench" }
        })", {{QStringLiteral("pane"), QVariant::fromValue(&pane)}}, "coverPickerGrid", kCoverPickerSize);
    auto *coverModel = cover.root->findChild<QQuickItem *>(QStringLiteral("coverPickerBody"))
                           ->property("picker").value<quorvel::CoverPickerViewModel *>();
    bench::spinUntil([&] { return !coverModel->isLoading(); });
    coverModel->open(covers);
    if (!bench::spinUntil([&] { return !coverModel->isLoading() && coverModel->currentId() == covers; })) {
        std::fprintf(stderr, "the cover folder did not list\n");
        return 1;
    }
    QImage picture(84, 84, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x4a, 0x90, 0xd9));
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(12, 12, 60, 40), QColor(0xf5, 0xa6, 0x23));
    }
    int images = 0;
    for (const QVariant &row : coverModel->displayedRows()) {
        const auto thumb = row.toMap().value(QStringLiteral("gridThumb")).value<quorvel::FileThumb>();
        if (!thumb.coverUrl.isEmpty()) {
            quorvel::ThumbnailCache::store(quorvel::ThumbnailCache::key(thumb.coverUrl), picture);
            ++images;
        }
    }
    engine.addImageProvider(QStringLiteral("bench"), new Pictures(picture));
    bench::ShownView bareGrid = bench::showView(engine, R"(
        import QtQuick
        Rectangle {
            color: "white"
            GridView {
                objectName: "bareGrid"
                anchors.fill: parent
                anchors.margins: 16
                cellWidth: 123
                cellHeight: 123
                model: )" + QByteArray::number(images) + R"(
                delegate: Image { required property int index; width: 84; height: 84; source: "image://bench/" + index }
            }
        })", {}, "bareGrid", kCoverPickerSize);
    std::printf("(c) cover folder: %lld entries shown, %d with a thumbnail\n", qint64(coverModel->entries().size()), images);
    // Both warm: every cell drawn once. Shown too: this first pass, where each cell's name is
    // shaped and drawn for the first time (the cells keep the pictures of the names shown lately).
    {
        std::vector<double> ours, bareFrames;
        scrollBothToEnd(cover, bareGrid, ours, bareFrames);
        report("(c) first pass, names drawn anew", ours, bareFrames, 1.5);
    }
    bench::frame(cover, [&] { scrollTo(cover, 0); });
    bench::frame(bareGrid, [&] { scrollTo(bareGrid, 0); });
    {
        std::vector<double> ours, bareFrames;
        scrollBothToEnd(cover, bareGrid, ours, bareFrames);
        report("(c) cover grid scrolled to the end", ours, bareFrames, 1.5);
    }

    env.shutdown();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return 0;
}
