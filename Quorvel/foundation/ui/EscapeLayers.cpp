#include "Quorvel/foundation/ui/EscapeLayers.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

// Popup.ClosePolicy's flag for Esc.
constexpr int kCloseOnEscape = 0x10;

// Closes a popup as Esc on it does (a dialog rejected), as it is made.
const QUrl kEscapeStep(QStringLiteral("qrc:/Quorvel/foundation/ui/PopupEscape.qml"));

} // namespace

QObject *EscapeLayers::topPopup(QQuickWindow *window)
{
    QQuickItem *overlay = QuickUi::overlayOf(window);
    if (!overlay)
        return nullptr;
    // The overlay draws its children by z, the later of two equal ones on top.
    QList<QQuickItem *> items = overlay->childItems();
    std::stable_sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QQuickItem *item = *it;
        // A popup's item is owned by its popup; the dimmers beside them are not.
        QObject *popup = item->parent();
        if (!item->isVisible() || !popup || !popup->inherits("QQuickPopup") || popup->inherits("QQuickToolTip"))
            continue;
        if ((popup->property("closePolicy").toInt() & kCloseOnEscape) || popup->property("modal").toBool())
            return popup;
    }
    return nullptr;
}

bool EscapeLayers::closeTopPopup(QQuickWindow *window)
{
    QObject *popup = topPopup(window);
    if (!popup)
        return false;
    if (!(popup->property("closePolicy").toInt() & kCloseOnEscape))
        return true;
    // Qt Quick's popups have no public C++ header: their own view does it.
    if (QQmlEngine *engine = qmlEngine(popup))
        makeView(*engine, kEscapeStep, AppLog::quick(), QStringLiteral("Esc 关闭弹出层的一步"),
                 {.properties = {{QStringLiteral("popup"), QVariant::fromValue(popup)}}});
    return true;
}

void EscapeLayers::press(QQuickWindow *window, std::initializer_list<Layer> layers, const std::function<void()> &last)
{
    if (closeTopPopup(window))
        return;
    for (const Layer &layer : layers) {
        if (layer.open) {
            layer.close();
            return;
        }
    }
    if (last)
        last();
}

} // namespace quorvel
