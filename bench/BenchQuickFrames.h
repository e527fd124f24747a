// Shared pieces of the benchmarks that draw a view offscreen and time its frames: the view shown
// in a window of its own, one frame timed through to a drawn image, and percentiles.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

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

// One frame in milliseconds: the events of the change, then the scene synchronised and drawn.
inline double frame(ShownView &shown, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage image = shown.window->grabWindow();
    (void)image;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The value at fraction p (0...1) of the sorted values, nearest rank.
inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace bench
