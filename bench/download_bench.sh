#!/usr/bin/env bash
# The download engine beside curl (one connection) and aria2c (four), on loopback from nginx, for
# files of 8, 32, 128 MiB and 1 GiB.
# Every tool is timed the same way: as a whole process from outside, start-up, the engine's
# store writes, the final sync of the file and exit included, in interleaved rounds (each
# round runs every tool once, in a rotating order), the median of the rounds:
#  1. the file served as fast as nginx can: curl, aria2c -x4 and the engine with 4
#     segments (the address carries c=4); the engine's resident set just before its download
#     starts and at its peak;
#  2. the same file paced per connection as a CDN does (limit_rate 40m): the same three.
# Needs nginx-light and aria2 (scripts/bootstrap) and a Release build with
# -DQUORVEL_BUILD_BENCH=ON:
#
#   bench/download_bench.sh <build folder> [work folder, default a temporary one]
#
# The work folder holds the served file, the downloads and the engine's store: give one on a RAM
# disk (/dev/shm) to leave the disk out. BENCH_ROUNDS sets the rounds (default 5; 3 for the paced
# file); BENCH_SIZE_MIB the sizes, in MiB (default "8 32 128 1024"); BENCH_CORES the cores every
# tool (curl, aria2c, the engine) is pinned to (default 10-13), so that none is timed on more or
# faster cores than another. Each download is compared with the served file after its run (out of
# its time): a tool that wrote other bytes stops the benchmark.
set -euo pipefail

BUILD=${1:?build folder}
WORK=${2:-$(mktemp -d)}
ENGINE="$BUILD/bench/bench_download"
[ -x "$ENGINE" ] || { echo "no $ENGINE (configure with -DQUORVEL_BUILD_BENCH=ON)" >&2; exit 2; }
mkdir -p "$WORK/www" "$WORK/out" "$WORK/nginx"
# nginx's workers drop to another user: the served file's folders must be open to them (mktemp
# makes a folder only its owner can enter, and every request then answered 403).
chmod a+rx "$WORK" "$WORK/www"
SIZES=${BENCH_SIZE_MIB:-8 32 128 1024}
CORES=${BENCH_CORES:-10-13}
taskset -c "$CORES" true || { echo "cannot pin to cores $CORES (set BENCH_CORES)" >&2; exit 2; }
pinned() { taskset -c "$CORES" "$@"; }
ROUNDS=${BENCH_ROUNDS:-5}
PACED_ROUNDS=${BENCH_ROUNDS:-3}
SIZE=$((1 << 20))
head -c "$SIZE" /dev/urandom > "$WORK/www/big.bin"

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
trap 'kill $NGINX 2>/dev/null || true; rm -rf "$WORK/out" "$WORK/www" "$WORK/store" "$WORK/store-empty"' EXIT
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$PORT/big.bin" -r 0-0 && break; sleep 0.1; done

seconds() { # command...: the seconds of the whole process, synced file included; its output in $WORK/last.out
  local start end
  start=$(date +%s.%N)
  "$@" > "$WORK/last.out"
  sync -d "$WORK/out/"* 2>/dev/null || sync
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The engine starts from a store that exists and holds no task, as the program does at every start
# but the first (the first one creates the store: its tables, each with a disk sync).
"$ENGINE" --store "$WORK/store-empty"
clean() { rm -rf "$WORK/out" "$WORK/store"; mkdir -p "$WORK/out"; cp -a "$WORK/store-empty" "$WORK/store"; }
mbps() { echo "scale=0; $1 / 1000000 / $2" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
field() { sed -n "s/.*$1=\([0-9.-]*\).*/\1/p" "$WORK/last.out"; }

RSS_BEFORE=0 RSS_PEAK=0 RSS_GROWTH=-1 LAST=0
run_tool() { # tool, url: one timed run of the tool, its seconds in LAST
  clean
  case $1 in
    curl) LAST=$(seconds pinned curl -s -o "$WORK/out/big.bin" "$2") ;;
    aria2c) LAST=$(seconds pinned aria2c -q -x4 -s4 -k1M --file-allocation=none -d "$WORK/out" -o big.bin "$2") ;;
    engine)
      LAST=$(seconds pinned "$ENGINE" "$2?c=4" "$SIZE" "$WORK/out" "$WORK/store")
      [ -n "$(field seconds)" ] || { echo "the engine's download failed" >&2; exit 1; }
      local before peak
      before=$(field rss_before_kib) peak=$(field peak_rss_kib)
      if [ $((peak - before)) -gt "$RSS_GROWTH" ]; then RSS_BEFORE=$before RSS_PEAK=$peak RSS_GROWTH=$((peak - before)); fi ;;
  esac
  # A fast download of the wrong bytes is no result (the engine names its file bench.bin).
  local got="$WORK/out/big.bin"
  [ "$1" = engine ] && got="$WORK/out/bench.bin"
  cmp -s "$got" "$WORK/www/big.bin" || {
    echo "$1 downloaded other bytes than the served file ($2): $(stat -c %s "$got" 2>/dev/null || echo no) bytes of $SIZE" >&2
    exit 1
  }
}

run_case() { # label, path prefix, rounds
  local label=$1 url="http://127.0.0.1:$PORT/${2}big.bin" rounds=$3 round tools c=() a=() e=()
  for round in $(seq "$rounds"); do
    case $((round % 3)) in
      1) tools="curl aria2c engine" ;;
      2) tools="aria2c engine curl" ;;
      0) tools="engine curl aria2c" ;;
    esac
    for tool in $tools; do
      run_tool "$tool" "$url"
      case $tool in curl) c+=("$LAST") ;; aria2c) a+=("$LAST") ;; engine) e+=("$LAST") ;; esac
    done
  done
  local curl_s aria_s engine_s
  curl_s=$(median "${c[@]}") aria_s=$(median "${a[@]}") engine_s=$(median "${e[@]}")
  echo "$label ($((SIZE >> 20)) MiB, median of $rounds interleaved rounds, whole processes pinned to cores $CORES, bytes checked; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all)):"
  echo "  curl (1 connection) $(printf '%.3f' "$curl_s") s -> $(mbps $SIZE "$curl_s") MB/s"
  echo "  aria2c -x4          $(printf '%.3f' "$aria_s") s -> $(mbps $SIZE "$aria_s") MB/s"
  echo "  engine, 4 segments  $(printf '%.3f' "$engine_s") s -> $(mbps $SIZE "$engine_s") MB/s:" \
    "$(ratio "$curl_s" "$engine_s")x curl, $(ratio "$aria_s" "$engine_s")x aria2c -x4"
}

echo "work folder $WORK on $(df --output=fstype "$WORK" | tail -1)"
for mib in $SIZES; do
  SIZE=$((mib * 1024 * 1024)) RSS_BEFORE=0 RSS_PEAK=0 RSS_GROWTH=-1
  head -c "$SIZE" /dev/urandom > "$WORK/www/big.bin"
  run_case "loopback" "" "$ROUNDS"
  echo "  engine resident set for $mib MiB: ${RSS_BEFORE} KiB before the download, ${RSS_PEAK} KiB at its peak," \
    "+$((RSS_GROWTH / 1024)) MiB (the largest growth of the rounds)"
  run_case "paced 40m per connection" "paced/" "$PACED_ROUNDS"
done
