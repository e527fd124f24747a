#!/usr/bin/env bash
# Runs a test program on an X display of its own under the openbox window manager, so that full
# screen, stays-on-top and moves are carried out by a desktop. The program waits for the
# manager itself (a window it shows gets a frame).
set -euo pipefail
export QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
exec xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  status=0
  "$@" || status=$?
  kill "$manager" 2>/dev/null || true
  wait "$manager" 2>/dev/null || true
  exit "$status"' run-under-xvfb-openbox "$@"
