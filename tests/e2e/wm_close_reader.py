"""The ebook reader closed by the window manager while it reads aloud, as the title bar's close
button closes it (WM_DELETE_WINDOW): the seeded EPUB opened from the file list, "朗读" pressed
until the speech plays into the private PulseAudio, the window closed so. Then no sound stream
is left, the stand-in sees no request for the book (its assets, its place) in the next 10 s
beyond the place saved at the close, and the window has left the X server and the
accessibility bus.

Run alone: ctest's e2e_wm_close_reader, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_reader.py"""

import os
import urllib.parse

import private_pulse
import wm_close_support as support
from ebook_reader import open_book
from harness import wait_for

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-wmreader-")


def _book_work(entry):
    """A request of the reader's after its close, but the place it saves as it closes."""
    if entry["path"].endswith("/multimedia/book_reader") and entry["method"] == "POST":
        form = urllib.parse.parse_qs(entry.get("body_text", ""))
        return form.get("op") != ["save_progress"]
    return True


def test_the_reader_closed_by_the_window_manager_stops_reading_aloud(session):
    if not wait_for(lambda: os.path.exists(_PULSE_SOCKET), timeout=20):
        session.fail("the sound daemon did not start")
    open_book(session)
    title = wait_for(lambda: [t for _, t, mapped in session.x_windows() if mapped and t not in ("Quorvel", "")])
    if not title:
        session.fail("no reader window among %r" % session.x_windows())
    session.find("push button", "朗读").press()
    support.wait_for_stream(session, _PULSE_SOCKET)
    window = session.close_window(title[0])
    closed_at = session.last_request_id()
    session.wait_window_gone(title[0], window)
    support.expect_no_stream(session, _PULSE_SOCKET)
    session.expect_no_requests(closed_at, _book_work, "the closed reader went on working")
    support.expect_no_stream(session, _PULSE_SOCKET)
    if session.find_all("push button", "朗读"):
        session.fail("the closed reader's toolbar still shows")
