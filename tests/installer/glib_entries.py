#!/usr/bin/python3
"""Loads desktop entries the way GNOME, Xfce and most panels do (GLib's GDesktopAppInfo), starts
each one through GLib and compares what the started program got as its argv with what the entry
should start. The programs the entries name are stand-ins that write their argv, NUL-separated,
beside themselves as "<program>.argv".

Input: a JSON file of [{"entry": path, "argv": [program, args...]}, ...].
Prints one line per entry that fails and exits 1 when any did; 0 when all loaded and started
exactly their program.
"""
import json
import os
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio  # noqa: E402


def start(entry, argv):
    """Loads and starts the entry; the reason when it cannot, else None."""
    validate = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if validate.returncode != 0 or "error" in validate.stdout:
        return "desktop-file-validate: " + validate.stdout.strip()
    try:
        info = Gio.DesktopAppInfo.new_from_filename(entry)
    except TypeError:  # the constructor gives None for an entry GLib refuses
        info = None
    if info is None:
        return "GLib does not load it"
    if os.path.exists(argv[0] + ".argv"):
        os.remove(argv[0] + ".argv")
    if not info.launch([], None):
        return "GLib does not start it"
    return None


def started(argv, deadline):
    """What the stand-in got, once it has written it."""
    out = argv[0] + ".argv"
    while time.monotonic() < deadline:
        if os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
            if data.endswith(b"\0") and data.count(b"\0") >= len(argv):
                return [os.fsdecode(w) for w in data.split(b"\0")[:-1]]
        time.sleep(0.02)
    return None


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    failed = 0
    # Entries of one program overwrite each other's output: one program at a time.
    for case in cases:
        why = start(case["entry"], case["argv"])
        if not why:
            got = started(case["argv"], time.monotonic() + 10)
            why = None if got == case["argv"] else "started %r" % (got,) if got else "nothing started"
        if why:
            failed += 1
            print("%s: %s" % (case["entry"], why))
    print("%d entries, %d failed" % (len(cases), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
