"""The program's accessibility tree read over the accessibility bus itself, for the walks that look
for something in all of it.

The AT-SPI library reads an object's children one call at a time (the count, then each child by
its index), and the program lists the object's children anew for each of those calls; here one
call (GetChildren) answers all of them, and the role, name and state are asked of the program as
the library asks them, each read anew (the library's cache stays off). What a walk finds is then
taken from the library by its place (the child indices from the application down), each object on
the way checked to be the one the walk read, so the case works with the library's objects as
before; one that went meanwhile is not found, as the library's walk passes over an object that
goes while it is read."""

import dbus
import dbus.bus
import dbus.lowlevel
import pyatspi
from gi.repository import Atspi

_ACCESSIBLE = "org.a11y.atspi.Accessible"
# Longer than the library's own time-out: a loaded machine answers late, and a walk that gave up
# on an object would only be read again.
_TIMEOUT_S = 30.0

_connection = None


def _bus():
    """The accessibility bus, connected once for the process (dbus-python: a call costs this
    process a fraction of what GDBus takes for it)."""
    global _connection
    if _connection is None:
        session = dbus.SessionBus()
        address = session.call_blocking("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "", (),
                                        timeout=_TIMEOUT_S)
        _connection = dbus.bus.BusConnection(str(address))
    return _connection


class Node:
    """One object as a walk met it: its object path, its depth below where the walk started, and
    the object paths and child indices that lead to it from there."""

    __slots__ = ("path", "depth", "trail", "indices", "states")

    def __init__(self, path, depth, trail, indices):
        self.path = path
        self.depth = depth
        self.trail = trail
        self.indices = indices
        # Its state words, where the walk read them.
        self.states = None


class BusTree:
    """The objects below one accessible object of the program (the application, or a dialog)."""

    def __init__(self, top):
        self._top = top
        self._bus_name = top.app.bus_name
        self._bus = _bus()

    def _call(self, path, method, interface=_ACCESSIBLE, signature=None, arguments=()):
        message = dbus.lowlevel.MethodCallMessage(self._bus_name, path, interface, method)
        if signature:
            message.append(*arguments, signature=signature)
        return self._bus.send_message_with_reply_and_block(message, _TIMEOUT_S).get_args_list()

    def nodes(self, holding=None):
        """Every object from the top down, in tree order, as walk() yields them; the children of an
        object that goes while it is read are passed over. `holding` (a pyatspi state): only the
        objects whose state holds it, and nothing below one that does not (VISIBLE: a hidden
        page's controls, hidden with it, are passed over unread)."""
        stack = [Node(str(self._top.path), 0, (), ())]
        while stack:
            node = stack.pop()
            if holding is not None and not self.has_state(node, holding):
                continue
            yield node
            try:
                children = self._call(node.path, "GetChildren")[0]
            except dbus.exceptions.DBusException:
                continue
            trail = node.trail + (node.path,)
            for index in reversed(range(len(children))):
                stack.append(Node(str(children[index][1]), node.depth + 1, trail, node.indices + (index,)))

    def role(self, node):
        """The role's name, as the library's getRoleName() gives it."""
        role = int(self._call(node.path, "GetRole")[0])
        if 0 <= role < int(Atspi.Role.LAST_DEFINED) and role != int(Atspi.Role.EXTENDED):
            return Atspi.role_get_name(Atspi.Role(role))
        return str(self._call(node.path, "GetRoleName")[0])

    def name(self, node):
        return str(self._call(node.path, "Get", "org.freedesktop.DBus.Properties", "ss", (_ACCESSIBLE, "Name"))[0])

    def has_state(self, node, state):
        """Whether the object's state holds `state` (a pyatspi state); False for one that went. A
        state the walk read for the node is not read again."""
        words = node.states
        if words is None:
            try:
                words = node.states = self._call(node.path, "GetState")[0]
            except dbus.exceptions.DBusException:
                return False
        bit = int(state)
        return len(words) > bit // 32 and bool(int(words[bit // 32]) >> (bit % 32) & 1)

    def objects(self, node):
        """The library's objects from the top's child down to the node's object, or None when one
        of them is no longer the object the walk read there."""
        found = []
        current = self._top
        for index, path in zip(node.indices, node.trail[1:] + (node.path,)):
            try:
                current = current.getChildAtIndex(index)
            except Exception:
                return None
            if current is None or current.path != path:
                return None
            found.append(current)
        return found


SHOWING = pyatspi.STATE_SHOWING
VISIBLE = pyatspi.STATE_VISIBLE
FOCUSED = pyatspi.STATE_FOCUSED
