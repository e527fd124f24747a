#pragma once

// Drags delivered to a window as it sees them. One from another program is QMimeData sent as
// QDragEnterEvent, QDragMoveEvent and QDropEvent; it has no source. One from this process is
// a Qt Quick internal drag (the `Drag` attached property), whose mime data carries no data of
// its own: InternalDragPayload writes the payload into it on the way to the drop areas.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMap>
#include <QMimeData>
#include <QQuickWindow>

namespace quorvel::test {

// An item a test drags inside the window (QML, to be placed on top of the view): an internal
// drag whose source is the item, offered under `keys` (the formats the drop areas look for).
// `enterAt` enters at a point and moves by one; `finish` drops and answers the accepted action;
// `dropAt` does both.
inline constexpr const char *kDragger = R"(
    Item {
        id: dragger
        objectName: "dragger"
        width: 1; height: 1
        property var keys: []
        Drag.dragType: Drag.Internal
        Drag.source: dragger
        Drag.keys: dragger.keys
        Drag.supportedActions: Qt.MoveAction | Qt.CopyAction
        Drag.proposedAction: Qt.MoveAction
        function enterAt(px, py) {
            dragger.x = px; dragger.y = py;
            dragger.Drag.active = true;
            dragger.x = px + 1;
        }
        function finish() { return dragger.Drag.drop(); }
        function dropAt(px, py) {
            dragger.enterAt(px, py);
            return dragger.finish();
        }
    })";

class InternalDragPayload : public QObject {
public:
    explicit InternalDragPayload(QMap<QString, QByteArray> data) : m_data(std::move(data))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto *mime = const_cast<QMimeData *>(static_cast<QDropEvent *>(event)->mimeData());
        if (mime && mime->inherits("QQuickDragMimeData"))
            for (auto it = m_data.cbegin(); it != m_data.cend(); ++it)
                if (!mime->hasFormat(it.key()))
                    mime->setData(it.key(), it.value());
        return false;
    }

private:
    QMap<QString, QByteArray> m_data;
};

// A drag of another program entering the window at a scene point and moving there; whether
// the window takes it.
inline bool dragOver(QQuickWindow *window, QPointF at, const QMimeData &mime)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    return move.isAccepted();
}

// The drop of that drag there; whether it was accepted.
inline bool dropThere(QQuickWindow *window, QPointF at, const QMimeData &mime)
{
    QDropEvent drop(QPointF(at.toPoint()), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

} // namespace quorvel::test
