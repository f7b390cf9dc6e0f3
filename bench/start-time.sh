#!/usr/bin/env bash
# Times the window's start with many large saved scans: COUNT scans of NODES nodes (default
# ten of 1,000,000) in a store of their own, the last one to be reopened. For each of RUNS
# starts (default 5) under Xvfb it takes the time to the first frame, the time to the
# reopened scan's chart, and the resident memory SETTLE seconds after the chart (default 8:
# the comparison with its previous scan has finished by then), peak and steady; then the
# medians. BUILD (default build/) is where the programs are built; APP (default
# $BUILD/orbisight) is the window timed, which must know ORBISIGHT_TIMING. Each start has a
# session bus of its own, as on a desktop: without one, the first use of D-Bus launches a bus
# and waits for it (about 150 ms here), which no user sees.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$root/build}
app_bin=${APP:-$build/orbisight}
runs=${RUNS:-5} count=${COUNT:-10} nodes=${NODES:-1000000} settle=${SETTLE:-8}

bus=
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  bus="dbus-run-session --"
fi

# One start, on the display the outer run made: "first-frame MS map-frame MS peak KB rss KB".
if [ "${1:-}" = --one ]; then
  err=$(mktemp)
  ORBISIGHT_TIMING=1 QT_QPA_PLATFORM=xcb "$app_bin" 2>"$err" &
  app=$!
  for _ in $(seq 1 300); do grep -q '^map-frame' "$err" && break; sleep 0.1; done
  sleep "$settle"
  peak=$(awk '/^VmHWM/ {print $2}' /proc/$app/status) rss=$(awk '/^VmRSS/ {print $2}' /proc/$app/status)
  kill "$app"; wait "$app" || true
  echo "$(grep -E '^(first|map)-frame' "$err" | tr '\n' ' ')peak $peak rss $rss"
  rm -f "$err"
  exit 0
fi

cmake --build "$build" --target orbisight make-start-store >/dev/null
home=$(mktemp -d /var/tmp/orbisight-start.XXXXXX)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
echo "Saving $count scans of $nodes nodes in $home ..."
"$build/make-start-store" "$count" "$nodes" 2>/dev/null
du -sh "$XDG_DATA_HOME/Orbisight/Scans"
results=$home/results
for i in $(seq 1 "$runs"); do
  APP=$app_bin "$root/scripts/with-xvfb" $bus "$0" --one 2>/dev/null | tee -a "$results"
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
field() { awk -v k="$1" '{for (i = 1; i < NF; i++) if ($i == k) print $(i+1)}' "$results" | median; }
mib() { awk '{printf "%.0f", $1 / 1024}'; }
echo "median of $runs starts: first frame $(field first-frame) ms, map $(field map-frame) ms," \
     "peak $(field peak | mib) MiB, resident after ${settle} s $(field rss | mib) MiB"
