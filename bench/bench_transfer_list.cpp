// The transfer table over engines loaded from stores this program writes (10,000 downloads,
// 10,000 uploads, five download folders of 1,000 files) while four paced downloads from the
// stand-in service run:
// (a) a refresh to the re-sorted, re-diffed list of the downloads' active rows (about 10,000),
//     median and p95 of 50, beside a QSortFilterProxyModel re-sorting a QStandardItemModel of the
//     same names and dates; the aim is at most 1.5 x;
// (b) the table scrolled offscreen (software renderer) 600 steps of 97 points, p50/p95 frame time
//     beside a bare ListView of one Text per row over a QStringListModel of the same names, in the
//     same run; the aim is a p95 at most 2.5 x;
// (c) the delegates made while the pointer crosses 200 rows of the first screen (aim: none), the
//     list filling its cache margin below the screen counted apart.
// The model's refreshes run on a clock of their own, so none lands in the middle of (b) or (c).
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_transfer_list.
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadStore.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"

#include <QCollator>
#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::test::StandInService;

namespace {

constexpr int kDownloads = 10000;
constexpr int kUploads = 10000;
constexpr int kFolders = 5;
constexpr int kFolderFiles = 1000;
constexpr int kRefreshes = 50;
constexpr int kSteps = 600;
constexpr double kStep = 97;
constexpr int kCrossings = 200;
constexpr QSize kSize(1000, 640);

using DownStatus = czk::DownloadTaskState::Status;
using UpStatus = czk::UploadTaskState::Status;
using bench::percentile;

const char *const kExtensions[] = {"pdf", "mkv", "zip", "jpg", "flac", "docx", "iso"};

czk::ReferenceDate added(int i)
{
    return czk::ReferenceDate::fromReferenceSeconds(700'000'000 + double(i) * 37).value();
}

QString downloadName(int i)
{
    return QStringLiteral("资料 %1 Release.Notes.").arg(i) + QString::fromLatin1(kExtensions[i % 7]);
}

// Paused single downloads, then the folders' members (every one paused, a few done).
QList<czk::DownloadTaskState> downloadTasks(const QString &downloads)
{
    QList<czk::DownloadTaskState> tasks;
    for (int i = 0; i < kDownloads; ++i) {
        czk::DownloadTaskState t;
        t.id = QStringLiteral("d%1").arg(i);
        t.fileName = downloadName(i);
        t.totalBytes = qint64(i % 977 + 1) * 1048576;
        t.receivedBytes = t.totalBytes * (i % 10) / 10;
        t.status = DownStatus::paused;
        t.destinationPath = downloads + QLatin1Char('/') + t.fileName;
        t.addedAt = added(i);
        tasks.append(t);
    }
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = QStringLiteral("文件夹 %1").arg(f);
        for (int i = 0; i < kFolderFiles; ++i) {
            czk::DownloadTaskState t;
            t.id = QStringLiteral("f%1-%2").arg(f).arg(i);
            t.fileName = QStringLiteral("照片 %1.jpg").arg(i);
            t.totalBytes = 2 * 1048576;
            t.status = i < 100 ? DownStatus::completed : DownStatus::paused;
            t.receivedBytes = i < 100 ? t.totalBytes : 0;
            t.groupId = QStringLiteral("folder-%1").arg(f);
            t.groupName = folder;
            t.relativePath = folder + QLatin1Char('/') + t.fileName;
            t.destinationPath = downloads + QLatin1Char('/') + *t.relativePath;
            t.addedAt = added(kDownloads + f);
            tasks.append(t);
        }
    }
    return tasks;
}

QList<czk::UploadTaskState> uploadTasks(const QString &sources)
{
    static const UpStatus statuses[] = {UpStatus::paused, UpStatus::failed, UpStatus::completed};
    QList<czk::UploadTaskState> tasks;
    for (int i = 0; i < kUploads; ++i) {
        czk::UploadTaskState t;
        t.id = QStringLiteral("u%1").arg(i);
        t.fileName = QStringLiteral("上传 %1.").arg(i) + QString::fromLatin1(kExtensions[i % 7]);
        t.sourcePath = sources + QLatin1Char('/') + t.fileName;
        t.sourceBookmark = t.sourcePath.toUtf8();
        t.targetDirectoryId = QStringLiteral("0");
        t.totalBytes = qint64(i % 501 + 1) * 65536;
        t.status = statuses[i % 3];
        t.addedAt = added(i);
        tasks.append(t);
    }
    return tasks;
}

// Four files of the demo drive, downloaded slowly enough to run through the whole benchmark.
void startPacedDownloads(AppEnvironment &env)
{
    StandInService::shared().testControl("POST", QStringLiteral("cdn.zarncdn.example"),
                                         QStringLiteral("/__test/cdn/filepace"), R"({"pace": 16384})");
    const std::pair<const char *, qint64> files[] = {{"9007199254741014", 52428800},
                                                     {"9007199254741007", 3145728},
                                                     {"9007199254741008", 2097152},
                                                     {"9007199254741009", 3145728}};
    for (const auto &[id, size] : files) {
        czk::FileItem file;
        file.id = QString::fromLatin1(id);
        file.name = QStringLiteral("传输中 ") + file.id.right(4) + QStringLiteral(".bin");
        file.pickCode = QStringLiteral("pc") + file.id.right(8);
        file.size = size;
        env.download(file);
    }
}

// Dates, then names by the collator (digit runs by value, case ignored): the table's order.
class DateNameProxy : public QSortFilterProxyModel {
public:
    DateNameProxy()
    {
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const qint64 a = left.siblingAtColumn(1).data().toLongLong();
        const qint64 b = right.siblingAtColumn(1).data().toLongLong();
        if (a != b)
            return a < b;
        return m_collator.compare(left.data().toString(), right.data().toString()) < 0;
    }

private:
    QCollator m_collator;
};

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void moveMouse(QQuickWindow *window, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
}

// The table's row delegates alive now (items below the list's content item).
void collectRows(QQuickItem *item, QList<QQuickItem *> &rows)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName().startsWith(QStringLiteral("row-")))
            rows.append(child);
        else
            collectRows(child, rows);
    }
}

QList<QQuickItem *> rowItems(QQuickItem *list)
{
    QList<QQuickItem *> rows;
    collectRows(list, rows);
    return rows;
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

    const QString downloadStore = dir.filePath(QStringLiteral("download-store"));
    const QString uploadStore = dir.filePath(QStringLiteral("upload-store"));
    {
        czk::TransferStore store(downloadStore);
        platform::runSync(store.saveAndWait(downloadTasks(dir.filePath(QStringLiteral("Downloads")))),
                          std::chrono::seconds(120));
        czk::UploadStore uploads(uploadStore);
        platform::runSync(uploads.saveAndWait(uploadTasks(dir.filePath(QStringLiteral("sources")))),
                          std::chrono::seconds(120));
    }
    env.downloadEngine().switchStore(downloadStore);
    env.uploadEngine().switchStore(uploadStore);
    startPacedDownloads(env);
    if (!bench::spinUntil([&] { return env.downloadEngine().totalSpeed() > 0; }, 30000)) {
        std::fprintf(stderr, "the paced downloads did not start\n");
        return 1;
    }

    auto clock = std::make_shared<platform::ManualClock>();
    quorvel::TransferViewModel model(env.transferServices(), clock);
    model.setKind(quorvel::TransferKind::download);
    model.setGroup(quorvel::TransferGroup::active);
    model.setShown(true);
    QCoreApplication::processEvents();
    const QList<quorvel::TransferItem> rows = model.items();
    std::printf("downloads' active rows: %lld, four of them paced downloads from the service\n", qint64(rows.size()));

    // ---- (a) refreshes beside a proxy re-sorting the same names and dates
    QStandardItemModel standard(int(rows.size()), 2);
    QStringList names;
    for (int i = 0; i < rows.size(); ++i) {
        names << rows[i].fileName;
        standard.setItem(i, 0, new QStandardItem(rows[i].fileName));
        auto *date = new QStandardItem;
        date->setData(qint64(rows[i].addedAt.seconds * 1e6), Qt::DisplayRole);
        standard.setItem(i, 1, date);
    }
    DateNameProxy proxy;
    proxy.setSourceModel(&standard);
    proxy.sort(0);
    std::vector<double> refreshes, resorts;
    // Counted by the model's own signal: the running downloads may schedule the next refresh
    // while this one lands, so "none scheduled" need never come.
    int applied = 0;
    QObject::connect(&model, &quorvel::TransferViewModel::refreshed, [&] { ++applied; });
    for (int i = 0; i < kRefreshes; ++i) {
        bench::spinUntil([] { return false; }, 20); // let the engines move bytes between refreshes
        model.scheduleRefresh();
        const int before = applied;
        QElapsedTimer timer;
        timer.start();
        clock->advance(5);
        while (applied == before)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the rows' sync, queued by the refresh
        refreshes.push_back(ms(timer));

        timer.restart();
        proxy.invalidate();
        (void)proxy.index(0, 0).data();
        resorts.push_back(ms(timer));
    }
    const double a50 = percentile(refreshes, 0.5), a95 = percentile(refreshes, 0.95);
    const double r50 = percentile(resorts, 0.5), r95 = percentile(resorts, 0.95);
    std::printf("(a) refresh of %lld rows, %d times (ms): model median %.2f p95 %.2f; proxy median %.2f p95 %.2f;"
                " median ratio %.2f (aim <= 1.5)\n",
                qint64(rows.size()), kRefreshes, a50, a95, r50, r95, r50 > 0 ? a50 / r50 : 0);
    std::fflush(stdout);

    // ---- (b) scrolling beside a bare list of the same names
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    bench::ShownView table = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property TransferViewModel model
            color: Colors.windowBackground
            TransferTable { anchors.fill: parent; model: host.model }
        })",
                                             {{QStringLiteral("model"), QVariant::fromValue(&model)}},
                                             "transferList", kSize);
    QStringListModel namesModel(names);
    bench::ShownView bare = bench::showView(engine, R"(
        import QtQuick
        Rectangle {
            id: host
            required property var names
            color: "white"
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                model: host.names
                delegate: Text { required property string display; width: ListView.view.width; height: 40; text: display }
            }
        })",
                                            {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&namesModel)}},
                                            "bareList", kSize);
    for (int i = 0; i < 20; ++i) {
        bench::frame(table, [&] { table.flickable->setProperty("contentY", i * kStep); });
        bench::frame(bare, [&] { bare.flickable->setProperty("contentY", i * kStep); });
    }
    std::vector<double> tableFrames, bareFrames;
    for (int step = 1; step <= kSteps; ++step) {
        const double y = step * kStep;
        tableFrames.push_back(bench::frame(table, [&] { table.flickable->setProperty("contentY", y); }));
        bareFrames.push_back(bench::frame(bare, [&] { bare.flickable->setProperty("contentY", y); }));
    }
    const double b95 = percentile(tableFrames, 0.95), bare95 = percentile(bareFrames, 0.95);
    std::printf("(b) scrolling %d steps of %.0f points (ms per frame): table p50 %.2f p95 %.2f; bare ListView p50 %.2f"
                " p95 %.2f; p95 ratio %.2f (aim <= 2.5)\n",
                kSteps, kStep, percentile(tableFrames, 0.5), b95, percentile(bareFrames, 0.5), bare95,
                bare95 > 0 ? b95 / bare95 : 0);
    std::fflush(stdout);

    // ---- (c) the pointer down and up the first screen's rows
    // Back at the top; the list fills its cache margin over the following frames, so let it.
    bench::frame(table, [&] { table.flickable->setProperty("contentY", 0); });
    for (int i = 0; i < 10; ++i)
        bench::frame(table, [] {});
    QList<QPointer<QQuickItem>> seen;
    for (QQuickItem *row : rowItems(table.flickable))
        seen.append(row);
    const auto isNew = [&seen](QQuickItem *row) {
        return std::none_of(seen.begin(), seen.end(), [row](const QPointer<QQuickItem> &old) { return old == row; });
    };
    const QRectF listRect = table.flickable->mapRectToScene(QRectF(0, 0, table.flickable->width(), table.flickable->height()));
    QList<double> centres;
    for (QQuickItem *row : rowItems(table.flickable)) {
        const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        if (listRect.contains(r))
            centres.append(r.center().y());
    }
    std::sort(centres.begin(), centres.end());
    QSet<QString> seenIds;
    for (const QPointer<QQuickItem> &row : seen)
        seenIds.insert(row->objectName());
    // A new delegate counts when it is a row made again or one on screen; the list filling its
    // cache margin below the screen (at its first change after the scroll) is counted apart.
    int made = 0;
    int cacheFill = 0;
    int crossed = 0;
    for (int pass = 0; crossed < kCrossings && centres.size() > 1; ++pass) {
        for (qsizetype k = 0; k < centres.size() && crossed < kCrossings; ++k, ++crossed) {
            const double y = centres[pass % 2 == 0 ? k : centres.size() - 1 - k];
            bench::frame(table, [&] { moveMouse(table.window.get(), QPointF(listRect.left() + 60, y)); });
            for (QQuickItem *row : rowItems(table.flickable)) {
                if (isNew(row)) {
                    const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                    if (seenIds.contains(row->objectName()) || r.intersects(listRect))
                        ++made;
                    else
                        ++cacheFill;
                    seen.append(row);
                    seenIds.insert(row->objectName());
                }
            }
        }
    }
    std::printf("(c) the pointer across %d rows of the first screen (%lld rows): %d delegates made (aim 0);"
                " %d more filled the cache margin below the screen\n",
                crossed, qint64(centres.size()), made, cacheFill);

    delete table.root;
    delete bare.root;
    StandInService::shared().testControl("POST", QStringLiteral("cdn.zarncdn.example"),
                                         QStringLiteral("/__test/cdn/filepace"), R"({"pace": 0})");
    env.shutdown();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return 0;
}
