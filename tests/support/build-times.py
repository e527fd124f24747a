#!/usr/bin/env python3
"""Prints where the build's step time went in one run: unity batches, header checks, generated
code and the rest.

    build-times.py NINJA_LOG [LOG_BEFORE]

NINJA_LOG is the build folder's .ninja_log after the run, LOG_BEFORE a copy of it taken before
(none, or a missing file: the build folder was new, and every step is the run's). The run's steps
are the log's lines that the copy does not hold: ninja appends a line for every output it built
(the step's start and end in milliseconds of its own, the output's time, the output and the
command's hash), and when it compacts the log it writes the lines it keeps as they were; only the
output's time of an older line may change (CMake's configure has ninja read them again), and it is
left out of the comparison. A missing or unreadable log prints nothing."""

import re
import sys

# The part of the build a step's output belongs to, the first that matches.
PARTS = [
    # The sources Qt's tools write (moc and its type lists, rcc, qmlcachegen, the QML type
    # registrations, shaders), the batches that compile them and those tools' stamps.
    ("generated code (moc/rcc/qml caches)",
     re.compile(r"_autogen/|/meta_types/|metatypes|qmltyperegistrations|\.qmltypes$|_qml\.cpp|/\.rcc/|qrc_|"
                r"qmlcache|\.qsb$|/Unity/unity_[^/]*_generated_")),
    ("unity batches", re.compile(r"/Unity/unity_")),
    ("header checks", re.compile(r"/quorvel_headers_[^/]*\.dir/|/header_check/")),
]
OTHERS = "others (links, precompiled headers, lint, single sources)"


def lines_of(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            return log.read().splitlines()
    except OSError:
        return None


def key(line):
    """A log line's fields but the output's time; None for a comment or a line cut short."""
    fields = line.split("\t")
    if line.startswith("#") or len(fields) < 5:
        return None
    return (fields[0], fields[1], fields[3], fields[4])


def main():
    after = lines_of(sys.argv[1])
    if not after:
        return
    before = set(map(key, (lines_of(sys.argv[2]) if len(sys.argv) > 2 else None) or []))
    # One step may have several outputs, a line each with the same times and command hash.
    steps = {}
    for line in after:
        fields = key(line)
        if not fields or fields in before or not fields[0].isdigit() or not fields[1].isdigit():
            continue
        start, end, output, command = int(fields[0]), int(fields[1]), fields[2], fields[3]
        steps.setdefault((start, end, command), []).append(output)
    if not steps:
        return
    totals = {name: [0, 0] for name, _ in PARTS}
    totals[OTHERS] = [0, 0]
    for (start, end, _), outputs in steps.items():
        part = next((name for name, pattern in PARTS if any(pattern.search(o) for o in outputs)), OTHERS)
        totals[part][0] += max(0, end - start)
        totals[part][1] += 1
    whole = sum(ms for ms, _ in totals.values())
    print("test: the build's %d step%s by part, %.0f s of step time in all (steps run side by side):"
          % (len(steps), "" if len(steps) == 1 else "s", whole / 1000))
    for name in [n for n, _ in PARTS] + [OTHERS]:
        ms, count = totals[name]
        share = 100 * ms / whole if whole else 0
        print("test:   %-60s %7.1f s  %3.0f%%  %5d step%s" % (name, ms / 1000, share, count, "" if count == 1 else "s"))


if __name__ == "__main__":
    main()
