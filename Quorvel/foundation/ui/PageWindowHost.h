#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// Whether the window that shows a page's area (PageWindowArea) lets the page's own window show
// over it now (`showsPage`, told at each change):
// - the window is on the screen: mapped, and taken in by the window manager. A window transient
//   to another is shown only once that one is: a window manager reads the transient's parent as
//   it takes the transient in, and one shown a moment before its parent (openbox) stacks the
//   transient as a window of its own, below its parent as soon as that one is raised;
// - no modal popup of the window stands above the area (an alert over the sheet that holds it,
//   the web window's file chooser): the window's popups are drawn in the window itself, below
//   the page's window, which steps aside while one shows.
// `PageWindowHost { area: … }` in QML. Main thread.
class PageWindowHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged FINAL)
    Q_PROPERTY(bool showsPage READ showsPage NOTIFY showsPageChanged FINAL)

public:
    explicit PageWindowHost(QObject *parent = nullptr);

    QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);
    bool showsPage() const { return m_showsPage; }

signals:
    void areaChanged();
    void showsPageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void watchPopups();
    void update();
    bool covered() const;

    QPointer<QQuickItem> m_area;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_overlay;
    QList<QMetaObject::Connection> m_windowConnections;
    QList<QMetaObject::Connection> m_popupConnections;
    bool m_surfaceGoing = false;
    bool m_showsPage = false;
};

} // namespace quorvel
