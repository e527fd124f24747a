#pragma once

#include "Quorvel/features/files/controls/WeakViewBox.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace quorvel {

// `MouseDownCatcher`: learns of every left press in its window without taking it: a press
// inside the catcher's bounds reports `mouseDown`; a press elsewhere in the window reports
// `mouseDownOutside`, unless it lands inside `ignoreBox`'s item (when that is in the same
// window). A press on a shown popup above the catcher (a menu, a popover) is the popup's and
// reports nothing, unless the catcher is inside that popup. Presses in other windows and other buttons report nothing. It watches its window's
// presses through an application event filter installed while it is in a window, and never
// consumes the press.
class MouseDownCatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::WeakViewBox *ignoreBox READ ignoreBox WRITE setIgnoreBox NOTIFY ignoreBoxChanged FINAL)
    // Whether a filter is installed (it is while the catcher is in a window).
    Q_PROPERTY(bool monitoring READ monitoring NOTIFY monitoringChanged FINAL)

public:
    explicit MouseDownCatcher(QQuickItem *parent = nullptr);
    ~MouseDownCatcher() override;

    WeakViewBox *ignoreBox() const { return m_ignoreBox; }
    void setIgnoreBox(WeakViewBox *box);
    bool monitoring() const { return m_monitored != nullptr; }

signals:
    void mouseDown();
    void mouseDownOutside();
    void ignoreBoxChanged();
    void monitoringChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void monitor(QQuickWindow *window);
    void handlePress(const QPointF &scenePosition);

    QPointer<WeakViewBox> m_ignoreBox;
    QPointer<QQuickWindow> m_monitored;
};

} // namespace quorvel
