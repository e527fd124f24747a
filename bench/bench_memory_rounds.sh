#!/usr/bin/env bash
# The program's resident memory by mapping at the file list after sign-in, while the
# benchmark's films play in its player window and at the file list after each round of
# play-and-close, with mpv's on the same films beside it (one Xvfb display, Mesa's software
# OpenGL, a PulseAudio null sink, everything pinned to the same cores). Beside each resident
# total: its private dirty part, the memory that is the process's own; the rest are clean pages
# of mapped files (code, fonts) that the kernel maps around every page read and can drop.
# mpv plays each film from its file and, with --vo=gpu, from the address the program played.
#
#   bench/bench_memory_rounds.sh <build folder>
#
# BENCH_ROUNDS (default 3) rounds of the two films; BENCH_PLAY (default 8) seconds of play
# before each measure; BENCH_SETTLE (default 5) seconds after sign-in and after each close;
# BENCH_CORES (default 10-13) the cores. The files are the ones bench_playback_cpu.sh makes.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$BUILD/Quorvel/Quorvel" ] || { echo "no $BUILD/Quorvel/Quorvel" >&2; exit 2; }
exec dbus-run-session -- "$ROOT/tests/support/run-under-xvfb.sh" /usr/bin/python3 "$ROOT/bench/memory_rounds_bench.py" \
  "$BUILD" "$ROOT"
