#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `WeakViewBox`: a region known by the item that fills it (a `ViewBoundsReporter`), held
// weakly: empty again once that item is gone. One box is shared by the item that fills it and
// those that read it (a `MouseDownCatcher`'s ignored region).
class WeakViewBox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)

public:
    using QObject::QObject;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

signals:
    void viewChanged();

private:
    QPointer<QQuickItem> m_view;
};

// `ViewBoundsReporter`: placed as the background of an item (filling it), it puts itself into
// `box` when made and on every change of box, so the box knows the item's region.
class ViewBoundsReporter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::WeakViewBox *box READ box WRITE setBox NOTIFY boxChanged FINAL)

public:
    explicit ViewBoundsReporter(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    WeakViewBox *box() const { return m_box; }
    void setBox(WeakViewBox *box);

signals:
    void boxChanged();

protected:
    void componentComplete() override;

private:
    QPointer<WeakViewBox> m_box;
};

} // namespace quorvel
