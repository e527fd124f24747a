"""The photo viewer closed by the window manager, as the title bar's close button closes it
(WM_DELETE_WINDOW): a photo of the demo drive's "Photos" folder opened from the file list, its
window closed so. Then the window has left the X server and the accessibility bus (none of its
buttons stays "showing"), and the stand-in sees no request for another photo in the next 10 s.

Run alone: ctest's e2e_wm_close_photo, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_photo.py"""

import wm_close_support as support

PHOTO = "IMG_0001.jpg"


def test_the_photo_viewer_closed_by_the_window_manager_goes(session):
    session.sign_in_as_demo()
    session.open_folder("Photos")
    session.open_row(PHOTO, lambda: session.find_all("push button", "属性"))
    window = session.close_window(PHOTO)
    closed_at = session.last_request_id()
    session.wait_window_gone(PHOTO, window)
    if session.find_all("push button", "属性"):
        session.fail("the closed viewer's buttons still show")
    session.expect_no_requests(closed_at, support.any_request, "the closed viewer went on fetching")
