#!/usr/bin/env bash
# Playback in the program's windows beside mpv and ffplay on the same display: the same files played
# in the video player window, in `mpv --vo=gpu`, `mpv --vo=x11` and ffplay (1080p H.264, 720p HEVC), a song
# in the full audio player, in the mini player and in `mpv --no-video`, and the two players
# paused, on one Xvfb display (Mesa's software OpenGL) with a PulseAudio null sink, in
# interleaved rounds. Every player is pinned to the same cores. For each measurement: CPU
# seconds per second of steady playback (from /proc/PID/stat, all threads), resident memory
# (smaps_rollup), the display server's CPU and resident memory beyond its idle (what the player's
# output costs it, which differs much between outputs), and the machine's load average beside it;
# then per case the median and the ratio against its references, each without and with the display
# server. Beside each figure: the pictures shown a second, counted the same way for every player
# by bench/picture_counter.py (the films carry a box whose grey level steps on every frame; a new
# picture on the screen changes it, a picture drawn again does not), the CPU milliseconds per
# picture shown, and the program's redraws a second (its render loop's log). Each ratio is printed
# of the medians, with its range over the rounds (the ratio of each round's pair). Resident memory
# at the file list is printed after sign-in and after each round of play-and-close.
#
#   bench/bench_playback_cpu.sh <build folder>
#
# BENCH_SECONDS (default 10) is each measurement's length, after BENCH_WARMUP seconds (default
# 3); BENCH_ROUNDS (default 3) the rounds; BENCH_CORES (default 10-13) the cores every player
# is pinned to; BENCH_PERF (a folder) records the program with `perf record -g` in the first
# round and prints where its time goes (BENCH_PERF_HZ samples a second, default 499); BENCH_CASES (default video,song; "song" alone plays only
# the song) the cases measured; BENCH_MAPS (set) prints the program's largest resident mappings
# while it plays each film; BENCH_THREADS (set) prints beside each of the program's figures its
# CPU by thread name (its windows' render threads, Mesa's rasteriser threads, the main thread);
# BENCH_COVERLESS (set) plays the song without a cover picture (the album icon in its place).
# A reference that is not installed (mpv, ffplay) is skipped.
# The files are made once with ffmpeg in $TMPDIR/quorvel-bench-cpu-media.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$BUILD/Quorvel/Quorvel" ] || { echo "no $BUILD/Quorvel/Quorvel" >&2; exit 2; }
exec dbus-run-session -- "$ROOT/tests/support/run-under-xvfb.sh" /usr/bin/python3 "$ROOT/bench/playback_cpu_bench.py" \
  "$BUILD" "$ROOT"
