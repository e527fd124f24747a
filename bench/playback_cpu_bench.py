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
FILES = {
    # name: ffmpeg arguments after the inputs
    "cpu_1080p_h264.mp4": (["-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000"],
                           ["-c:v", "libx264", "-preset", "medium", "-crf", "23", "-pix_fmt", "yuv420p",
                            "-c:a", "aac", "-b:a", "128k"]),
    "cpu_720p_hevc.mp4": (["-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-f", "lavfi", "-i",
                           "sine=frequency=550:sample_rate=48000"],
                          ["-c:v", "libx265", "-preset", "fast", "-crf", "26", "-pix_fmt", "yuv420p", "-tag:v", "hvc1",
                           "-c:a", "aac", "-b:a", "128k", "-x265-params", "log-level=error"]),
    "cpu_song.flac": (["-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100"], ["-c:a", "flac"]),
}
LENGTH = 120  # seconds of every file: longer than any measurement with its warm-up
FRAME_RATE = 30  # of both films


def make_media():
    os.makedirs(MEDIA, exist_ok=True)
    for name, (inputs, outputs) in FILES.items():
        path = os.path.join(MEDIA, name)
        if os.path.exists(path):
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
    for each (qt.scenegraph.time.renderloop)."""
    if log is None:
        return 0
    with open(log, errors="replace") as f:
        return sum(1 for line in f if "rendered" in line and "frame" in line.lower())


def measure(pid, xserver, profile=None, log=None, frames=None):
    """CPU seconds per second of `pid` (all its threads) and of the X server over SECONDS, the
    resident memory at the end, the load average and the frames it showed a second: counted from
    the program's log when given, else by `frames` (a reference's own count so far); recorded by
    perf into PROFILE/<profile>.data when both are given."""
    if frames is None and log is not None:
        def frames():
            return frames_logged(log)
    time.sleep(WARMUP)
    recorder = None
    if PROFILE and profile:
        os.makedirs(PROFILE, exist_ok=True)
        path = os.path.join(PROFILE, profile + ".data")
        recorder = subprocess.Popen(["perf", "record", "-q", "-g", "-F", "499", "-p", str(pid), "-o", path, "--",
                                     "sleep", str(SECONDS)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        profiles.append((profile, path))
    frames0 = frames() if frames else None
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
    frames1 = frames() if frames else None
    fps = (frames1 - frames0) / wall if frames0 is not None and frames1 is not None else float("nan")
    if threads0 is not None:
        threads = thread_cpu(pid)
        spent = sorted(((threads[name] - threads0.get(name, 0)) / wall, name) for name in threads)
        print("    by thread: " + ", ".join("%s %.4f" % (name, cpu) for cpu, name in reversed(spent) if cpu > 0),
              flush=True)
    return {"cpu": cpu, "rss": resident_mb(pid), "load": load(), "x": x, "fps": fps,
            "cpu_frame": cpu / fps * 1000 if fps > 0 else float("nan")}


def media_url(session, name):
    return "http://127.0.0.1:%d/__media/%s" % (session.standin.http_port, name)


def active_window_size():
    out = subprocess.run(["xdotool", "getactivewindow", "getwindowgeometry"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "Geometry:" in line:
            return line.split()[-1]
    return "1280x720"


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
        for name in ("cpu_1080p_h264.mp4", "cpu_720p_hevc.mp4"):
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
        self.window_size = active_window_size()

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
    """A reference player on the same cores, and the frames it has shown so far by its own count
    (None when it cannot tell)."""

    def __init__(self, argv, stderr=subprocess.DEVNULL):
        self.process = subprocess.Popen(["taskset", "-c", CORES, *argv], stdout=subprocess.DEVNULL, stderr=stderr)
        self.pid = self.process.pid

    def frames(self):
        return None


class Mpv(Reference):
    """mpv, its frames read over its IPC socket: the frames it has reached less those its video
    output dropped."""

    def __init__(self, *arguments):
        self.socket = os.path.join(tempfile.mkdtemp(prefix="quorvel-bench-mpv-"), "ipc")
        super().__init__(["mpv", "--no-config", "--really-quiet", "--no-terminal", "--hwdec=no", "--ao=pulse",
                          "--loop-file=inf", "--input-ipc-server=" + self.socket, *arguments])

    def _property(self, name):
        import socket
        try:
            with socket.socket(socket.AF_UNIX) as connection:
                connection.settimeout(5)
                connection.connect(self.socket)
                connection.sendall((json.dumps({"command": ["get_property", name]}) + "\n").encode())
                answer = b""
                while not answer.endswith(b"\n"):
                    piece = connection.recv(4096)
                    if not piece:
                        break
                    answer += piece
            for line in answer.decode(errors="replace").splitlines():
                reply = json.loads(line)
                if "error" in reply and "event" not in reply:
                    return reply.get("data") if reply["error"] == "success" else None
        except (OSError, ValueError):
            return None
        return None

    def frames(self):
        reached = self._property("estimated-frame-number")
        dropped = self._property("frame-drop-count")
        if reached is None:
            return None
        return reached - (dropped or 0)


class Ffplay(Reference):
    """ffplay, its frames from its own status line (-stats): the seconds its clock has played at
    the file's frame rate, less the frames it dropped ("fd=")."""

    def __init__(self, path, rate, size):
        self.status = tempfile.NamedTemporaryFile(prefix="quorvel-bench-ffplay-", suffix=".log", delete=False)
        self.rate = rate
        width, _, height = size.partition("x")
        super().__init__(["ffplay", "-hide_banner", "-loglevel", "error", "-stats", "-loop", "0",
                          "-x", width, "-y", height, path], stderr=self.status)

    def frames(self):
        with open(self.status.name, errors="replace") as f:
            lines = f.read().replace("\r", "\n").splitlines()
        for line in reversed(lines[:-1]):  # the last one may be half written
            fields = line.split()
            if "fd=" in line and fields:
                try:
                    played = float(fields[0])
                    dropped = int(line.split("fd=")[1].split()[0])
                except (ValueError, IndexError):
                    continue
                return played * self.rate - dropped
        return None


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
    program = Program()
    results = {}  # case -> list of measurements
    memory = [("after sign-in", program.file_list_rss(), load())]

    def record(case, figures):
        results.setdefault(case, []).append(figures)
        print("  %-34s %6.3f cpu-s/s  %6.2f cpu-ms/frame  %6.0f MB  X %5.2f  %5.1f frames/s  load %5.1f" % (
            case, figures["cpu"], figures["cpu_frame"], figures["rss"], figures["x"], figures["fps"], figures["load"]),
            flush=True)

    for round_number in range(1, ROUNDS + 1):
        print("round %d" % round_number, flush=True)
        for name, label in (("cpu_1080p_h264.mp4", "1080p H.264"), ("cpu_720p_hevc.mp4", "720p HEVC")):
            if "video" not in CASES:
                break
            program.open_video(name)
            record("%s: Quorvel" % label, measure(program.pid, xserver,
                                                 name.split(".")[0] if round_number == 1 else None, program.log))
            if os.environ.get("BENCH_MAPS") and round_number == 1:
                print("  its largest resident mappings while playing (MB)")
                for mapping, kb in largest_mappings(program.pid):
                    print("    %8.1f  %s" % (kb / 1024, mapping), flush=True)
            program.pause_video()
            record("%s paused: Quorvel" % label, measure(program.pid, xserver, log=program.log))
            program.close_video()
            if have_mpv:
                path = os.path.join(MEDIA, name)
                for vo in ("gpu", "x11"):
                    # mpv refuses Mesa's software OpenGL for --vo=gpu unless told it may use it.
                    extra = ["--gpu-sw"] if vo == "gpu" else []
                    player = mpv("--vo=" + vo, *extra, "--geometry=" + program.window_size, path)
                    record("%s: mpv --vo=%s" % (label, vo), measure(player.pid, xserver, frames=player.frames))
                    stop(player)
            if have_ffplay:
                player = Ffplay(os.path.join(MEDIA, name), FRAME_RATE, program.window_size)
                record("%s: ffplay" % label, measure(player.pid, xserver, frames=player.frames))
                stop(player)
        if "video" in CASES:
            memory.append(("after videos, round %d" % round_number, program.file_list_rss(), load()))
        if "song" not in CASES:
            continue
        program.open_song()
        record("song, full player: Quorvel", measure(program.pid, xserver, "song_full" if round_number == 1 else None,
                                                     program.log))
        program.pause_song()
        record("song, full player paused: Quorvel", measure(program.pid, xserver, log=program.log))
        program.play_song()
        program.to_mini()
        record("song, mini player: Quorvel", measure(program.pid, xserver, "song_mini" if round_number == 1 else None,
                                                     program.log))
        program.pause_mini()
        record("song, mini player paused: Quorvel", measure(program.pid, xserver, log=program.log))
        program.close_mini()
        if have_mpv:
            player = mpv("--no-video", os.path.join(MEDIA, "cpu_song.flac"))
            record("song: mpv --no-video", measure(player.pid, xserver))
            stop(player)
        memory.append(("after the song, round %d" % round_number, program.file_list_rss(), load()))

    print()
    print("median of %d rounds, %g s each after %g s, cores %s (player window %s)" % (
        ROUNDS, SECONDS, WARMUP, CORES, program.window_size))
    print("%-36s %8s %9s %8s %8s %9s %10s" % ("", "cpu-s/s", "ms/frame", "RSS MB", "X cpu", "frames/s", "load avg"))
    medians = {}
    for case, runs in results.items():
        medians[case] = {key: statistics.median(run[key] for run in runs) for key in runs[0]}
        m = medians[case]
        print("%-36s %8.3f %9.2f %8.0f %8.2f %9.1f %10s" % (case, m["cpu"], m["cpu_frame"], m["rss"], m["x"], m["fps"],
                                                            "-".join("%.1f" % r["load"] for r in runs)))
    print()

    def ratio_range(ours, theirs, key):
        """The ratio round by round (the rounds ran the two side by side): its lowest and highest."""
        ratios = [a[key] / b[key] for a, b in zip(results[ours], results[theirs]) if b[key] > 0 and a[key] == a[key]]
        return "%.2f-%.2f" % (min(ratios), max(ratios)) if ratios else "-"

    print("ratios of the medians (Quorvel / reference; its range over the rounds; aim)")
    pairs = []
    for film in ("1080p H.264", "720p HEVC"):
        for reference, aim in (("mpv --vo=gpu", 1.2), ("mpv --vo=x11", None), ("ffplay", None)):
            pairs.append(("%s: Quorvel" % film, "%s: %s" % (film, reference), aim))
    pairs += [("song, full player: Quorvel", "song: mpv --no-video", 3.0),
              ("song, mini player: Quorvel", "song: mpv --no-video", 2.0)]
    for ours, theirs, aim in pairs:
        if ours in medians and theirs in medians and medians[theirs]["cpu"] > 0:
            mo, mt = medians[ours], medians[theirs]
            per_frame = mo["cpu_frame"] / mt["cpu_frame"] if mt["cpu_frame"] > 0 else float("nan")
            print("  %-22s / %-26s cpu/s %5.2f (%s)  cpu/frame %5.2f (%s)  RSS %5.2f (%s)  (aim %s)" % (
                ours, theirs, mo["cpu"] / mt["cpu"], ratio_range(ours, theirs, "cpu"), per_frame,
                ratio_range(ours, theirs, "cpu_frame"), mo["rss"] / mt["rss"], ratio_range(ours, theirs, "rss"),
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
