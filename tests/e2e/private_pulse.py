"""A private PulseAudio daemon with one null sink ("null"), for the players' end-to-end cases.

start() runs it and points PULSE_SERVER at it, so the program started afterwards plays into it;
it ends when the test process does, however that ends. Call it when the case file is read, before
the program."""

import atexit
import os
import shutil
import subprocess
import tempfile


def start(prefix="quorvel-e2e-pulse-"):
    """The daemon's socket path; the daemon runs from here on."""
    folder = tempfile.mkdtemp(prefix=prefix)
    socket = os.path.join(folder, "native")
    # The daemon ends with the test process however that ends (setpriv's parent-death signal):
    # one that outlived a runner killed by a signal, which runs no atexit, held the test's output
    # open, and ctest waited for the entry until its time limit.
    daemon = subprocess.Popen(
        ["setpriv", "--pdeathsig", "TERM",
         "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--log-level=error",
         "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket,
         "-L", "module-null-sink sink_name=null"],
        env=dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder))
    os.environ["PULSE_SERVER"] = "unix:" + socket

    def stop():
        daemon.terminate()
        try:
            daemon.wait(timeout=5)
        except subprocess.TimeoutExpired:
            daemon.kill()
        shutil.rmtree(folder, ignore_errors=True)

    atexit.register(stop)
    return socket


def sink_inputs(socket):
    """(index, corked) of every stream the daemon plays."""
    out = subprocess.run(["pactl", "--server=unix:" + socket, "list", "sink-inputs"],
                         capture_output=True, text=True, check=False).stdout
    inputs, index = [], None
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("Sink Input #"):
            index = int(line.split("#")[1])
        elif line.startswith("Corked:") and index is not None:
            inputs.append((index, line.split(":")[1].strip() == "yes"))
    return inputs
