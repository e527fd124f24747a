#!/usr/bin/env bash
# The upload engine under its speed limit: one file uploaded (in parts) to the local stand-in
# service over HTTPS on loopback (which takes the bytes as fast as it can), with the limit changed
# and the upload paused on the way as a user does in the settings and the transfer list. Prints
# the time against the time the limit allows (time ÷ size ÷ limit, the pause and the changes
# taken into account; and against the bytes sent, a part cut by the pause sent again included),
# and the bytes let go in the 2 s from the start, from each change and from the resume beside
# what the plan allows over the same stretch. Needs a RelWithDebInfo build with
# -DQUORVEL_BUILD_BENCH=ON:
#
#   bench/upload_limit_bench.sh <build folder> [work folder, default a temporary one]
#
# The same plan as download_limit_bench.sh's: BENCH_SIZE_MIB the file (default 300),
# BENCH_PART_MIB the part size (default the engine's, 16; the file goes in parts from two parts'
# size on), BENCH_LIMIT the starting limit in bytes per second (default 1048576),
# BENCH_LIMIT_STEPS the changes as "seconds:limit,..." (default the limit doubled at 60 s and back
# at 120 s), BENCH_PAUSE "seconds:length" (default a pause of 10 s at 150 s), BENCH_CORES the
# cores the engine is pinned to (default 10-13).
set -euo pipefail

BUILD=${1:?build folder}
WORK=${2:-$(mktemp -d)}
ENGINE="$BUILD/bench/bench_upload_limit"
[ -x "$ENGINE" ] || { echo "no $ENGINE (configure with -DQUORVEL_BUILD_BENCH=ON)" >&2; exit 2; }
MIB=${BENCH_SIZE_MIB:-300}
PART=${BENCH_PART_MIB:-16}
LIMIT=${BENCH_LIMIT:-1048576}
STEPS=${BENCH_LIMIT_STEPS-60:$((2 * LIMIT)),120:$LIMIT}
PAUSE=${BENCH_PAUSE-150:10}
CORES=${BENCH_CORES:-10-13}
SIZE=$((MIB * 1024 * 1024))
taskset -c "$CORES" true || { echo "cannot pin to cores $CORES (set BENCH_CORES)" >&2; exit 2; }
mkdir -p "$WORK"
trap 'rm -rf "$WORK/store-"* "$WORK/bench-limited.bin"' EXIT

PLAN="$(dirname "$0")/limit_plan.py"
allowed=$(/usr/bin/python3 "$PLAN" allowed "$SIZE" "$LIMIT" "$STEPS" "$PAUSE")
BENCH_LIMIT=$LIMIT BENCH_LIMIT_STEPS=$STEPS BENCH_PAUSE=$PAUSE \
  taskset -c "$CORES" "$ENGINE" "$MIB" "$PART" "$WORK" > "$WORK/last.out"
field() { grep "^seconds=" "$WORK/last.out" | sed -n "s/.* \?$1=\([0-9.-]*\).*/\1/p"; }
seconds=$(field seconds)
sent=$(field sent)
allowedSent=$(/usr/bin/python3 "$PLAN" allowed "$sent" "$LIMIT" "$STEPS" "$PAUSE")
echo "limited upload: $MIB MiB in parts of $PART MiB to the stand-in service on loopback, limit $LIMIT B/s," \
  "changes '$STEPS', pause '$PAUSE'; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all), engine pinned to cores $CORES"
echo "  queued to completed $seconds s, the limit allows $allowed s: time ÷ size ÷ limit $(echo "scale=3; $seconds / $allowed" | bc -l)"
echo "  bytes sent $sent for $SIZE ($((sent - SIZE)) sent again), the limit allows them $allowedSent s:" \
  "$(echo "scale=3; $seconds / $allowedSent" | bc -l)"
/usr/bin/python3 "$PLAN" windows "$LIMIT" "$STEPS" "$PAUSE" "$(grep '^seconds=' "$WORK/last.out" | sed -n 's/.* windows=\([^ ]*\).*/\1/p')" sent
