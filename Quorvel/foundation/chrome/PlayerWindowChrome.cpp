/*
 * Compares the window the item should hold (its own while active, else none) with the one it
 * holds, whenever `active` or the item's scene changes. On a difference the old window is released
 * before the new one is claimed, so at most one close claim is held at a time.
 */
#include "Quorvel/foundation/chrome/PlayerWindowChrome.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include <QQuickWindow>

namespace quorvel {

PlayerWindowChrome::PlayerWindowChrome(QQuickItem *parent) : QQuickItem(parent) {}

PlayerWindowChrome::~PlayerWindowChrome()
{
    restore();
}

void PlayerWindowChrome::setActive(bool active)
{
    if (!setIfChanged(m_active, active))
        return;
    emit activeChanged();
    update();
}

void PlayerWindowChrome::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        update();
}

void PlayerWindowChrome::update()
{
    QQuickWindow *target = m_active ? window() : nullptr;
    if (target == m_window)
        return;
    // Another window (or none): the old one gets back what it had first.
    restore();
    if (target)
        apply(target);
}

void PlayerWindowChrome::apply(QQuickWindow *window)
{
    m_window = window;
    if (WindowCloseInterceptor *interceptor = WindowCloseInterceptor::of(window)) {
        // The interceptor stores this callback, so it checks through a guarded pointer that the
        // item still exists.
        QPointer<PlayerWindowChrome> self = this;
        interceptor->claimClose(this, [self] {
            if (self)
                emit self->closeRequested();
        });
    }
    emit appliedChanged();
}

void PlayerWindowChrome::restore()
{
    if (!m_window)
        return;
    QPointer<QQuickWindow> window = m_window;
    // Cleared before the signal, so handlers already read `applied` as false.
    m_window = nullptr;
    if (WindowCloseInterceptor *interceptor = WindowCloseInterceptor::of(window))
        interceptor->releaseClose(this);
    emit appliedChanged();
}

} // namespace quorvel
