// The file list's body over 100,000 entries with the real row component, scrolled 600 steps of
// 97 points, beside the fastest plain Qt Quick list of the same rows' content: a ListView that
// reuses its delegates, over a list model of the texts and icon addresses made beforehand, each
// row the type icon (an Image of the same picture at 30 points), the name, the size and the time
// (plain Texts in the list's font, sizes and columns) and the 1-point separator; offscreen with
// the software renderer. Both frame times (p50, p95, and the ratio of the p95s beside the load),
// the most list rows alive at once against the window's bound, and the time to the next frame
// after a header click on 10,000 search results. BENCH_PNG=<folder> writes both windows' pictures
// there after the scroll, to see that they show the same rows.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (RelWithDebInfo), then bench/bench_file_list_scroll.
#include "bench/BenchFileEntries.h"
#include "Quorvel/features/files/list/FilesColumnHeaders.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/features/files/screen/FilesBodies.h"
#include "bench/BenchQuickFrames.h"
#include "Quorvel/foundation/components/Icons.h"

#include <QAbstractListModel>
#include <QDir>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

namespace quorvel {

struct FilesViewModelBenchAccess {
    static void applyPage(FilesViewModel &pane, const QList<czk::FileItem> &items)
    {
        pane.listing()->setItems(items);
        pane.listing()->setTotalCount(items.size());
    }
    // The pane shows a search result of these entries (its first page).
    static void showSearchResult(FilesViewModel &pane, const QList<czk::FileItem> &items)
    {
        quorvel::FilesSearchReturnState result;
        result.keyword = QStringLiteral("报告");
        result.allItems = items;
        result.reportedCount = items.size();
        result.availableCount = items.size();
        result.scrollID = pane.m_search->results()->scrollID();
        pane.m_search->restoreQuery(result);
        pane.m_searchListing->showSearchPage(0, true);
        pane.m_search->raiseResult(result);
    }
};

} // namespace quorvel

namespace {

constexpr int kEntries = 100000;
constexpr int kSteps = 600;
constexpr double kStep = 97;
constexpr int kWidth = 900;
constexpr int kHeight = 634; // 600 points of list below the 34-point header

QList<czk::FileItem> entries(int count, int offset = 0)
{
    return bench::fileEntries(count, offset);
}

// What the bare list shows of each row, made before it is shown: the texts the file list's row
// shows and the address of its type icon. No signals of its own, so no meta-object.
class BareRows : public QAbstractListModel {
public:
    enum Role { NameRole = Qt::UserRole + 1, SizeRole, TimeRole, IconRole };
    struct Row {
        QString name;
        QString size;
        QString time;
        QUrl icon;
    };
    explicit BareRows(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row &row = m_rows[size_t(index.row())];
        switch (role) {
        case NameRole: return row.name;
        case SizeRole: return row.size;
        case TimeRole: return row.time;
        case IconRole: return row.icon;
        default: return {};
        }
    }
    QHash<int, QByteArray> roleNames() const override
    {
        return {{NameRole, "name"}, {SizeRole, "size"}, {TimeRole, "time"}, {IconRole, "icon"}};
    }

private:
    std::vector<Row> m_rows;
};

using Shown = bench::ShownView;
using bench::frame;
using bench::percentile;

Shown show(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties, const char *flickableName)
{
    return bench::showView(engine, qml, properties, flickableName, QSize(kWidth, kHeight));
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

    const QList<czk::FileItem> items = entries(kEntries);
    quorvel::FilesViewModel pane;
    quorvel::FilesViewModelBenchAccess::applyPage(pane, items);
    quorvel::FilesView view(pane);

    Shown list = show(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property var screen
            required property FilesViewModel pane
            color: Colors.windowBackground
            FilesListBody { anchors.fill: parent; view: host.screen; model: host.pane }
        })",
                      {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&view)},
                       {QStringLiteral("pane"), QVariant::fromValue(&pane)}},
                      "listFlickable");

    // The same rows' content, as the screen makes it for each entry.
    std::vector<BareRows::Row> bareRows;
    bareRows.reserve(size_t(kEntries));
    for (const czk::FileItem &item : items) {
        const quorvel::FileListRow row = view.makeListRow(item).content();
        bareRows.push_back({row.nameText(), row.sizeText(), row.timeText(),
                            quorvel::Icons::bundleImage(row.thumb().assetName, QStringLiteral("svg"), {})});
    }
    BareRows bareModel(std::move(bareRows));
    // The row's columns: 16 points in, the 30-point icon and 8 of spacing before the name; the
    // size (110) and time (170) columns end 16 points before the edge.
    Shown bare = show(engine, R"(
        import QtQuick
        Rectangle {
            required property var rows
            color: "white"
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                anchors.topMargin: 34
                model: rows
                reuseItems: true
                delegate: Item {
                    id: row
                    required property string name
                    required property string size
                    required property string time
                    required property url icon
                    width: ListView.view.width
                    height: 48
                    Image {
                        x: 16; y: 9; width: 30; height: 30
                        sourceSize.width: 30; sourceSize.height: 30
                        source: row.icon
                    }
                    Text {
                        x: 54; width: row.width - 16 - 110 - 170 - x - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.name; textFormat: Text.PlainText; elide: Text.ElideMiddle
                        color: "#1a2734"; font.family: "Noto Sans CJK SC"; font.pixelSize: 13
                    }
                    Text {
                        x: row.width - 16 - 170 - 110; width: 110
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.size; textFormat: Text.PlainText; elide: Text.ElideRight
                        color: "#6e7781"; font.family: "Noto Sans CJK SC"; font.pixelSize: 12
                    }
                    Text {
                        x: row.width - 16 - 170; width: 170
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.time; textFormat: Text.PlainText; elide: Text.ElideRight
                        color: "#6e7781"; font.family: "Noto Sans CJK SC"; font.pixelSize: 12
                    }
                    Rectangle { y: 47; width: row.width; height: 1; color: "#f6f8fa" }
                }
            }
        })",
                      {{QStringLiteral("rows"), QVariant::fromValue<QObject *>(&bareModel)}}, "bareList");

    // Warm both up, then scroll them side by side.
    for (int i = 0; i < 20; ++i) {
        frame(list, [&] { list.flickable->setProperty("contentY", i * kStep); });
        frame(bare, [&] { bare.flickable->setProperty("contentY", i * kStep); });
    }
    frame(list, [&] { list.flickable->setProperty("contentY", 0); });
    frame(bare, [&] { bare.flickable->setProperty("contentY", 0); });
    std::vector<double> listTimes, bareTimes, movedTimes, stillTimes;
    // The main thread's CPU time of each frame (it draws them: the software renderer), which the
    // machine's load does not lengthen.
    std::vector<double> listCpu, bareCpu;
    int mostRows = 0;
    int mostWindow = 0;
    // The row views showing a row in the list's item tree (a few spare views of the ring show
    // none; rows of the window outside the viewport show theirs but are not drawn).
    const std::function<int(QQuickItem *)> rowsUnder = [&](QQuickItem *item) {
        int alive = item->objectName() == QLatin1String("listRow") && item->property("position").toInt() >= 0 ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            alive += rowsUnder(child);
        return alive;
    };
    int overWindow = 0;
    for (int step = 1; step <= kSteps; ++step) {
        const double y = step * kStep;
        const int lowerBefore = view.bodies()->listLower();
        double cpu = bench::threadCpuMs();
        listTimes.push_back(frame(list, [&] { list.flickable->setProperty("contentY", y); }));
        listCpu.push_back(bench::threadCpuMs() - cpu);
        (view.bodies()->listLower() != lowerBefore ? movedTimes : stillTimes).push_back(listTimes.back());
        cpu = bench::threadCpuMs();
        bareTimes.push_back(frame(bare, [&] { bare.flickable->setProperty("contentY", y); }));
        bareCpu.push_back(bench::threadCpuMs() - cpu);
        const int alive = rowsUnder(list.root);
        const int window = view.bodies()->listUpper() - view.bodies()->listLower();
        mostRows = std::max(mostRows, alive);
        mostWindow = std::max(mostWindow, window);
        overWindow += alive > window ? 1 : 0;
    }
    const double listP50 = percentile(listTimes, 0.5);
    const double listP95 = percentile(listTimes, 0.95);
    const double bareP50 = percentile(bareTimes, 0.5);
    const double bareP95 = percentile(bareTimes, 0.95);
    printf("scroll %d steps of %.0f points over %d entries (ms per frame)\n", kSteps, kStep, kEntries);
    printf("  file list body   p50 %7.2f  p95 %7.2f\n", listP50, listP95);
    printf("  bare ListView    p50 %7.2f  p95 %7.2f\n", bareP50, bareP95);
    if (const QString folder = qEnvironmentVariable("BENCH_PNG"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        list.window->grabWindow().save(QDir(folder).filePath(QStringLiteral("file-list.png")));
        bare.window->grabWindow().save(QDir(folder).filePath(QStringLiteral("bare-list.png")));
    }
    printf("  its CPU time per frame (main thread): file list p50 %.2f p95 %.2f, bare p50 %.2f p95 %.2f, p95 ratio %.2f\n",
           percentile(listCpu, 0.5), percentile(listCpu, 0.95), percentile(bareCpu, 0.5), percentile(bareCpu, 0.95),
           percentile(listCpu, 0.95) / percentile(bareCpu, 0.95));
    if (!movedTimes.empty() && !stillTimes.empty())
        printf("  (frames that moved the window p50 %.2f, the others p50 %.2f)\n", percentile(movedTimes, 0.5),
               percentile(stillTimes, 0.5));
    printf("  p95 ratio %.2f (aim: at most 2.50; load %.2f)\n", listP95 / bareP95, bench::loadAverage());
    printf("  most rows alive at once %d (largest window %d; frames with more rows than the window: %d)\n",
           mostRows, mostWindow, overWindow);

    // A header click on 10,000 search results: the time to the next frame.
    list.flickable->setProperty("contentY", 0);
    quorvel::FilesViewModelBenchAccess::showSearchResult(pane, items.mid(0, 10000));
    frame(list, [] {});
    quorvel::FilesColumnHeaderModel headers;
    headers.setView(&view);
    std::vector<double> clicks;
    for (int i = 0; i < 10; ++i)
        clicks.push_back(frame(list, [&] { headers.sortByColumn(int(czk::FileSort::Field::name)); }));
    printf("header click on 10,000 search results to the next frame: median %.2f ms, worst %.2f ms\n",
           percentile(clicks, 0.5), percentile(clicks, 1.0));
    // The views go before the screen they show.
    delete list.root;
    delete bare.root;
    return 0;
}
