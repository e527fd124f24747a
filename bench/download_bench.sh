#!/usr/bin/env bash
# The download engine beside curl (one connection) and aria2c (four), on loopback from nginx:
#  1. a 1 GiB file served as fast as nginx can: curl, aria2c -x4 and the engine with 4
#     segments (the address carries c=4), each the median of 3 runs, every run including the
#     final fdatasync; the engine's peak RSS for 256 MiB and 1 GiB;
#  2. the same file paced per connection as a CDN does (limit_rate 40m): curl, aria2c -x4 and
#     the engine with c=4 and c=16 (a task uses at most 4 connections).
# Needs nginx-light and aria2 (scripts/bootstrap) and a Release build with
# -DQUORVEL_BUILD_BENCH=ON:
#
#   bench/download_bench.sh <build folder> [work folder, default a temporary one]
set -euo pipefail

BUILD=${1:?build folder}
WORK=${2:-$(mktemp -d)}
ENGINE="$BUILD/bench/bench_download"
[ -x "$ENGINE" ] || { echo "no $ENGINE (configure with -DQUORVEL_BUILD_BENCH=ON)" >&2; exit 2; }
mkdir -p "$WORK/www" "$WORK/out" "$WORK/nginx"
# BENCH_SIZE_MIB makes the large file smaller for a quick check (the figures are for 1 GiB).
SIZE=$((${BENCH_SIZE_MIB:-1024} * 1024 * 1024))
SMALL=$((SIZE / 4))
head -c "$SIZE" /dev/urandom > "$WORK/www/big.bin"
head -c "$SMALL" "$WORK/www/big.bin" > "$WORK/www/small.bin"

PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$WORK/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 2;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 256; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $WORK/nginx;
  proxy_temp_path $WORK/nginx;
  fastcgi_temp_path $WORK/nginx;
  uwsgi_temp_path $WORK/nginx;
  scgi_temp_path $WORK/nginx;
  server {
    listen 127.0.0.1:$PORT;
    root $WORK/www;
    location /paced/ { alias $WORK/www/; limit_rate 40m; }
  }
}
CONF
nginx -c "$WORK/nginx/nginx.conf" -p "$WORK/nginx" &
NGINX=$!
trap 'kill $NGINX 2>/dev/null || true; rm -rf "$WORK/out" "$WORK/www"' EXIT
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$PORT/small.bin" -r 0-0 && break; sleep 0.1; done

seconds() { # command...: the seconds of the command, synced file included
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  sync -d "$WORK/out/"* 2>/dev/null || sync
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
clean() { rm -rf "$WORK/out" "$WORK/store"; mkdir -p "$WORK/out"; }
engine() { # url: seconds of the engine (its own figure, synced file included)
  clean
  "$ENGINE" "$1" "$2" "$WORK/out" "$WORK/store" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p'
}
engine_rss() { clean; "$ENGINE" "$1" "$2" "$WORK/out" "$WORK/store" | sed -n 's/.*peak_rss_kib=\([0-9]*\).*/\1/p'; }
mbps() { echo "scale=0; $1 / 1000000 / $2" | bc -l; }

run_case() { # label, path prefix, engine connections...
  local label=$1 prefix=$2; shift 2
  local url="http://127.0.0.1:$PORT/$prefix" c=() a=() e
  for _ in 1 2 3; do clean; c+=("$(seconds curl -s -o "$WORK/out/big.bin" "${url}big.bin")"); done
  for _ in 1 2 3; do clean; a+=("$(seconds aria2c -q -x4 -s4 -k1M --file-allocation=none -d "$WORK/out" -o big.bin "${url}big.bin")"); done
  local curl_s aria_s
  curl_s=$(median "${c[@]}"); aria_s=$(median "${a[@]}")
  echo "$label ($((SIZE >> 20)) MiB): curl -> $(mbps $SIZE "$curl_s") MB/s, aria2c -x4 -> $(mbps $SIZE "$aria_s") MB/s"
  for connections in "$@"; do
    e=()
    for _ in 1 2 3; do e+=("$(engine "${url}big.bin?c=$connections" $SIZE)"); done
    local engine_s
    engine_s=$(median "${e[@]}")
    echo "$label: engine c=$connections -> $(mbps $SIZE "$engine_s") MB/s," \
      "$(echo "scale=2; $curl_s / $engine_s" | bc -l)x curl, $(echo "scale=2; $aria_s / $engine_s" | bc -l)x aria2c"
  done
}

run_case "loopback" "" 4
echo "engine peak RSS: $((SMALL >> 20)) MiB -> $(engine_rss "http://127.0.0.1:$PORT/small.bin?c=4" $SMALL) KiB," \
  "$((SIZE >> 20)) MiB -> $(engine_rss "http://127.0.0.1:$PORT/big.bin?c=4" $SIZE) KiB"
run_case "paced 40m per connection" "paced/" 4 16
