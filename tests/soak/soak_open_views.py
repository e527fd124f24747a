"""Opens and closes the program's own-drawn windows and pages many times under the default
renderer (OpenGL through Mesa) while a second process reads the accessibility tree without pause
and a third answers the program's events by reading their objects at once, as screen readers
do: a long EPUB in the reader, a video and an audio file in their players, and the audio and
video libraries' homes with a "最近在听" card's player. The program must live through every
round; at the end it prints per view how many opens it lived through, and the program's output
when it died.

One program per run (it signs in once), against the stand-in, on the X display of
tests/support/run-under-xvfb.sh; the rounds and the views are options (--help):

    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/soak/soak_open_views.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py --rounds 100

A program built with -DQUORVEL_SANITIZE=ON reports what it touched wrongly in that output; without
it, MALLOC_PERTURB_=165 in the environment fills freed memory with 0xa5, so that a read of it ends
the program at once (a pointer of 0xa5a5a5a5a5a5a5a5 in the stack's registers). --app may name a
wrapper that runs the program under gdb, for the stack of every thread.

On Xvfb the OpenGL is Mesa's software rasteriser (llvmpipe), and Qt Quick's threaded render loop
draws each window on a thread of its own; Mesa 22.3 reads freed memory of its own when two windows
draw at once (the player's over the main window's), without any code of this program: with
MALLOC_PERTURB_ that ends the program within a few dozen opens, on a render thread in
swrast_dri.so under QRhi::endFrame, the main thread idle, as it ends a plain Qt Quick program that
opens and closes a second window over a first. QSG_RENDER_LOOP=basic in the environment draws
every window on the main thread, which keeps Mesa's fault out of such a run."""

import argparse
import base64
import io
import json
import os
import subprocess
import sys
import tempfile
import time
import zipfile

from Xlib import X, protocol as xprotocol

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import private_pulse  # noqa: E402
from harness import DEMO_USER_ID, E2EFailure, Session, standin_control, wait_for  # noqa: E402

BOOKS = "9007199254741200"
VIDEOS = "9007199254740995"
LONG_BOOK = "长篇 Long.epub"
CLIP = "片段 Clip.mp4"
SONG = "Song.flac"
MOVIE = "电影 Movie 1080p.mkv"
# The main window's states between two opens of the movie, in turn (_NET_WM_STATE's atoms).
WINDOW_STATES = (("maximised", ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")),
                 ("restored", ()),
                 ("full screen", ("_NET_WM_STATE_FULLSCREEN",)))
ALL_STATES = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN")

# The tree reader: walks the program's whole tree again and again, reading each object's name,
# role, state and extents with the cache off, until its standard input closes.
TREE_READER = r"""
import sys, threading
import pyatspi
from gi.repository import Atspi
stop = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
def walk(node, depth=0):
    if stop.is_set() or depth > 60:
        return 0
    count = 1
    try:
        node.name; node.getRoleName(); node.getState()
        node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        pass
    try:
        children = node.childCount
    except Exception:
        return count
    for i in range(min(children, 2000)):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            count += walk(child, depth + 1)
    return count
walks = 0
while not stop.is_set():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == sys.argv[1]:
            Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
            walk(app)
            walks += 1
print(walks, flush=True)
"""

# The event reader: as a screen reader does, answers each event of the program (a window made, its
# children changed, a name or state changed) by reading the object it came from at once, with
# its text and its children, until its standard input closes; prints how many it answered.
EVENT_READER = r"""
import sys, threading
import pyatspi
from gi.repository import GLib
answered = [0]
def read(event):
    node = event.source
    try:
        if node is None or node.getApplication().name != sys.argv[1]:
            return
        node.name; node.getRoleName(); node.getState(); node.description
        try:
            text = node.queryText()
            text.getText(0, min(text.characterCount, 200))
        except Exception:
            pass
        for i in range(min(node.childCount, 200)):
            child = node.getChildAtIndex(i)
            if child is not None:
                child.name; child.getRoleName(); child.getState()
        answered[0] += 1
    except Exception:
        pass
def stop_on_eof():
    sys.stdin.read()
    GLib.idle_add(pyatspi.Registry.stop)
threading.Thread(target=stop_on_eof, daemon=True).start()
pyatspi.Registry.registerEventListener(read, "window:create", "window:activate", "object:children-changed",
                                       "object:property-change:accessible-name", "object:state-changed:showing",
                                       "object:state-changed:focused", "object:text-changed")
pyatspi.Registry.start()
print(answered[0], flush=True)
"""


def movie_1080p(seconds=4):
    """A 1080p H.264 MKV with AAC sound, small (a plain test picture compresses well)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "movie.mkv")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=1920x1080:rate=30", "-f", "lavfi", "-i", "sine=frequency=440",
                        "-t", str(seconds), "-c:v", "libx264", "-preset", "veryfast", "-crf", "32",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", path], check=True)
        with open(path, "rb") as movie:
            return movie.read()


def long_epub(chapters=120, paragraphs=40):
    """An EPUB 3 of many chapters of Chinese and Latin text, each with a heading and its own page."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        book.writestr("META-INF/container.xml",
                      '<?xml version="1.0"?><container version="1.0" '
                      'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
                      '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>'
                      '</rootfiles></container>')
        items, spine, nav = [], [], []
        for n in range(1, chapters + 1):
            text = "".join("<p>第%d章第%d段：春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。The quick brown fox "
                           "jumps over the lazy dog, again and again, line after line.</p>" % (n, p)
                           for p in range(paragraphs))
            book.writestr("OEBPS/c%d.xhtml" % n,
                          '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
                          "<head><title>第%d章</title></head><body><h1>第%d章</h1>%s</body></html>" % (n, n, text))
            items.append('<item id="c%d" href="c%d.xhtml" media-type="application/xhtml+xml"/>' % (n, n))
            spine.append('<itemref idref="c%d"/>' % n)
            nav.append('<li><a href="c%d.xhtml">第%d章</a></li>' % (n, n))
        book.writestr("OEBPS/nav.xhtml",
                      '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" '
                      'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>目录</title></head><body>'
                      '<nav epub:type="toc"><ol>%s</ol></nav></body></html>' % "".join(nav))
        book.writestr("OEBPS/content.opf",
                      '<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" '
                      'version="3.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
                      '<dc:identifier id="id">urn:uuid:quorvel-soak-long</dc:identifier><dc:title>长篇</dc:title>'
                      '<dc:language>zh</dc:language><meta property="dcterms:modified">2024-01-01T00:00:00Z</meta>'
                      '</metadata><manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" '
                      'properties="nav"/>%s</manifest><spine>%s</spine></package>' % ("".join(items), "".join(spine)))
    return out.getvalue()


class Soak:
    def __init__(self, session):
        self.session = session
        self.opened = {}

    def count(self, view):
        self.opened[view] = self.opened.get(view, 0) + 1

    def alive(self):
        if self.session.app.poll() is not None:
            raise E2EFailure("the program ended with %s" % self.session.app.returncode)

    def to_folder(self, name):
        """The file list's root (by the path bar), then the folder."""
        s = self.session
        for _ in range(3):
            if s.find_all("table row", name):
                break
            roots = s.find_all("push button", "根目录")
            if roots:
                roots[0].press()
            wait_for(lambda: s.find_all("table row", name), timeout=5)
        s.open_folder(name)

    def close_by_escape(self, gone, what):
        s = self.session
        for _ in range(3):
            s.key("Escape")
            if wait_for(gone, timeout=5):
                return
        s.fail("Escape left the %s open" % what)

    def reader(self):
        s = self.session
        footer = lambda: any((label.name or "").startswith("第") and "页 / 共" in (label.name or "")
                             for label in s.find_all("label"))
        s.open_row(LONG_BOOK, footer)
        self.count("reader")
        s.key("Right")
        s.key("space")
        self.close_by_escape(lambda: not footer(), "reader")

    def video(self):
        s = self.session
        s.open_row(CLIP, lambda: s.find_all("push button", "小窗播放") or s.find_all("push button", "暂停 (空格)"))
        self.count("video player")
        time.sleep(0.5)
        self.close_by_escape(lambda: not s.find_all("push button", "暂停 (空格)")
                             and not s.find_all("push button", "播放 (空格)"), "video player")

    def set_main_window_state(self, atoms):
        """Sets the main window's state as a window manager's own buttons do: _NET_WM_STATE
        messages to the root window (first every state off, then the ones asked for), then waits
        for the window manager to have set them."""
        s = self.session
        d = s._x_display()
        window = d.create_resource_object("window", s.x_window("Quorvel"))
        net_state = d.intern_atom("_NET_WM_STATE")
        root = d.screen().root

        def send(action, names):
            for first in range(0, len(names), 2):
                pair = [d.intern_atom(name) for name in names[first:first + 2]] + [0]
                message = xprotocol.event.ClientMessage(window=window, client_type=net_state,
                                                        data=(32, [action, pair[0], pair[1], 1, 0]))
                root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            d.flush()

        send(0, ALL_STATES)
        if atoms:
            send(1, atoms)
        wanted = {d.intern_atom(name) for name in atoms}

        def settled():
            state = window.get_full_property(net_state, X.AnyPropertyType)
            return set(state.value if state is not None else []) & {d.intern_atom(n) for n in ALL_STATES} == wanted
        if not wait_for(settled, timeout=10):
            s.fail("the window manager did not set %r on the main window" % (atoms,))

    def video_states(self):
        s = self.session
        name, atoms = WINDOW_STATES[sum(self.opened.get(n, 0) for n in self.opened if n.startswith("movie ("))
                                    % len(WINDOW_STATES)]
        self.set_main_window_state(atoms)
        s.open_row(MOVIE, lambda: s.find_all("push button", "小窗播放") or s.find_all("push button", "暂停 (空格)"))
        self.count("movie (main window %s)" % name)
        time.sleep(0.5)
        self.close_by_escape(lambda: not s.find_all("push button", "暂停 (空格)")
                             and not s.find_all("push button", "播放 (空格)"), "video player")

    def audio(self):
        s = self.session
        s.open_row(SONG, lambda: s.find_all("push button", "小窗播放"))
        self.count("audio player")
        time.sleep(0.5)
        self.close_by_escape(lambda: not s.find_all("push button", "小窗播放"), "audio player")

    def libraries(self):
        s = self.session
        s.find("push button", "我听").press()
        s.find("heading", "最近在听")
        self.count("listen home")
        # A card of "最近在听" plays its entry in the audio player, over the main window.
        s.find("push button", "周杰伦 - 晴天.mp3").press()
        if wait_for(lambda: s.find_all("push button", "小窗播放"), timeout=10):
            self.count("listen card")
            time.sleep(0.5)
            self.close_by_escape(lambda: not s.find_all("push button", "小窗播放"), "audio player of the card")
        s.find("push button", "我看").press()
        s.find("heading", "最近观看")
        self.count("watch home")
        s.find("push button", "全部文件").press()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--rounds", type=int, default=100)
    parser.add_argument("--views", default="reader,video,audio,libraries",
                        help="comma-separated, in the order of each round (also: video-states)")
    arguments = parser.parse_args()
    private_pulse.start("quorvel-soak-pulse-")
    session = Session(arguments.app, arguments.standin)
    soak = Soak(session)
    walker = listener = None
    started = time.monotonic()
    failure = None
    try:
        standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive", {"action": "unhide", "id": BOOKS})
        standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                        {"user_id": DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
        standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                        {"pid": BOOKS, "name": LONG_BOOK, "bytes_b64": base64.b64encode(long_epub()).decode()})
        standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                        {"pid": VIDEOS, "name": CLIP, "fixture": "media/clip_30s.mp4"})
        if "video-states" in arguments.views.split(","):
            standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                            {"pid": VIDEOS, "name": MOVIE, "bytes_b64": base64.b64encode(movie_1080p()).decode()})
        session.sign_in_as_demo()
        walker = subprocess.Popen([sys.executable, "-c", TREE_READER, session.app_name], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        listener = subprocess.Popen([sys.executable, "-c", EVENT_READER, session.app_name], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, text=True)
        views = arguments.views.split(",")
        for round_ in range(arguments.rounds):
            for view in views:
                if view == "reader":
                    soak.to_folder("电子书 Books")
                    soak.reader()
                elif view in ("video", "audio", "video-states"):
                    soak.to_folder("视频 Videos")
                    {"video": soak.video, "audio": soak.audio, "video-states": soak.video_states}[view]()
                elif view == "libraries":
                    soak.libraries()
                soak.alive()
            print("round %d: %s" % (round_ + 1, json.dumps(soak.opened, ensure_ascii=False)), flush=True)
    except Exception as error:  # the figures so far, then what ended the run
        failure = error
    finally:
        counts = {}
        for name, reader in (("tree walks", walker), ("events answered", listener)):
            counts[name] = "?"
            if reader is not None:
                reader.stdin.close()
                try:
                    counts[name] = reader.stdout.read().strip() or "?"
                    reader.wait(timeout=30)
                except Exception:
                    reader.kill()
        ended = session.app.poll()
        print("opens: %s; tree walks: %s; events answered: %s; %.0f s; the program %s" % (
            json.dumps(soak.opened, ensure_ascii=False), counts["tree walks"], counts["events answered"],
            time.monotonic() - started,
            "runs" if ended is None else "ended with %s" % ended), flush=True)
        if failure is not None or ended is not None:
            print("FAIL: %s\n\nThe program's output:\n%s" % (failure, session.app_log()), flush=True)
        session.close()
    return 1 if failure is not None or ended is not None else 0


if __name__ == "__main__":
    sys.exit(main())
