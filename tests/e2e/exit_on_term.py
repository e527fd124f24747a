"""Quitting on SIGTERM, as the desktop's log-out asks: after a session of use (signed in, pages
and a transfer opened), the program ends within the bound: at most 2 s of waiting for the
transfer lists to be saved, and nothing else that holds it. A run of its own."""

import os
import signal
import subprocess
import time

# The transfers' saving may take 2 s; the rest of the quit sequence is quick.
EXIT_BOUND = 4.0


def test_sigterm_ends_the_program_within_the_bound(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.find("push button", "传输管理").press()
    session.find("push button", "全部文件").press()
    session.find("table row", "文档")
    started = time.monotonic()
    session.app.send_signal(signal.SIGTERM)
    try:
        session.app.wait(timeout=EXIT_BOUND + 10)
    except subprocess.TimeoutExpired:
        session.fail("the program still runs %.0f s after SIGTERM" % (EXIT_BOUND + 10))
    took = time.monotonic() - started
    if took > EXIT_BOUND:
        session.fail("the program took %.1f s to end after SIGTERM (bound %.1f s)" % (took, EXIT_BOUND))
    if session.app.returncode != 0:
        session.fail("the program ended with %s after SIGTERM" % session.app.returncode)
