"""Starts the accessibility bus of this run's D-Bus session, before anything talks to it.

Importing pyatspi registers this process with the accessibility bus at once; with no bus yet
running, D-Bus activates a launcher of its own for that, which a second launcher started beside
it can leave without a bus that answers ("Couldn't register with accessibility bus"). The runner
starts the one launcher and waits for its bus before it imports the harness."""

import atexit
import os
import shutil
import subprocess
import tempfile
import time


def _answers():
    return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                           "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def _owned():
    answer = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return answer.returncode == 0 and "boolean true" in answer.stdout


def start(timeout=10):
    """The launcher started for this session (None when one already runs); raises when its bus
    does not answer within `timeout` seconds."""
    launcher = None
    if not _owned():
        path = shutil.which("at-spi-bus-launcher") or "/usr/libexec/at-spi-bus-launcher"
        # The bus's socket goes in a folder of this run's own: in the user's shared one it is named
        # after the display alone, and the launcher of an earlier run on a display of the same
        # number removed it on its way out, after this run's bus had taken the name (a connection
        # made later then found no socket).
        runtime = tempfile.mkdtemp(prefix="quorvel-e2e-runtime-")
        atexit.register(shutil.rmtree, runtime, True)
        launcher = subprocess.Popen([path, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if _owned() and _answers():
            return launcher
        time.sleep(0.1)
    raise RuntimeError("the accessibility bus did not start")
