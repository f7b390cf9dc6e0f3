#!/usr/bin/env bash
# The real window under Xvfb, as root: a folder that holds a bind mount is dragged onto the
# collector and deleted, once to the Trash and once for good. Both are refused: the folder
# stays, the mount stays where it is, and the mounted folder's files survive.
# usage: delete-mount.sh ORBISIGHT_BINARY SOURCE_DIR [SHOTS_DIR]
set -euo pipefail
app=$1 src=$2 shots=${3:-}
[ "$(id -u)" = 0 ] || { echo "needs root to mount: skipped"; exit 77; }
if [ -z "${ORBISIGHT_IN_XVFB:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
  export ORBISIGHT_IN_XVFB=1
  exec "$src/scripts/with-xvfb" dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  umount "$work/tree/victim/mnt" 2>/dev/null || umount -l "$work/tree/victim/mnt" 2>/dev/null || true
  find "$work" -name mnt -type d -exec umount -l {} \; 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# tree/victim (the largest child: a file and the mount point) and a smaller file beside it;
# outside/ is what is mounted at tree/victim/mnt.
mkdir -p "$work/tree/victim/mnt" "$work/outside"
head -c $((900 * 1024)) /dev/zero > "$work/tree/victim/big.bin"
head -c $((300 * 1024)) /dev/zero > "$work/outside/keep.bin"
head -c $((200 * 1024)) /dev/zero > "$work/tree/other.bin"
mount --bind "$work/outside" "$work/tree/victim/mnt"

. "$src/scripts/window.sh"
shot() { [ -z "$shots" ] || { mkdir -p "$shots"; import -window root "$shots/$1.png"; }; }
# Drags the largest child of the root (it starts at 3 o'clock) onto the collector bar.
drag_victim_to_collector() {
  read -r x y <<<"$(at_ring 0 0.1)"
  xdotool mousemove --sync "$x" "$y"; sleep 0.4
  xdotool mousedown 1; sleep 0.2
  local tx=$((cx0 + cw / 2)) steps=12
  for i in $(seq 1 $steps); do
    xdotool mousemove --sync $((x + (tx - x) * i / steps)) $((y + (bar_y - y) * i / steps)); sleep 0.05
  done
  sleep 0.3; xdotool mouseup 1; sleep 0.5
}
delete_now() { xdotool mousemove --sync $((cx0 + cw - 40)) "$bar_y" click 1; sleep 7; }
unchanged() {
  mountpoint -q "$work/tree/victim/mnt" && [ -s "$work/outside/keep.bin" ] \
    && [ -s "$work/tree/victim/mnt/keep.bin" ] && [ -s "$work/tree/victim/big.bin" ] \
    && [ -s "$work/tree/other.bin" ] && ! find "$HOME" -name keep.bin | grep -q .
}

"$app" --scan "$work/tree" >/dev/null 2>&1 & pid=$!
win=$(xdotool search --sync --name '^Orbisight$' | head -n1)
xdotool windowmove "$win" 0 0; xdotool windowfocus --sync "$win"; sleep 3; geometry

# To the Trash (the default).
drag_victim_to_collector; shot collected
delete_now; shot after-trash
unchanged || { echo "moving to the Trash touched the mount or what is in it" >&2; exit 1; }

# For good, once the first notice has gone: the list opens with a click on the bar, and its
# "Delete immediately" box sits under the one collected row.
sleep 6
drag_victim_to_collector
xdotool mousemove --sync $((cx0 + 120)) "$bar_y" click 1; sleep 0.6; shot list
xdotool mousemove --sync $((cx0 + 72)) $((bar_y - 49)) click 1; sleep 0.3; shot ticked
delete_now; shot after-delete
unchanged || { echo "deleting for good touched the mount or what is in it" >&2; exit 1; }
kill -0 $pid
echo "delete-mount: both ways refused, nothing outside the item changed"
