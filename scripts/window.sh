# Shell functions for driving the real window under Xvfb; sourced by scripts/screenshot and
# the end-to-end checks in tests/e2e.

wait_for() {   # wait_for SECONDS COMMAND...
  local limit=$1; shift
  for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  echo "timed out waiting for: $*" >&2; return 1
}
# A window's title as the window shows it: its translation in the catalogue of the language
# Qt takes from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else the English one.
language=${LANGUAGE:-${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}}
language=${language%%[:.@]*}
title() {
  python3 - "$(dirname "${BASH_SOURCE[0]}")/../translations" "$language" "$1" <<'PY'
import sys, pathlib, xml.etree.ElementTree as tree
folder, language, source = sys.argv[1:]
for name in (language, language.split("_")[0]):
    ts = pathlib.Path(folder, f"orbisight_{name}.ts")
    if ts.is_file():
        for message in tree.parse(ts).iter("message"):
            text = message.findtext("translation")
            if message.findtext("source") == source and text and text.strip():
                print(text); sys.exit()
print(source)
PY
}
window() { xdotool search --name '^Orbisight$' 2>/dev/null | head -n1; }
has_window() { [ -n "$(window)" ]; }

# The chart's geometry inside window $win: the menu bar, the 40-point breadcrumb bar, the
# 320-point sidebar, the paddings around the chart and the collector bar under it.
menubar=${MENUBAR:-25}
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  cx0=$((X + 20)); cw=$((WIDTH - 320 - 40))
  cy0=$((Y + menubar + 40 + 6)); ch=$((HEIGHT - menubar - 40 - 6 - 70))
  bar_y=$((cy0 + ch + 6 + 25))   # the collector bar's middle
}
# A point on ring RING at FRACTION of the way round from 3 o'clock, clockwise.
at_ring() {
  awk -v x="$cx0" -v y="$cy0" -v w="$cw" -v h="$ch" -v f="$2" -v k="$1" 'BEGIN {
    m = (w < h ? w : h) / 2 - 14; if (m < 60) m = 60; c = 0.19 * m; q = 0.84
    t0 = (m - c) * (1 - q) / (1 - q ^ 11)
    r = c + t0 * (1 - q ^ (k + 0.5)) / (1 - q); a = f * 2 * 3.14159265
    printf "%d %d", x + w / 2 + r * cos(a), y + h / 2 + r * sin(a) }'
}
