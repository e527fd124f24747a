"""The body of bench_drag_monitor.sh: runs under Xvfb in a private D-Bus session."""
import os
import subprocess
import sys
import time

BUILD, ROOT, SECONDS = sys.argv[1], sys.argv[2], float(sys.argv[3])
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def drawing_seconds(pid):
    """CPU seconds of the process's Qt Quick render threads (a thread that has ended counts no more)."""
    total = 0.0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
                raw = f.read()
        except OSError:
            continue
        if raw[raw.index("(") + 1:raw.rindex(")")] == "QSGRenderThread":
            fields = raw.rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / TICK
    return total


def main_thread_seconds(pid):
    """CPU seconds of the process's main thread, where the drag monitor runs."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def raw_motions(printed):
    """How many raw motion events xinput has printed so far (its output goes to a file)."""
    printed.flush()
    with open(printed.name) as f:
        return f.read().count("(RawMotion)")


def idle(seconds, session):
    time.sleep(seconds)


def relative_steps(dx, dy, steps, pause="0.016"):
    """xdotool arguments moving the pointer by (dx, dy) in equal relative steps. Relative moves go
    through XTest as device motion, which the server reports as raw motion; an absolute
    `mousemove` warps the pointer and makes none."""
    arguments, done = [], (0, 0)
    for step in range(1, steps + 1):
        at = (dx * step // steps, dy * step // steps)
        arguments += ["mousemove_relative", "--", str(at[0] - done[0]), str(at[1] - done[1]), "sleep", pause]
        done = at
    return arguments


def motion(seconds, session):
    """The pointer sweeps back and forth along the top of the screen, above the program's window,
    without a button, 60 moves a second (over its window the program would also answer hovering)."""
    end = time.monotonic() + seconds
    session.xdotool("mousemove", "300", "200")
    sign = 1
    while time.monotonic() < end:
        session.xdotool(*relative_steps(sign * 900, 0, 60))
        sign = -sign


def drags(seconds, session, source_centre, target):
    """Files dragged from the drag source to a point and dropped, again and again, the pointer
    moved by relative steps while the button is down."""
    end = time.monotonic() + seconds
    sx, sy = source_centre
    while time.monotonic() < end:
        session.xdotool("mousemove", str(sx), str(sy), "sleep", "0.1", "mousedown", "1",
                        *relative_steps(target[0] - sx, target[1] - sy, 30), "mouseup", "1", "sleep", "0.2")


def main():
    def drag_mode(session):
        session.seed_defaults({"floatingUploadBallMode": "drag"})

    session = Session(os.path.join(BUILD, "Quorvel", "Quorvel"), os.path.join(ROOT, "tests", "service", "standin.py"),
                      before_launch=drag_mode)
    try:
        session.sign_in_as_demo()
        work = os.path.join(session._home, "drag.txt")
        with open(work, "w") as f:
            f.write("dragged\n")
        source = subprocess.Popen([os.path.join(BUILD, "tests", "support", "quorvel_drag_source"), work],
                                  env=session._env, stdout=subprocess.PIPE, text=True)
        session._processes.append(source)
        ready = source.stdout.readline().split()
        centre = (int(ready[1]), int(ready[2]))
        printed = open(os.path.join(session._home, "xinput.txt"), "w+")
        reference = subprocess.Popen(["xinput", "test-xi2", "--root"], env=session._env, stdout=printed)
        session._processes.append(reference)
        time.sleep(1)
        program = session.app.pid
        rows = []
        for name, run in (("idle (no input)", lambda: idle(SECONDS, session)),
                          ("motion without a button", lambda: motion(SECONDS, session)),
                          ("drags", lambda: drags(SECONDS, session, centre, (1200, 250)))):
            before = (cpu_seconds(program), cpu_seconds(reference.pid), raw_motions(printed), drawing_seconds(program),
                      main_thread_seconds(program))
            run()
            time.sleep(0.2)
            after = (cpu_seconds(program), cpu_seconds(reference.pid), raw_motions(printed), drawing_seconds(program),
                     main_thread_seconds(program))
            rows.append((name, *(a - b for a, b in zip(after, before))))
        base = rows[0][1]
        print("%-26s %12s %12s %14s %8s %6s %11s %12s %12s" % ("", "Quorvel (s)", "xinput (s)", "Quorvel-idle", "ratio",
                                                               "aim", "raw motions", "drawing (s)", "main (s)"))
        for (name, ours, theirs, motions, drawing, main_thread), aim in zip(rows, (None, 0.3, 1.0)):
            above = ours - base
            ratio = above / theirs if theirs > 0 else float("inf")
            print("%-26s %12.2f %12.2f %14.2f %8s %6s %11d %12.2f %12.2f" % (
                name, ours, theirs, above, "-" if aim is None else "%.2f" % ratio, "-" if aim is None else "%.1f" % aim,
                int(motions), drawing, main_thread))
        print("(the program's whole process; the ratio takes its idle seconds off; drags show the ball: drawing is the"
              " render threads, where the first show of the ball's window makes its GL context and shaders; main is the"
              " main thread, where the drag monitor runs)")
    finally:
        session.close()


main()
