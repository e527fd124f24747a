"""The idle lock over an open dialog of the main window, end to end: a signed-in session and a lock
password seeded in a real keyring (lock_screen's seeding) with the idle lock at one minute.
Unlocked at the start, the program opens "新建文件夹" and a name is typed; left alone, it locks.
While it is locked nothing of the dialog is on the accessibility bus (its heading, its field, its
buttons), only the lock's screen; after the unlock the dialog is back with the name typed and the
keys, drawn on the screen as it was before the lock (over its dim, not under it), and creates the
folder.

The program has no clock a test can drive, so the case waits for the idle lock as a user does:
one minute without input, seen at the next of the lock's checks every 20 s."""

import pyatspi
from Xlib import X

import harness
# Its keyring starts as the module is read, before the program.
import lock_screen

PASSWORD = "abcd"
DIALOG = ("新建文件夹", "请输入文件夹名称", "取消", "创建")
NAME = "under the lock"
ROOT_ID = "0"
# One minute without input, seen at a check at most 20 s later; the rest is the machine's load.
IDLE_LOCK_TIMEOUT = 150 * harness.TIME_FACTOR


def _seed(session):
    lock_screen._seed(session, PASSWORD)
    session.seed_defaults({"autoLock": "1"})


def _surface(session):
    """The pixels of a band along the top of the dialog's surface, above its heading, as the
    screen shows them: (r, g, b) each."""
    x, y, width, height = session.find("dialog", "新建文件夹").accessible.queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS)
    left, top, band_width, band_height = x + width // 3, y + 4, max(1, width // 3), 4
    image = session._x_display().screen().root.get_image(left, top, band_width, band_height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    stride = len(data) // band_height
    return [(data[r * stride + 4 * c + 2], data[r * stride + 4 * c + 1], data[r * stride + 4 * c])
            for r in range(band_height) for c in range(band_width)]


def _settled_surface(session):
    """The band once two reads a moment apart agree (the dialog and its dim have finished
    drawing), or None."""
    last = [None]

    def settled():
        now = _surface(session)
        same = now == last[0]
        last[0] = now
        return now if same else None
    return harness.wait_for(settled, 10)


def _drawn_alike(before, after):
    return after is not None and len(before) == len(after) and all(
        abs(a - b) <= 8 for pb, pa in zip(before, after) for b, a in zip(pb, pa))


def test_the_idle_lock_takes_an_open_dialog_off_the_bus_and_gives_it_back(session):
    session.find("heading", "已锁定")
    session.find("password text").press()
    session.type(PASSWORD)
    session.key("Return")
    session.find("table row", "文档")
    session.key("ctrl+shift+n")
    session.find("heading", "新建文件夹")
    session.find("text", "请输入文件夹名称")
    session.type(NAME)
    before = _settled_surface(session)
    if before is None:
        session.fail("the dialog kept changing on the screen")

    # No input from here on: the idle lock comes. It stays once it shows, so the tree is read
    # once a second for it: read ten times as often, the whole tree took the processor from the
    # program for the minute it waits.
    session.find("heading", "已锁定", timeout=IDLE_LOCK_TIMEOUT, interval=1)
    left = harness.wait_for(lambda: not (session.names_in_tree() & set(DIALOG)), 10)
    if not left:
        session.fail("the dialog is on the accessibility bus under the lock: %r" % sorted(session.names_in_tree() & set(DIALOG)))

    session.find("password text").press()
    session.type(PASSWORD)
    session.key("Return")
    if harness.wait_for(lambda: not session.find_all("heading", "已锁定")) is None:
        session.fail("the lock screen is still shown")
    session.find("heading", "新建文件夹")
    # Drawn as before the lock: a dim stacked over the dialog would darken it.
    if not harness.wait_for(lambda: _drawn_alike(before, _surface(session)), 10):
        session.fail("the dialog is drawn otherwise than before the lock: %r, then %r" % (
            before[:3], _surface(session)[:3]))
    # The keys are back in the name, which kept what was typed.
    session.key("Return")
    if not harness.wait_for(lambda: NAME in harness.drive_tree(session, ROOT_ID)["folders"]):
        session.fail("the folder was not made: %r" % harness.drive_tree(session, ROOT_ID))


test_the_idle_lock_takes_an_open_dialog_off_the_bus_and_gives_it_back.before_launch = _seed
