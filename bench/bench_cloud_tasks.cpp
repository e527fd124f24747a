// The cloud task table over 10,000 tasks in scroll mode with the real header, row and bar
// components, scrolled 600 steps of 97 points, beside a bare ListView of one Text per row over a
// QStringListModel of the same names, offscreen with the software renderer: both frame times
// (p50, p95) and their ratio (aim: the table's p95 at most 2.5 times the bare list's).
// Then the BT sheet over a torrent of 50,000 files: opening it, "全选", "反选" and "视频", each
// timed to the next drawn frame, beside a bare ListView over the same paths behind check marks
// (opening it, and each choice's frame after the marks changed the way the choice changes the
// sheet's), the medians of several rounds. The bare list is as tall as the sheet's and caches no
// rows beyond its view, as the sheet's: both make the same nine rows when they open.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_cloud_tasks (`bt`: the BT
// sheet alone). Instructions per open: valgrind --tool=callgrind --collect-atstart=no
// bench/bench_cloud_tasks bt collects each open alone, into a dump of its own described as
// "sheet open" or "bare open" (its costs are the open's; its call counts also count the calls
// made while nothing was collected).
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/clouddownload/BtFileSelectForm.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudTaskRows.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "bench/BenchQuickFrames.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/notify/DesktopNotifications.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace quorvel {

struct CloudDownloadViewModelBenchAccess {
    // The model shows these tasks as one loaded scroll page of all there are.
    static void show(CloudDownloadViewModel &model, QList<czk::CloudTask> tasks)
    {
        czk::CloudTaskPage page;
        page.totalCount = tasks.size();
        page.pageCount = 1;
        model.taskList().applyPageAnswer(page, false);
        model.taskList().setTasks(std::move(tasks));
    }
};

} // namespace quorvel

namespace {

constexpr int kTasks = 10000;
constexpr int kSteps = 600;
constexpr double kStep = 97;
constexpr int kWidth = 900;
constexpr int kHeight = 676; // 600 points of list between the 34-point header and the 42-point bar
constexpr int kTorrentFiles = 50000;
constexpr int kRounds = 9;

// The bare list's paths, each behind a check mark that the sheet's three choices change the way
// the sheet's own do: every row's mark, then every row's again, then some rows' (the bare list
// redraws the rows it shows, as the sheet does).
class MarkedPaths : public QAbstractListModel {
public:
    explicit MarkedPaths(QStringList paths) : m_paths(std::move(paths)), m_marked(m_paths.size(), true) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_paths.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return (m_marked.at(index.row()) ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ")) + m_paths.at(index.row());
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::DisplayRole, "display"}}; }
    // Every row to `marked`, every row flipped, or every other row flipped.
    void markAll(bool marked) { change([&](qsizetype) { return marked; }); }
    void invert() { change([&](qsizetype i) { return !m_marked.at(i); }); }
    void flipEveryOther() { change([&](qsizetype i) { return i % 2 == 0 ? !m_marked.at(i) : m_marked.at(i); }); }

private:
    void change(const std::function<bool(qsizetype)> &mark)
    {
        for (qsizetype i = 0; i < m_paths.size(); ++i)
            m_marked[i] = mark(i);
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
    }

    QStringList m_paths;
    QList<bool> m_marked;
};
constexpr QSize kSheetSize(700, 520);

class NoNotifications : public platform::DesktopNotifications {
public:
    void requestAuthorization() override {}
    void post(const platform::DesktopNotice &) override {}
};

// Tasks of every status, names of every kind.
QList<czk::CloudTask> tasks()
{
    static const char *const statuses[] = {"downloading", "waiting", "paused", "finished", "failed", "downloading"};
    static const char *const extensions[] = {"mkv", "mp4", "iso", "zip", "flac", "pdf", ""};
    QList<czk::CloudTask> list;
    list.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        czk::CloudTask task;
        task.infoHash = QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0'));
        const QString ext = QString::fromLatin1(extensions[i % 7]);
        task.name = QStringLiteral("下载任务 %1 Some.Release.Name.2160p").arg(i) + (ext.isEmpty() ? QString() : "." + ext);
        task.size = qint64(i) * 7919 * 1024;
        task.percentDone = (i * 37) % 100 + 0.5;
        task.displayStatus = QString::fromLatin1(statuses[i % 6]);
        task.addTime = QDateTime::fromSecsSinceEpoch(1700000000 + i * 60, Qt::UTC);
        task.sourceURL = QStringLiteral("magnet:?xt=urn:btih:") + task.infoHash;
        if (task.displayStatus == u"finished")
            task.fileId = QString::number(8200000000 + i);
        list.append(task);
    }
    return list;
}

// A torrent of every kind of file, some not offered.
czk::TorrentInfo torrent()
{
    static const char *const extensions[] = {"mkv", "flac", "jpg", "srt", "mp4", "nfo", "png"};
    czk::TorrentInfo info;
    info.name = QStringLiteral("Big.Collection");
    for (int i = 0; i < kTorrentFiles; ++i) {
        czk::TorrentFileEntry entry;
        entry.path = QStringLiteral("Big.Collection/Disc %1/file %2.").arg(i / 500).arg(i) + QString::fromLatin1(extensions[i % 7]);
        entry.size = qint64(i % 977) * 1048576 + 17;
        entry.wanted = i % 101 == 0 ? -1 : 1;
        info.fileSize += entry.size;
        info.files.append(entry);
    }
    info.fileCount = info.files.size();
    return info;
}

double median(std::vector<double> values)
{
    return bench::percentile(std::move(values), 0.5);
}

// While it lives, what the program does is collected by callgrind (when run under it with
// collection off at start) and then dumped under `name`; outside callgrind it does nothing.
class CollectedByCallgrind {
public:
    explicit CollectedByCallgrind(const char *name) : m_name(name)
    {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
    }
    ~CollectedByCallgrind()
    {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(m_name);
    }
    CollectedByCallgrind(const CollectedByCallgrind &) = delete;
    CollectedByCallgrind &operator=(const CollectedByCallgrind &) = delete;

private:
    const char *m_name;
};

using Shown = bench::ShownView;
using bench::frame;
using bench::percentile;

Shown show(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties, const char *flickableName)
{
    return bench::showView(engine, qml, properties, flickableName, QSize(kWidth, kHeight));
}

// The task table scrolled beside its bare list.
void benchTable(QQmlEngine &engine, quorvel::AppEnvironment &env)
{
    const QList<czk::CloudTask> list = tasks();
    quorvel::CloudDownloadViewModel model(quorvel::CloudDownloadServices{env.screenServices(), env.uploadService()});
    quorvel::CloudDownloadViewModelBenchAccess::show(model, list);
    quorvel::CloudTaskRows rows(&model);

    Shown table = show(engine, R"(
        import QtQuick
        import Quorvel
        CloudTaskTable {})",
                       {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)},
                        {QStringLiteral("rows"), QVariant::fromValue<QObject *>(&rows)}},
                       "taskList");

    QStringList names;
    names.reserve(kTasks);
    for (const czk::CloudTask &task : list)
        names << task.name;
    QStringListModel namesModel(names);
    Shown bare = show(engine, R"(
        import QtQuick
        Rectangle {
            required property var names
            color: "white"
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                anchors.topMargin: 34
                anchors.bottomMargin: 42
                model: names
                delegate: Text { required property string display; width: ListView.view.width; height: 52; text: display }
            }
        })",
                      {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&namesModel)}}, "bareList");

    // Warm both up, then scroll them side by side.
    for (int i = 0; i < 20; ++i) {
        frame(table, [&] { table.flickable->setProperty("contentY", i * kStep); });
        frame(bare, [&] { bare.flickable->setProperty("contentY", i * kStep); });
    }
    frame(table, [&] { table.flickable->setProperty("contentY", 0); });
    frame(bare, [&] { bare.flickable->setProperty("contentY", 0); });
    std::vector<double> tableTimes, bareTimes;
    for (int step = 1; step <= kSteps; ++step) {
        const double y = step * kStep;
        tableTimes.push_back(frame(table, [&] { table.flickable->setProperty("contentY", y); }));
        bareTimes.push_back(frame(bare, [&] { bare.flickable->setProperty("contentY", y); }));
    }
    const double tableP95 = percentile(tableTimes, 0.95);
    const double bareP95 = percentile(bareTimes, 0.95);
    printf("scroll %d steps of %.0f points over %d tasks (ms per frame)\n", kSteps, kStep, kTasks);
    printf("  cloud task table p50 %7.2f  p95 %7.2f\n", percentile(tableTimes, 0.5), tableP95);
    printf("  bare ListView    p50 %7.2f  p95 %7.2f\n", percentile(bareTimes, 0.5), bareP95);
    printf("  p95 ratio %.2f (aim: at most 2.50)\n", tableP95 / bareP95);
    fflush(stdout);
    delete table.root;
    delete bare.root;
    table.window.reset();
    bare.window.reset();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);

    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    defaults.set(quorvel::FileListPreferences::kPagingModeKey, QStringLiteral("scroll"));
    quorvel::AppEnvironment::Dependencies dependencies;
    dependencies.keychain = std::make_shared<platform::InMemoryKeychain>();
    dependencies.defaults = &defaults;
    dependencies.applicationSupportDirectory = folder.filePath(QStringLiteral("support"));
    dependencies.downloadsDirectory = folder.filePath(QStringLiteral("downloads"));
    dependencies.temporaryDirectory = folder.filePath(QStringLiteral("tmp"));
    dependencies.notifications = std::make_shared<NoNotifications>();
    quorvel::AppEnvironment env(std::move(dependencies));

    const bool sheetOnly = argc > 1 && std::strcmp(argv[1], "bt") == 0;
    if (!sheetOnly)
        benchTable(engine, env);

    // ---- the BT sheet
    const quorvel::BtSelectState state{QUuid::createUuid(), torrent(), QStringLiteral("0123456789abcdef")};
    QStringList paths;
    const quorvel::BtFileSelection offered(state.info);
    for (qsizetype index : offered.visibleIndices())
        paths << state.info.files.at(index).path;
    MarkedPaths pathsModel(paths);
    const QByteArray bareSheet = R"(
        import QtQuick
        Rectangle {
            required property var names
            color: "white"
            ListView {
                objectName: "bareList"
                width: parent.width
                height: 260
                cacheBuffer: 0
                model: names
                delegate: Text { required property string display; width: ListView.view.width; height: 30; text: display }
            }
        })";
    std::vector<double> sheetOpen, bareOpen, selectAll, invert, video, bareAll, bareInvert, bareSome;
    for (int round = 0; round < kRounds; ++round) {
        quorvel::BtFileSelectForm form(nullptr, state);
        QElapsedTimer timer;
        Shown sheet;
        {
            CollectedByCallgrind collected("sheet open");
            timer.start();
            sheet = bench::showView(engine, R"(
                import QtQuick
                import Quorvel
                BtFileSelectSheet {})",
                                    {{QStringLiteral("form"), QVariant::fromValue<QObject *>(&form)}}, "btFileList", kSheetSize);
            frame(sheet, [] {});
            sheetOpen.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        selectAll.push_back(frame(sheet, [&] { form.toggleAll(); }));
        invert.push_back(frame(sheet, [&] { form.invert(); }));
        video.push_back(frame(sheet, [&] { form.toggleCategory(0); }));
        delete sheet.root;

        Shown list;
        {
            CollectedByCallgrind collected("bare open");
            timer.restart();
            list = bench::showView(engine, bareSheet, {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&pathsModel)}},
                                   "bareList", kSheetSize);
            frame(list, [] {});
            bareOpen.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        pathsModel.markAll(true);
        frame(list, [] {});
        bareAll.push_back(frame(list, [&] { pathsModel.markAll(false); }));
        bareInvert.push_back(frame(list, [&] { pathsModel.invert(); }));
        bareSome.push_back(frame(list, [&] { pathsModel.flipEveryOther(); }));
        delete list.root;
    }
    const double bareOpenMedian = median(bareOpen);
    printf("BT sheet over %d files, %zu offered (ms, median of %d rounds)\n", kTorrentFiles, size_t(paths.size()), kRounds);
    printf("  open       %7.2f   bare ListView open   %7.2f   ratio %.2f (aim: at most 2.00; load %.2f)\n", median(sheetOpen),
           bareOpenMedian, median(sheetOpen) / bareOpenMedian, bench::loadAverage());
    const struct {
        const char *name;
        const std::vector<double> &ours, &bare;
    } changes[] = {{"全选", selectAll, bareAll}, {"反选", invert, bareInvert}, {"视频", video, bareSome}};
    for (const auto &change : changes)
        printf("  %s       %7.2f   bare ListView marks changed %7.2f   ratio %.2f (aim: at most 2.50)\n", change.name,
               median(change.ours), median(change.bare), median(change.ours) / median(change.bare));
    return 0;
}
