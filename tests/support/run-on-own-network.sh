#!/usr/bin/env bash
# Runs a test program in a network of its own (new user, network and mount namespaces, with only
# the loopback interface, brought up): its loopback ports are its own. The web bridge listens on
# the first free one of three fixed ports; the programs of other runs on the machine (another
# test suite, another checkout) hold them in the shared network, and a run that found none free
# had no bridge to test.
#
# What is named after the X display is kept apart too: Xvfb finds its display number free by an
# abstract socket, which belongs to the network, so runs in networks of their own all get the
# same number; each then has its own /tmp/.X11-unix and its own runtime folder (where the
# accessibility bus's socket is named after the display).
#
# Where the system allows no new namespaces, the program runs in the shared network as before,
# with a note on stderr.
set -euo pipefail
if ! unshare --user --map-root-user --net --mount true 2>/dev/null; then
  echo "run-on-own-network: no network namespace here; the loopback ports are shared" >&2
  exec "$@"
fi
exec unshare --user --map-root-user --net --mount /usr/bin/env bash -c '
  set -euo pipefail
  /usr/bin/python3 - <<"EOF"
import fcntl, socket, struct
SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
with socket.socket() as s:
    flags = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, struct.pack("16sh", b"lo", 0)))[1]
    fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh", b"lo", flags | IFF_UP))
EOF
  mkdir -p /tmp/.X11-unix
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  runtime="$(mktemp -d)"
  trap "rm -rf \"$runtime\"" EXIT
  export XDG_RUNTIME_DIR="$runtime"
  status=0
  "$@" || status=$?
  exit "$status"' run-on-own-network "$@"
