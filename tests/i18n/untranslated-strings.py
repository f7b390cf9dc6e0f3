#!/usr/bin/env python3
"""Fails when a string literal that a user reads is not passed through Qt's translation.

A literal counts as text for a user when it holds a word and either a space between words or
starts as a capitalised word ("Stop", "Move to Trash"), or when it is a word to glue to a value
(" free", "%1 more"). It is translatable when it sits inside
tr(), QCoreApplication::translate() or one of the QT_*_NOOP markers. What is neither read by a
user nor translatable goes through CONTEXTS (calls whose strings are keys, names or formats) or
ALLOWED (single literals), each with its reason.

Usage: untranslated-strings.py SOURCE_ROOT [FOLDER...]
"""
import os
import re
import sys

TRANSLATING = {"tr", "translate", "QT_TR_NOOP", "QT_TRANSLATE_NOOP", "QT_TR_N_NOOP",
               "QT_TRANSLATE_N_NOOP", "QT_TRANSLATE_NOOP3", "QT_TR_NOOP_UTF8"}

# Calls whose string arguments are never shown as they are written.
CONTEXTS = {
    "setObjectName": "an object's name is a key for tests and style sheets",
    "objectName": "an object's name is a key",
    "findChild": "looks an object up by its key",
    "findChildren": "looks objects up by their key",
    "QKeySequence": "shortcuts are written in Qt's portable form, shown localised by Qt",
    "fromTheme": "icon names of the freedesktop theme",
    "setProperty": "a property's name is a key",
    "property": "a property's name is a key",
    "qDebug": "a developer's log line",
    "qWarning": "a developer's log line",
    "qCritical": "a developer's log line",
    "qInfo": "a developer's log line",
    "Q_ASSERT_X": "a developer's assertion",
    "connect": "signal and slot names",
    "createMethodCall": "a D-Bus service, path, interface and method",
    "QRegularExpression": "a pattern, not text",
    "setStyleSheet": "style sheet syntax",
    "getenv": "an environment variable's name",
    "qEnvironmentVariable": "an environment variable's name",
    "qEnvironmentVariableIsEmpty": "an environment variable's name",
    "qputenv": "an environment variable's name",
    "setApplicationName": "the program's name, a key for settings and the desktop file",
    "setOrganizationName": "a key for settings",
    "setDesktopFileName": "the desktop file's name",
    "static_assert": "a compiler's message to the developer",
}

# A literal streamed into one of these (`qWarning() << "…"`) is a developer's log line.
LOGGERS = r"\bq(Debug|Info|Warning|Critical)\(\)"

# Single literals (a regular expression over the literal's text) that look like words but are
# not text a user reads in the user's language.
ALLOWED = [
    (r"^Orbisight$", "the program's name is the same in every language"),
    (r"^\s*orbisight(-scan)?\b", "the program's command names"),
    (r"^(DejaVu Sans|Noto Sans|Sans Serif|monospace)$", "font family names"),
    (r"^[A-Z][A-Za-z]*\+[A-Za-z+]+$", "a shortcut in Qt's portable form"),
    (r"^(SunburstView|Fusion|Adwaita)$", "a class name, Qt's style and the icon theme: names Qt looks up"),
    (r"^tiny item$", "the key of one of the nouns Fmt::counted writes in the user's language"),
    (r"^/[\w./+-]*$", "a path in the file system, the same in every language"),
    (r"^--[a-z][a-z-]*( [A-Z]+)?$", "a command-line option as typed, with the name of its value"),
]

# Literals of one file only: (path, pattern, reason).
ALLOWED_IN = [
    ("src/App/main.cpp", r"\\n$", "--help is answered before Qt starts, so in English, as the manual page quotes it"),
    ("src/Model/interchange/PrivilegedRunner.cpp", r"^authentication agent$", "pkexec's own words, looked for in what it prints"),
    ("src/Platform/AskpassDialog.cpp", r"^continue connecting$", "ssh's own words, looked for in its question"),
    ("src/Model/interchange/StreamScan.cpp", r"^REMOTE HOST IDENTIFICATION HAS CHANGED$", "ssh's own words, looked for in what it prints"),
    ("src/Model/interchange/RemoteCommand.cpp", r"^(if|elif|else|exec) ", "the shell script run on the server; its one message is translated"),
    ("src/Model/interchange/RemoteCommand.cpp", r"^[A-Z][A-Za-z]+=", "ssh's options"),
    ("src/Model/interchange/ServerScan.cpp", r"^ with $", "the origin saved with a server's scan; the window shows it through origin(), translated"),
    ("src/Model/store/ScanKey.h", r"^(imported|admin):$", "the prefix of a saved scan's key in the store's index"),
    ("src/Model/store/ScanStore.cpp", r"^import:$", "hashed into a saved scan's file name"),
    ("src/Model/store/ScanStore.cpp", r"^a newer scan of it was saved meanwhile$",
     "a failure compared in code; the notice shown for it is ScanSaving's own, translated"),
    ("src/Model/walk/ScanRules.h", r"^Signature: ", "the cache-folder tag's signature, which other programs look for"),
    ("src/Model/walk/Volumes.cpp", r"^(Btrfs|ReiserFS|WebDAV|Ceph|GlusterFS|OverlayFS|SquashFS)$",
     "names of file systems, the same in every language"),
    ("tools/ScanReport.cpp", r'^Bytes\\":', "the JSON key that holds a name's exact bytes (nameBytes, pathBytes)"),
]


def literals(text):
    """Yields (line, offset, literal) for every string literal outside comments."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            close = ")" + m.group(1) + '"'
            end = text.find(close, i)
            yield line, i, text[i + len(m.group(0)):end]
            line += text.count("\n", i, end)
            i = end + len(close)
        elif c == "'" and not (i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield line, i, text[i + 1:j]
            i = j + 1
        else:
            i += 1


def enclosing_calls(text, at):
    """The names of the calls whose parentheses hold the offset, innermost first."""
    names, depth, i = [], 0, at - 1
    start = max(0, text.rfind(";", 0, at), text.rfind("{", 0, at) - 4000)
    while i >= start:
        c = text[i]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                m = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*(<[^<>]*>)?\s*$", text[max(0, i - 80):i])
                names.append(m.group(1) if m else "")
            else:
                depth -= 1
        i -= 1
    return names


def user_text(s):
    if re.search(r"[A-Za-z]{2,}", s) is None:
        return False
    if re.search(r"[A-Za-z]{2,}\s+[A-Za-z%]", s) or re.search(r"[A-Za-z]{2,}[.…:?!]\s*$", s):
        return True
    # A word glued to a value: " free" after a size, ", disk, " between a name and its details, "%1 more".
    if re.match(r"^(%\d+)?[\s,;:·]+[a-z]{3,}\b", s) or re.match(r"^%\d+ [a-z]{3,}$", s):
        return True
    return re.match(r"^\W*[A-Z][a-z]+", s) is not None


def blanked(text):
    """The text with every literal's and comment's contents blanked, so that brackets and
    semicolons inside them do not count."""
    out = list(text)
    for _, at, s in literals(text):
        start = text.find(s, at) if s else at
        for k in range(start, start + len(s)):
            if out[k] != "\n":
                out[k] = "x"
    return "".join(out)


def check(path, shown):
    text = open(path, encoding="utf-8").read()
    plain = blanked(text)
    found = []
    for line, at, s in literals(text):
        if text.rfind("#include", text.rfind("\n", 0, at) + 1, at) >= 0:
            continue
        if not user_text(s) or any(re.search(p, s) for p, _ in ALLOWED) or any(
                shown == f and re.search(p, s) for f, p, _ in ALLOWED_IN):
            continue
        statement = plain[max(plain.rfind(c, 0, at) for c in ";{}") + 1:at]
        if re.search(LOGGERS, statement):
            continue
        calls = enclosing_calls(plain, at)
        if any(c in TRANSLATING or c in CONTEXTS for c in calls):
            continue
        found.append(f"{shown}:{line}: \"{s}\"")
    return found


def main():
    root = sys.argv[1]
    folders = sys.argv[2:] or ["src/Views", "src/App", "tools"]
    found = []
    for folder in folders:
        base = os.path.join(root, folder)
        paths = [base] if os.path.isfile(base) else sorted(
            os.path.join(d, f) for d, _, fs in os.walk(base) for f in fs if f.endswith((".cpp", ".h")))
        for p in paths:
            found += check(p, os.path.relpath(p, root))
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} string(s) a user reads are not translatable: wrap them in tr() or "
              "QCoreApplication::translate(), or allow them in tests/i18n/untranslated-strings.py "
              "with the reason.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
