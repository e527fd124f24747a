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


def idle(seconds, session):
    time.sleep(seconds)


def motion(seconds, session):
    """The pointer sweeps along the top of the screen, above the program's window, without a
    button, 60 moves a second (over its window the program would also answer hovering)."""
    end = time.monotonic() + seconds
    x = 0
    while time.monotonic() < end:
        x = (x + 7) % 900
        session.xdotool("mousemove", str(300 + x), str(200 + x % 100), "sleep", "0.016")


def drags(seconds, session, source_centre, target):
    """Files dragged from the drag source to a point and dropped, again and again."""
    end = time.monotonic() + seconds
    sx, sy = source_centre
    while time.monotonic() < end:
        session.xdotool("mousemove", str(sx), str(sy), "sleep", "0.1", "mousedown", "1")
        for step in range(1, 31):
            session.xdotool("mousemove", str(sx + (target[0] - sx) * step // 30),
                            str(sy + (target[1] - sy) * step // 30), "sleep", "0.016")
        session.xdotool("mouseup", "1", "sleep", "0.2")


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
        reference = subprocess.Popen(["xinput", "test-xi2", "--root"], env=session._env, stdout=subprocess.DEVNULL)
        session._processes.append(reference)
        time.sleep(1)
        program = session.app.pid
        rows = []
        for name, run in (("idle (no input)", lambda: idle(SECONDS, session)),
                          ("motion without a button", lambda: motion(SECONDS, session)),
                          ("drags", lambda: drags(SECONDS, session, centre, (1200, 250)))):
            before = cpu_seconds(program), cpu_seconds(reference.pid)
            run()
            after = cpu_seconds(program), cpu_seconds(reference.pid)
            rows.append((name, after[0] - before[0], after[1] - before[1]))
        base = rows[0][1]
        print("%-26s %12s %12s %14s %8s %6s" % ("", "Quorvel (s)", "xinput (s)", "Quorvel-idle", "ratio", "aim"))
        for (name, ours, theirs), aim in zip(rows, (None, 0.3, 1.0)):
            above = ours - base
            ratio = above / theirs if theirs > 0 else float("inf")
            print("%-26s %12.2f %12.2f %14.2f %8s %6s" % (name, ours, theirs, above,
                                                       "-" if aim is None else "%.2f" % ratio,
                                                       "-" if aim is None else "%.1f" % aim))
        print("(the program's whole process; the ratio takes its idle seconds off; drags show the ball)")
    finally:
        session.close()


main()
