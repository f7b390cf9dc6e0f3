#!/usr/bin/env python3
"""Reads Orbisight's ring chart through AT-SPI as a screen reader would: finds the
application, the chart (a tree) and its first ring's items by their names and sizes."""
import re
import sys
import time

import pyatspi

PID = int(sys.argv[1])
# Largest first, 3, 2 and 1 MiB each (and a folder's own block).
FOLDERS = ["Videos", "Music", "Documents"]
UNITS = {"bytes": 1, "B": 1, "kB": 1e3, "KB": 1e3, "MB": 1e6, "GB": 1e9}
SPOKEN = re.compile(r"^(?P<name>[^,]+), folder, (?P<number>[0-9.]+) (?P<unit>\w+), (under )?[0-9]* ?% of ")


def bytes_in(name):
    m = SPOKEN.match(name)
    return float(m["number"]) * UNITS[m["unit"]] if m and m["unit"] in UNITS else None


def find(node, match, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if match(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), match, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == PID:
                return app
        except Exception:
            pass
    return None


def chart_items():
    app = application()
    if app is None:
        return None, []
    chart = find(app, lambda n: n.getRole() == pyatspi.ROLE_TREE and n.name.startswith("Ring chart"))
    if chart is None:
        return None, []
    return chart, [chart.getChildAtIndex(i) for i in range(chart.childCount)]


deadline = time.time() + 40
names = []
while time.time() < deadline:
    chart, items = chart_items()
    names = [item.name for item in items if item is not None]
    if all(any(n.startswith(f"{folder}, folder, ") for n in names) for folder in FOLDERS):
        break
    time.sleep(0.5)
else:
    print("the chart's items were not found; it read:", names, file=sys.stderr)
    sys.exit(1)

sizes = []
for folder in FOLDERS:
    item = next(item for item in items if item.name.startswith(f"{folder}, folder, "))
    # Qt gives a tree's items the role of table cells on AT-SPI.
    assert item.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL), item.getRoleName()
    size = bytes_in(item.name)
    assert size is not None, f"no size in {item.name!r}"
    sizes.append(size)
    extents = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    assert extents.width > 0 and extents.height > 0, (item.name, extents)
for (folder, size), mib in zip(zip(FOLDERS, sizes), (3, 2, 1)):
    assert abs(size - mib * 1048576) < 0.06 * mib * 1048576, f"{folder}: {size} is not {mib} MiB"
print("read:", [n for n in names if n.split(",")[0] in FOLDERS])
