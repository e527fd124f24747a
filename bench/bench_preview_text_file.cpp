// The memory and the first rows of the preview's plain text view over one large text file,
// opened as the preview window opens it (a view of 900 x 640): the time from the file's
// address to the first rows drawn, to every row counted, and to the last row drawn once
// scrolled to the end; the frames of 40 jumps to places all through the file (95th
// percentile); the peak resident memory (VmHWM, the figure `/usr/bin/time -v` gives as its
// "Maximum resident set size") beside the memory of the program before it opened the file; and
// the machine's load. One file per run, so that each peak is its own:
//   bench_preview_text_file FILE
// The 300 MB files of one line and of many lines are bench/make_memory_inputs.py's
// oneline-300m.txt and lines-300m.txt. Aim: the first rows within 2 s, the peak well below the
// file's size. Build in Release with -DQUORVEL_BUILD_BENCH=ON.
#include "BenchPlainText.h"
#include "BenchQuickFrames.h"

#include "Quorvel/features/preview/PlainTextLines.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr QSize kView(900, 640);
constexpr int kJumps = 40;

// A field of /proc/self/status in kB.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

QString drawnText(QQuickItem *list, int row)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item ? item->property("text").toString() : QString();
}

double elapsedMs(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: bench_preview_text_file FILE\n");
        return 2;
    }
    const QString path = app.arguments().at(1);
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    // The program as it stands before the file: the view's code loaded, an empty view drawn.
    {
        bench::ShownView idle = bench::showView(engine, bench::kPlainTextHost, {}, "text", kView);
        bench::frame(idle, [] {});
    }
    const long idleKb = statusKb("VmRSS:");
    std::printf("%s: %lld bytes; load average before: %s\n", qPrintable(path), qint64(QFileInfo(path).size()), loadAverage().constData());

    QElapsedTimer timer;
    timer.start();
    bench::ShownView view = bench::showView(engine, bench::kPlainTextHost, {{"source", QUrl::fromLocalFile(path)}}, "text", kView);
    auto *lines = view.flickable->findChild<quorvel::PlainTextLines *>();
    if (!lines) {
        std::fprintf(stderr, "no rows\n");
        return 1;
    }
    while (!lines->loaded() && !lines->failed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    bench::frame(view, [] {});
    const double firstMs = elapsedMs(timer);
    const QString first = drawnText(view.flickable, 0);
    while (!lines->complete() && !lines->failed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double countedMs = elapsedMs(timer);

    // To the end, as the scroll bar's end does; the list's estimate of the rows it has not laid
    // out settles in a few steps.
    for (int step = 0; step < 50 && !view.flickable->property("atYEnd").toBool(); ++step) {
        bench::frame(view, [&] {
            view.flickable->setProperty("contentY", view.flickable->property("contentHeight").toReal() - view.flickable->height()
                                                        + view.flickable->property("originY").toReal() + 12);
        });
    }
    const double endMs = elapsedMs(timer);
    const QString last = drawnText(view.flickable, lines->rowCount() - 1);

    std::vector<double> jumps;
    for (int i = 1; i <= kJumps; ++i) {
        const double span = view.flickable->property("contentHeight").toReal() - view.flickable->height();
        jumps.push_back(bench::frame(view, [&] {
            view.flickable->setProperty("contentY", view.flickable->property("originY").toReal() + span * double((i * 7919) % kJumps) / kJumps);
        }));
    }

    std::printf("%s: %d rows; first rows drawn in %.0f ms (first row %lld characters: \"%s…\"), every row counted in %.0f ms, "
                "the end drawn in %.0f ms (last row \"…%s\")\n",
                qPrintable(path), lines->rowCount(), firstMs, qint64(first.size()), qPrintable(first.left(16)), countedMs, endMs,
                qPrintable(last.right(16)));
    std::printf("%s: %d jumps through the file, frame p95 %.1f ms\n", qPrintable(path), kJumps, bench::percentile(jumps, 0.95));
    std::printf("%s: resident before the file %ld kB, peak %ld kB (VmHWM); load average after: %s\n", qPrintable(path), idleKb,
                statusKb("VmHWM:"), loadAverage().constData());
    return lines->failed() ? 1 : 0;
}
