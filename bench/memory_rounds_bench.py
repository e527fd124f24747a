"""The body of bench_memory_rounds.sh: runs under Xvfb in a private D-Bus session.

The program's resident memory by mapping at the file list after sign-in, while each film plays
and at the file list again after each round of play-and-close; mpv's beside it on the same
film. The program is driven as playback_cpu_bench.py drives it (same files, same stand-in)."""
import os
import subprocess
import sys
import time

import playback_cpu_bench as bench  # noqa: E402  (starts the accessibility bus and the null sink)

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
PLAY = float(os.environ.get("BENCH_PLAY", "8"))
# After a player closes the program trims its heaps three seconds later (app/MemoryTrim).
SETTLE = float(os.environ.get("BENCH_SETTLE", "5"))
FILMS = bench.FILMS


def groups(pid):
    """Resident and private-dirty kB by mapping group: [heap], [stack], unnamed mappings, and
    each file by its name."""
    totals, name = {}, None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if not fields[0].endswith(":") and "-" in fields[0]:
                name = os.path.basename(fields[5]) if len(fields) > 5 else "[unnamed]"
                if name.startswith("[stack"):
                    name = "[stack]"
                totals.setdefault(name, [0, 0])
            elif fields[0] == "Rss:":
                totals[name][0] += int(fields[1])
            elif fields[0] == "Private_Dirty:":
                totals[name][1] += int(fields[1])
    return totals


def unnamed_mappings(pid, count=12):
    """The largest unnamed mappings one by one: (size kB, resident kB, address range); a
    malloc arena shows as a 64 MiB reservation, a buffer with a mapping of its own at its size."""
    found, current = [], None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if not fields[0].endswith(":") and "-" in fields[0]:
                current = None
                if len(fields) <= 5:
                    current = [0, 0, fields[0]]
                    found.append(current)
            elif current is not None and fields[0] == "Size:":
                current[0] = int(fields[1])
            elif current is not None and fields[0] == "Rss:":
                current[1] = int(fields[1])
    found.sort(key=lambda item: -item[1])
    sizes = {}
    for size, rss, _ in found:
        entry = sizes.setdefault(size, [0, 0])
        entry[0] += 1
        entry[1] += rss
    return found[:count], sorted(sizes.items(), key=lambda item: -item[1][1])[:count]


def print_unnamed(pid):
    largest, by_size = unnamed_mappings(pid)
    print("    unnamed mappings by size: count x size kB = resident MB")
    print("      " + ", ".join("%d x %d = %.1f" % (n, size, rss / 1024) for size, (n, rss) in by_size))


def total_mb(snapshot):
    return sum(rss for rss, _ in snapshot.values()) / 1024


def dirty_mb(snapshot):
    """What is the process's own (anonymous and written pages), beside its resident total,
    which also counts the clean pages of the files it maps (code, fonts) that the kernel maps
    around each page read and may drop at any time."""
    return sum(dirty for _, dirty in snapshot.values()) / 1024


def print_largest(snapshot, count=16):
    print("    %8s %8s  %s" % ("RSS MB", "dirty", "mapping"))
    for name, (rss, dirty) in sorted(snapshot.items(), key=lambda item: -item[1][0])[:count]:
        print("    %8.1f %8.1f  %s" % (rss / 1024, dirty / 1024, name))


def print_growth(before, after, label, count=10):
    print("  grown most, %s (MB)" % label)
    names = set(before) | set(after)
    growth = sorted(((after.get(n, [0, 0])[0] - before.get(n, [0, 0])[0], n) for n in names), reverse=True)
    for kb, name in growth[:count]:
        if kb > 256:
            print("    %+8.1f  %s" % (kb / 1024, name))


def main():
    bench.make_media()
    program = bench.Program()
    time.sleep(SETTLE)
    rows = []
    signed_in = groups(program.pid)
    rows.append(("file list after sign-in", total_mb(signed_in), dirty_mb(signed_in), bench.load()))
    print("file list after sign-in: %.0f MB, load %.1f" % (rows[-1][1], rows[-1][3]), flush=True)
    print_largest(signed_in)
    print_unnamed(program.pid)
    last = signed_in
    playing_shots = {}
    for round_number in range(1, ROUNDS + 1):
        for name, label in FILMS:
            program.open_video(name)
            time.sleep(PLAY)
            playing = groups(program.pid)
            rows.append(("%s playing, round %d" % (label, round_number), total_mb(playing), dirty_mb(playing),
                         bench.load()))
            print("%s: %.0f MB (%.0f MB private dirty), load %.1f" % rows[-1], flush=True)
            if label not in playing_shots:
                playing_shots[label] = playing
                print_unnamed(program.pid)
            program.close_video()
            time.sleep(SETTLE)
            last = groups(program.pid)
            if round_number == 1:
                print_unnamed(program.pid)
            rows.append(("file list after %s, round %d" % (label, round_number), total_mb(last), dirty_mb(last),
                         bench.load()))
            print("%s: %.0f MB (%.0f MB private dirty), load %.1f" % rows[-1], flush=True)
    for label, playing in playing_shots.items():
        print("\nwhile playing %s (first round)" % label)
        print_largest(playing)
        print_growth(signed_in, playing, "from the file list after sign-in")
    print("\nfile list after the last round")
    print_largest(last)
    print_growth(signed_in, last, "since sign-in")
    # mpv plays each film from its file, and with --vo=gpu also from the address the program
    # played it from (the stand-in's, without the stream cache's file): over the network mpv
    # banks what it reads ahead in memory as well (its demuxer cache, up to 150 MiB).
    references = []
    for name, label in FILMS:
        for vo, source in (("gpu", os.path.join(bench.MEDIA, name)), ("x11", os.path.join(bench.MEDIA, name)),
                           ("gpu", bench.media_url(program.session, name))):
            extra = ["--gpu-sw"] if vo == "gpu" else []
            player = bench.mpv("--vo=" + vo, *extra, "--geometry=" + program.window_size, source)
            time.sleep(PLAY)
            where = " (over HTTP)" if source.startswith("http") else ""
            shot = groups(player.pid)
            references.append(("%s: mpv --vo=%s%s" % (label, vo, where), total_mb(shot), dirty_mb(shot), bench.load()))
            bench.stop(player)
    program.session.close()
    print("\nresident memory (smaps Rss; private dirty beside it), %g s of play, %g s after each close, cores %s" % (
        PLAY, SETTLE, bench.CORES))
    for what, mb, dirty, at_load in rows + references:
        print("  %-40s %6.0f MB  %6.0f MB dirty  load %5.1f" % (what, mb, dirty, at_load))
    for what, reference, reference_dirty, _ in references:
        label = what.split(":")[0]
        ours = sorted((mb, dirty) for row, mb, dirty, _ in rows if row.startswith(label + " playing"))
        if "--vo=gpu" in what and ours and reference > 0:
            mb, dirty = ours[len(ours) // 2]
            print("  Quorvel / %s: Rss %.2f (aim 1.5), private dirty %.2f (median round)" % (
                what, mb / reference, dirty / reference_dirty))


if __name__ == "__main__":
    main()
