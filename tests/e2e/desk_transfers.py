"""Transfers on the desktop, end to end: a file dragged from another program onto the floating
ball's "拖拽至此上传" is uploaded; `upvane` on two files hands them to the program, which uploads
both and removes their copies; with the shutdown switches on, a finished download shows
"传输已全部完成，即将关机", whose "取消" closes it.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_transfers.py"""

import os
import subprocess
import time

from harness import drive_tree, wait_for

ROOT = "0"
DOWNLOAD = "照片备份.zip"


def _build_dir(session):
    return os.path.dirname(os.path.dirname(os.path.abspath(session._app_path)))


def _write(session, name, content):
    path = os.path.join(session._home, "src", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)
    return path


def _root_names(session):
    return {f["path"] for f in drive_tree(session, ROOT)["files"]}


def _ball_always(session):
    session.seed_defaults({"floatingUploadBallMode": "always"})


def test_a_file_dragged_onto_the_ball_is_uploaded(session):
    session.sign_in_as_demo()
    ball = session.find("grouping", "拖拽至此上传")
    source_file = _write(session, "拖进来.txt", "dragged onto the ball\n")
    source = subprocess.Popen([os.path.join(_build_dir(session), "tests", "support", "quorvel_drag_source"), source_file],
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
    if not wait_for(lambda: any(name.endswith("拖进来.txt") for name in _root_names(session)), timeout=60):
        session.fail("the dropped file was not uploaded")


test_a_file_dragged_onto_the_ball_is_uploaded.before_launch = _ball_always


def test_upvane_hands_two_files_over_and_their_copies_go(session):
    session.sign_in_as_demo()
    first = _write(session, "交接一.txt", "first hand-off\n")
    second = _write(session, "交接二.txt", "second hand-off\n")
    # The desktop's opener of quorvel: links is the program itself (a second start forwards).
    opener = os.path.join(session._home, "bin")
    os.makedirs(opener, exist_ok=True)
    with open(os.path.join(opener, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nexec "%s" "$@"\n' % os.path.abspath(session._app_path))
    os.chmod(os.path.join(opener, "xdg-open"), 0o755)
    env = dict(session._env)
    env["PATH"] = opener + os.pathsep + env.get("PATH", "")
    upvane = os.path.join(_build_dir(session), "Upvane", "upvane")
    subprocess.run([upvane, first, second], env=env, check=True, timeout=60)
    if not wait_for(lambda: {"交接一.txt", "交接二.txt"} <= {os.path.basename(n) for n in _root_names(session)},
                    timeout=60):
        session.fail("the handed-over files were not uploaded")
    handoff = os.path.join(session._home, "Downloads", ".quorvel-quickupload")

    def copies_left():
        return [name for _, _, files in os.walk(handoff) for name in files]
    if not wait_for(lambda: not copies_left(), timeout=30):
        session.fail("copies are left in the hand-off folder: %s" % copies_left())


def _shutdown_switches(session):
    # The one-time switch is cleared at launch unless the permanent one is on.
    session.seed_defaults({"shutdownAfterTransferOnce": True, "shutdownAfterTransferAlways": True})


def test_a_finished_download_shows_the_countdown_and_cancel_closes_it(session):
    session.sign_in_as_demo()
    row = session.find("table row", DOWNLOAD)
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "下载").press()
    session.find("label", "传输已全部完成，即将关机", timeout=60)
    session.find("push button", "取消").press()
    if not wait_for(lambda: not session.find_all("label", "传输已全部完成，即将关机")):
        session.fail("the countdown is still shown after 取消")
    time.sleep(1)


test_a_finished_download_shows_the_countdown_and_cancel_closes_it.before_launch = _shutdown_switches
