"""The audio player end to end, on a private PulseAudio daemon with one null sink: a track
double-clicked in the file list plays (the program's stream is among the daemon's sink
inputs); minimised, the mini player floats in a window named by the track's title and its
pause button corks the stream; closed, no stream is left. "下一个" moves to the folder's other
track and "上一个" the first again; Escape over the speed popover or the equaliser closes only
that, and in the full view with nothing open it closes the player.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_audio, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/audio_player.py"""

import json
import os
import time

import private_pulse
from harness import NameAnnouncements, standin_control

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-pulse-")


def _sink_inputs():
    return private_pulse.sink_inputs(_PULSE_SOCKET)


def _until(session, condition, what, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.2)
    session.fail(what + "; sink inputs: %r" % (_sink_inputs(),))


def _serve_from_loopback(session, pick_code="pc54741012"):
    """The program's stream reaches the stand-in's loopback address (its CDN host name is known
    to the program's service calls, not to the playback core): the track plays the 30 s tone."""
    port = session.standin.http_port
    standin_control(session, "POST", "webapi.zarn.example", "/__test/music/describe",
                    {"pick_code": pick_code,
                     "download": {"state": True,
                                  "file_url": "http://127.0.0.1:%d/__media/tone_880_30s.opus" % port}})


def _wait_for_pulse():
    for _ in range(50):
        if os.path.exists(_PULSE_SOCKET):
            break
        time.sleep(0.1)


def _repeat_the_track(session):
    # The track is a 30 s tone, and the walk from "上一个" to the mini player (the more drawer's
    # switch, toast and sleep timer) reads the accessibility tree a dozen times: on a loaded
    # machine that outlasts the track, which then gave way to the next one. Played in a loop
    # it is still the track shown when the mini player opens.
    session.seed_defaults({"audioPlayer.playMode": "singleLoop"})


def test_a_track_plays_changes_minimises_pauses_and_closes(session):
    _wait_for_pulse()
    _serve_from_loopback(session)
    # A second track beside Song.flac, added for this case only (the seeded folder's counts stay).
    added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive",
                                       {"action": "add", "pid": "9007199254740995", "name": "Encore.mp3"}))
    _serve_from_loopback(session, "pc" + added["id"][-8:])
    session.sign_in_as_demo()
    session.open_folder("视频 Videos")
    session.double_click(session.find("table row", "Song.flac"))
    _until(session, lambda: any(not corked for _, corked in _sink_inputs()), "no stream plays")

    # "下一个" shows the folder's other track, "上一个" the first again.
    session.find(None, "Song")
    session.find("push button", "下一个").press()
    session.find(None, "Encore")
    session.find("push button", "上一个").press()
    session.find(None, "Song")
    _until(session, lambda: any(not corked for _, corked in _sink_inputs()), "no stream plays after going back")

    # The full view's more drawer: a switch and the sleep timer. The file list's own "更多"
    # stays in the tree under the player; the player's is the lowest on screen.
    session.find("push button", "小窗播放")
    max(session.find_all("push button", "更多"), key=lambda c: c.centre()[1]).press()
    # The toast is read from its announcement: it lives its own 2 s, which a walk of the tree
    # on a loaded machine can outlast.
    announced = NameAnnouncements()
    session.find("push button", "跳过所有静音").press()
    if not announced.wait("已开启跳过所有静音"):
        session.fail("no toast \"已开启跳过所有静音\" (announced: %r)" % announced.names)
    announced.close()
    session.find("push button", "定时关闭").press()
    session.find("push button", "15 分钟").press()
    sleep_row = session.find("push button", "定时关闭")
    _until(session, lambda: sleep_row.accessible.description == "15 分钟后停止播放", "the sleep row does not read 15 minutes")
    session.key("Escape")

    session.find("push button", "小窗播放").press()
    mini = session.find(None, "Song")
    if mini.role not in ("frame", "window"):
        session.fail("the mini player's window is a %s" % mini.role)
    session.find("push button", "暂停").press()
    _until(session, lambda: _sink_inputs() and all(corked for _, corked in _sink_inputs()), "the stream is not corked")

    session.find("push button", "关闭").press()
    _until(session, lambda: not _sink_inputs(), "a stream is left after closing")

    # Escape closes what lies on top and the music plays on: the speed popover, then the
    # equaliser opened from the more drawer. With nothing over it, it closes the player.
    session.double_click(session.find("table row", "Song.flac"))
    session.find("push button", "小窗播放")
    _until(session, lambda: any(not corked for _, corked in _sink_inputs()), "no stream plays after reopening")
    session.find("push button", "倍速").press()
    # Screen readers read the speed list by its name, each speed as a choice.
    session.find("dialog", "播放速度")
    session.find("radio button", "1.25倍")
    session.key("Escape")
    _until(session, lambda: not session.find_all("radio button", "1.25倍"), "Escape left the speed popover open")
    if not session.find_all("push button", "小窗播放"):
        session.fail("Escape over the speed popover closed the player")
    max(session.find_all("push button", "更多"), key=lambda c: c.centre()[1]).press()
    session.find("push button", "均衡器").press()
    session.find(None, "音效：均衡器")
    session.key("Escape")
    _until(session, lambda: not session.find_all(None, "音效：均衡器"), "Escape left the equaliser open")
    if not session.find_all("push button", "小窗播放"):
        session.fail("Escape over the equaliser closed the player")
    _until(session, lambda: any(not corked for _, corked in _sink_inputs()), "Escape over the equaliser stopped the music")
    session.key("Escape")
    _until(session, lambda: not session.find_all("push button", "小窗播放"), "Escape left the player open")
    _until(session, lambda: not _sink_inputs(), "a stream is left after Escape")


test_a_track_plays_changes_minimises_pauses_and_closes.before_launch = _repeat_the_track
