/*
 * Talks to the X server over the xcb connection Qt already holds, to set and read a window's
 * desktop number and to learn whether a compositing manager runs. Each public call first asks for
 * that connection, and a null one ends it early with its own neutral answer. Nothing is cached:
 * atoms are looked up again on each call, and every query blocks until its reply arrives.
 */
#include "Quorvel/foundation/ui/DesktopWindows.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace quorvel {

namespace {

// The X connection of the application; null when it is not on X11.
xcb_connection_t *x11Connection()
{
    if (const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    // xcb replies are allocated with malloc, hence std::free as the deleter. The 0
    // (only_if_exists) makes the server create an unknown name.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

xcb_atom_t desktopAtom(xcb_connection_t *connection)
{
    return internAtom(connection, QByteArrayLiteral("_NET_WM_DESKTOP"));
}

// The screen number of the display name (":0.1" is screen 1), 0 when it names none.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Searching from the last colon skips dots in a host name: "my.host:0.1" has its colon at 7
    // and dot at 9, giving screen 1, while ":0" has no dot and gives 0.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok && number >= 0 ? number : 0;
}

} // namespace

void DesktopWindows::showOnAllDesktops(QWindow *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!window || !connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t atom = desktopAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    const quint32 all = kAllDesktops;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32, 1, &all);
    // The change sits in xcb's output buffer until flushed; no reply is awaited, so an error goes
    // unnoticed here.
    xcb_flush(connection);
}

bool DesktopWindows::blendsTranslucency()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true;
    // A compositing manager owns the selection _NET_WM_CM_S<screen> (EWMH).
    const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S" + QByteArray::number(screenNumber()));
    if (selection == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

std::optional<quint32> DesktopWindows::desktopOf(const QWindow &window)
{
    xcb_connection_t *connection = x11Connection();
    // The handle is checked first because winId() would create a native window, and a read must
    // not.
    if (!connection || !window.handle())
        return std::nullopt;
    const xcb_atom_t atom = desktopAtom(connection);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom,
                                                XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // An unset property replies with format 0, and one of another type with no value bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

} // namespace quorvel
