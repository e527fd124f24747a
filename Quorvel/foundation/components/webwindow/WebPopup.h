#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QObject;
class QQuickWindow;

namespace quorvel::webpopup {

// The pop-up windows that a web window's page opens (window.open, a link to a new window): the
// page's request (Qt WebEngine's WebEngineNewWindowRequest, read as a plain object) opens in the
// web view of a window of the same kind, which shares the opener's profile and session.

// The size of the window `request` asks for: where it names no width or height, `fallback`'s;
// never under `minimum`. None when its address is one no pop-up may show
// (WebProfile::allowsPageUrl): the page then stays without its pop-up.
std::optional<QSize> admittedSize(const QObject *request, QSize fallback, QSize minimum = QSize(0, 0));

// A rectangle of `size` centred on `reference`.
QRect centred(QSize size, const QRect &reference);

// Opens the request's page in `view`, the web view of `window`, then shows the window at
// `geometry` and brings it to the front with the keys, once more after this turn of the event
// loop (a window manager may place a new window over it meanwhile) while `context` lives. False,
// with the window left hidden, when the view could not take the page.
bool open(QObject *request, QQuickWindow *window, QObject *view, const QRect &geometry, QObject *context);

} // namespace quorvel::webpopup
