#!/usr/bin/env bash
# Both programs print the project's one version, and the same one.
# usage: versions.sh VERSION ORBISIGHT_SCAN [ORBISIGHT]
set -uo pipefail
version=$1
failed=0
for program in "${@:2}"; do
  name=$(basename "$program")
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" --version)
  [ "$got" = "$name $version" ] || { echo "FAIL: $name --version: expected [$name $version], got [$got]"; failed=1; }
done
exit $failed
