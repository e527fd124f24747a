"""With the shutdown switches on, a finished download shows "传输已全部完成，即将关机", whose "取消"
closes it. (The one-time switch alone is cleared at every launch; until the settings screen can
turn it on, the case runs with the permanent switch too.)
Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk_shutdown, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_shutdown.py"""

import time

from harness import wait_for

DOWNLOAD = "照片备份.zip"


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
