"""The document window closed by the window manager, as the title bar's close button closes it
(WM_DELETE_WINDOW): an office document added to the demo drive's documents folder, opened from
the file list in the online document window, its window closed so. Then the window has left the
X server and the accessibility bus, and the stand-in sees no request in the next 10 s (the
closed page loads nothing more).

Run alone: ctest's e2e_wm_close_doc, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_doc.py"""

import wm_close_support as support
from harness import standin_control, wait_for

DOCS = "9007199254740993"
NAME = "季度计划.docx"


def test_the_document_window_closed_by_the_window_manager_goes(session):
    standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive",
                    {"action": "add", "pid": DOCS, "name": NAME})
    session.sign_in_as_demo()
    session.open_folder("文档")
    session.open_row(NAME, lambda: any(t == NAME and mapped for _, t, mapped in session.x_windows()))
    window = session.x_window(NAME)
    # The page is there before its window is closed.
    wait_for(lambda: session.find_all("push button", "在浏览器中打开"))
    session.close_window(NAME)
    closed_at = session.last_request_id()
    session.wait_window_gone(NAME, window)
    if session.find_all("push button", "在浏览器中打开"):
        session.fail("the closed document window's toolbar still shows")
    session.expect_no_requests(closed_at, support.any_request, "the closed document window went on loading")
