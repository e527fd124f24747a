#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// Keeps what a scrolling view has scrolled wholly out of its sight off the accessibility bus.
// Qt 6.4 tells an item showing wherever it lies in its window: the content a view clips, under
// what the window draws over the view's ends (a page's footer bar, a sheet's buttons), stood on
// the bus as showing, read by a screen reader where the screen shows something else or nothing.
// Every item of the view's content that says something on the bus (an `Accessible` of its own)
// and lies wholly outside the view is ignored by the bus until it comes back into sight; an item
// of which a part shows keeps its place. Read anew as the view scrolls, is resized or its
// content changes.
//   ScrolledOutOfSight { flickable: scroller.contentItem as Flickable }   // beside a ScrollView
// Main thread.
class ScrolledOutOfSight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged FINAL)

public:
    explicit ScrolledOutOfSight(QObject *parent = nullptr);
    ~ScrolledOutOfSight() override;

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // Reads the content now (the view does so a turn after each change).
    void update();

signals:
    void flickableChanged();

private:
    void watch(QQuickItem *item);
    void visit(QQuickItem *item, const QRectF &sight, QList<QPointer<QObject>> &hidden);
    void restoreAll();

    QPointer<QQuickItem> m_flickable;
    QList<QMetaObject::Connection> m_connections;
    // The content's items whose changes are followed, with what follows them.
    QHash<QQuickItem *, QList<QMetaObject::Connection>> m_watched;
    // The accessible objects this ignored (the view's own ignored ones are left as they are).
    QList<QPointer<QObject>> m_hidden;
    QTimer m_pending;
};

} // namespace quorvel
