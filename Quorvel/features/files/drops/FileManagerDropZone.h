#pragma once

#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QTimer>
#include <QUrl>
#include <QUuid>

class QWindow;

namespace quorvel {

// A rectangle of a window that takes files dragged in from the file manager
// (`FileManagerDropZone`), whatever Qt Quick's own drop areas do: the item draws nothing and
// registers its frame (window coordinates) with the window's WindowCloseInterceptor, which
// hit-tests every file drag against its zones and calls back the one under the pointer. The
// registration follows the item's size, place, visibility and window; while the window has no
// interceptor yet it is tried again every `kRetryInterval`. A hidden zone leaves its window.
//
// It knows nothing about uploads: the zone becomes the target or stops being it
// (`targetChangeRequested`, for the owner's flag bound to `isTargeted`; `dropSessionStarted`
// first when a drag enters), and the dropped files go to `performDrop`, a function answering
// whether it took them. Main thread.
class FileManagerDropZone : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isTargeted READ isTargeted WRITE setIsTargeted NOTIFY isTargetedChanged FINAL)
    Q_PROPERTY(QJSValue performDrop READ performDrop WRITE setPerformDrop NOTIFY performDropChanged FINAL)

public:
    static constexpr int kRetryInterval = 50;

    explicit FileManagerDropZone(QQuickItem *parent = nullptr);
    ~FileManagerDropZone() override;

    bool isTargeted() const { return m_isTargeted; }
    void setIsTargeted(bool targeted);
    QJSValue performDrop() const { return m_performDrop; }
    void setPerformDrop(const QJSValue &function);

    const QUuid &zoneId() const { return m_id; }
    QWindow *registeredWindow() const { return m_registeredWindow; }
    // The item's bounds in window coordinates while it is shown in a window, else empty.
    QRectF anchorFrame() const;
    // Registers the zone with the window's interceptor under this frame, leaving the window
    // it was in before; a zone with no area leaves an earlier entry in the same window as it was.
    void attach(QWindow *window, const QRectF &frame);
    // The attach of the item's present state.
    void refresh();

signals:
    void isTargetedChanged();
    void performDropChanged();
    void dropSessionStarted();
    void targetChangeRequested(bool targeted);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void targetChanged(bool targeted);
    bool dropped(const QList<QUrl> &urls);
    void leaveWindow();
    bool registerEntry(QWindow *window, const QRectF &frame);

    QUuid m_id = QUuid::createUuid();
    bool m_isTargeted = false;
    bool m_dismantling = false;
    QJSValue m_performDrop;
    QPointer<QWindow> m_registeredWindow;
    QRectF m_registeredFrame;
    QTimer m_retry;
    QMetaObject::Connection m_frameConnection;
};

} // namespace quorvel
