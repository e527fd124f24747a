/*
 * Turns X11 events into the drag handlers' calls. connect() hands out an object once setUp() has
 * opened a connection and found both extensions; start() then selects events and stop() drops
 * them. The socket notifier wakes readEvents(), which drains xcb's queue into handle(), and that
 * updates the button state, change count and selection time before calling the handlers.
 * dragHasFileURLs() uses that selection time to ask the drag's owner for its list, and reads the
 * same queue itself while it waits. Waiting for a reply can move events from the socket into the
 * queue, where the notifier does not see them.
 */
#include "Quorvel/features/transfers/X11DragEventSource.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <vector>

namespace quorvel {

namespace {

// xcb hands replies over as malloc'ed memory, so they are released with free, not delete.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server's answer. The 0 asks for the atom to be created if no client has used the
// name yet, so XCB_ATOM_NONE comes back only when the request failed.
quint32 internAtom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

std::unique_ptr<X11DragEventSource> X11DragEventSource::connect()
{
    // An X server may be reachable while Qt itself runs on another platform, so a successful
    // connection alone would not be enough.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    std::unique_ptr<X11DragEventSource> source(new X11DragEventSource);
    // On failure the destructor closes whatever setUp() had opened. xcb_connect returns an object
    // even for a failed connection, and that too must go through xcb_disconnect.
    if (!source->setUp())
        return nullptr;
    return source;
}

bool X11DragEventSource::setUp()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (!m_connection || xcb_connection_has_error(m_connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // xcb has no lookup by number, so the iterator is stepped: display ":0.1" gives screenNumber 1
    // and one step. rem counts the screens left and is 0 when the number is past the last one.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    m_root = screens.data->root;

    // These two replies belong to the connection's cache and must not be freed, unlike the version
    // replies below.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!xfixes || !xfixes->present || !xinput || !xinput->present)
        return false;
    // XFixes expects a client to announce its version before it uses other requests, so this query
    // is needed even though the answer's numbers are not looked at.
    Reply<xcb_xfixes_query_version_reply_t> fixesVersion(
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr), &std::free);
    Reply<xcb_input_xi_query_version_reply_t> inputVersion(
        xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr), &std::free);
    if (!fixesVersion || !inputVersion || inputVersion->major_version < 2)
        return false;
    // Extension numbers are assigned by the server at run time. XFixes events are told apart by
    // their offset from first_event, XInput2 events by the major opcode carried in a generic
    // event.
    m_xfixesEvent = xfixes->first_event;
    m_xinputOpcode = xinput->major_opcode;
    m_xdndSelection = internAtom(m_connection, "XdndSelection");
    m_uriList = internAtom(m_connection, "text/uri-list");
    m_property = internAtom(m_connection, "QUORVEL_DRAG_URIS");

    // A window of our own receives the converted drag selection.
    m_window = xcb_generate_id(m_connection);
    // One pixel in size and never mapped, so it does not show. It has no destroy call of its own:
    // the server drops it when the connection closes.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(m_connection);

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11DragEventSource::readEvents);
    return true;
}

X11DragEventSource::~X11DragEventSource()
{
    // The notifier watches the connection's descriptor, so it has to go before xcb_disconnect
    // closes that descriptor.
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11DragEventSource::start(Handlers handlers)
{
    m_handlers = std::move(handlers);
    // All three ways a selection can change hands are asked for: a new owner, the owner's window
    // destroyed, and the owner's client gone. Each of them raises the change count.
    xcb_xfixes_select_selection_input(m_connection, m_root, m_xdndSelection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // The button may already be held when watching starts. Asking the server lets a drag under way
    // report its motion without a new press.
    m_leftDown = isLeftButtonDown();
    selectRawEvents(m_leftDown);
    m_started = true;
    // A reply may have brought events along: they wait in the connection's queue, not the socket.
    QMetaObject::invokeMethod(this, &X11DragEventSource::readEvents, Qt::QueuedConnection);
    return !xcb_connection_has_error(m_connection);
}

void X11DragEventSource::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_handlers = {};
    xcb_xfixes_select_selection_input(m_connection, m_root, m_xdndSelection, 0);
    // The request reads the mask words straight from the memory behind the head, so the two must
    // stay adjacent. The 1 in the head is the number of 32-bit mask words that follow.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } none{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    xcb_input_xi_select_events(m_connection, m_root, 1, &none.head);
    xcb_flush(m_connection);
}

void X11DragEventSource::selectRawEvents(bool withMotion)
{
    // The master pointer's events only: each press and move comes once (all devices would add
    // the same event again from the device that made it).
    uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (withMotion)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    // A new selection replaces this client's earlier one for the same device and window, so
    // leaving motion out of the mask is what turns it off.
    xcb_input_xi_select_events(m_connection, m_root, 1, &selection.head);
    xcb_flush(m_connection);
}

void X11DragEventSource::skipDragsUntilRelease()
{
    // Raw button events stay selected; the next press selects motion again.
    if (m_started && m_leftDown)
        selectRawEvents(false);
}

void X11DragEventSource::readEvents()
{
    // The queue is emptied completely on each wake-up, because events already taken off the socket
    // would not trigger the notifier again. Each event is owned by the caller and freed after
    // handling.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
}

void X11DragEventSource::handle(void *raw)
{
    auto *event = static_cast<xcb_generic_event_t *>(raw);
    // The top bit only says that another client sent the event with SendEvent; without the mask
    // such an event would not match its type.
    const quint8 type = event->response_type & 0x7f;
    if (type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        // Counted before m_started is looked at, so a change still queued when stop() runs is
        // counted although no handler is called.
        ++m_changeCount;
        // Drag sources answer requests that name the time their drag took the selection.
        m_selectionTime = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event)->selection_timestamp;
        // A drag source takes the selection as its drag begins, under a moving pointer: that
        // counts as a drag event too (a pointer moved by warping, as scripted input does, makes
        // no raw motion).
        if (m_started && m_leftDown && m_handlers.mouseDragged)
            m_handlers.mouseDragged();
        return;
    }
    if (type != XCB_GE_GENERIC || !m_started)
        return;
    auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
    // Other extensions also use the generic event type, and their event_type numbers can overlap
    // with XInput's.
    if (generic->extension != m_xinputOpcode)
        return;
    switch (generic->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
        // detail is the button number and 1 is the left one. Other buttons and the wheel leave
        // m_leftDown as it is.
        if (reinterpret_cast<xcb_input_raw_button_press_event_t *>(event)->detail != 1)
            return;
        m_leftDown = true;
        // Motion is selected before the handler runs, so moves made while it works are already
        // being reported.
        selectRawEvents(true);
        if (m_handlers.mouseDown)
            m_handlers.mouseDown();
        break;
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        if (reinterpret_cast<xcb_input_raw_button_release_event_t *>(event)->detail != 1)
            return;
        m_leftDown = false;
        selectRawEvents(false);
        if (m_handlers.mouseUp)
            m_handlers.mouseUp();
        break;
    case XCB_INPUT_RAW_MOTION:
        // Moves queued before motion was switched off can still arrive after the release;
        // m_leftDown drops them.
        if (m_leftDown && m_handlers.mouseDragged)
            m_handlers.mouseDragged();
        break;
    default:
        break;
    }
}

// Asks the server for the present state instead of using m_leftDown, which follows the events read
// so far. No reply counts as not pressed.
bool X11DragEventSource::isLeftButtonDown()
{
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr), &std::free);
    return reply && (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1);
}

bool X11DragEventSource::dragHasFileURLs()
{
    // Asks the selection's owner to write its list into m_property on our window. The owner is
    // another program and answers in its own time with a SelectionNotify, hence the bounded wait
    // below.
    xcb_convert_selection(m_connection, m_window, m_xdndSelection, m_uriList, m_property, m_selectionTime);
    xcb_flush(m_connection);
    // Waits for the owner's answer; other events that arrive meanwhile are handled after.
    std::vector<xcb_generic_event_t *> later;
    bool answered = false;
    bool converted = false;
    QDeadlineTimer deadline(kSelectionTimeoutMs);
    while (!answered && !deadline.hasExpired()) {
        // The queue is tried before sleeping, since the answer may already be in memory and poll()
        // would then wait for nothing.
        xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
        if (!event) {
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, int(std::max<qint64>(1, deadline.remainingTime())));
            // A broken connection yields no more events, so without this check the loop would keep
            // turning until the deadline.
            if (xcb_connection_has_error(m_connection))
                break;
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
            reinterpret_cast<xcb_selection_notify_event_t *>(event)->requestor == m_window) {
            answered = true;
            // XCB_ATOM_NONE here means the owner refused the format or there is no owner; the list
            // then stays empty and the result is false.
            converted = reinterpret_cast<xcb_selection_notify_event_t *>(event)->property != XCB_ATOM_NONE;
            std::free(event);
        } else {
            later.push_back(event);
        }
    }
    QByteArray list;
    if (converted) {
        // The 1 deletes the property once it has been read to its end. The length is given in
        // 4-byte units: 1048576 / 4 = 262144.
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                    uint32_t(kSelectionMaxBytes / 4)),
                                   nullptr),
            &std::free);
        // A URI list is made of bytes, format 8. An owner that announces a piecewise (INCR)
        // transfer sets a format 32 property instead, which counts as no files.
        if (reply && reply->format == 8)
            list = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
    }
    // Set-aside events go through handle() in their order of arrival, after the list was copied,
    // so what the handlers do here cannot alter the answer.
    for (xcb_generic_event_t *event : later) {
        handle(event);
        std::free(event);
    }
    QMetaObject::invokeMethod(this, &X11DragEventSource::readEvents, Qt::QueuedConnection);
    for (const QByteArray &line : list.split('\n')) {
        if (line.trimmed().startsWith("file://"))
            return true;
    }
    return false;
}

} // namespace quorvel
