// The contact picker over an account of 5,000 friends from the stand-in service, offscreen with
// the software renderer: a keystroke in the search field and a category switch, each to the next
// drawn frame, p95 over the runs, beside a bare ListView of one Text per row over a
// QSortFilterProxyModel of the same names (the keystroke sets its filter, the switch its other
// filter column), in one run; aim at most 2 x.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_contact_picker.
#include "bench/BenchEnvironment.h"
#include "bench/BenchQuickFrames.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/sharelink/ContactPickerModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/async/RunSync.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using quorvel::AppEnvironment;
using quorvel::ContactPickerModel;
using quorvel::test::StandInService;

namespace {

constexpr int kFriends = 5000;
constexpr int kRuns = 40;
const QSize kSheetSize(880, 600);
// The keystrokes typed and taken back: each one narrows or widens the visible contacts.
const QStringList kKeys{QStringLiteral("老"), QStringLiteral("老乡"), QStringLiteral("老乡0"), QStringLiteral("老乡01"),
                        QStringLiteral("老乡0"), QStringLiteral("老乡"), QStringLiteral("老"), QString()};

void report(const char *what, const std::vector<double> &ours, const std::vector<double> &bare)
{
    const double p = bench::percentile(ours, 0.95), pr = bench::percentile(bare, 0.95);
    std::printf("%s, p95 to the next frame over %zu (ms): picker %.2f, bare ListView %.2f, ratio %.2f (aim <= 2.0)\n",
                what, ours.size(), p, pr, pr > 0 ? p / pr : 0);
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
    service.testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                        QByteArray(R"({"friends":)") + QByteArray::number(kFriends) + "}");

    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    ContactPickerModel picker(env.apiClient(), QStringLiteral("发送给 Zarn 老乡"), QStringLiteral("发送"), {});
    platform::runSync(picker.load(), std::chrono::seconds(120));
    if (picker.contacts().size() != kFriends) {
        std::fprintf(stderr, "the picker loaded %lld friends\n", qint64(picker.contacts().size()));
        return 1;
    }
    picker.selectCategory(QString());
    bench::ShownView ours = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            required property ContactPickerModel model
            ContactPickerSheet { anchors.fill: parent; model: host.model }
        })", {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, "pickerGrid", kSheetSize);

    // The bare list: the same names, the group id beside each for the category's filter.
    QStandardItemModel names(0, 2);
    for (const czk::Contact &contact : picker.contacts())
        names.appendRow({new QStandardItem(contact.name), new QStandardItem(contact.gid)});
    QSortFilterProxyModel category;
    category.setSourceModel(&names);
    category.setFilterKeyColumn(1);
    QSortFilterProxyModel search;
    search.setSourceModel(&category);
    search.setFilterKeyColumn(0);
    search.setFilterCaseSensitivity(Qt::CaseInsensitive);
    bench::ShownView bare = bench::showView(engine, R"(
        import QtQuick
        Rectangle {
            color: "white"
            required property var names
            ListView {
                objectName: "bareList"
                anchors.fill: parent
                model: parent.names
                delegate: Text { required property string display; width: ListView.view.width; height: 60; text: display }
            }
        })", {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&search)}}, "bareList", kSheetSize);
    for (int i = 0; i < 3; ++i) {
        (void)ours.window->grabWindow();
        (void)bare.window->grabWindow();
    }

    std::vector<double> keyOurs, keyBare, switchOurs, switchBare;
    // The categories cycled: a group, another group, all fellows.
    const QStringList categories{QStringLiteral("12"), QStringLiteral("13"), QString()};
    for (int run = 0; run < kRuns; ++run) {
        const QString key = kKeys[run % kKeys.size()];
        keyOurs.push_back(bench::frame(ours, [&] { picker.setKeyword(key); }));
        keyBare.push_back(bench::frame(bare, [&] { search.setFilterFixedString(key); }));
    }
    {
        // Where the keystroke's time goes: the model's own update, without drawing.
        std::vector<double> model;
        QElapsedTimer timer;
        for (int run = 0; run < kRuns; ++run) {
            timer.start();
            picker.setKeyword(kKeys[run % kKeys.size()]);
            model.push_back(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
            (void)ours.window->grabWindow();
        }
        std::printf("(the picker's model alone per keystroke, p95 (ms): %.2f)\n", bench::percentile(model, 0.95));
    }
    picker.setKeyword(QString());
    search.setFilterFixedString(QString());
    for (int run = 0; run < kRuns; ++run) {
        const QString next = categories[run % categories.size()];
        switchOurs.push_back(bench::frame(ours, [&] { picker.selectCategory(next); }));
        switchBare.push_back(bench::frame(bare, [&] { category.setFilterFixedString(next); }));
    }
    // A frame with nothing changed: what drawing each view costs by itself.
    std::vector<double> idleOurs, idleBare;
    for (int run = 0; run < kRuns; ++run) {
        idleOurs.push_back(bench::frame(ours, [] {}));
        idleBare.push_back(bench::frame(bare, [] {}));
    }
    std::printf("%d friends, %d runs each\n", kFriends, kRuns);
    report("search keystroke", keyOurs, keyBare);
    report("category switch", switchOurs, switchBare);
    std::printf("(a frame without a change, p95 (ms): picker %.2f, bare ListView %.2f)\n", bench::percentile(idleOurs, 0.95),
                bench::percentile(idleBare, 0.95));
    return 0;
}
