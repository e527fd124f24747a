// The file list's body over 100,000 entries with the real row component, scrolled 600 steps of
// 97 points, beside a bare ListView of one Text per row over a QStringListModel of the same
// names, offscreen with the software renderer; both frame times (p50, p95), the most list rows
// alive at once against the window's bound, and the time to the next frame after a header click
// on 10,000 search results.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_file_list_scroll.
#include "bench/BenchFileEntries.h"
#include "Quorvel/features/files/list/FilesColumnHeaders.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/features/files/screen/FilesBodies.h"
#include "bench/BenchQuickFrames.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>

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

    QStringList names;
    names.reserve(kEntries);
    for (const czk::FileItem &item : items)
        names << item.name;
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
                model: names
                delegate: Text { required property string display; width: ListView.view.width; height: 48; text: display }
            }
        })",
                      {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&namesModel)}}, "bareList");

    // Warm both up, then scroll them side by side.
    for (int i = 0; i < 20; ++i) {
        frame(list, [&] { list.flickable->setProperty("contentY", i * kStep); });
        frame(bare, [&] { bare.flickable->setProperty("contentY", i * kStep); });
    }
    frame(list, [&] { list.flickable->setProperty("contentY", 0); });
    frame(bare, [&] { bare.flickable->setProperty("contentY", 0); });
    std::vector<double> listTimes, bareTimes, movedTimes, stillTimes;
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
        listTimes.push_back(frame(list, [&] { list.flickable->setProperty("contentY", y); }));
        (view.bodies()->listLower() != lowerBefore ? movedTimes : stillTimes).push_back(listTimes.back());
        bareTimes.push_back(frame(bare, [&] { bare.flickable->setProperty("contentY", y); }));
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
    if (!movedTimes.empty() && !stillTimes.empty())
        printf("  (frames that moved the window p50 %.2f, the others p50 %.2f)\n", percentile(movedTimes, 0.5),
               percentile(stillTimes, 0.5));
    printf("  p95 ratio %.2f (aim: at most 2.50)\n", listP95 / bareP95);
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
