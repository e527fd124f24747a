#!/usr/bin/env bash
# Runs a test program on an X display of its own (Xvfb with Mesa's OpenGL), made for this run
# alone: end-to-end cases run side by side, and each keeps its windows, pointer, keyboard focus
# and clipboard to itself. Xvfb picks a free display number itself (-displayfd), so runs started
# at the same moment never race for one.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "run-on-own-display: Xvfb ended at start" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "run-on-own-display: Xvfb named no display within 10 s" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
# A case that stops the display server under the program (as a desktop session ends) finds it here.
export QUORVEL_TEST_XSERVER_PID="$server"
status=0
"$@" || status=$?
exit "$status"
