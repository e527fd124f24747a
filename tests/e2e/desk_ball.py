"""The floating ball on a desktop without a compositing manager (Xvfb and openbox, as many X
desktops run): its window is cut to the pill's rounded outline, so no black box shows around it;
it stands clear of the main window; it is named on the accessibility bus, and the main window's
menu opens its menu, which is on the bus with its items, for the keyboard, whose first item hides it.
Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk_ball, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_ball.py"""

import time

import pyatspi
from Xlib import X
from Xlib.ext import shape

import harness

BALL = "拖拽至此上传"


def _ball_always(session):
    session.seed_defaults({"floatingUploadBallMode": "always"})


def _inside(rectangles, x, y):
    return any(r.x <= x < r.x + r.width and r.y <= y < r.y + r.height for r in rectangles)


def test_the_ball_is_shaped_named_and_reached_from_the_menu(session):
    session.sign_in_as_demo()
    ball = session.find("push button", BALL)
    # The window as the X server holds it: shaped to the pill, its corners left out.
    display = session._x_display()
    if not display.has_extension("SHAPE"):
        session.fail("the X server has no SHAPE extension")
    window = display.create_resource_object("window", session.x_window("悬浮球"))
    geometry = window.get_geometry()
    rectangles = window.shape_get_rectangles(shape.SK.Bounding).rectangles
    width, height = geometry.width, geometry.height
    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1), (6, 6)):
        if _inside(rectangles, x, y):
            session.fail("the ball's window still covers its corner (%d, %d): %r" % (x, y, rectangles))
    if not _inside(rectangles, width // 2, height // 2):
        session.fail("the ball's window shape leaves out its middle")

    # What the X server shows inside that shape: the white pill and what it draws, never the
    # black of pixels the desktop cannot blend (the black box, before).
    bx, by, bw, bh = ball.accessible.queryComponent().getExtents(harness.pyatspi.DESKTOP_COORDS)

    def pixels():
        raw = display.screen().root.get_image(bx, by, bw, bh, X.ZPixmap, 0xffffffff).data
        black = white = 0
        for y in range(bh):
            for x in range(bw):
                if not _inside(rectangles, x, y):
                    continue
                b, g, r = raw[(y * bw + x) * 4:(y * bw + x) * 4 + 3]
                black += (r, g, b) == (0, 0, 0)
                white += min(r, g, b) >= 245
        return black, white

    if not harness.wait_for(lambda: pixels()[1] > 0, timeout=10):
        session.fail("the ball draws nothing on the screen")
    black, white = pixels()
    if black:
        session.fail("%d black pixels inside the ball's shape" % black)
    if white * 2 < width * height:
        session.fail("only %d white pixels in the ball" % white)

    # At its first place the ball sits 28 px in from the screen's lower right corner (openbox
    # keeps no panel), outside the main window and its status line.
    screen = display.screen()
    if (bx, by) != (screen.width_in_pixels - 176 - 28, screen.height_in_pixels - 48 - 28):
        session.fail("the ball's first place is (%d, %d) on a %dx%d screen"
                     % (bx, by, screen.width_in_pixels, screen.height_in_pixels))
    frames = [f for f in session.find_all("frame") if f.name != "悬浮球"]
    if not frames:
        session.fail("no main window among the frames")
    main = frames[0]
    mx, my, mw, mh = main.accessible.queryComponent().getExtents(harness.pyatspi.DESKTOP_COORDS)
    if bx < mx + mw and mx < bx + bw and by < my + mh and my < by + bh:
        session.fail("the ball (%d, %d, %d, %d) lies over the main window (%d, %d, %d, %d)"
                     % (bx, by, bw, bh, mx, my, mw, mh))

    # The main window's menu opens the ball's menu, which a screen reader finds on the tree with
    # its items (a popup of its own, it is a child of the application); it opens with the keys on
    # its first item, which Return chooses.
    session.find("menu item", "显示").press()
    session.find("menu item", "悬浮球菜单").press()
    menu = session.find("popup menu", "悬浮球菜单")
    items = []
    for i in range(menu.accessible.childCount):
        child = menu.accessible.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "menu item":
            items.append(child.name)
    if items != ["本次隐藏悬浮球", "永久隐藏悬浮球", "退出程序"]:
        session.fail("the ball's menu holds %r" % items)
    first = session.find("menu item", "本次隐藏悬浮球")
    if not harness.wait_for(lambda: first.accessible.getState().contains(pyatspi.STATE_FOCUSED)
                            or first.accessible.getState().contains(pyatspi.STATE_SELECTED)):
        session.fail("the ball's menu opened with the keys off its first item")
    session.key("Return")
    deadline = time.monotonic() + 10
    while session.find_all("push button", BALL):
        if time.monotonic() >= deadline:
            session.fail("the ball still shows after its menu's first item")
        time.sleep(0.1)


test_the_ball_is_shaped_named_and_reached_from_the_menu.before_launch = _ball_always
