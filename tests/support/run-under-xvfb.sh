#!/usr/bin/env bash
# Runs a program by hand on an X display: the one named by QUORVEL_XVFB_DISPLAY,
# else one of its own for this run. Web views and the end-to-end tests need a real display
# with OpenGL (Mesa); the other tests stay offscreen.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
if [ -n "${QUORVEL_XVFB_DISPLAY:-}" ]; then
  export DISPLAY="$QUORVEL_XVFB_DISPLAY"
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
