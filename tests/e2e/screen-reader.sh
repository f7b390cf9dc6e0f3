#!/usr/bin/env bash
# The window as a screen reader reads it: under Xvfb, on a private session bus with the
# accessibility bus of at-spi2-core, the chart's segments are found by their names and
# sizes through AT-SPI (tests/e2e/read-chart.py). Skipped (77) when the bus cannot start.
# usage: screen-reader.sh ORBISIGHT_BINARY SOURCE_DIR
set -euo pipefail
app=$1 src=$2
launcher=/usr/libexec/at-spi-bus-launcher
# Debian's own Python, where python3-pyatspi installs itself (a python3 earlier on PATH may be another).
py=/usr/bin/python3
if [ -z "${ORBISIGHT_IN_XVFB:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
  command -v dbus-run-session >/dev/null || { echo "no dbus-run-session: skipped"; exit 77; }
  [ -x "$launcher" ] || { echo "no at-spi2-core: skipped"; exit 77; }
  "$py" -c 'import pyatspi' 2>/dev/null || { echo "no python3-pyatspi: skipped"; exit 77; }
  export ORBISIGHT_IN_XVFB=1
  exec "$src/scripts/with-xvfb" dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The accessibility bus, announced on the session bus as a desktop would.
"$launcher" --launch-immediately >/dev/null 2>&1 &
for _ in $(seq 1 100); do
  address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null \
              | sed -n 's/.*string "\(.*\)"/\1/p')
  [ -n "$address" ] && break
  sleep 0.1
done
[ -n "${address:-}" ] || { echo "the accessibility bus did not start: skipped"; exit 77; }

# Three folders of 3, 2 and 1 MiB: each a segment of the first ring.
mkdir -p "$work/tree/Documents" "$work/tree/Music" "$work/tree/Videos"
head -c $((3 * 1024 * 1024)) /dev/zero > "$work/tree/Videos/film.bin"
head -c $((2 * 1024 * 1024)) /dev/zero > "$work/tree/Music/album.bin"
head -c $((1024 * 1024)) /dev/zero > "$work/tree/Documents/report.bin"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" "$work/tree" & pid=$!
"$py" "$src/tests/e2e/read-chart.py" "$pid"
echo "screen reader: the chart's segments read by name and size"
