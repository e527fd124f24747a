"""The idle lock over the viewers, end to end: a signed-in session and a lock password seeded in a
real keyring (lock_screen's seeding) with the idle lock at one minute. Unlocked at the start, the
program opens a text in the preview window, a photo in the photo viewer and a book in the reader;
left alone, it locks. While it is locked no window but the lock tells anything on the
accessibility bus (every other window has neither a name nor any content, and no name in the
whole tree is one of the drive's) nor on the screen (no other window is mapped). After the
unlock the three windows are back, each where it was.

The program has no clock a test can drive, so the case waits for the idle lock as a user does:
one minute without input, seen at the next of the lock's checks every 20 s.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_lock_windows, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/lock_windows.py
With QUORVEL_E2E_SCREENSHOTS set to a folder, the screen is written there while locked and after
the unlock, to be looked at."""

import os
import re

import harness
import pyatspi
# Its keyring starts as the module is read, before the program.
import lock_screen

PASSWORD = "abcd"
TEXT = "readme.txt"
PHOTOS = "Photos"
PHOTO = "IMG_0001.jpg"
BOOKS = "电子书 Books"
BOOKS_FOLDER_ID = "9007199254741200"
BOOK = "测试之书.epub"
PHOTO_POSITION = re.compile(r"^(\d+) / 3$")
BOOK_FOOTER = re.compile(r"^第(\d+)页 / 共(\d+)页$")
# One minute without input, seen at a check at most 20 s later; the rest is the machine's load.
IDLE_LOCK_TIMEOUT = 150 * harness.TIME_FACTOR


def _seed(session):
    lock_screen._seed(session, PASSWORD)
    session.seed_defaults({"autoLock": "1"})
    # The books' folder shown, and a member who may read them.
    harness.standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive",
                            {"action": "unhide", "id": BOOKS_FOLDER_ID})
    harness.standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                            {"user_id": harness.DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})


def _label(session, pattern):
    """The number the first showing label matching the pattern carries, or None."""
    for label in session.find_all("label"):
        match = pattern.match(label.name or "")
        if match:
            return int(match.group(1))
    return None


def _back_to_main_window(session):
    """The main window raised above the viewers, which take its frame, with the keyboard."""
    session.xdotool("windowactivate", str(session.main_window_id()))
    if not harness.wait_for(lambda: any(frame.name == "Quorvel" and frame.getState().contains(pyatspi.STATE_ACTIVE)
                                        for frame in _frames(session))):
        session.fail("the main window did not come to the front")


def _frames(session):
    frames = []
    for i in range(session.application.childCount):
        child = session.application.getChildAtIndex(i)
        if child is not None:
            frames.append(child)
    return frames


def _viewers(session):
    """The names of the showing windows beside the main one."""
    return sorted(frame.name for frame in _frames(session) if frame.name != "Quorvel" and session._showing(frame))


def _named(session, accessible):
    """Every name told in the object and below it, with its role."""
    found = []
    for node, _ in session._walk(accessible):
        try:
            if node.name:
                found.append((node.getRoleName(), node.name))
        except Exception:
            continue
    return found


def _drive_names(session):
    tree = harness.drive_tree(session, "0")
    names = {path.rsplit("/", 1)[-1] for path in tree["folders"]}
    names |= {f["path"].rsplit("/", 1)[-1] for f in tree["files"]}
    return names | {"全部文件"}


def _screenshot(session, name):
    folder = os.environ.get("QUORVEL_E2E_SCREENSHOTS")
    if not folder:
        return
    from PIL import Image
    from Xlib import X
    root = session._x_display().screen().root
    geometry = root.get_geometry()
    image = root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    os.makedirs(folder, exist_ok=True)
    Image.frombytes("RGB", (geometry.width, geometry.height), image.data, "raw", "BGRX").save(
        os.path.join(folder, "lock_windows-%s.png" % name))


def test_the_idle_lock_empties_the_viewers_and_gives_them_back_at_the_unlock(session):
    session.find("heading", "已锁定")
    session.find("password text").press()
    session.type(PASSWORD)
    session.key("Return")
    session.find("push button", "全部文件")

    session.open_row(TEXT, lambda: session.find_all("heading", TEXT))
    _back_to_main_window(session)
    session.open_folder(PHOTOS)
    session.open_row(PHOTO, lambda: _label(session, PHOTO_POSITION) is not None)
    photo_position = _label(session, PHOTO_POSITION)
    _back_to_main_window(session)
    session.find("push button", "根目录").press()
    session.open_folder(BOOKS)
    session.open_row(BOOK, lambda: _label(session, BOOK_FOOTER) is not None)
    # A page on, so that the place kept is not the book's first.
    first_page = _label(session, BOOK_FOOTER)
    session.key("Right")
    book_page = harness.wait_for(lambda: (_label(session, BOOK_FOOTER) or 0) > first_page and _label(session, BOOK_FOOTER))
    if book_page is None:
        session.fail("Right left the reader at page %r" % _label(session, BOOK_FOOTER))
    viewers = _viewers(session)
    if TEXT not in viewers or PHOTO not in viewers or len(viewers) != 3:
        session.fail("not the three viewers' windows: %r" % viewers)

    # No input from here on: the idle lock comes. It stays once it shows, so the tree is read
    # once a second for it: read ten times as often, the whole tree took the processor from the
    # program for the minute it waits.
    session.find("heading", "已锁定", timeout=IDLE_LOCK_TIMEOUT, interval=1)
    forbidden = _drive_names(session) | set(viewers)
    told = [_named(session, frame) for frame in _frames(session)]
    covered = [i for i, names in enumerate(told) if ("heading", "已锁定") in names]
    if len(covered) != 1:
        session.fail("not one window under the lock: %r" % told)
    beside = [names for i, names in enumerate(told) if i != covered[0] and names]
    if beside:
        session.fail("windows beside the lock tell %r" % beside)
    leaked = [(role, name) for role, name in _named(session, session.application) if name in forbidden]
    if leaked:
        session.fail("the drive is on the accessibility bus under the lock: %r" % leaked)
    shown = [(title, window) for window, title, mapped in session.x_windows() if mapped]
    if len(shown) != 1:
        session.fail("windows beside the lock are on the screen: %r" % shown)
    _screenshot(session, "locked")

    session.find("password text").press()
    session.type(PASSWORD)
    session.key("Return")
    if harness.wait_for(lambda: not session.find_all("heading", "已锁定")) is None:
        session.fail("the lock screen is still shown")
    back = harness.wait_for(lambda: _viewers(session) == viewers)
    if not back:
        session.fail("the viewers' windows are not back: %r" % [frame.name for frame in _frames(session)])
    session.find("heading", TEXT)
    if harness.wait_for(lambda: _label(session, PHOTO_POSITION) == photo_position) is None:
        session.fail("the photo viewer shows %r, not %r" % (_label(session, PHOTO_POSITION), photo_position))
    if harness.wait_for(lambda: _label(session, BOOK_FOOTER) == book_page) is None:
        session.fail("the reader shows page %r, not %r" % (_label(session, BOOK_FOOTER), book_page))
    if harness.wait_for(lambda: len([w for w, _, mapped in session.x_windows() if mapped]) == 4) is None:
        session.fail("not four windows on the screen: %r" % session.x_windows())
    _screenshot(session, "unlocked")


test_the_idle_lock_empties_the_viewers_and_gives_them_back_at_the_unlock.before_launch = _seed
