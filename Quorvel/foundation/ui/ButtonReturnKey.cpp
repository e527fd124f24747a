#include "Quorvel/foundation/ui/ButtonReturnKey.h"

#include "Quorvel/foundation/ui/ItemTypes.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QScopedValueRollback>

namespace quorvel {

namespace {

// The push button the key was delivered to, when the keyboard brought the focus there (its
// focus ring shows) and it is enabled; null for any other receiver. A button the pointer last
// pressed keeps no claim on Return, and neither does a check box or a radio button: there Return
// stays the sheet's default button's, as on any desktop. A web page's own item is read as its web
// view (ItemTypes), no button either.
QQuickItem *focusedButton(QObject *watched)
{
    QQuickItem *item = ItemTypes::item(watched);
    if (!item || !item->inherits("QQuickAbstractButton") || !item->hasActiveFocus() || !item->isEnabled()
        || !item->property("visualFocus").toBool() || item->property("checkable").toBool())
        return nullptr;
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item)) {
        const QAccessible::Role role = accessible->role();
        if (role == QAccessible::CheckBox || role == QAccessible::RadioButton)
            return nullptr;
    }
    return item;
}

} // namespace

bool ButtonReturnKey::isReturn(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

void ButtonReturnKey::install()
{
    static ButtonReturnKey *filter = [] {
        auto *made = new ButtonReturnKey;
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

bool ButtonReturnKey::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto &key = static_cast<QKeyEvent &>(*event);
    if (!isReturn(key))
        return false;
    QQuickItem *button = focusedButton(watched);
    if (!button)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // No window shortcut on Return fires over the focused button.
        key.accept();
        return true;
    }
    if (m_forwarding)
        return false;
    // The button's own handler first (it sees the key as it came).
    QPointer<QQuickItem> guarded(button);
    {
        const QScopedValueRollback<bool> forwarding(m_forwarding, true);
        key.setAccepted(false);
        if (QCoreApplication::sendEvent(button, &key) && key.isAccepted())
            return true;
    }
    if (type == QEvent::KeyPress && !key.isAutoRepeat() && guarded) {
        // Space pressed and released is the button's own click, toggling and all.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(guarded, &press);
        if (guarded)
            QCoreApplication::sendEvent(guarded, &release);
    }
    key.accept();
    return true;
}

} // namespace quorvel
