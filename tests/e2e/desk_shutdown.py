"""The one-time shutdown after transfers, switched on in the settings against a stand-in logind on
the program's system bus: a finished download shows "传输已全部完成，即将关机", whose "取消" closes
it and clears "shutdownAfterTransferOnce"; nothing was powered off.
Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk_shutdown, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_shutdown.py"""

import json
import os
import subprocess
import sys
import time

from harness import wait_for

DOWNLOAD = "照片备份.zip"
TITLE = "传输已全部完成，即将关机"


def _stored(session, key):
    try:
        with open(session.defaults_path(), encoding="utf-8") as f:
            entry = json.load(f)["values"].get(key)
    except (OSError, ValueError):
        return None
    return None if entry is None else entry["v"]


def _system_bus_with_logind(session):
    """A private bus as the program's system bus, with the stand-in logind on it."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    session._processes.append(bus)
    address = bus.stdout.readline().strip()
    session.power_record = os.path.join(session._home, "poweroff.txt")
    logind = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_logind.py"),
                               address, session.power_record], stdout=subprocess.PIPE, text=True)
    session._processes.append(logind)
    if logind.stdout.readline().strip() != "ready":
        session.fail("the stand-in logind did not start")
    session._env["DBUS_SYSTEM_BUS_ADDRESS"] = address


def test_the_one_time_switch_counts_down_after_a_download_and_cancel_clears_it(session):
    session.sign_in_as_demo()
    session.find("push button", "设置").press()
    session.find("page tab", "传输设置").press()
    x, y = session.find("heading", "传输设置").centre()
    # The shutdown row is the page's last: it scrolls under the pointer.
    session.xdotool("mousemove", str(x), str(y + 300), "click", "--repeat", "25", "--delay", "50", "5")
    session.find("check box", "当次有效").press()
    if not wait_for(lambda: _stored(session, "shutdownAfterTransferOnce") is True, 10):
        session.fail("the one-time switch was not stored (the probe asks logind's CanPowerOff)")

    session.find("push button", "全部文件").press()
    row = session.find("table row", DOWNLOAD)
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "下载").press()
    session.find("label", TITLE, timeout=60)
    session.find("push button", "取消").press()
    if not wait_for(lambda: not session.find_all("label", TITLE)):
        session.fail("the countdown is still shown after 取消")
    if not wait_for(lambda: _stored(session, "shutdownAfterTransferOnce") is False, 10):
        session.fail("取消 left the one-time switch on")
    time.sleep(1)
    if os.path.exists(session.power_record):
        session.fail("logind was asked to power off: %s" % open(session.power_record).read())


test_the_one_time_switch_counts_down_after_a_download_and_cancel_clears_it.before_launch = _system_bus_with_logind
