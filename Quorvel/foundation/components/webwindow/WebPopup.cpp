/*
 * Opens the window a page has asked for. admittedSize reads the request and gives a size or a
 * refusal, centred turns a size into a rectangle, and open takes such a rectangle, hands the page
 * to the view and shows the window. The request is reached only through Qt's property and
 * meta-method calls, by name.
 */
#include "Quorvel/foundation/components/webwindow/WebPopup.h"

#include "Quorvel/foundation/ui/WebProfile.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>

namespace quorvel::webpopup {

std::optional<QSize> admittedSize(const QObject *request, QSize fallback, QSize minimum)
{
    if (!request)
        return std::nullopt;
    const QUrl requested = request->property("requestedUrl").toUrl();
    if (!requested.isEmpty() && !WebProfile::allowsPageUrl(requested))
        return std::nullopt;
    const QRect features = request->property("requestedGeometry").toRect();
    // Width and height are settled apart: a request of 300x0 with fallback 800x600 and minimum
    // 400x300 gives 400x600.
    return QSize(std::max(features.width() > 0 ? features.width() : fallback.width(), minimum.width()),
                 std::max(features.height() > 0 ? features.height() : fallback.height(), minimum.height()));
}

QRect centred(QSize size, const QRect &reference)
{
    return QRect(reference.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

bool open(QObject *request, QQuickWindow *window, QObject *view, const QRect &geometry, QObject *context)
{
    if (!request || !window || !view)
        return false;
    window->setGeometry(geometry);
    const QMetaObject *meta = request->metaObject();
    // indexOfMethod compares exact text, so the signature must be in Qt's normalized form.
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature("openIn(QQuickWebEngineView*)").constData());
    if (index < 0 || !meta->method(index).invoke(request, QGenericArgument("QQuickWebEngineView*", &view)))
        return false;
    window->show();
    // The window may be destroyed before the queued call runs; the pointer is then null.
    QPointer<QQuickWindow> shown = window;
    QMetaObject::invokeMethod(
        context,
        [shown] {
            if (shown) {
                shown->raise();
                shown->requestActivate();
            }
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace quorvel::webpopup
