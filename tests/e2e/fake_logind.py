"""A stand-in for systemd-logind's Manager on a private bus given as the program's system bus: it
answers CanPowerOff with "yes" and records each PowerOff (nothing is powered off), refusing it
when started with --refuse.

    fake_logind.py BUS_ADDRESS RECORD_FILE [--refuse]

It prints "ready" once it owns org.freedesktop.login1 and runs until it is ended."""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """<node><interface name="org.freedesktop.login1.Manager">
  <method name="PowerOff"><arg type="b" name="interactive" direction="in"/></method>
  <method name="CanPowerOff"><arg type="s" name="answer" direction="out"/></method>
</interface></node>"""


def main():
    address, record = sys.argv[1], sys.argv[2]
    refuse = "--refuse" in sys.argv[3:]
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    def called(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "CanPowerOff":
            invocation.return_value(GLib.Variant("(s)", ("yes",)))
            return
        with open(record, "a") as f:
            f.write("PowerOff %s\n" % parameters.unpack()[0])
        if refuse:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.AccessDenied", "refused by the test")
        else:
            invocation.return_value(None)

    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/login1", node.interfaces[0], called, None, None)
    loop = GLib.MainLoop()

    def owned(*_):
        print("ready", flush=True)

    Gio.bus_own_name_on_connection(connection, "org.freedesktop.login1", Gio.BusNameOwnerFlags.NONE, owned,
                                   lambda *_: loop.quit())
    loop.run()


main()
