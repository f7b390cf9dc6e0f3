#!/usr/bin/env bash
# The real application under Xvfb, scanning a mount that never answers (hang-fs, listed
# like a network share): its walker and its volume list are stuck in the kernel, yet the
# window answers Ctrl+Q and the process ends within seconds. Runs in a private mount
# namespace, so nothing else on the machine sees the mount or gets stuck on it.
# usage: hung-mount-quit.sh ORBISIGHT_BINARY HANG_FS_BINARY SOURCE_DIR
set -euo pipefail
app=$1 hangfs=$2 src=$3
if [ -z "${ORBISIGHT_IN_XVFB:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "mounting needs root: skipped"; exit 77; }
  [ -e /dev/fuse ] || { echo "no /dev/fuse: skipped"; exit 77; }
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
  command -v unshare >/dev/null || { echo "no unshare: skipped"; exit 77; }
  export ORBISIGHT_IN_XVFB=1
  exec unshare --mount --propagation private -- "$src/scripts/with-xvfb" dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
mnt=$work/share
server=
cleanup() {
  kill -9 $(jobs -p) 2>/dev/null || true   # the application, then the server: that frees its stuck calls
  [ -n "$server" ] && wait "$server" 2>/dev/null || true
  umount -l "$mnt" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$mnt" && chmod 700 "$XDG_RUNTIME_DIR"

. "$src/scripts/window.sh"
mounted() { grep -q " $mnt " /proc/self/mountinfo; }
stuck_calls() { [ "$(wc -l <"$work/calls" 2>/dev/null || echo 0)" -ge "$1" ]; }   # every call is held
gone() { ! kill -0 "$1" 2>/dev/null; }

"$hangfs" --mode=hang --log="$work/calls" -f -o subtype=sshfs,fsname=hangfs "$mnt" & server=$!
# A machine where /dev/fuse exists but mounting it is not allowed cannot run this check.
wait_for 10 mounted || { echo "hang-fs could not mount: skipped"; exit 77; }

"$app" --scan "$mnt" & pid=$!
wait_for 30 has_window
# One call from the volume list, one from the walker's first look at the root.
wait_for 30 stuck_calls 2
sleep 1
kill -0 $pid   # still running: the walk cannot end
xdotool windowfocus --sync "$(window)" key ctrl+q
asked=$(date +%s%N)
if ! wait_for 15 gone $pid; then
  echo "the application did not end after Ctrl+Q" >&2
  exit 1
fi
echo "hung mount: the window quit $(( ($(date +%s%N) - asked) / 1000000 )) ms after Ctrl+Q, its walker stuck in the kernel"
