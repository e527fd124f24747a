"""The body of bench_render_turns.sh: runs under Xvfb in a private D-Bus session. The program, the
film and the picture counter are bench_playback_cpu.sh's (playback_cpu_bench.py)."""
import os
import shutil
import statistics
import subprocess
import sys
import time

# Only the films are made; the rounds are this script's.
os.environ.setdefault("BENCH_CASES", "video")
os.environ.setdefault("BENCH_ROUNDS", "2")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import playback_cpu_bench as playback  # noqa: E402

# A round plays the film for longer than bench_playback_cpu.sh's two minutes, and the player takes
# it up again where it was closed: run out, it would go on to the next video mid-measurement. The
# longer film is made in a folder of its own.
playback.LENGTH = 300
playback.MEDIA = os.path.join(os.path.dirname(playback.MEDIA), "quorvel-bench-render-turns-media")
os.environ["QUORVEL_STANDIN_MEDIA_DIR"] = playback.MEDIA
from Xlib import X, Xutil, display as xdisplay  # noqa: E402

FILM = "cpu_marked_720p_hevc.mp4"
# The stand-in's seeded book (tests/e2e/ebook_reader.py).
BOOKS_FOLDER_ID = "9007199254741200"
EPUB = "测试之书.epub"
LOOPS = os.environ.get("BENCH_LOOPS", "threaded,basic").split(",")
BALL = "拖拽至此上传"
# A drive file of the stand-in's demo tree (50 MiB), downloaded beside the film.
DOWNLOADED = "照片备份.zip"
# How often the counter is asked: the longest pause is known to this much.
POLL = 0.02
# A page turned this often beside the film (a reader's pace, quickened).
TURN_EVERY = 0.7


class BallSession(playback.Session):
    """The program's session with the seeded books' folder listed, as to a member who reads. The
    floating ball keeps its default: it shows while a transfer runs and hides once none does."""

    def sign_in_as_demo(self):
        playback.standin_control(self, "POST", "webapi.zarn.example", "/__test/pane/drive",
                                 {"action": "unhide", "id": BOOKS_FOLDER_ID})
        playback.standin_control(self, "POST", "passportapi.zarn.example", "/__test/account/profile",
                                 {"user_id": playback.DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
        super().sign_in_as_demo()


playback.Session = BallSession
# The one film played, made alone.
playback.FILES = {FILM: playback.FILES[FILM]}
playback.FILMS = tuple(film for film in playback.FILMS if film[0] == FILM)


def pictures(pid, beside=None):
    """New pictures a second of the film's window over BENCH_SECONDS, after BENCH_WARMUP, the
    longest time between two of them, and the load average; `beside`, when given, is called every
    TURN_EVERY seconds meanwhile (a book's page turned)."""
    time.sleep(playback.WARMUP)
    window = playback.player_window(pid, FILM)
    if not window:
        return {"fps": float("nan"), "pause": float("nan"), "load": playback.load()}
    counter = playback.PictureCounter(playback.centre(window))
    first = last = counter()
    started = changed = time.monotonic()
    longest = 0.0
    turned = started
    while time.monotonic() - started < playback.SECONDS:
        time.sleep(POLL)
        if beside and time.monotonic() - turned >= TURN_EVERY:
            beside()
            turned = time.monotonic()
        now_count, now = counter(), time.monotonic()
        if now_count != last:
            longest = max(longest, now - changed)
            changed, last = now, now_count
    wall = time.monotonic() - started
    longest = max(longest, time.monotonic() - changed)
    counter.close()
    return {"fps": (last - first) / wall, "pause": longest, "load": playback.load()}


def minimise(session, window_id):
    session.xdotool("windowminimize", "--sync", str(window_id))


def show(session, window_id):
    session.xdotool("windowmap", "--sync", str(window_id))
    session.xdotool("windowactivate", str(window_id))


def raise_player(pid, main):
    """The player's window in front again, over the main window shown again, as the user left it."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                           text=True).stdout.split()
    for window in found:
        title = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout
        if FILM in title and int(window) != main:
            subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
            return


def tray():
    """A system tray on the display (trayer, an XEmbed tray), so that the main window's close
    hides it to the tray as on a desktop that has one; None where trayer is not installed."""
    if not shutil.which("trayer"):
        return None
    process = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64",
                                "--height", "24"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Qt counts a tray once the tray's selection has an owner.
    display = xdisplay.Display()
    selection = display.intern_atom("_NET_SYSTEM_TRAY_S0")
    if not playback.wait_for(lambda: display.get_selection_owner(selection) != X.NONE, timeout=10):
        process.kill()
        raise SystemExit("trayer took no tray selection")
    display.close()
    return process


def mapped(session, window_id):
    return any(w == window_id and is_mapped for w, _, is_mapped in session.x_windows())


def close_to_tray(session, window_id):
    # The title bar's close, as the user closes it; the program keeps running in the tray.
    session.close_window_by_id(window_id, "the main window")
    if not playback.wait_for(lambda: not mapped(session, window_id), timeout=10):
        session.fail("the main window did not go to the tray")
    # Hidden, not minimised: a minimised window is unmapped too, but iconic.
    display = xdisplay.Display()
    state = display.create_resource_object("window", window_id).get_wm_state()
    display.close()
    if state is not None and state.state == Xutil.IconicState:
        session.fail("the main window was minimised, not closed to the tray")


def back_from_tray(session, window_id):
    # Started again from the menu, the program brings its window back.
    session.start_again()
    if not playback.wait_for(lambda: mapped(session, window_id), timeout=10):
        session.fail("the main window did not come back from the tray")


def download_until_it_ends(program, main):
    """A drive file downloaded from its row's menu in the main window, as the user does, while
    the film plays: the floating ball shows while the download runs and hides once it has ended.
    The file's bytes are paced so that the download lasts some seconds."""
    s = program.session
    playback.standin_control(s, "POST", "cdn.zarncdn.example", "/__test/cdn/filepace", {"pace": 2 * 1024 * 1024})
    s.xdotool("windowactivate", "--sync", str(main))
    s.key("ctrl+Up")
    x, y = s.find("table row", DOWNLOADED).centre()
    s.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    s.find("menu item", "下载").press()
    if not playback.wait_for(lambda: bool(s.find_all("push button", BALL)), timeout=30):
        s.fail("the floating ball did not show while the download ran")
    s.open_folder("视频 Videos")
    raise_player(program.pid, main)
    if not playback.wait_for(lambda: not s.find_all("push button", BALL), timeout=120):
        s.fail("the floating ball still shows after the download")
    downloaded = os.path.join(s.home_folder(), "Downloads", DOWNLOADED)
    if not playback.wait_for(lambda: os.path.exists(downloaded), timeout=30):
        s.fail("the download did not arrive in %s" % downloaded)
    playback.standin_control(s, "POST", "cdn.zarncdn.example", "/__test/cdn/filepace", {"pace": 0})


def turner(session):
    """Turns the reader's page with its keys (Right, Left), its window given the keyboard without
    being raised over the player: four pages on, four back, and again."""
    found = [w for w, title, mapped in session.x_windows() if mapped and title not in ("Quorvel", "", "悬浮球")
             and FILM not in title]
    if not found:
        session.fail("no reader window among %r" % session.x_windows())
    reader = str(found[0])
    print("    the reader's window %s among %r" % (reader, [(w, t) for w, t, m in session.x_windows() if m]), flush=True)
    turns = [0]

    def turn():
        key = "Right" if (turns[0] // 4) % 2 == 0 else "Left"
        turns[0] += 1
        subprocess.run(["xdotool", "windowfocus", reader, "key", key], check=False)

    return turn, turns


def footer(session):
    return [label.name for label in session.find_all("label") if (label.name or "").startswith("第")
            and "页 / 共" in (label.name or "")]


def open_book_then_video(program):
    """The seeded EPUB in the reader, then the film in the full player in front of it."""
    s = program.session
    program.close_video()
    # Up from the videos to the drive's top (返回上级), into the books, and back the same way.
    s.xdotool("windowactivate", "--sync", str(s.main_window_id()))
    s.key("ctrl+Up")
    s.open_folder("电子书 Books")
    s.open_row(EPUB, lambda: bool(footer(s)))
    s.xdotool("windowactivate", "--sync", str(s.main_window_id()))
    s.key("ctrl+Up")
    s.open_folder("视频 Videos")
    program.open_video(FILM)


def one_round(program, results):
    s = program.session
    main = s.main_window_id()
    program.open_video(FILM)
    cases = []

    def record(case, beside=None):
        figures = pictures(program.pid, beside)
        results.setdefault(case, []).append(figures)
        cases.append(case)
        print("  %-40s %5.1f pictures/s  longest pause %4.0f ms  load %5.1f"
              % (case, figures["fps"], figures["pause"] * 1000, figures["load"]), flush=True)

    record("main window shown")
    minimise(s, main)
    record("main window minimised")
    show(s, main)
    raise_player(program.pid, main)
    record("main window shown again")
    if TRAY is not None:
        close_to_tray(s, main)
        raise_player(program.pid, main)
        record("main window closed to the tray")
        back_from_tray(s, main)
        raise_player(program.pid, main)
        record("main window back from the tray")
    download_until_it_ends(program, main)
    record("ball hidden after a download")
    open_book_then_video(program)
    record("a book open beside")
    turn, turns = turner(s)
    before = footer(s)
    record("a book turning its pages beside", turn)
    after = footer(s)
    turned = turns[0]
    # One more page on from the first: the footer shows whether the keys turned the pages at all.
    turns[0] = 0
    turn()
    time.sleep(1)
    print("    %d pages turned (four on, four back); the reader's footer %r, then %r, one more on %r"
          % (turned, before, after, footer(s)), flush=True)
    # The player takes the keyboard back for its Escape.
    raise_player(program.pid, main)
    program.close_video()


TRAY = None


def main():
    global TRAY
    playback.make_media()
    TRAY = tray()
    print("a system tray on the display: %s" % ("trayer" if TRAY else "none (trayer is not installed)"), flush=True)
    summary = []
    for loop in LOOPS:
        if loop == "basic":
            os.environ["QSG_RENDER_LOOP"] = "basic"
        else:
            os.environ.pop("QSG_RENDER_LOOP", None)
        print("render loop: %s" % (loop if loop == "basic" else "the default (threaded)"), flush=True)
        results = {}
        for round_number in range(1, playback.ROUNDS + 1):
            print(" round %d" % round_number, flush=True)
            program = playback.Program()
            one_round(program, results)
            chosen = [line for line in program.session.app_log().splitlines() if "软件光栅绘制" in line]
            if round_number == 1 and chosen:
                print("  the program's own word: %s" % chosen[0].strip(), flush=True)
            program.session.close()
        first = statistics.median(r["fps"] for r in results["main window shown"])
        for case, runs in results.items():
            fps = statistics.median(r["fps"] for r in runs)
            summary.append((loop, case, fps, fps / first if first > 0 else float("nan"),
                            max(r["pause"] for r in runs), "-".join("%.1f" % r["load"] for r in runs)))
    print()
    print("median of %d rounds, %g s each after %g s, cores %s; pictures of the film counted on the screen"
          % (playback.ROUNDS, playback.SECONDS, playback.WARMUP, playback.CORES))
    print("%-9s %-32s %9s %11s %13s %12s" % ("loop", "", "pict/s", "of first", "longest ms", "load"))
    for loop, case, fps, ratio, pause, loads in summary:
        print("%-9s %-32s %9.1f %11.2f %13.0f %12s" % (loop, case, fps, ratio, pause * 1000, loads))
    if TRAY is not None:
        TRAY.kill()


if __name__ == "__main__":
    main()
