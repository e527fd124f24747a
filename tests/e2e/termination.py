"""Sends SIGTERM to the program of a session and checks that it ends in time with status 0."""

import os
import signal
import subprocess
import time

# The instrumented build (QUORVEL_SANITIZE) runs several times slower and checks the whole heap
# for leaks as the program ends: its bounds grow by the factor its time limits grow by.
TIME_FACTOR = float(os.environ.get("QUORVEL_TEST_TIME_FACTOR", "1"))


def terminate_within(session, bound):
    bound *= TIME_FACTOR
    started = time.monotonic()
    session.app.send_signal(signal.SIGTERM)
    try:
        session.app.wait(timeout=bound + 10)
    except subprocess.TimeoutExpired:
        session.fail("the program still runs %.0f s after SIGTERM" % (bound + 10))
    took = time.monotonic() - started
    print("  ended %.2f s after SIGTERM" % took, flush=True)
    if took > bound:
        session.fail("the program took %.1f s to end after SIGTERM (bound %.1f s)" % (took, bound))
    if session.app.returncode != 0:
        session.fail("the program ended with %s after SIGTERM" % session.app.returncode)
