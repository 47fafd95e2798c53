#!/usr/bin/env python3
"""Packs the installer's payload: a Deflate ZIP with Unix attributes (so that programs keep their
executable bits) of the given programs and of a tree of shipped files, folders as entries.

  make_payload.py --out ZIP [--tree DIR] [--program NAME=PATH]... [--file NAME=PATH]...
"""

import argparse
import os
import stat
import time
import zipfile


def add_file(z, name, path, mode=None):
    st = os.stat(path)  # a link is packed as what it points to, never as a link
    info = zipfile.ZipInfo.from_file(path, name)
    info.create_system = 3
    info.external_attr = (stat.S_IFREG | (mode if mode is not None else stat.S_IMODE(st.st_mode))) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    with open(path, "rb") as f:
        z.writestr(info, f.read(), compresslevel=6)


def add_folder(z, name):
    info = zipfile.ZipInfo(name.rstrip("/") + "/", time.localtime()[:6])
    info.create_system = 3
    info.external_attr = ((stat.S_IFDIR | 0o755) << 16) | 0x10
    z.writestr(info, b"")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--tree")
    parser.add_argument("--program", action="append", default=[])
    parser.add_argument("--file", action="append", default=[])
    args = parser.parse_args()
    temp = args.out + ".tmp"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED) as z:
        for item in args.program:
            name, path = item.split("=", 1)
            add_file(z, name, path, 0o755)
        for item in args.file:
            name, path = item.split("=", 1)
            add_file(z, name, path, 0o644)
        if args.tree:
            for root, dirs, files in os.walk(args.tree):
                dirs.sort()
                rel = os.path.relpath(root, args.tree)
                if rel != ".":
                    add_folder(z, rel.replace(os.sep, "/"))
                for f in sorted(files):
                    if f == "README":
                        continue
                    rel_file = f if rel == "." else rel.replace(os.sep, "/") + "/" + f
                    add_file(z, rel_file, os.path.join(root, f), 0o644)
    os.replace(temp, args.out)


if __name__ == "__main__":
    main()
