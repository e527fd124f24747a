#!/usr/bin/env bash
# The floating ball's drag monitor beside `xinput test-xi2 --root`, which listens to the same
# raw input on the same display: the program signed in with the ball in its drag mode, then
# 30 s idle, 30 s of pointer motion without a button (above the program's window) and 30 s of
# drags of a file from another program; the CPU seconds each process spent in each period, and
# the program's seconds above its idle ones beside xinput's, with the raw motion events xinput
# saw (the pointer moves by relative XTest steps; a warped pointer makes none). Aims: at most
# 0.3 of xinput's without a button, at most 1 while dragging.
#
#   bench/bench_drag_monitor.sh <build folder>
#
# BENCH_SECONDS shortens each period for a quick check (the figures are for 30).
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$BUILD/Quorvel/Quorvel" ] || { echo "no $BUILD/Quorvel/Quorvel" >&2; exit 2; }
[ -x "$BUILD/tests/support/quorvel_drag_source" ] || { echo "no drag source (ninja quorvel_drag_source)" >&2; exit 2; }
exec dbus-run-session -- "$ROOT/tests/support/run-under-xvfb.sh" /usr/bin/python3 "$ROOT/bench/drag_monitor_bench.py" \
  "$BUILD" "$ROOT" "${BENCH_SECONDS:-30}"
