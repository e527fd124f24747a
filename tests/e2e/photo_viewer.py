"""The photo viewer end to end: a photo of the demo drive's "Photos" folder double-clicked in
the file list opens the viewer, which names the photo and its place among the folder's three
pictures; Right shows the next; "属性" opens the properties card with the camera row; Escape
closes the card, then stops a slideshow, then closes the viewer.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_photo_viewer, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/photo_viewer.py"""

import re

from harness import wait_for

PHOTO = "IMG_0001.jpg"
POSITION = re.compile(r"^(\d+) / 3$")


def _position(session):
    """The position shown in the viewer's toolbar, or None."""
    for label in session.find_all("label"):
        match = POSITION.match(label.name)
        if match:
            return int(match.group(1))
    return None


def test_a_photo_opens_steps_shows_its_properties_and_closes_on_escape(session):
    session.sign_in_as_demo()
    session.open_folder("Photos")
    session.open_row(PHOTO, lambda: _position(session) is not None)

    first = _position(session)
    if not session.find_all("label", PHOTO):
        session.fail("the viewer does not name %s" % PHOTO)
    if first < 3:
        session.key("Right")
        if not wait_for(lambda: _position(session) == first + 1):
            session.fail("Right left the viewer at %r, not %d" % (_position(session), first + 1))

    session.find("push button", "属性").press()
    session.find("heading", "照片属性")
    session.find("label", "设备：")

    session.key("Escape")
    if not wait_for(lambda: not session.find_all("heading", "照片属性")):
        session.fail("Escape left the properties card open")
    if _position(session) is None:
        session.fail("the first Escape closed the viewer too")

    # Escape during a slideshow stops the slideshow and leaves the viewer open.
    session.find("push button", "播放").press()
    session.find("push button", "暂停播放")
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("push button", "暂停播放")):
        session.fail("Escape left the slideshow running")
    if not wait_for(lambda: _position(session) is not None):
        session.fail("Escape in the slideshow closed the viewer")
    session.key("Escape")
    if not wait_for(lambda: _position(session) is None):
        session.fail("Escape left the viewer open")
