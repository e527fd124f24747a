// The batch-rename preview list over 500 files with the real row, beside a bare ListView of two
// Texts per row over a QStringListModel of the same names, offscreen with the software renderer:
// the time from a preview's answer to the next frame (median of 20) and the frame times of 300
// scroll steps of 97 points (p95, the median of three passes).
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_batch_rename.
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/RequestThrottle.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "Quorvel/features/rename/BatchRenameViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "bench/BenchQuickFrames.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

// Hands the model an answer directly, without a request, so the timed step holds only the model's
// update and the frame that follows.
struct BatchRenameViewModelBenchAccess {
    static void applyPreview(BatchRenameViewModel &model, const QList<czk::BatchRenamePreviewName> &names)
    {
        model.applyPreviewNames(names);
    }
};

} // namespace quorvel

namespace {

constexpr int kFiles = 500;
constexpr int kAnswers = 20;
constexpr int kSteps = 300;
constexpr int kPasses = 3;
// 300 steps of 97 points end at 29100, well inside the bare list's 500 rows of 90 points (45000),
// so no step is lost against the end of that list. As 97 is no multiple of 90, the rows are cut at
// a different place from step to step.
constexpr double kStep = 97;
constexpr int kWidth = 555;
constexpr int kHeight = 520;

using Shown = bench::ShownView;
using bench::frame;
using bench::percentile;

// Both QML sources below must give their ListView the objectName "list", the name passed here; the
// scroll steps then move it through the flickable of the result.
Shown show(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties)
{
    return bench::showView(engine, qml, properties, "list", QSize(kWidth, kHeight));
}

// The stem changes with every file and the extension with every fifth, so the 25 pairs repeat, but
// the number keeps each name unique. For i = 7: stem 2, number 1007, extension 1, which gives
// "holiday-photo-1007.jpg".
QString name(int i)
{
    static const char *const stems[] = {"报告", "IMG_", "holiday-photo-", "合同扫描件", "draft "};
    static const char *const exts[] = {".pdf", ".jpg", ".png", ".docx", ".txt"};
    return QString::fromUtf8(stems[i % 5]) + QString::number(1000 + i) + QString::fromUtf8(exts[(i / 5) % 5]);
}

} // namespace

int main(int argc, char **argv)
{
    // Both variables have to be set before Qt reads them: the platform when the application is
    // constructed, the backend when the first Quick window is set up.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QGuiApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);

    // The model never reaches the service here: the answers are applied as a preview applies them.
    auto store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    auto clock = std::make_shared<platform::SystemClock>();
    // The lambdas share ownership of the clock, so it lives as long as the throttle can call them.
    auto throttle = std::make_shared<czk::RequestThrottle>(
        100.0, 1.0, 30.0, 60.0, [clock] { return clock->now(); },
        [clock](double s, platform::CancelToken t) { return clock->sleep(s, std::move(t)); }, [] { return 0.0; });
    czk::APIClient client(store, czk::ClientInfo{}, throttle);
    // Items and names are filled in step: index i means the same file in both, which the answers
    // below rely on when they pair an id with a new name.
    QList<czk::FileItem> items;
    QStringList names;
    for (int i = 0; i < kFiles; ++i) {
        czk::FileItem item;
        item.id = QString::number(900000 + i);
        item.name = name(i);
        items << item;
        names << item.name;
    }
    auto model = quorvel::BatchRenameViewModel::create(client, {}, clock, items);

    // The list's model is written as host.model.rowsModel because a plain "model" inside the
    // ListView would mean the list's own property. With a top margin of 12, the list rests at
    // contentY -12, not 0.
    Shown real = show(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property BatchRenameViewModel model
            color: Colors.cardBackground
            ListView {
                id: list
                objectName: "list"
                x: 24
                width: parent.width - 48
                height: parent.height
                spacing: 12
                topMargin: 12
                bottomMargin: 20
                reuseItems: true
                model: host.model.rowsModel
                delegate: PreviewRowView { width: list.width - 12 }
            }
        })",
                       {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    // Must outlive the bare view, which only holds a pointer to it. Its strings reach the delegate
    // through the standard "display" role.
    QStringListModel bareNames(names);
    Shown bare = show(engine, R"(
        import QtQuick
        Rectangle {
            required property var names
            color: "white"
            ListView {
                id: list
                objectName: "list"
                anchors.fill: parent
                model: names
                delegate: Column {
                    required property string display
                    width: list.width
                    height: 90
                    Text { text: display }
                    Text { text: display }
                }
            }
        })",
                       {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&bareNames)}});

    // A preview answer: every name gets a new prefix (the first and last rows' marks change).
    std::vector<double> realAnswers, bareAnswers;
    // The first three rounds warm up both lists and are not recorded, which leaves kAnswers
    // samples each.
    for (int round = 0; round < kAnswers + 3; ++round) {
        QList<czk::BatchRenamePreviewName> answer;
        QStringList renamed;
        for (int i = 0; i < kFiles; ++i) {
            // Built from the original name, not from the last answer, so names don't pile up
            // prefixes: round 12 shows "12-" once. The round number makes each answer differ from
            // the one before, so there is always something to redraw.
            const QString fresh = QStringLiteral("%1-").arg(round) + names[i];
            answer.append({items[i].id, fresh});
            renamed << fresh;
        }
        // The answer and the string list are complete by now; only applying them and drawing the
        // next frame is timed.
        const double r = frame(real, [&] { quorvel::BatchRenameViewModelBenchAccess::applyPreview(*model, answer); });
        // setStringList resets the model, so the bare list also has to take up all its rows again.
        const double b = frame(bare, [&] { bareNames.setStringList(renamed); });
        if (round >= 3) {
            realAnswers.push_back(r);
            bareAnswers.push_back(b);
        }
    }
    const double realAnswer = percentile(realAnswers, 0.5);
    const double bareAnswer = percentile(bareAnswers, 0.5);
    printf("a preview answer over %d rows to the next frame (median of %d, ms)\n", kFiles, kAnswers);
    printf("  preview list     %7.2f\n", realAnswer);
    printf("  bare ListView    %7.2f\n", bareAnswer);
    printf("  ratio %.2f (aim: at most 2.50)\n", realAnswer / bareAnswer);

    // An untimed run over the first 1843 points (19 x 97), so that first-time work on rows and
    // text stays out of the passes.
    for (int i = 0; i < 20; ++i) {
        frame(real, [&] { real.flickable->setProperty("contentY", i * kStep); });
        frame(bare, [&] { bare.flickable->setProperty("contentY", i * kStep); });
    }
    // Three passes, the median of their p95s: a shared machine's stray slow frames land in one.
    std::vector<double> realP95s, bareP95s, realP50s, bareP50s;
    for (int pass = 0; pass < kPasses; ++pass) {
        // Back to each list's own top, the real one at -12 because of its margin. The long jump is
        // drawn here, untimed, and so doesn't count as the first step of the pass.
        frame(real, [&] { real.flickable->setProperty("contentY", -12); });
        frame(bare, [&] { bare.flickable->setProperty("contentY", 0); });
        std::vector<double> realTimes, bareTimes;
        for (int step = 1; step <= kSteps; ++step) {
            const double y = step * kStep;
            // Taking 12 off gives both lists the same distance from their tops: step 1 goes to 85
            // and 97, step 300 to 29088 and 29100. Measuring them in turn within a step exposes
            // both to the same load on the machine.
            realTimes.push_back(frame(real, [&] { real.flickable->setProperty("contentY", y - 12); }));
            bareTimes.push_back(frame(bare, [&] { bare.flickable->setProperty("contentY", y); }));
        }
        realP95s.push_back(percentile(realTimes, 0.95));
        bareP95s.push_back(percentile(bareTimes, 0.95));
        realP50s.push_back(percentile(realTimes, 0.5));
        bareP50s.push_back(percentile(bareTimes, 0.5));
        printf("  pass %d: preview list p95 %.2f, bare ListView p95 %.2f\n", pass + 1, realP95s.back(), bareP95s.back());
    }
    // With three passes the middle value wins: p95s of 4, 9 and 4 ms give 4, so one disturbed pass
    // doesn't move the result.
    const double realP95 = percentile(realP95s, 0.5);
    const double bareP95 = percentile(bareP95s, 0.5);
    printf("scroll %d steps of %.0f points over %d rows, median of %d passes (ms per frame)\n", kSteps, kStep, kFiles,
           kPasses);
    printf("  preview list     p50 %7.2f  p95 %7.2f\n", percentile(realP50s, 0.5), realP95);
    printf("  bare ListView    p50 %7.2f  p95 %7.2f\n", percentile(bareP50s, 0.5), bareP95);
    printf("  p95 ratio %.2f (aim: at most 2.50)\n", realP95 / bareP95);
    // The views go first, while the models and the engine they point to still exist; the session
    // is closed once nothing shows its rows any more.
    delete real.root;
    delete bare.root;
    model->closeSession();
    return 0;
}
