"""In its drag mode the floating ball is hidden until files are dragged anywhere on screen: a drag
from another program brings it up (the X11 drag monitor), and the file dropped on it is uploaded.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk_drag_mode, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_drag_mode.py"""

import os
import subprocess

from desk_support import build_dir, root_names, write
from harness import wait_for

BALL = "拖拽至此上传"


def _drag_mode(session):
    session.seed_defaults({"floatingUploadBallMode": "drag"})


def test_a_drag_brings_the_ball_up_and_its_drop_is_uploaded(session):
    session.sign_in_as_demo()
    if session.find_all("push button", BALL):
        session.fail("the ball shows with no drag and no transfer")
    source_file = write(session, "拖拽模式.txt", "dragged while the ball was hidden\n")
    source = subprocess.Popen([os.path.join(build_dir(session), "tests", "support", "quorvel_drag_source"), source_file],
                              env=session._env, stdout=subprocess.PIPE, text=True)
    session._processes.append(source)
    ready = source.stdout.readline().split()
    if not ready or ready[0] != "ready":
        session.fail("the drag source did not start")
    sx, sy = int(ready[1]), int(ready[2])
    session.xdotool("mousemove", str(sx), str(sy), "sleep", "0.2", "mousedown", "1")
    for step in range(1, 11):
        session.xdotool("mousemove", str(sx + 30 * step), str(sy + 30 * step), "sleep", "0.05")
    ball = session.find("push button", BALL, timeout=20)
    x, y = sx + 300, sy + 300
    bx, by = ball.centre()
    for step in range(1, 21):
        session.xdotool("mousemove", str(x + (bx - x) * step // 20), str(y + (by - y) * step // 20), "sleep", "0.05")
    session.xdotool("sleep", "0.3", "mouseup", "1")
    if not wait_for(lambda: any(name.endswith("拖拽模式.txt") for name in root_names(session)), timeout=60):
        session.fail("the dropped file was not uploaded")


test_a_drag_brings_the_ball_up_and_its_drop_is_uploaded.before_launch = _drag_mode
