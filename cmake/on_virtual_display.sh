#!/usr/bin/env bash
# Runs a program on a virtual X display of its own, as `xvfb-run make run` shows the
# client. The X server picks a free display number itself (-displayfd), so that tests
# run side by side never share or race for one; it stops with the program.
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "on_virtual_display: Xvfb is missing: run scripts/setup" >&2
  exit 1
fi
# The program's temporary files (a test's stand-in database, the programs' profiles) go to
# a folder of this run, on a memory file system where there is one: the drawing suite
# stores thousands of reactions, each else waiting on the disk. A program that dies leaves
# its files there; they go with the folder.
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
folder=$(mktemp -d "$memory/on_virtual_display.XXXXXX")
export TMPDIR="$folder"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
server=$!
program=""
# The program runs in a session of its own: whatever it started and left behind when it
# died (a test's stand-in server) goes with the display, rather than holding ctest's output open.
stop() {
  if [ -n "$program" ] && kill -TERM -- "-$program" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 -- "-$program" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$program" 2>/dev/null
  fi
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap stop EXIT
for _ in $(seq 300); do
  grep -qs '[0-9]' "$folder/display" && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "on_virtual_display: Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if ! grep -qs '[0-9]' "$folder/display"; then
  echo "on_virtual_display: Xvfb gave no display within 15 seconds" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$folder/display")" setsid "$@" &
program=$!
wait "$program"
status=$?
if [ "$status" -gt 128 ]; then
  echo "on_virtual_display: $(basename "$1") died of signal $((status - 128)) while drawing on the display" >&2
fi
exit "$status"
