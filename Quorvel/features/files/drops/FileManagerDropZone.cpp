/*
 * Keeps one entry, known by a fixed id, in the window's interceptor in step with this item's
 * frame. Changes of size, scene and visibility, and a check before each frame, lead to refresh,
 * which hands the present window and frame to attach; a timer repeats the registration while there
 * is no interceptor. In the other direction the interceptor's callbacks arrive in targetChanged
 * and dropped, which pass them on as signals or to the QML function. The targeted flag is set only
 * through its property.
 */
#include "Quorvel/features/files/drops/FileManagerDropZone.h"

#include "Quorvel/features/files/drops/FilesFolderRowDropDelegate.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include <QJSEngine>
#include <QQuickWindow>

namespace quorvel {

FileManagerDropZone::FileManagerDropZone(QQuickItem *parent) : QQuickItem(parent)
{
    m_retry.setInterval(kRetryInterval);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        // The weak pointer is null once the window is destroyed, and then there is nothing left to
        // retry for.
        if (!m_registeredWindow) {
            m_retry.stop();
            return;
        }
        if (registerEntry(m_registeredWindow, m_registeredFrame))
            m_retry.stop();
    });
}

FileManagerDropZone::~FileManagerDropZone()
{
    // The owner clears its own flags when its view goes; nothing is called back from here.
    m_dismantling = true;
    // The interceptor's callbacks hold a QPointer that is still set while this destructor runs, so
    // m_dismantling, set before the entry is removed, is what silences them.
    disconnect(m_frameConnection);
    dismantleDropZone(m_registeredWindow, m_id);
}

void FileManagerDropZone::setIsTargeted(bool targeted)
{
    if (setIfChanged(m_isTargeted, targeted))
        emit isTargetedChanged();
}

void FileManagerDropZone::setPerformDrop(const QJSValue &function)
{
    m_performDrop = function;
    emit performDropChanged();
}

QRectF FileManagerDropZone::anchorFrame() const
{
    if (!window() || !isVisible())
        return {};
    return mapRectToScene(boundingRect());
}

void FileManagerDropZone::refresh()
{
    // A hidden item passes a null window, which attach treats as leaving the current one.
    attach(isVisible() ? window() : nullptr, anchorFrame());
}

void FileManagerDropZone::attach(QWindow *window, const QRectF &frame)
{
    if (!m_registeredWindow && !window)
        return;
    // The entry in the old window is removed before the new window is stored, because leaveWindow
    // finds the interceptor through m_registeredWindow.
    if (!m_registeredWindow || m_registeredWindow != window) {
        leaveWindow();
        m_registeredWindow = window;
        if (!window)
            return;
    }
    // An item may have no size yet while it is laid out. The window is already stored, so a later
    // call with a real frame, say 200 by 100, goes straight on to register.
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    // Stored before the attempt, so that a retry uses the latest frame; if the timer is already
    // running, it picks up the new frame without being restarted.
    m_registeredFrame = frame;
    if (!registerEntry(window, frame) && !m_retry.isActive())
        m_retry.start();
}

bool FileManagerDropZone::registerEntry(QWindow *window, const QRectF &frame)
{
    WindowCloseInterceptor *interceptor = WindowCloseInterceptor::of(window);
    if (!interceptor)
        return false;
    // The interceptor keeps these callbacks, so they hold the zone weakly; once it is gone, a drop
    // answers false.
    QPointer<FileManagerDropZone> self(this);
    interceptor->setDropZone(m_id, {frame,
                                          [self](bool targeted) {
                                              if (self)
                                                  self->targetChanged(targeted);
                                          },
                                          [self](const QList<QUrl> &urls) { return self && self->dropped(urls); }});
    return true;
}

void FileManagerDropZone::leaveWindow()
{
    // Stopped first, so that a pending retry cannot register the zone again after it has left.
    m_retry.stop();
    if (m_registeredWindow)
        if (auto *interceptor = WindowCloseInterceptor::of(m_registeredWindow))
            interceptor->removeDropZone(m_id);
    m_registeredWindow = nullptr;
}

void FileManagerDropZone::targetChanged(bool targeted)
{
    if (m_dismantling)
        return;
    if (targeted)
        emit dropSessionStarted();
    // m_isTargeted is not changed here: the owner answers the request by setting isTargeted. A
    // report that matches the present flag is not passed on.
    if (m_isTargeted != targeted)
        emit targetChangeRequested(targeted);
}

bool FileManagerDropZone::dropped(const QList<QUrl> &urls)
{
    // Without a callable function the drop is answered as not taken; the same goes for an item
    // that has no QML engine.
    if (m_dismantling || !m_performDrop.isCallable())
        return false;
    QJSEngine *engine = qjsEngine(this);
    if (!engine)
        return false;
    return m_performDrop.call({engine->toScriptValue(urls)}).toBool();
}

void FileManagerDropZone::componentComplete()
{
    // Registration waits until QML has set the initial properties; the handlers below check
    // isComponentComplete for the same reason.
    QQuickItem::componentComplete();
    refresh();
}

void FileManagerDropZone::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (isComponentComplete())
        refresh();
}

void FileManagerDropZone::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The connection to the former window goes first, so that its frames no longer drive the
        // check.
        disconnect(m_frameConnection);
        // Moves of the items around it change its frame too: checked before every frame.
        if (value.window)
            m_frameConnection = connect(value.window, &QQuickWindow::afterAnimating, this, [this] {
                // The comparison keeps the check cheap: the interceptor is involved only when the
                // frame or the window differs from what was last registered.
                if (anchorFrame() != m_registeredFrame || window() != m_registeredWindow)
                    refresh();
            });
    }
    if ((change == ItemSceneChange || change == ItemVisibleHasChanged) && isComponentComplete() && !m_dismantling)
        refresh();
}

} // namespace quorvel
