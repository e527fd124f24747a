#pragma once

#include <QHash>
#include <QObject>
#include <QList>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// The keyboard of a window while a modal popup (a sheet, a dialog, a card drawn as a Popup)
// shows in it, for every such popup of the program, however it was made:
// - the keys are the top modal popup's: a key that would reach a control behind it (the popup
//   opened without taking the focus) moves the focus into the popup first, so nothing behind
//   can be pressed and Tab walks the popup's own controls;
// - a popup that takes the focus without a control of its own holding it hands it to its
//   default button, so Space and Return press that button at once;
// - Return and Enter that no control inside took press the popup's default button: the one its
//   view names (`defaultButton`), else its one shown, enabled button marked `primary`. A text
//   field keeps Return (its own `accepted` is the field's answer);
// - when the popup closes, the control that had the keys before it opened has them back, with
//   its focus mark if the keyboard had brought it there (SheetHost does this for its own sheets).
// Main thread.
class ModalKeys : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once; later calls do nothing.
    static void install();

    // The top modal popup's item (a `QQuickPopupItem`) shown in the window; null when none shows.
    static QQuickItem *topModalPopupItem(QQuickWindow *window);
    // Whether `item` lies in the top modal popup `top` of its window, or in a popup shown above it
    // (a menu or a popover opened from it).
    static bool withinTopModal(QQuickItem *top, QQuickItem *item);
    // The default button inside `scope` (a sheet's view, a popup's item), or null.
    static QQuickItem *defaultButton(QQuickItem *scope);
    // Whether a control of the window has taken the keys for itself: not the window's content,
    // nor a popup's item (where Qt Quick leaves them as a popup closes), nor a hidden item. The
    // control that had them before a popup then keeps from taking them back.
    static bool keysTakenInWindow(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteFocusIn(QQuickItem *item, Qt::FocusReason reason);
    void keepKeysInside(QQuickWindow *window);
    bool pressDefault(QObject *watched, QEvent *event);
    void giveKeysBack(const QPointer<QObject> &popup);

    // Per window, the last control outside every modal popup that had the keys, and whether its
    // focus mark showed.
    struct Before {
        QPointer<QQuickItem> item;
        bool marked = false;
    };
    QHash<QQuickWindow *, Before> m_outside;
    // Per popup (not SheetHost's) that took the keys: what had them before it.
    struct Taken {
        QPointer<QObject> popup;
        QPointer<QQuickWindow> window;
        Before before;
        QMetaObject::Connection hidden;
        QMetaObject::Connection destroyed;
    };
    QList<Taken> m_taken;
    // The modal popups shown that have taken the keys since they opened, with what unseats them
    // when they hide or go.
    QHash<const QQuickItem *, QList<QMetaObject::Connection>> m_seated;
};

} // namespace quorvel
