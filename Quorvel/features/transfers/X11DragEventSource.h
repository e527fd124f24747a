#pragma once

#include "Quorvel/features/transfers/FileDragSessionMonitor.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

struct xcb_connection_t;


namespace quorvel {

// The drag events of an X11 desktop, on a connection of its own (so that Qt's event masks on the
// root window stay untouched): owner changes of the XDND selection (XFixes) count as drag
// changes; XInput2 raw button events on the root window stand for the global monitors, raw
// motion is asked for only while the left button is down. An owner change while the button is
// down is a drag event too. Main thread.
class X11DragEventSource final : public QObject, public DragEventSource {
    Q_OBJECT
public:
    // A file drag's list is read for at most this long, and this much of it.
    static constexpr int kSelectionTimeoutMs = 200;
    static constexpr qint64 kSelectionMaxBytes = 1 << 20;

    // None when there is no X display or it lacks XFixes or XInput 2.
    static std::unique_ptr<X11DragEventSource> connect();
    ~X11DragEventSource() override;

    bool start(Handlers handlers) override;
    void stop() override;
    qint64 dragChangeCount() override { return m_changeCount; }
    bool dragHasFileURLs() override;
    bool isLeftButtonDown() override;
    void skipDragsUntilRelease() override;

private:
    X11DragEventSource() = default;
    bool setUp();
    void readEvents();
    // One event of the connection (an xcb_generic_event_t).
    void handle(void *event);
    void selectRawEvents(bool withMotion);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_window = 0;
    quint32 m_xdndSelection = 0;
    quint32 m_uriList = 0;
    quint32 m_property = 0;
    quint8 m_xfixesEvent = 0;
    quint8 m_xinputOpcode = 0;
    qint64 m_changeCount = 0;
    // When the selection last changed hands (0: the current time).
    quint32 m_selectionTime = 0;
    bool m_started = false;
    bool m_leftDown = false;
    Handlers m_handlers;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quorvel
