#include "Quorvel/foundation/ui/EscapeLayers.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

// Popup.ClosePolicy's flag for Esc.
constexpr int kCloseOnEscape = 0x10;

// The window's popup layer: Qt Quick's overlay, a child of the content item made with the first
// popup.
QQuickItem *overlayOf(QQuickWindow *window)
{
    if (!window || !window->contentItem())
        return nullptr;
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

} // namespace

QObject *EscapeLayers::topPopup(QQuickWindow *window)
{
    QQuickItem *overlay = overlayOf(window);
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
    if (popup->metaObject()->indexOfMethod("reject()") >= 0)
        QMetaObject::invokeMethod(popup, "reject");
    else
        QMetaObject::invokeMethod(popup, "close");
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
