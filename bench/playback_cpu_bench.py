"""The body of bench_playback_cpu.sh: runs under Xvfb in a private D-Bus session."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD, ROOT = sys.argv[1], sys.argv[2]
SECONDS = float(os.environ.get("BENCH_SECONDS", "10"))
WARMUP = float(os.environ.get("BENCH_WARMUP", "3"))
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
CORES = os.environ.get("BENCH_CORES", "10-13")
# A folder: the program's measurements of the first round are also recorded with `perf record -g`
# there, and where their time goes is printed by library and by function.
PROFILE = os.environ.get("BENCH_PERF", "")
# Samples a second of those recordings (BENCH_PERF_HZ, default 499): more for a player that
# spends little.
PROFILE_HZ = os.environ.get("BENCH_PERF_HZ", "499")
# "video" measures the two films alone (their CPU and memory), "song" the song alone (full player,
# mini player, both paused, mpv --no-video); both by default.
CASES = os.environ.get("BENCH_CASES", "video,song").split(",")
# Set: the program's largest resident mappings are printed while it plays each film (first round).
# BENCH_THREADS (set): beside each of the program's figures, its CPU by thread name (threads of one
# name together: the render threads of its windows, Mesa's rasteriser threads, the main thread).
THREADS = bool(os.environ.get("BENCH_THREADS"))
# BENCH_COVERLESS (set): the song comes without a cover picture (the album icon in its place).
COVERLESS = bool(os.environ.get("BENCH_COVERLESS"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

MEDIA = os.path.join(tempfile.gettempdir(), "quorvel-bench-cpu-media")
# The stand-in serves this folder's files at /__media/<name> beside its own.
os.environ["QUORVEL_STANDIN_MEDIA_DIR"] = MEDIA

import accessibility_bus  # noqa: E402

_BUS = accessibility_bus.start()

import private_pulse  # noqa: E402
from harness import DEMO_USER_ID, Session, standin_control, wait_for  # noqa: E402

PULSE = private_pulse.start("quorvel-bench-pulse-")
TICK = os.sysconf("SC_CLK_TCK")
VIDEOS = "9007199254740995"
SONG_PICK = "pc54741012"

def _marked(size, box):
    """The lavfi test picture of `size` with the picture counter's box at its centre: `box` pixels
    a side, its grey level stepping on every frame (eight levels, 28 apart in luma)."""
    return ("testsrc2=size=%s:rate=30[picture];color=c=black:s=%dx%d:r=30,format=yuv420p,"
            "geq=lum=16+mod(N\\,8)*28:cb=128:cr=128[box];[picture][box]overlay=(W-w)/2:(H-h)/2:shortest=1[out0]"
            % (size, box, box))


FILES = {
    # name: ffmpeg arguments after the inputs
    "cpu_marked_1080p_h264.mp4": (["-f", "lavfi", "-i", _marked("1920x1080", 240), "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=48000"],
                                  ["-c:v", "libx264", "-preset", "medium", "-crf", "23", "-pix_fmt", "yuv420p",
                                   "-c:a", "aac", "-b:a", "128k"]),
    "cpu_marked_720p_hevc.mp4": (["-f", "lavfi", "-i", _marked("1280x720", 160), "-f", "lavfi", "-i",
                                  "sine=frequency=550:sample_rate=48000"],
                                 ["-c:v", "libx265", "-preset", "fast", "-crf", "26", "-pix_fmt", "yuv420p",
                                  "-tag:v", "hvc1", "-c:a", "aac", "-b:a", "128k", "-x265-params", "log-level=error"]),
    "cpu_song.flac": (["-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100"], ["-c:a", "flac"]),
}
FILMS = (("cpu_marked_1080p_h264.mp4", "1080p H.264"), ("cpu_marked_720p_hevc.mp4", "720p HEVC"))
LENGTH = 120  # seconds of every file: longer than any measurement with its warm-up


def make_media():
    """The files of the cases measured (the films only for "video"), each made once."""
    os.makedirs(MEDIA, exist_ok=True)
    films = {name for name, _ in FILMS}
    for name, (inputs, outputs) in FILES.items():
        path = os.path.join(MEDIA, name)
        if os.path.exists(path) or (name in films and "video" not in CASES):
            continue
        print("making %s ..." % name, file=sys.stderr, flush=True)
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *inputs, "-t", str(LENGTH), *outputs,
                        path + ".part." + name.rsplit(".", 1)[1]], check=True)
        os.rename(path + ".part." + name.rsplit(".", 1)[1], path)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def thread_cpu(pid):
    """CPU seconds of each of `pid`'s threads by name, those of one name together."""
    totals = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        # Numbered threads of one kind together (llvmpipe-0, llvmpipe-1).
        name = name.rstrip("0123456789").rstrip("-:") or name
        fields = stat.rsplit(")", 1)[1].split()
        totals[name] = totals.get(name, 0) + (int(fields[11]) + int(fields[12])) / TICK
    return totals


def resident_mb(pid):
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Rss:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def largest_mappings(pid, count=12):
    """The mappings that hold the most resident memory, by file (anonymous ones together)."""
    totals, name = {}, None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if not fields[0].endswith(":") and "-" in fields[0]:
                name = fields[5] if len(fields) > 5 else "[anonymous]"
            elif fields[0] == "Rss:":
                totals[name] = totals.get(name, 0) + int(fields[1])
    return sorted(totals.items(), key=lambda item: -item[1])[:count]


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def x_server_pid():
    """The Xvfb of this display, whose drawing of what the players hand it counts for neither."""
    display = os.environ.get("DISPLAY", "")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and os.path.basename(argv[0]) == b"Xvfb" and display.encode() in argv:
            return int(entry)
    return None


profiles = []


def frames_logged(log):
    """The frames the program's scene graph has drawn so far, by the lines its render loop logs
    for each (qt.scenegraph.time.renderloop): every redraw, a new picture or not."""
    if log is None:
        return 0
    with open(log, errors="replace") as f:
        return sum(1 for line in f if "rendered" in line and "frame" in line.lower())


def visible_windows(pid):
    """(title, (x, y, width, height)) of each of `pid`'s visible windows on the screen."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                           text=True).stdout.split()
    windows = []
    for window in found:
        title = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True).stdout
        geometry = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            windows.append((title, tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))))
        except (KeyError, ValueError):
            continue
    return windows


def centre(box):
    return (box[0] + box[2] // 2, box[1] + box[3] // 2)


def player_window(pid, name):
    """(x, y, width, height) of `pid`'s window that shows the film `name`: the one whose title
    holds the name, else the one whose centre (the counted box) changes most in half a second,
    else its largest; None when it has no visible window."""
    windows = visible_windows(pid)
    for title, box in windows:
        if name in title:
            return box
    best = None
    for _, box in windows:
        counter = PictureCounter(centre(box))
        first = counter()
        time.sleep(0.5)
        changes = (counter() or 0) - (first or 0)
        counter.close()
        rank = (changes, box[2] * box[3])
        if best is None or rank > best[0]:
            best = (rank, box)
    return best[1] if best else None


def counter_cores():
    """The cores the picture counter runs on: this process's, less the players' (CORES)."""
    players = set()
    for part in CORES.split(","):
        low, _, high = part.partition("-")
        players.update(range(int(low), int(high or low) + 1))
    return sorted(os.sched_getaffinity(0) - players) or sorted(os.sched_getaffinity(0))


class PictureCounter:
    """picture_counter.py looking at the box at `at` (bench/picture_counter.py tells how), off the
    players' cores."""

    def __init__(self, at):
        cores = ",".join(str(core) for core in counter_cores())
        self.process = subprocess.Popen(["taskset", "-c", cores, sys.executable,
                                         os.path.join(ROOT, "bench", "picture_counter.py"), str(at[0]), str(at[1])],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def __call__(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        return int(line) if line.strip() else None

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=5)


def measure(pid, xserver, profile=None, log=None, film=None, x_idle=None):
    """CPU seconds per second of `pid` (all its threads) and of the X server over SECONDS, the
    resident memory of both at the end, the load average and, for a film (its name), the pictures
    it showed a second by the picture counter, the same way for every player; the program's
    redraws a second from its log when given; recorded by perf into PROFILE/<profile>.data when
    both are given. `x_idle`: the X server's CPU and memory with no player drawing, taken off."""
    time.sleep(WARMUP)
    counter = None
    if film:
        window = player_window(pid, film)
        if window:
            counter = PictureCounter(centre(window))
        else:
            print("    (no window of %d: its pictures are not counted)" % pid, flush=True)
    recorder = None
    if PROFILE and profile:
        os.makedirs(PROFILE, exist_ok=True)
        path = os.path.join(PROFILE, profile + ".data")
        recorder = subprocess.Popen(["perf", "record", "-q", "-g", "-F", PROFILE_HZ, "-p", str(pid), "-o", path, "--",
                                     "sleep", str(SECONDS)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        profiles.append((profile, path))
    pictures0 = counter() if counter else None
    redraws0 = frames_logged(log) if log else None
    threads0 = thread_cpu(pid) if THREADS and log else None
    started = time.monotonic()
    cpu0 = cpu_seconds(pid)
    x0 = cpu_seconds(xserver) if xserver else 0
    time.sleep(SECONDS)
    if recorder:
        recorder.wait()
    wall = time.monotonic() - started
    cpu = (cpu_seconds(pid) - cpu0) / wall
    x = ((cpu_seconds(xserver) - x0) / wall) if xserver else float("nan")
    pictures1 = counter() if counter else None
    redraws1 = frames_logged(log) if log else None
    if counter:
        counter.close()
    fps = (pictures1 - pictures0) / wall if pictures0 is not None and pictures1 is not None else float("nan")
    redraws = (redraws1 - redraws0) / wall if redraws0 is not None else float("nan")
    if threads0 is not None:
        threads = thread_cpu(pid)
        spent = sorted(((threads[name] - threads0.get(name, 0)) / wall, name) for name in threads)
        print("    by thread: " + ", ".join("%s %.4f" % (name, cpu) for cpu, name in reversed(spent) if cpu > 0),
              flush=True)
    idle_cpu, idle_rss = x_idle if x_idle else (0, 0)
    x_rss = resident_mb(xserver) - idle_rss if xserver else float("nan")
    x = max(0.0, x - idle_cpu)
    rss = resident_mb(pid)
    return {"cpu": cpu, "cpu_x": cpu + x, "rss": rss, "rss_x": rss + max(0.0, x_rss), "load": load(), "x": x,
            "x_rss": x_rss, "fps": fps, "redraws": redraws,
            "cpu_frame": cpu / fps * 1000 if fps > 0 else float("nan"),
            "cpu_x_frame": (cpu + x) / fps * 1000 if fps > 0 else float("nan")}


def x_idle(xserver):
    """The X server's CPU a second with nothing drawing but the picture counter looking (its own
    cost), and its resident memory then: what every player's X figures are taken from."""
    if not xserver:
        return (0, 0)
    counter = PictureCounter((8, 8))
    time.sleep(1)
    counter()
    started = time.monotonic()
    x0 = cpu_seconds(xserver)
    time.sleep(SECONDS)
    cpu = (cpu_seconds(xserver) - x0) / (time.monotonic() - started)
    counter()
    counter.close()
    return (cpu, resident_mb(xserver))


def media_url(session, name):
    return "http://127.0.0.1:%d/__media/%s" % (session.standin.http_port, name)


def window_size(pid, name):
    """The size ("WxH") of `pid`'s window that shows the film `name` (player_window)."""
    window = player_window(pid, name)
    return "%dx%d" % window[2:] if window else "1280x720"


class Program:
    def __init__(self):
        # The render loop logs every frame it draws, which the measurements count.
        rules = os.environ.get("QT_LOGGING_RULES", "")
        os.environ["QT_LOGGING_RULES"] = ";".join(filter(None, [rules, "qt.scenegraph.time.renderloop=true"]))
        # The program starts on its cores, as mpv does: what sizes itself by the cores it may
        # use at its start (Mesa's rasteriser threads) sees the same as in mpv.
        launcher = os.path.join(tempfile.mkdtemp(prefix="quorvel-bench-cpu-"), "Quorvel")
        with open(launcher, "w") as f:
            f.write('#!/bin/sh\nexec taskset -c %s "%s" "$@"\n' % (CORES, os.path.join(BUILD, "Quorvel", "Quorvel")))
        os.chmod(launcher, 0o755)
        self.session = Session(launcher, os.path.join(ROOT, "tests", "service", "standin.py"))
        s = self.session
        standin_control(s, "POST", "passportapi.zarn.example", "/__test/account/profile",
                        {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
        self.videos = {}
        for name, _ in FILMS:
            added = json.loads(standin_control(s, "POST", "webapi.zarn.example", "/__test/video/file",
                                               {"pid": VIDEOS, "name": name, "fixture": "media/clip_30s.mp4"}))
            standin_control(s, "POST", "webapi.zarn.example", "/__test/video/describe",
                            {"pick_code": added["pick_code"],
                             "play": {"state": True, "file_name": name, "play_long": LENGTH,
                                      "download_url": media_url(s, name)}})
            self.videos[name] = added["pick_code"]
        song = {"pick_code": SONG_PICK, "download": {"state": True, "file_url": media_url(s, "cpu_song.flac")}}
        if COVERLESS:
            song["info"] = {"state": True, "data": {"title": "Song", "artist": "Quorvel Ensemble", "album": "",
                                                    "album_pic": "", "silence_segment": []}}
        standin_control(s, "POST", "webapi.zarn.example", "/__test/music/describe", song)
        s.sign_in_as_demo()
        s.open_folder("视频 Videos")
        time.sleep(5)
        self.window_size = "1280x720"

    @property
    def log(self):
        return os.path.join(self.session._home, "app.log")

    @property
    def pid(self):
        return self.session.app.pid

    def file_list_rss(self):
        time.sleep(3)
        return resident_mb(self.pid)

    def open_video(self, name):
        s = self.session
        s.double_click(s.find("table row", name))
        s.find("push button", "暂停 (空格)", timeout=30)
        time.sleep(0.5)
        self.window_size = window_size(self.pid, name)

    def pause_video(self):
        self.session.key("space")
        self.session.find("push button", "播放 (空格)")

    def close_video(self):
        s = self.session
        s.key("Escape")
        if not wait_for(lambda: not s.find_all("push button", "小窗播放"), timeout=15):
            s.fail("the video player did not close")

    def open_song(self):
        s = self.session
        s.double_click(s.find("table row", "Song.flac"))
        s.find("push button", "小窗播放", timeout=30)
        wait_for(lambda: any(not corked for _, corked in private_pulse.sink_inputs(PULSE)), timeout=20)

    def pause_song(self):
        s = self.session
        s.find("push button", "暂停").press()
        wait_for(lambda: all(corked for _, corked in private_pulse.sink_inputs(PULSE)), timeout=10)

    def play_song(self):
        s = self.session
        s.find("push button", "播放").press()
        wait_for(lambda: any(not corked for _, corked in private_pulse.sink_inputs(PULSE)), timeout=10)

    def to_mini(self):
        s = self.session
        s.find("push button", "小窗播放").press()
        s.find("push button", "关闭")

    def pause_mini(self):
        s = self.session
        s.find("push button", "暂停").press()
        wait_for(lambda: all(corked for _, corked in private_pulse.sink_inputs(PULSE)), timeout=10)

    def close_mini(self):
        s = self.session
        s.find("push button", "关闭").press()
        wait_for(lambda: not private_pulse.sink_inputs(PULSE), timeout=15)


class Reference:
    """A reference player on the same cores."""

    def __init__(self, argv):
        self.process = subprocess.Popen(["taskset", "-c", CORES, *argv], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.pid = self.process.pid


class Mpv(Reference):
    def __init__(self, *arguments):
        super().__init__(["mpv", "--no-config", "--really-quiet", "--no-terminal", "--hwdec=no", "--ao=pulse",
                          "--loop-file=inf", *arguments])


class Ffplay(Reference):
    def __init__(self, path, size):
        width, _, height = size.partition("x")
        super().__init__(["ffplay", "-hide_banner", "-loglevel", "error", "-loop", "0", "-x", width, "-y", height, path])


def mpv(*arguments):
    return Mpv(*arguments)


def stop(player):
    process = player.process if isinstance(player, Reference) else player
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main():
    make_media()
    have_mpv = shutil.which("mpv") is not None
    if not have_mpv:
        print("(mpv is not installed: its references are skipped)", flush=True)
    have_ffplay = shutil.which("ffplay") is not None
    if not have_ffplay:
        print("(ffplay is not installed: its references are skipped)", flush=True)
    xserver = x_server_pid()
    idle = x_idle(xserver)
    print("X server with nothing drawing, the picture counter looking: %.4f cpu-s/s, %.0f MB (taken off every X figure)"
          % idle, flush=True)
    program = Program()
    results = {}  # case -> list of measurements
    memory = [("after sign-in", program.file_list_rss(), load())]

    def record(case, figures):
        results.setdefault(case, []).append(figures)
        print("  %-34s %6.3f cpu-s/s (with X %6.3f)  %6.2f cpu-ms/picture  %6.0f MB (X +%4.0f)  %5.1f pictures/s"
              "  %5.1f redraws/s  load %5.1f" % (
                  case, figures["cpu"], figures["cpu_x"], figures["cpu_frame"], figures["rss"], figures["x_rss"],
                  figures["fps"], figures["redraws"], figures["load"]), flush=True)

    for round_number in range(1, ROUNDS + 1):
        print("round %d" % round_number, flush=True)
        for name, label in FILMS:
            if "video" not in CASES:
                break
            program.open_video(name)
            record("%s: Quorvel" % label, measure(program.pid, xserver, name.split(".")[0] if round_number == 1 else None,
                                                 program.log, film=name, x_idle=idle))
            if os.environ.get("BENCH_MAPS") and round_number == 1:
                print("  its largest resident mappings while playing (MB)")
                for mapping, kb in largest_mappings(program.pid):
                    print("    %8.1f  %s" % (kb / 1024, mapping), flush=True)
            program.pause_video()
            record("%s paused: Quorvel" % label, measure(program.pid, xserver, log=program.log, x_idle=idle))
            program.close_video()
            if have_mpv:
                path = os.path.join(MEDIA, name)
                for vo in ("gpu", "x11"):
                    # mpv refuses Mesa's software OpenGL for --vo=gpu unless told it may use it.
                    extra = ["--gpu-sw"] if vo == "gpu" else []
                    player = mpv("--vo=" + vo, *extra, "--geometry=" + program.window_size, path)
                    record("%s: mpv --vo=%s" % (label, vo), measure(player.pid, xserver, film=name, x_idle=idle))
                    stop(player)
            if have_ffplay:
                player = Ffplay(os.path.join(MEDIA, name), program.window_size)
                record("%s: ffplay" % label, measure(player.pid, xserver, film=name, x_idle=idle))
                stop(player)
        if "video" in CASES:
            memory.append(("after videos, round %d" % round_number, program.file_list_rss(), load()))
        if "song" not in CASES:
            continue
        program.open_song()
        record("song, full player: Quorvel", measure(program.pid, xserver, "song_full" if round_number == 1 else None,
                                                     program.log, x_idle=idle))
        program.pause_song()
        record("song, full player paused: Quorvel", measure(program.pid, xserver, log=program.log, x_idle=idle))
        program.play_song()
        program.to_mini()
        record("song, mini player: Quorvel", measure(program.pid, xserver, "song_mini" if round_number == 1 else None,
                                                     program.log, x_idle=idle))
        program.pause_mini()
        record("song, mini player paused: Quorvel", measure(program.pid, xserver, log=program.log, x_idle=idle))
        program.close_mini()
        if have_mpv:
            player = mpv("--no-video", os.path.join(MEDIA, "cpu_song.flac"))
            record("song: mpv --no-video", measure(player.pid, xserver, x_idle=idle))
            stop(player)
        memory.append(("after the song, round %d" % round_number, program.file_list_rss(), load()))

    print()
    print("median of %d rounds, %g s each after %g s, cores %s (player window %s); pictures counted on the screen"
          " for every player (bench/picture_counter.py); X = the display server's CPU and memory beyond its idle" % (
              ROUNDS, SECONDS, WARMUP, CORES, program.window_size))
    print("%-36s %8s %8s %9s %9s %8s %6s %9s %9s %10s" % (
        "", "cpu-s/s", "X cpu", "ms/pict", "+X ms/p", "RSS MB", "X MB", "pict/s", "redraw/s", "load avg"))
    medians = {}
    for case, runs in results.items():
        medians[case] = {key: statistics.median(run[key] for run in runs) for key in runs[0]}
        m = medians[case]
        print("%-36s %8.3f %8.3f %9.2f %9.2f %8.0f %6.0f %9.1f %9.1f %10s" % (
            case, m["cpu"], m["x"], m["cpu_frame"], m["cpu_x_frame"], m["rss"], m["x_rss"], m["fps"], m["redraws"],
            "-".join("%.1f" % r["load"] for r in runs)))
    print()

    def ratio_range(ours, theirs, key):
        """The ratio round by round (the rounds ran the two side by side): its lowest and highest."""
        ratios = [a[key] / b[key] for a, b in zip(results[ours], results[theirs]) if b[key] > 0 and a[key] == a[key]]
        return "%.2f-%.2f" % (min(ratios), max(ratios)) if ratios else "-"

    def ratio(ours, theirs, key):
        mo, mt = medians[ours][key], medians[theirs][key]
        return "%5.2f (%s)" % (mo / mt if mt > 0 else float("nan"), ratio_range(ours, theirs, key))

    print("ratios of the medians (Quorvel / reference; its range over the rounds; aim), without and with the display"
          " server's CPU and memory")
    pairs = []
    for _, film in FILMS:
        for reference, aim in (("mpv --vo=gpu", 1.2), ("mpv --vo=x11", None), ("ffplay", None)):
            pairs.append(("%s: Quorvel" % film, "%s: %s" % (film, reference), aim))
    pairs += [("song, full player: Quorvel", "song: mpv --no-video", 2.5),
              ("song, mini player: Quorvel", "song: mpv --no-video", 2.0)]
    for ours, theirs, aim in pairs:
        if ours in medians and theirs in medians and medians[theirs]["cpu"] > 0:
            print("  %-22s / %-26s cpu/s %s, with X %s  cpu/picture %s, with X %s  RSS %s, with X %s  (aim %s)" % (
                ours, theirs, ratio(ours, theirs, "cpu"), ratio(ours, theirs, "cpu_x"), ratio(ours, theirs, "cpu_frame"),
                ratio(ours, theirs, "cpu_x_frame"), ratio(ours, theirs, "rss"), ratio(ours, theirs, "rss_x"),
                "-" if aim is None else "%.1f" % aim))
    print()
    print("resident memory at the file list (smaps_rollup Rss)")
    for what, mb, at_load in memory:
        print("  %-30s %6.0f MB  load %5.1f" % (what, mb, at_load))
    print("its largest resident mappings now (MB)")
    for name, kb in largest_mappings(program.pid):
        print("  %8.1f  %s" % (kb / 1024, name))
    program.session.close()
    for name, path in profiles:
        for sort in ("dso", "dso,sym"):
            report = subprocess.run(["perf", "report", "-i", path, "--stdio", "--no-children", "--percent-limit", "2",
                                     "--sort", sort, "-g", "none"], capture_output=True, text=True).stdout
            lines = [line for line in report.splitlines() if line.strip() and not line.startswith("#")]
            print("\nwhere the time goes, %s, by %s:" % (name, sort))
            print("\n".join(lines[:15]))


if __name__ == "__main__":
    main()
