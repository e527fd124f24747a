#!/usr/bin/env bash
# The download engine under its speed limit: one download from nginx on loopback, the file paced
# per connection as a CDN does (limit_rate, default 4m: above the limit, so that the limit binds),
# with the limit changed and the download paused on the way as a user does in the settings and
# the transfer list. Prints the time against the time the limit allows (time ÷ size ÷ limit, the
# pause and the changes taken into account), the bytes that reached the file in the 2 s from the
# start, from each change and from the resume beside what the plan allows over the same stretch,
# what the engine did to its connections (segments given up for slowness, segment retries, blocks
# cut for a free connection), the requests nginx answered and the bytes it sent beside the file's
# size, and checks the downloaded bytes.
# Needs nginx-light (scripts/bootstrap) and a RelWithDebInfo build with -DQUORVEL_BUILD_BENCH=ON:
#
#   bench/download_limit_bench.sh <build folder> [work folder, default a temporary one]
#
# BENCH_SIZE_MIB the file (default 300), BENCH_LIMIT the starting limit in bytes per second
# (default 1048576), BENCH_LIMIT_STEPS the changes as "seconds:limit,..." (default the limit
# doubled at 60 s and back at 120 s), BENCH_PAUSE "seconds:length" (default a pause of 10 s at
# 150 s), BENCH_PACE nginx's limit_rate per connection, BENCH_CORES the cores the engine is
# pinned to (default 10-13).
set -euo pipefail

BUILD=${1:?build folder}
WORK=${2:-$(mktemp -d)}
ENGINE="$BUILD/bench/bench_download"
[ -x "$ENGINE" ] || { echo "no $ENGINE (configure with -DQUORVEL_BUILD_BENCH=ON)" >&2; exit 2; }
MIB=${BENCH_SIZE_MIB:-300}
LIMIT=${BENCH_LIMIT:-1048576}
STEPS=${BENCH_LIMIT_STEPS-60:$((2 * LIMIT)),120:$LIMIT}
PAUSE=${BENCH_PAUSE-150:10}
PACE=${BENCH_PACE:-4m}
CORES=${BENCH_CORES:-10-13}
SIZE=$((MIB * 1024 * 1024))
taskset -c "$CORES" true || { echo "cannot pin to cores $CORES (set BENCH_CORES)" >&2; exit 2; }
mkdir -p "$WORK/www" "$WORK/out" "$WORK/nginx"
chmod a+rx "$WORK" "$WORK/www"
head -c "$SIZE" /dev/urandom > "$WORK/www/big.bin"

PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$WORK/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 2;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 256; }
http {
  log_format sent '\$status \$body_bytes_sent';
  access_log $WORK/nginx/access.log sent;
  sendfile on;
  client_body_temp_path $WORK/nginx;
  proxy_temp_path $WORK/nginx;
  fastcgi_temp_path $WORK/nginx;
  uwsgi_temp_path $WORK/nginx;
  scgi_temp_path $WORK/nginx;
  server {
    listen 127.0.0.1:$PORT;
    root $WORK/www;
    limit_rate $PACE;
  }
}
CONF
nginx -c "$WORK/nginx/nginx.conf" -p "$WORK/nginx" &
NGINX=$!
trap 'kill $NGINX 2>/dev/null || true; rm -rf "$WORK/out" "$WORK/www" "$WORK/store"' EXIT
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$PORT/big.bin" -r 0-0 && break; sleep 0.1; done
: > "$WORK/nginx/access.log"

# The time the plan allows: the bytes each stretch of the plan lets through at its limit, the
# pause letting none, the rest at the last limit.
PLAN="$(dirname "$0")/limit_plan.py"
allowed=$(/usr/bin/python3 "$PLAN" allowed "$SIZE" "$LIMIT" "$STEPS" "$PAUSE")

mkdir -p "$WORK/store"
start=$(date +%s.%N)
BENCH_LIMIT=$LIMIT BENCH_LIMIT_STEPS=$STEPS BENCH_PAUSE=$PAUSE \
  taskset -c "$CORES" "$ENGINE" "http://127.0.0.1:$PORT/big.bin?c=4" "$SIZE" "$WORK/out" "$WORK/store" > "$WORK/last.out"
end=$(date +%s.%N)
cmp -s "$WORK/out/bench.bin" "$WORK/www/big.bin" || { echo "the engine downloaded other bytes than the served file" >&2; exit 1; }
field() { sed -n "s/.*$1=\([0-9.-]*\).*/\1/p" "$WORK/last.out"; }
seconds=$(echo "$end - $start" | bc -l)
read -r requests sent < <(awk '{ n++; s += $2 } END { print n, s }' "$WORK/nginx/access.log")
echo "limited download: $MIB MiB from nginx (limit_rate $PACE per connection), limit $LIMIT B/s," \
  "changes '$STEPS', pause '$PAUSE'; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all), engine pinned to cores $CORES; bytes checked"
echo "  whole process $(printf '%.1f' "$seconds") s (engine's own $(field seconds) s), the limit allows $allowed s:" \
  "time ÷ size ÷ limit $(echo "scale=3; $seconds / $allowed" | bc -l)"
/usr/bin/python3 "$PLAN" windows "$LIMIT" "$STEPS" "$PAUSE" "$(sed -n 's/.* windows=\([^ ]*\).*/\1/p' "$WORK/last.out")" written
echo "  segments given up for slowness $(field given_up), segment retries $(field retries), blocks cut for a free connection $(field cuts)"
echo "  requests answered $requests, bytes sent $sent for $SIZE ($(echo "$sent - $SIZE" | bc) more)"
