// The share-link page in scroll mode over 10,000 links of the stand-in service, offscreen with the
// software renderer and the real rows: 600 steps of 97 points, p50 and p95 frame time, beside a
// bare ListView of one Text per row over a QStringListModel of the same titles, in one run; aim
// p95 at most 2.5 x. Also the time to the next frame after a filter pill's click and after a
// reload that puts the list back at its offset, beside the bare form of a reload: the same
// requests through the same client, a reset of the bare list's model and its next frame (aim: at
// most 2 x).
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_share_list_scroll.
#include "bench/BenchEnvironment.h"
#include "bench/BenchMedia.h"
#include "bench/BenchQuickFrames.h"
#include "CoreZarnKit/share/ShareService.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"
#include "Quorvel/features/sharelist/ShareListScreen.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/async/RunSync.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::ShareViewModel;
using quorvel::test::StandInService;

namespace {

constexpr int kLinks = 10'000;
constexpr int kSteps = 600;
constexpr double kStep = 97;
constexpr int kRuns = 20;
const QSize kPageSize(1180, 720);

// Scrolls down by a step, back to the top once the end is reached.
void step(QQuickItem *flickable)
{
    const double limit = flickable->property("contentHeight").toDouble() - flickable->height();
    const double next = flickable->property("contentY").toDouble() + kStep;
    flickable->setProperty("contentY", next > limit ? 0.0 : next);
}

void report(const char *what, const std::vector<double> &values)
{
    std::printf("%s over %zu (ms): p50 %.2f, p95 %.2f (load %.2f)\n", what, values.size(), bench::percentile(values, 0.5),
                bench::percentile(values, 0.95), bench::loadAverage());
}

// What a reload of the whole list asks for, bare: its pages one after another, then the count of
// active links and the quota; the titles.
QCoro::Task<QStringList> bareReload(czk::ShareService &shares)
{
    QStringList titles;
    for (qint64 offset = 0; offset < kLinks; offset += ShareViewModel::kScrollPageSize) {
        const czk::SharePage page = co_await shares.listShares(offset, ShareViewModel::kScrollPageSize, true, std::nullopt);
        for (const czk::ShareSnapshot &link : page.items)
            titles << link.title;
    }
    (void)co_await shares.listShares(0, 1, true, 1);
    (void)co_await shares.skipLoginQuota();
    co_return titles;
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
    defaults.set(quorvel::FileListPreferences::kPagingModeKey, QStringLiteral("scroll"));
    AppEnvironment env(bench::signedInDependencies(dir, defaults));
    if (!bench::spinUntil([&] { return env.session().has_value(); })) {
        std::fprintf(stderr, "the environment found no session\n");
        return 1;
    }
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/seed_links"),
                        QByteArray(R"({"states": true, "count":)") + QByteArray::number(kLinks - 23) + "}");

    ShareViewModel model(env.screenServices());
    // The whole list loaded, as after scrolling to its end.
    platform::runSync(model.load(), std::chrono::seconds(120));
    while (model.hasMore())
        platform::runSync(model.loadMore(), std::chrono::seconds(120));
    if (model.items().size() != kLinks) {
        std::fprintf(stderr, "the model loaded %lld links\n", qint64(model.items().size()));
        return 1;
    }

    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    bench::ShownView ours = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            required property ShareViewModel model
            ShareListView { anchors.fill: parent; model: host.model }
        })", {{QStringLiteral("model"), QVariant::fromValue(&model)}}, "shareList", kPageSize);
    QStringList titles;
    for (const czk::ShareSnapshot &link : model.items())
        titles << link.title;
    QStringListModel names(titles);
    bench::ShownView bare = bench::showView(engine, R"(
        import QtQuick
        Rectangle {
            color: "white"
            required property var names
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                model: parent.names
                delegate: Text { required property string display; width: ListView.view.width; height: 56; text: display }
            }
        })", {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&names)}}, "bareList", kPageSize);
    for (int i = 0; i < 3; ++i) {
        (void)ours.window->grabWindow();
        (void)bare.window->grabWindow();
    }

    std::vector<double> scrollOurs, scrollBare;
    for (int i = 0; i < kSteps; ++i) {
        scrollOurs.push_back(bench::frame(ours, [&] { step(ours.flickable); }));
        scrollBare.push_back(bench::frame(bare, [&] { step(bare.flickable); }));
    }
    std::printf("%d links, %d steps of %.0f points\n", kLinks, kSteps, kStep);
    report("scroll, the page's list", scrollOurs);
    report("scroll, bare ListView", scrollBare);
    const double ratio = bench::percentile(scrollOurs, 0.95) / std::max(1e-9, bench::percentile(scrollBare, 0.95));
    std::printf("scroll p95 ratio %.2f (aim <= 2.5; load %.2f)\n", ratio, bench::loadAverage());

    // A pill's click: the filter, the rows replaced, the next frame.
    std::vector<double> pills;
    const QStringList filters{QStringLiteral("active"), QStringLiteral("invalid"), QStringLiteral("all")};
    for (int run = 0; run < kRuns; ++run)
        pills.push_back(bench::frame(ours, [&] { model.setFilterRaw(filters[run % filters.size()]); }));
    report("filter pill to the next frame", pills);

    // A reload from the middle of the list: the list's frame once the offset is back.
    model.setFilterRaw(QStringLiteral("all"));
    auto *page = ours.root->findChild<quorvel::ShareListScreen *>();
    std::vector<double> reloads;
    for (int run = 0; run < 5; ++run) {
        ours.flickable->setProperty("contentY", 40'000.0 + run * 97);
        (void)ours.window->grabWindow();
        QElapsedTimer timer;
        timer.start();
        auto task = model.load();
        bench::spinUntil([&] { return task.isReady() && !page->scroll()->pendingRestore(); });
        (void)ours.window->grabWindow();
        reloads.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (std::abs(ours.flickable->property("contentY").toDouble() - (40'000.0 + run * 97)) > 0.5)
            std::printf("(the reload came back at %.0f)\n", ours.flickable->property("contentY").toDouble());
    }
    report("reload of all 10,000 links, offset restored, to the next frame", reloads);

    // The bare reload, from the same offsets of the bare list.
    czk::ShareService shares(env.apiClient());
    std::vector<double> bareReloads;
    for (int run = 0; run < 5; ++run) {
        const double offset = 40'000.0 + run * 97;
        bare.flickable->setProperty("contentY", offset);
        (void)bare.window->grabWindow();
        QElapsedTimer timer;
        timer.start();
        names.setStringList(platform::runSync(bareReload(shares), std::chrono::seconds(120)));
        bare.flickable->setProperty("contentY", offset);
        (void)bare.window->grabWindow();
        bareReloads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("bare reload: the same requests, a model reset, the next frame", bareReloads);
    std::printf("reload p50 ratio %.2f (aim <= 2; load %.2f)\n",
                bench::percentile(reloads, 0.5) / std::max(1e-9, bench::percentile(bareReloads, 0.5)), bench::loadAverage());
    return 0;
}
