// The recycle bin with 20,000 entries loaded while scrolling from the stand-in service:
// (a) a search keystroke to the re-derived, name-sorted list (median of 20 keystrokes), beside a
//     QSortFilterProxyModel over the same names with a case-insensitive filter and a numeric
//     QCollator sort, in the same run; the aim is at most 1.5 x;
// (b) the list scrolled offscreen (software renderer) 400 steps of 97 points: p95 frame time
//     beside a bare ListView of one Text per row over the same names, both warmed up and scrolled
//     step by step side by side; the aim is at most 2.5 x.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_recycle_bin.
#include "bench/BenchEnvironment.h"
#include "CoreZarnKit/net/NetworkPathSource.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/recycle/RecycleBinPageModel.h"
#include "Quorvel/features/recycle/RecycleBinViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/async/RunSync.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/notify/DesktopNotifications.h"
#include "bench/BenchQuickFrames.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::test::StandInService;

namespace {

constexpr int kEntries = 20000;
constexpr int kKeystrokes = 20;
constexpr int kSteps = 400;
constexpr double kStep = 97;

using bench::percentile;

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Names sort by the collator, case-insensitively, digit runs by value.
class NameProxy : public QSortFilterProxyModel {
public:
    NameProxy()
    {
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        return m_collator.compare(left.data().toString(), right.data().toString()) < 0;
    }

private:
    QCollator m_collator;
};

using Shown = bench::ShownView;

Shown show(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties, const char *flickableName)
{
    return bench::showView(engine, qml, properties, flickableName, QSize(900, 634));
}

// One frame: the list moved to `y`, its events handled and the window drawn.
double scrollFrame(Shown &shown, double y)
{
    QElapsedTimer timer;
    timer.start();
    shown.flickable->setProperty("contentY", y);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    (void)shown.window->grabWindow();
    return ms(timer);
}

// Both lists warmed up over their first screens, then scrolled step by step side by side, so that
// neither is measured cold nor alone while the machine is busier.
void scroll(Shown &list, Shown &bare, std::vector<double> &listFrames, std::vector<double> &bareFrames)
{
    for (int i = 0; i < 20; ++i) {
        scrollFrame(list, i * kStep);
        scrollFrame(bare, i * kStep);
    }
    scrollFrame(list, 0);
    scrollFrame(bare, 0);
    for (int i = 0; i < kSteps; ++i) {
        listFrames.push_back(scrollFrame(list, (i + 1) * kStep));
        bareFrames.push_back(scrollFrame(bare, (i + 1) * kStep));
    }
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
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/rb/fill"),
                        QByteArray("{\"count\": ") + QByteArray::number(kEntries) + "}");

    quorvel::RecycleBinViewModel model(env.screenServices());
    platform::runSync(model.reload(), std::chrono::seconds(30));
    while (model.listState().canLoadMore()) {
        model.loadMoreIfNeeded(int(model.displayItems().size()) - 1);
        if (!bench::spinUntil([&] { return !model.isLoadingMore(); })) {
            std::fprintf(stderr, "loading more did not end\n");
            return 1;
        }
    }
    std::printf("recycle bin: %lld entries loaded in scroll mode\n", qint64(model.listState().items.size()));

    QStringList names;
    for (const auto &item : model.listState().items)
        names << item.fileName;
    QStringListModel namesModel(names);
    NameProxy proxy;
    proxy.setSourceModel(&namesModel);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.sort(0);
    model.setSort({quorvel::RecycleBinViewModel::SortField::name, true});

    // (a) keystrokes: "回", "回收", "回收 1", ... then back, so that every one changes the text.
    const QStringList typed = {"回", "回收", "回收 1", "回收 12", "回收 1", "回收", "回", "", "1", "12",
                               "123", "12", "1", "", "TXT", "tx", "t", "", "9", ""};
    std::vector<double> ours, reference;
    for (int i = 0; i < kKeystrokes; ++i) {
        QElapsedTimer timer;
        timer.start();
        model.setSearchText(typed[i % typed.size()]);
        ours.push_back(ms(timer));
        timer.restart();
        proxy.setFilterFixedString(typed[i % typed.size()].trimmed());
        (void)proxy.rowCount();
        reference.push_back(ms(timer));
    }
    const double a = percentile(ours, 0.5), ar = percentile(reference, 0.5);
    std::printf("(a) search keystroke, median of %d (ms): model %.2f, proxy %.2f, ratio %.2f (aim <= 1.5)\n",
                kKeystrokes, a, ar, ar > 0 ? a / ar : 0);

    // (b) scrolling the page's list beside a bare list of the same names.
    model.setSearchText(QString());
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    quorvel::RecycleBinPageModel page(model, env.clock());
    Shown list = show(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property RecycleBinPageModel page
            color: Colors.windowBackground
            RecycleBinList { anchors.fill: parent; page: host.page }
        })", {{QStringLiteral("page"), QVariant::fromValue(&page)}}, "recycleRows");
    Shown bare = show(engine, R"(
        import QtQuick
        Rectangle {
            id: host
            required property var names
            color: "white"
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                model: host.names
                delegate: Text { required property string display; height: 48; text: display }
            }
        })", {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&namesModel)}}, "bareList");
    std::vector<double> listFrames, bareFrames;
    scroll(list, bare, listFrames, bareFrames);
    const double b = percentile(listFrames, 0.95), br = percentile(bareFrames, 0.95);
    std::printf("(b) scrolling, p95 frame (ms): page list %.2f, bare ListView %.2f, ratio %.2f (aim <= 2.5)\n", b, br,
                br > 0 ? b / br : 0);

    env.shutdown();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return 0;
}
