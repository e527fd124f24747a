#!/usr/bin/env bash
# A video in the full player while the program's other windows hide and show, on one Xvfb display
# (Mesa's software OpenGL, llvmpipe) under openbox: the pictures it shows a second, counted from
# the screen by bench/picture_counter.py as bench_playback_cpu.sh counts them, and the longest
# pause between two new pictures, with the main window shown, minimised and shown again, closed to
# the system tray (trayer) and brought back by a second start, with the floating ball hidden after
# a download from a row's menu ended, then with a book open in the reader behind the player, still
# and turning its pages; each beside the first. The whole runs under the default render loop and
# again with QSG_RENDER_LOOP=basic (one thread draws every window), with the machine's load beside
# every figure.
#
#   bench/bench_render_turns.sh <build folder>
#
# BENCH_SECONDS (default 10) is each measurement's length, after BENCH_WARMUP seconds (default 3);
# BENCH_ROUNDS (default 2) the rounds of each render loop; BENCH_CORES (default 10-13) the cores
# the program is pinned to; BENCH_LOOPS (default "threaded,basic") the render loops measured.
# The film (bench_playback_cpu.sh's, five minutes long) is made once with ffmpeg in
# $TMPDIR/quorvel-bench-render-turns-media.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$BUILD/Quorvel/Quorvel" ] || { echo "no $BUILD/Quorvel/Quorvel" >&2; exit 2; }
exec dbus-run-session -- "$ROOT/tests/support/run-under-xvfb.sh" /usr/bin/python3 "$ROOT/bench/render_turns_bench.py" \
  "$BUILD" "$ROOT"
