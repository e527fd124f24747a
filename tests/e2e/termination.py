"""Sends SIGTERM to the program of a session and checks what it did until it ended: the processor
time it used (its own threads and any children it waited for) and its exit status.

How long the quit takes on the wall clock is no measure here: on a loaded machine the program
waits for a processor, not for itself. Its processor time after the signal grows only with the
work it does (a busy loop, a teardown that repeats itself); a wait on one of its own time limits
costs none, so the cases that must not wait for those look for the line the program writes when
a limit ended the wait."""

import os
import signal
import time

# The instrumented build (QUORVEL_SANITIZE) runs several times slower and checks the whole heap
# for leaks as the program ends: its bounds grow by the factor its time limits grow by.
TIME_FACTOR = float(os.environ.get("QUORVEL_TEST_TIME_FACTOR", "1"))

# Only a program that does not end at all is given up on (the quit's own limits are 2 s each).
HANG_LIMIT = 120.0

# What the program writes when the quit stopped waiting for the transfer lists to be saved.
FLUSH_LIMIT_LINE = "退出：传输列表未在时限内保存完毕"


def _processor_seconds(pid):
    """utime + stime + cutime + cstime of a running process, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 to 17 of proc(5); the text after the command's ")" starts at field 3.
    return sum(int(value) for value in fields[11:15]) / os.sysconf("SC_CLK_TCK")


def terminate_using_at_most(session, processor_seconds):
    """Sends SIGTERM and waits for the end; fails when the program used more processor time
    than that after the signal, or ended with a status other than 0."""
    bound = processor_seconds * TIME_FACTOR
    app = session.app
    before = _processor_seconds(app.pid)
    app.send_signal(signal.SIGTERM)
    deadline = time.monotonic() + HANG_LIMIT * TIME_FACTOR
    while True:
        pid, status, usage = os.wait4(app.pid, os.WNOHANG)
        if pid == app.pid:
            break
        if time.monotonic() >= deadline:
            session.fail("the program still runs %.0f s after SIGTERM" % (HANG_LIMIT * TIME_FACTOR))
        time.sleep(0.05)
    # Popen learns of the end from here (it reaped nothing itself).
    app.returncode = os.waitstatus_to_exitcode(status)
    used = usage.ru_utime + usage.ru_stime - before
    print("  used %.2f s of processor time after SIGTERM" % used, flush=True)
    if used > bound:
        session.fail("the program used %.2f s of processor time to end after SIGTERM (bound %.2f s)" % (used, bound))
    if app.returncode != 0:
        session.fail("the program ended with %s after SIGTERM" % app.returncode)


def expect_no_flush_limit(session):
    """Fails when the quit stopped waiting for the transfers' lists at its time limit."""
    if FLUSH_LIMIT_LINE in session.app_log():
        session.fail("the quit waited for the transfer lists until its time limit")
