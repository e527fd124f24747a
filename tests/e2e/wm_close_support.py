"""What the window-manager close cases share beside the harness: the sound streams of the
private PulseAudio daemon (private_pulse.start) that a window played into, and the windows'
set-ups."""

import json
import os
import time

from harness import DEMO_USER_ID, standin_control, wait_for
from private_pulse import sink_inputs  # noqa: F401 (the cases take it from here)




def wait_for_stream(session, socket, timeout=30):
    """Waits for a stream that plays (not corked)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if any(not corked for _, corked in sink_inputs(socket)):
            return
        time.sleep(0.2)
    session.fail("no stream plays; sink inputs: %r" % (sink_inputs(socket),))


def expect_no_stream(session, socket, timeout=10):
    """Fails unless every stream of the daemon is gone within the time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not sink_inputs(socket):
            return
        time.sleep(0.2)
    session.fail("a sound stream is left after the close: %r" % (sink_inputs(socket),))


# ---- the video player: two clips of the videos folder, the first playing

VIDEOS = "9007199254740995"
FIRST_CLIP = "甲 Clip A.mp4"
SECOND_CLIP = "乙 Clip B.mp4"


class VideoFolder:
    """Two 30 s clips added to the demo drive's videos folder, playable by a member; the first
    one opened from the file list and playing into the daemon's sink."""

    def __init__(self, session, socket):
        if not wait_for(lambda: os.path.exists(socket), timeout=20):
            session.fail("the sound daemon did not start")
        clip = "http://127.0.0.1:%d/__media/clip_30s.mp4" % session.standin.http_port
        self.pick_codes = {}
        for name in (FIRST_CLIP, SECOND_CLIP):
            added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                                               {"pid": VIDEOS, "name": name, "fixture": "media/clip_30s.mp4"}))
            self.pick_codes[name] = added["pick_code"]
            standin_control(session, "POST", "webapi.zarn.example", "/__test/video/describe",
                            {"pick_code": added["pick_code"],
                             "play": {"state": True, "file_name": name, "play_long": 30, "download_url": clip}})
        standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                        {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
        session.sign_in_as_demo()
        session.open_folder("视频 Videos")
        session.open_row(FIRST_CLIP, lambda: session.find_all("push button", "暂停 (空格)"))
        wait_for_stream(session, socket)

    def next_clip_work(self, entry):
        """A request for another clip than the closed one: play information or a stream, or
        anything naming the next clip (its history). The closed clip's own last history report
        is part of its close."""
        if entry["path"] == "/files/video" or entry["path"].startswith("/__media/"):
            return True
        second = self.pick_codes[SECOND_CLIP]
        return second in json.dumps(entry.get("query")) or second in entry.get("body_text", "")


# What the main window asks for on its own when it becomes the active window again (the
# drive's space its sidebar shows, the account it names): not the closed window's work.
_MAIN_WINDOW_CALLS = ("/files/index_info", "/user/base_info")


def any_request(entry):
    """Every request but those the main window makes as it becomes active again."""
    return not entry["path"].endswith(_MAIN_WINDOW_CALLS)


# ---- the audio player: a track of the videos folder, and a second one beside it

SONG = "Song.flac"


class AudioFolder:
    """Song.flac of the demo drive's videos folder and a second track added beside it, both
    streamed from the stand-in's loopback address as the 30 s tone; Song.flac opened from the
    file list and playing into the daemon's sink (the full player over the main window)."""

    def __init__(self, session, socket):
        if not wait_for(lambda: os.path.exists(socket), timeout=20):
            session.fail("the sound daemon did not start")
        added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive",
                                           {"action": "add", "pid": VIDEOS, "name": "Encore.mp3"}))
        self.second_pick_code = "pc" + added["id"][-8:]
        for pick_code in ("pc54741012", self.second_pick_code):
            standin_control(session, "POST", "webapi.zarn.example", "/__test/music/describe",
                            {"pick_code": pick_code,
                             "download": {"state": True, "file_url": "http://127.0.0.1:%d/__media/tone_880_30s.opus"
                                          % session.standin.http_port}})
        session.sign_in_as_demo()
        self.main_window = session.x_window("Quorvel")
        session.open_folder("视频 Videos")
        session.open_row(SONG, lambda: session.find_all("push button", "小窗播放"))
        wait_for_stream(session, socket)

    def player_work(self, entry):
        """A request of the player's after its close: the next track, or any stream."""
        return (entry["path"].startswith("/__media/") or self.second_pick_code in json.dumps(entry.get("query"))
                or self.second_pick_code in entry.get("body_text", ""))
