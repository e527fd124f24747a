"""A file dragged from another program onto the floating ball's "拖拽至此上传" is uploaded to the
folder shown (the ball set to show always).
Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk_drag, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_drag.py"""

import os
import subprocess

from desk_support import build_dir, root_names, write
from harness import wait_for


def _ball_always(session):
    session.seed_defaults({"floatingUploadBallMode": "always"})


def test_a_file_dragged_onto_the_ball_is_uploaded(session):
    session.sign_in_as_demo()
    ball = session.find("push button", "拖拽至此上传")
    source_file = write(session, "拖进来.txt", "dragged onto the ball\n")
    source = subprocess.Popen([os.path.join(build_dir(session), "tests", "support", "quorvel_drag_source"), source_file],
                              env=session._env, stdout=subprocess.PIPE, text=True)
    session._processes.append(source)
    ready = source.stdout.readline().split()
    if not ready or ready[0] != "ready":
        session.fail("the drag source did not start")
    sx, sy = int(ready[1]), int(ready[2])
    bx, by = ball.centre()
    session.xdotool("mousemove", str(sx), str(sy), "sleep", "0.2", "mousedown", "1")
    # The pointer travels in steps, as a hand does, so both programs see the drag.
    for step in range(1, 21):
        x = sx + (bx - sx) * step // 20
        y = sy + (by - sy) * step // 20
        session.xdotool("mousemove", str(x), str(y), "sleep", "0.05")
    session.xdotool("sleep", "0.3", "mouseup", "1")
    if not wait_for(lambda: any(name.endswith("拖进来.txt") for name in root_names(session)), timeout=60):
        session.fail("the dropped file was not uploaded")


test_a_file_dragged_onto_the_ball_is_uploaded.before_launch = _ball_always
