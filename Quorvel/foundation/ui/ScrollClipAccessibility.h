#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// What a scroll area clips is not on the screen, and so not on the accessibility bus either.
// Qt 6.4 tells an item as showing wherever it lies inside its window: a form's fields scrolled
// below the area's end, under the sheet's footer, stand on the bus as showing. Given the area's
// Flickable, this leaves off the bus every accessible item of its content that lies wholly
// outside what the area (and every item above it that clips) lets be seen, and puts it back as
// soon as any of it comes into sight, telling screen readers each time. The item that has the
// keyboard's focus always stays (Tab reveals it, `FocusReveal`). An item its view leaves off the
// bus itself is not touched. Main thread.
//   ScrollClipAccessibility { flickable: scroller }
class ScrollClipAccessibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged FINAL)

public:
    explicit ScrollClipAccessibility(QObject *parent = nullptr);
    ~ScrollClipAccessibility() override;

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // Looks again at once (the views call none of it: every move of the area, of its content's
    // size and of the focus asks for it).
    void update();

signals:
    void flickableChanged();

private:
    void schedule();
    void followWindow();
    void focusMoved();
    void hide(QQuickItem *item);
    void show(QQuickItem *item);
    void showAll();
    void disconnectAll();

    QPointer<QQuickItem> m_flickable;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_focusConnection;
    QPointer<QObject> m_relays;
    // The items this left off the bus.
    QList<QPointer<QQuickItem>> m_hidden;
    bool m_scheduled = false;
};

} // namespace quorvel
