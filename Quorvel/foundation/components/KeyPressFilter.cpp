/*
 * Watches a parent item's key events and marks as accepted the presses that decide() uses.
 * Watching starts once QML has completed the object, since the parent is looked up then. A
 * ShortcutOverride leaves its answer in m_decided and the KeyPress after it takes that answer, so
 * a handler with side effects runs once for the pair.
 */
#include "Quorvel/foundation/components/KeyPressFilter.h"

#include "Quorvel/foundation/components/KeyPressInput.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QKeyEvent>
#include <QQuickItem>

namespace quorvel {

void KeyPressFilter::componentComplete()
{
    m_target = qobject_cast<QQuickItem *>(parent());
    if (!m_target) {
        // With no item as parent no filter is installed, so decide() is never asked.
        AppLog::quick().warning(QStringLiteral("%{public}s 声明在它所监听按键的项目之内"), metaObject()->className());
        return;
    }
    m_target->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool used = decide(*key);
        m_decided = std::make_pair(key->key(), used);
        if (used) {
            key->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool used = false;
        // A press with no stored answer, or one stored for another key, is decided here instead.
        if (m_decided && m_decided->first == key->key())
            used = m_decided->second;
        else
            used = decide(*key);
        // Cleared even when the keys differ, so a later press or repeat can't reuse an old answer.
        m_decided.reset();
        if (used) {
            key->accept();
            return true;
        }
    }
    return false;
}

void KeyPressAny::setHandler(QObject *handler)
{
    if (handler == m_handler)
        return;
    // Only a warning: the object is still stored, and decide() then declines every press. Null is
    // accepted silently and clears the handler.
    if (handler && !dynamic_cast<KeyPressHandler *>(handler))
        AppLog::quick().warning(QStringLiteral("KeyPressAny：%{public}s 不接收按键（它不是 KeyPressHandler）"),
                                handler->metaObject()->className());
    m_handler = handler;
    emit handlerChanged();
}

bool KeyPressAny::decide(const QKeyEvent &event)
{
    // KeyPressHandler is no QObject, hence dynamic_cast; a destroyed handler reads as null here
    // and the press is declined.
    auto *handler = dynamic_cast<KeyPressHandler *>(m_handler.data());
    if (!handler)
        return false;
    return handler->handleKeyPress(KeyPressInput::from(event.key(), event.modifiers(), event.text()));
}

void KeyPressKey::setKey(int key)
{
    if (setIfChanged(m_key, key))
        emit keyChanged();
}

bool KeyPressKey::decide(const QKeyEvent &event)
{
    if (event.key() != m_key)
        return false;
    // Usually runs during the ShortcutOverride, before the KeyPress itself arrives.
    emit pressed();
    return true;
}

} // namespace quorvel
