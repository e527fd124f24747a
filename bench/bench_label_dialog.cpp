// The label dialog over 999 labels, offscreen with the software renderer: each typed character
// of the name (which filters the labels offered) to the next drawn frame, p50 and p95 over
// several rounds of typing and erasing, beside a bare Flow of 999 Text chips filtered alike in
// the same run; the aim is a p95 at most 1.5 x the bare one.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_label_dialog.
#include "bench/BenchQuickFrames.h"
#include "Quorvel/foundation/ui/LabelDialogModel.h"
#include "Quorvel/foundation/ui/LabelDialogHost.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLabels = 999;
constexpr int kRounds = 5;
const QSize kWindow(600, 600);

// The account's labels, read at once; nothing is changed.
class BenchHost : public quorvel::LabelDialogHost {
    Q_OBJECT
public:
    BenchHost()
    {
        static const char *colors[] = {"#FF3B30", "", "#34C759", "#007AFF", "#FFFFFF", "#AF52DE"};
        for (int i = 1; i <= kLabels; ++i)
            m_labels << czk::FileLabel{QString::number(i), QStringLiteral("标签 %1").arg(i),
                                       QString::fromLatin1(colors[i % 6]), 0, 0};
    }
    const QList<czk::FileLabel> &allLabels() const override { return m_labels; }
    QCoro::Task<void> reloadLabels() override { co_return; }
    QCoro::Task<void> applyLabels(QStringList, QList<czk::FileItem>) override { co_return; }
    QCoro::Task<bool> removeLabel(QString, czk::FileItem) override { co_return true; }
    QCoro::Task<std::optional<QString>> createLabel(QString, QString, QList<czk::FileItem>) override
    {
        co_return std::nullopt;
    }

private:
    QList<czk::FileLabel> m_labels;
};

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

    BenchHost host;
    czk::FileItem file;
    file.id = QStringLiteral("1");
    file.name = QStringLiteral("年度报告 2023.pdf");
    quorvel::LabelDialogModel model(&host, {file}, {});
    bench::ShownView dialog = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property LabelDialogModel model
            color: Colors.windowBackground
            LabelDialogView { dialog: host.model }
        })", {{QStringLiteral("model"), QVariant::fromValue(&model)}}, "labelDialogCandidates", kWindow);

    QStringList names;
    for (const czk::FileLabel &label : host.allLabels())
        names << label.name;
    QStringListModel shown(names);
    bench::ShownView bare = bench::showView(engine, R"(
        import QtQuick
        Rectangle {
            id: host
            required property var names
            color: "white"
            Flow {
                objectName: "bareFlow"
                x: 20
                width: 380
                spacing: 6
                Repeater {
                    model: host.names
                    Text { required property string display; text: display; padding: 5 }
                }
            }
        })", {{QStringLiteral("names"), QVariant::fromValue<QObject *>(&shown)}}, "bareFlow", kWindow);

    // Typing "标签 12" and erasing it again, so every keystroke changes what is offered.
    const QStringList typed = {"标", "标签", "标签 ", "标签 1", "标签 12", "标签 1", "标签 ", "标签", "标", ""};
    std::vector<double> ours, reference;
    for (int round = 0; round < kRounds; ++round)
        for (const QString &text : typed) {
            ours.push_back(bench::frame(dialog, [&] { model.setNewName(text); }));
            reference.push_back(bench::frame(bare, [&] {
                QStringList kept;
                const QString needle = text.trimmed();
                for (const QString &name : names)
                    if (needle.isEmpty() || name.contains(needle, Qt::CaseInsensitive))
                        kept << name;
                shown.setStringList(kept);
            }));
        }
    const double p50 = bench::percentile(ours, 0.5), p95 = bench::percentile(ours, 0.95);
    const double r50 = bench::percentile(reference, 0.5), r95 = bench::percentile(reference, 0.95);
    std::printf("label dialog over %d labels, typed character to the next frame, %zu keystrokes (ms)\n", kLabels,
                ours.size());
    std::printf("  label dialog   p50 %7.2f  p95 %7.2f\n", p50, p95);
    std::printf("  bare Flow      p50 %7.2f  p95 %7.2f\n", r50, r95);
    std::printf("  p95 ratio %.2f (aim: at most 1.50)\n", r95 > 0 ? p95 / r95 : 0);
    return 0;
}

#include "bench_label_dialog.moc"
