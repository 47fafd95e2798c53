#!/usr/bin/env python3
"""Packs the installer's payload: a Deflate ZIP with Unix attributes (so that programs keep their
executable bits) of the given programs and of trees of shipped files, folders as entries.

  make_payload.py --out ZIP [--tree DIR]... [--program NAME=PATH]... [--file NAME=PATH]...

The trees are laid over one another in order: a file of a later tree replaces the same name of an
earlier one (a school's content may replace the client's default pictures).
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
    parser.add_argument("--tree", action="append", default=[])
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
        folders, files = tree_entries(args.tree)
        for name in folders:
            add_folder(z, name)
        for name, path in files.items():
            add_file(z, name, path, 0o644)
    os.replace(temp, args.out)


def tree_entries(trees):
    """The folders (in order of first appearance) and files (name to path, the last tree's) of the
    trees laid over one another."""
    folders, files = [], {}
    for tree in trees:
        for root, dirs, names in os.walk(tree):
            dirs.sort()
            rel = os.path.relpath(root, tree)
            if rel != "." and rel.replace(os.sep, "/") not in folders:
                folders.append(rel.replace(os.sep, "/"))
            for f in sorted(names):
                if f == "README" or f.endswith(".stamp"):
                    continue
                files[f if rel == "." else rel.replace(os.sep, "/") + "/" + f] = os.path.join(root, f)
    return folders, files


if __name__ == "__main__":
    main()
