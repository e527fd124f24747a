"""The video player end to end, on a private PulseAudio daemon with one null sink: a 30 s clip
with sound, added to the videos folder, is double-clicked in the file list; its player window
plays it (the position advances and the sink's monitor records sound); space pauses (the play
button then reads "播放 (空格)"); the subtitle panel picks the service's track, whose cue appears
over the picture; Escape closes the playback speed popover alone, in full screen the subtitle
panel alone and then full screen, then the panel, then the player; the stand-in holds the position
the player reported.

Run alone: ctest's e2e_video, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/video_player.py"""

import json
import os
import re
import select
import subprocess
import time

import private_pulse
from harness import DEMO_USER_ID, standin_control, wait_for

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-vpulse-")

VIDEOS = "9007199254740995"
NAME = "片段 Clip.mp4"


def _recorded_sound(timeout=20):
    """Whether the null sink's monitor carries anything but silence within the time given."""
    recorder = subprocess.Popen(["parec", "--server=unix:" + _PULSE_SOCKET, "--device=null.monitor", "--raw",
                                 "--format=s16le", "--channels=1", "--rate=16000"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            ready = select.select([recorder.stdout], [], [], 0.5)[0]
            if not ready:
                continue
            data = os.read(recorder.stdout.fileno(), 8192)
            if not data:
                return False
            if any(abs(int.from_bytes(data[i:i + 2], "little", signed=True)) > 200 for i in range(0, len(data) - 1, 2)):
                return True
        return False
    finally:
        recorder.terminate()
        recorder.wait(timeout=5)


def _position(session):
    """The control bar's position text in seconds, or None."""
    for control in session.find_all("label"):
        match = re.fullmatch(r"(\d\d):(\d\d)", control.name)
        if match:
            return int(match.group(1)) * 60 + int(match.group(2))
    return None


def _full_screen(session):
    """Whether the active window carries the window manager's full-screen state."""
    try:
        window = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True, check=True).stdout.strip()
        state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True,
                               check=True).stdout
    except subprocess.CalledProcessError:
        return False
    return "_NET_WM_STATE_FULLSCREEN" in state


def _cue_lines(session, pick):
    """The line count of the shown cue, read off its height against its font, or None."""
    cues = session.find_all(None, "%s 101" % pick)
    if not cues:
        return None
    return cues[0].accessible.queryComponent().getExtents(0).height


def test_a_video_plays_pauses_shows_a_subtitle_and_reports_its_position(session):
    if not wait_for(lambda: os.path.exists(_PULSE_SOCKET), timeout=20):
        session.fail("the sound daemon did not start")
    added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                                       {"pid": VIDEOS, "name": NAME, "fixture": "media/clip_30s.mp4"}))
    pick = added["pick_code"]
    # The playback core reaches the stand-in's loopback address; the service calls (the
    # subtitle list and file) go through the program's own host table.
    clip = "http://127.0.0.1:%d/__media/clip_30s.mp4" % session.standin.http_port
    standin_control(session, "POST", "webapi.zarn.example", "/__test/video/describe",
                    {"pick_code": pick, "play": {"state": True, "file_name": NAME, "play_long": 30,
                                                 "download_url": clip}})
    # Videos play for members.
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    session.sign_in_as_demo()
    session.open_folder("视频 Videos")
    session.double_click(session.find("table row", NAME))

    # The player window plays: the position advances and the sink records sound.
    session.find("push button", "暂停 (空格)", timeout=30)
    first = wait_for(lambda: _position(session))
    if first is None or not wait_for(lambda: (_position(session) or 0) >= first + 2, timeout=15):
        session.fail("the position does not advance")
    if not _recorded_sound():
        session.fail("the null sink records no sound")

    # Space pauses.
    session.key("space")
    session.find("push button", "播放 (空格)")

    # The subtitle panel picks the service's track; its one cue, from 2.5 s to 3.5 s, shows
    # while the picture stands at 3 s (the "1" key: a tenth of the clip), paused, so that reads
    # of the accessibility tree however slow find it.
    session.find("push button", "字幕").press()
    session.find("push button", "简体中文").press()
    session.key("1")
    if not wait_for(lambda: session.find_all(None, "%s 101" % pick), timeout=10):
        session.fail("the subtitle's cue does not appear")

    # In full screen, a pick in the subtitle panel closes the panel; Escape then leaves full
    # screen and leaves the player open. The cue keeps to the one line it had in the window.
    one_line = _cue_lines(session, pick)
    session.key("f")
    if not wait_for(lambda: _full_screen(session)):
        session.fail("F did not enter full screen")
    session.find("push button", "字幕").press()
    session.find("push button", "简体中文").press()
    if not wait_for(lambda: not session.find_all("push button", "简体中文")):
        session.fail("the pick left the subtitle panel open")
    if not wait_for(lambda: _cue_lines(session, pick) == one_line, timeout=5):
        session.fail("the cue is %r high in full screen, %r in the window" % (_cue_lines(session, pick), one_line))
    session.key("Escape")
    if not wait_for(lambda: not _full_screen(session)):
        session.fail("Escape did not leave full screen")
    time.sleep(0.5)
    if not session.find_all("push button", "小窗播放"):
        session.fail("Escape in full screen closed the player")

    # Escape over the playback speed popover closes the popover alone, as the player's help
    # says ("关闭弹层" first).
    session.find("push button", "播放速度").press()
    # Screen readers read the speed list by its name, each speed as a choice.
    session.find("dialog", "播放速度")
    session.find("radio button", "1.25倍")
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("radio button", "1.25倍")):
        session.fail("Escape left the playback speed popover open")
    time.sleep(0.5)
    if not session.find_all("push button", "小窗播放"):
        session.fail("Escape over the playback speed popover closed the player")

    # In full screen with the subtitle panel open and one of its controls pressed, one Escape
    # closes the panel and stays in full screen; the next leaves full screen.
    session.key("f")
    if not wait_for(lambda: _full_screen(session)):
        session.fail("F did not enter full screen again")
    session.find("push button", "字幕").press()
    session.find("heading", "字幕")
    external = [c for c in session.find_all("push button") if c.name.startswith("外挂字幕")]
    if not external:
        session.fail("the subtitle panel shows no filter of the external tracks")
    external[0].press()
    session.find("push button", "简体中文")
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("heading", "字幕")):
        session.fail("Escape left the subtitle panel open in full screen")
    time.sleep(0.5)
    if not _full_screen(session):
        session.fail("one Escape closed the subtitle panel and left full screen together")
    session.key("Escape")
    if not wait_for(lambda: not _full_screen(session)):
        session.fail("the second Escape did not leave full screen")

    # Escape closes the panel, then the player.
    session.find("push button", "字幕").press()
    session.find("push button", "简体中文")
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("push button", "简体中文")):
        session.fail("Escape left the subtitle panel open")
    session.find("push button", "小窗播放")
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("push button", "小窗播放")):
        session.fail("Escape left the player open")

    # The stand-in holds the position the player reported when it closed.
    held = wait_for(lambda: json.loads(standin_control(session, "GET", "webapi.zarn.example",
                                                       "/__test/video/history?pick_code=" + pick)).get("time"))
    if not held or held < 1:
        session.fail("the stand-in holds no position: %r" % held)
