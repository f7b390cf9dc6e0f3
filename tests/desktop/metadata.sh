#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators, and agree with each other
# and with the rest of the project: the launchable is the entry shipped, the release is the
# project's version, the scan-file type is the one registered, every screenshot is one
# scripts/screenshot writes.
# With BUILD_DIR, the package's tree as installed passes appstreamcli validate-tree too.
# usage: metadata.sh SOURCE_DIR APP_ID VERSION [BUILD_DIR]
set -uo pipefail
src=$1 id=$2 version=$3 build=${4:-}
desktop=$src/data/$id.desktop metainfo=$src/data/$id.metainfo.xml
failed=0
fail() { echo "FAIL: $*"; failed=1; }
for tool in appstreamcli desktop-file-validate; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

# desktop-file-validate prints hints and warnings with status 0: any output is a finding.
out=$(desktop-file-validate "$desktop" 2>&1)
[ $? -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net --explain "$metainfo" >/tmp/metainfo-check.$$ 2>&1 ||
  fail "appstreamcli validate: $(cat /tmp/metainfo-check.$$)"
rm -f /tmp/metainfo-check.$$

tag() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo"; }
[ "$(tag id)" = "$id" ] || fail "metainfo id [$(tag id)] is not $id"
[ "$(tag launchable)" = "$id.desktop" ] || fail "launchable [$(tag launchable)] is not $id.desktop"
newest=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n1)
[ "$newest" = "$version" ] || fail "newest release [$newest] is not the project's version $version"
[ "$(tag binary | sort | tr '\n' ' ')" = "orbisight orbisight-scan " ] || fail "binaries: [$(tag binary)]"
type=$(tag mediatype)
grep -q "<mime-type type=\"$type\">" "$src/data/orbisight-mime.xml" || fail "$type is not in orbisight-mime.xml"
grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not open $type"
for name in $(sed -n 's|.*/screenshots/\([^<]*\)\.png</image>.*|\1|p' "$metainfo"); do
  grep -Eq "(^|[ ;])shot $name( |$)" "$src/scripts/screenshot" || fail "scripts/screenshot writes no $name.png"
done
[ "$(grep -c '<screenshot' "$metainfo")" -ge 1 ] || fail "no screenshots"
# On Wayland the window finds its entry by the name it gives; on X11 by its WM_CLASS, "Orbisight".
grep -q "setDesktopFileName(QStringLiteral(\"$id\"))" "$src/src/App/main.cpp" || fail "the window does not name $id.desktop"
grep -qx "StartupWMClass=Orbisight" "$desktop" || fail "the desktop entry names no StartupWMClass"

if [ -n "$build" ]; then
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
  appstreamcli validate-tree --no-net --explain "$root/usr" >"$root/check" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$root/check")"
fi
exit $failed
