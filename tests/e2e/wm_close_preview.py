"""The preview window closed by the window manager, as the title bar's close button closes it
(WM_DELETE_WINDOW): the demo drive's PDF opened from the file list, its window closed so. Then
the window has left the X server and the accessibility bus, and the stand-in sees no request in
the next 10 s (no next document, no asset download of the closed one).

Run alone: ctest's e2e_wm_close_preview, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_preview.py"""

import wm_close_support as support

PDF = "年度报告 2023.pdf"


def test_the_preview_window_closed_by_the_window_manager_goes(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    session.open_row(PDF, lambda: session.find_all("heading", PDF))
    window = session.close_window(PDF)
    closed_at = session.last_request_id()
    session.wait_window_gone(PDF, window)
    if session.find_all("push button", "下一个"):
        session.fail("the closed preview's buttons still show")
    session.expect_no_requests(closed_at, support.any_request, "the closed preview went on fetching")
