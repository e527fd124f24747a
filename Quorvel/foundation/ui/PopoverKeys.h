#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// The keyboard of a popover: a popup that is not modal and takes the keys as it opens (its view
// says `focus: true`), such as a toolbar's menu drawn by its view or its filter panel, and of a
// Qt Quick `Menu`. ModalKeys keeps the keys of the modal ones; for these, once installed:
// - as the popover opens, its current choice has the keys with its focus mark, however it was
//   opened: the first item of it whose `currentChoice` is true, else the first control Tab
//   reaches in it (a menu of Qt's puts them on its first item itself, `DialogNames`);
// - the arrows that no control of it takes walk its controls round, as Tab does (Qt Quick keeps
//   Tab inside a popup): Down and Right on, Up and Left back;
// - when it closes, the control that had the keys before it opened has them back (with its mark
//   where the keyboard had brought them there), unless what it did took them elsewhere or a
//   modal popup shows over that control (the sheet a menu command opened keeps them).
// Main thread.
class PopoverKeys : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteFocusIn(QQuickItem *item, Qt::FocusReason reason);
    bool walk(QQuickItem *popupItem, QEvent *event);
    void giveKeysBack(QObject *popup);

    struct Before {
        QPointer<QQuickItem> item;
        bool marked = false;
    };
    // Per window, the last control outside every popup that had the keys.
    QHash<QQuickWindow *, Before> m_outside;
    // Per popover open now that took the keys: what had them before it.
    struct Taken {
        QPointer<QObject> popup;
        QPointer<QQuickWindow> window;
        Before before;
        QList<QMetaObject::Connection> connections;
    };
    QList<Taken> m_taken;
};

} // namespace quorvel
