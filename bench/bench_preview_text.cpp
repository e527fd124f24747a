// The preview's plain text view on a 50 MiB log (generated lines of mixed length) beside an
// offscreen QPlainTextEdit given the same text: the time from the file's address to the first
// drawn text, and the 95th percentile of 300 scroll steps of one screen each, median of three
// passes. Aim: at most 1.5 times the reference for both.
//
//   bench_preview_text [size in MiB, default 50]
#include "BenchPlainText.h"
#include "BenchQuickFrames.h"

#include "Quorvel/features/preview/PlainTextLines.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 640;
constexpr int kSteps = 300;

void makeLog(const QString &path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray all;
    all.reserve(bytes + 256);
    for (qint64 n = 0; all.size() < bytes; ++n) {
        all += "2026-12-18 12:00:" + QByteArray::number(n % 60).rightJustified(2, '0') + " INFO worker-"
               + QByteArray::number(n % 17) + " request " + QByteArray::number(n) + " served";
        all += QByteArray(int(n * 7919 % 90), 'x');
        all += '\n';
    }
    file.write(all);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    const qint64 mib = argc > 1 ? std::atoll(argv[1]) : 50;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.log"));
    makeLog(path, mib << 20);

    std::vector<double> oursFirst, theirsFirst, oursP95, theirsP95;
    for (int pass = 0; pass < 3; ++pass) {
        // Ours: from the address to the first drawn lines (read, decoded and split off the main thread).
        QElapsedTimer timer;
        timer.start();
        bench::ShownView view = bench::showView(engine, bench::kPlainTextHost, {{"source", QUrl::fromLocalFile(path)}}, "text", QSize(kWidth, kHeight));
        auto *lines = view.flickable->findChild<quorvel::PlainTextLines *>();
        while (!lines || !lines->loaded()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!lines)
                lines = view.flickable->findChild<quorvel::PlainTextLines *>();
        }
        bench::frame(view, [] {});
        oursFirst.push_back(double(timer.nsecsElapsed()) / 1e6);

        // Theirs: the file read and decoded as UTF-8, handed to the editor, first paint.
        timer.restart();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.resize(kWidth, kHeight);
        edit.setPlainText(QString::fromUtf8(file.readAll()));
        edit.show();
        QCoreApplication::processEvents();
        (void)edit.grab();
        theirsFirst.push_back(double(timer.nsecsElapsed()) / 1e6);

        std::vector<double> ours, theirs;
        for (int i = 1; i <= kSteps; ++i) {
            ours.push_back(bench::frame(view, [&] { view.flickable->setProperty("contentY", double(i) * (kHeight - 40)); }));
            QElapsedTimer step;
            step.start();
            edit.verticalScrollBar()->setValue(i * (kHeight / edit.fontMetrics().lineSpacing()));
            QCoreApplication::processEvents();
            (void)edit.grab();
            theirs.push_back(double(step.nsecsElapsed()) / 1e6);
        }
        oursP95.push_back(bench::percentile(ours, 0.95));
        theirsP95.push_back(bench::percentile(theirs, 0.95));
    }
    const double first = median(oursFirst), firstRef = median(theirsFirst);
    const double p95 = median(oursP95), p95Ref = median(theirsP95);
    std::printf("%lld MiB log, first text: view %.0f ms, QPlainTextEdit %.0f ms, ratio %.2f (aim <= 1.5)\n", (long long)mib, first,
                firstRef, first / firstRef);
    std::printf("scroll p95 over %d steps: view %.2f ms, QPlainTextEdit %.2f ms, ratio %.2f (aim <= 1.5)\n", kSteps, p95, p95Ref,
                p95 / p95Ref);
    return 0;
}
