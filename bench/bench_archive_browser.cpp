// The archive sheet's browser over an archive whose root holds 25,000 entries (the stand-in reads
// tests/fixtures/archives/wide.tar.gz), offscreen with the software renderer: the whole root paged
// in with "加载更多", 100 entries a page, the list scrolled to its end after each page as a user
// pressing the button would. Timed per page: from the event loop waking with the page's answer
// (its decoding included) to the frame that shows the page's rows drawn. Aims: p95 within two
// frames (33 ms), so the sheet never freezes, and the last 25 pages no slower than the first 25
// by more than 1.5 x (appending does not grow with the rows already there). Beside it, a bare
// ListView of one Text per row over a QStringListModel given the same 100 names a page, appended
// and drawn the same way.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_archive_browser.
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/archive/ArchivePreviewSheetModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QStringListModel>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::test::StandInService;

namespace {

constexpr int kEntries = 25000;
constexpr int kPage = 100;
constexpr int kEdge = 25;
const QSize kSheetSize(640, 560);

using bench::percentile;

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

void scrollToEnd(QQuickItem *list)
{
    const double end = list->property("contentHeight").toDouble() - list->height();
    list->setProperty("contentY", std::max(0.0, end));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);

    bench::SignedInEnvironment signedIn;
    StandInService &service = signedIn.service;
    AppEnvironment &env = *signedIn.env;
    if (!signedIn.ready()) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    const nlohmann::json wide{{"pick_code", "pcwide"}, {"fixture", "wide.tar.gz"}, {"statuses", {4}}};
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/extract/archive"),
                        QByteArray::fromStdString(wide.dump()));

    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    czk::FileItem archive;
    archive.name = QStringLiteral("wide.tar.gz");
    archive.ext = QStringLiteral("gz");
    archive.pickCode = QStringLiteral("pcwide");
    quorvel::ArchivePreviewSheetModel sheet(quorvel::ArchiveSheetServices{env.screenServices(), env.extraction()}, archive,
                                            [] {});
    bench::ShownView shown = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            required property ArchivePreviewSheetModel sheet
            ArchivePreviewSheet { anchors.fill: parent; sheet: host.sheet }
        })", {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}, "archiveEntries", kSheetSize);
    if (!bench::spinUntil([&] { return sheet.phaseIndex() == 4 && sheet.listState() == 1; })) {
        std::fprintf(stderr, "the archive did not list\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    // The page is applied in slots connected before any the benchmark adds: the clock starts
    // when the event loop wakes with its answer.
    qint64 woke = 0, answered = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &sheet,
                     [&] { woke = clock.nsecsElapsed(); });
    QObject::connect(sheet.rows(), &QAbstractItemModel::rowsInserted, &sheet, [&] {
        if (!answered)
            answered = woke;
    });
    std::vector<double> ours;
    QStringList names;
    for (const auto &entry : sheet.rows()->entries())
        names << entry.fileName;
    while (sheet.hasMore()) {
        const int before = sheet.rows()->count();
        answered = 0;
        sheet.loadMore();
        if (!bench::spinUntil([&] { return sheet.rows()->count() > before && !sheet.loadingMore(); })) {
            std::fprintf(stderr, "page %d did not come\n", int(ours.size()) + 2);
            return 1;
        }
        bench::frame(shown, [&] { scrollToEnd(shown.flickable); });
        ours.push_back(double(clock.nsecsElapsed() - answered) / 1e6);
        for (qsizetype row = before; row < sheet.rows()->count(); ++row)
            names << sheet.rows()->entries().at(row).fileName;
    }
    if (sheet.rows()->count() != kEntries) {
        std::fprintf(stderr, "listed %d entries, not %d\n", sheet.rows()->count(), kEntries);
        return 1;
    }

    // The bare list: the same names, appended a page at a time.
    QStringListModel bareRows;
    bareRows.setStringList(names.mid(0, kPage));
    bench::ShownView bareShown = bench::showView(engine, R"(
        import QtQuick
        Item {
            id: host
            required property var rows
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                model: host.rows
                delegate: Text { required property string display; width: ListView.view.width; height: 47; text: display }
            }
        })", {{QStringLiteral("rows"), QVariant::fromValue<QObject *>(&bareRows)}}, "bareList", kSheetSize);
    std::vector<double> bare;
    for (qsizetype start = kPage; start < names.size(); start += kPage) {
        const QStringList page = names.mid(start, kPage);
        bare.push_back(bench::frame(bareShown, [&] {
            const int at = bareRows.rowCount();
            bareRows.insertRows(at, int(page.size()));
            for (int i = 0; i < page.size(); ++i)
                bareRows.setData(bareRows.index(at + i), page.at(i));
            scrollToEnd(bareShown.flickable);
        }));
    }

    const std::vector<double> first(ours.begin(), ours.begin() + kEdge);
    const std::vector<double> last(ours.end() - kEdge, ours.end());
    std::printf("archive browser, root of %d entries in %zu further pages of %d (offscreen, software)\n", kEntries,
                ours.size(), kPage);
    std::printf("  page answer to rows drawn: p50 %.2f ms, p95 %.2f ms, max %.2f ms (aim p95 <= 33 ms)\n",
                median(ours), percentile(ours, 0.95), percentile(ours, 1.0));
    std::printf("  first %d pages p50 %.2f ms, last %d pages p50 %.2f ms: %.2f x (aim <= 1.5 x)\n", kEdge,
                median(first), kEdge, median(last), median(last) / median(first));
    std::printf("  bare ListView append and draw: p50 %.2f ms, p95 %.2f ms\n", median(bare), percentile(bare, 0.95));
    return 0;
}
