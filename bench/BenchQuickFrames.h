// Shared pieces of the benchmarks that draw a view offscreen and time its frames: the view shown
// in a window of its own, one frame timed through to a drawn image, and percentiles.
#pragma once

#include "bench/BenchMedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

struct ShownView {
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *root = nullptr;
    // The item the benchmark scrolls, found by its objectName.
    QQuickItem *flickable = nullptr;
};

// The QML (importing Quorvel like any view) in a window of `size`; exits the program when the
// view cannot be made or has no item named `flickableName`.
inline ShownView showView(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties,
                          const char *flickableName, QSize size)
{
    ShownView shown;
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Host.qml")));
    shown.root = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    if (!shown.root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    shown.window = std::make_unique<QQuickWindow>();
    shown.window->resize(size);
    shown.root->setParentItem(shown.window->contentItem());
    shown.root->setParent(shown.window.get());
    shown.root->setSize(QSizeF(size));
    shown.window->show();
    QCoreApplication::processEvents();
    shown.flickable = shown.root->findChild<QQuickItem *>(QString::fromLatin1(flickableName));
    if (!shown.flickable) {
        std::fprintf(stderr, "no %s\n", flickableName);
        std::exit(1);
    }
    return shown;
}

// One frame in milliseconds: the events of the change, the items the view let go deleted (as the
// event loop would do; left queued they would slow every later frame of both views alike and hide
// what deleting them costs), then the scene synchronised and drawn.
inline double frame(ShownView &shown, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage image = shown.window->grabWindow();
    (void)image;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The CPU milliseconds the calling thread has spent: what a frame drawn on it cost, without the
// time a loaded machine kept it waiting (which a frame's wall time counts).
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The value at fraction p (0...1) of the sorted values, nearest rank.
inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// The frame times of a view and of its bare counterpart scrolled alike.
struct ScrollTimes {
    std::vector<double> view;
    std::vector<double> bare;
};

// Scrolls both views `warmRows` rows of `step` points untimed (each draws what it will show),
// back to the top, then `steps` rows one at a time, a frame of each view per step. `top` is the
// content position of the top (minus the grids' top margin).
inline ScrollTimes scrollRows(ShownView &view, ShownView &bare, double step, int warmRows, int steps, double top = -20)
{
    auto scrollTo = [](ShownView &shown, double y) {
        return frame(shown, [&] { shown.flickable->setProperty("contentY", y); });
    };
    for (int i = 0; i < warmRows; ++i) {
        scrollTo(view, top + i * step);
        scrollTo(bare, top + i * step);
    }
    scrollTo(view, top);
    scrollTo(bare, top);
    ScrollTimes times;
    for (int i = 0; i < steps; ++i) {
        times.view.push_back(scrollTo(view, top + i * step));
        times.bare.push_back(scrollTo(bare, top + i * step));
    }
    return times;
}

// p50 and p95 of both, and the ratio of the p95s beside its aim and the machine's load.
inline void reportScroll(const char *viewName, const ScrollTimes &times, double aim)
{
    const double viewP95 = percentile(times.view, 0.95);
    const double bareP95 = percentile(times.bare, 0.95);
    std::printf("  %-15s p50 %7.2f  p95 %7.2f\n", viewName, percentile(times.view, 0.5), viewP95);
    std::printf("  %-15s p50 %7.2f  p95 %7.2f\n", "bare GridView", percentile(times.bare, 0.5), bareP95);
    std::printf("  p95 ratio %.2f (aim: at most %.2f; load %.2f)\n", viewP95 / bareP95, aim, bench::loadAverage());
}

} // namespace bench
