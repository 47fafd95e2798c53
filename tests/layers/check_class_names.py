#!/usr/bin/env python3
"""One name, one class: fails when two files of the program define a class or struct of the same
name in the same namespace. Such a pair links silently (their inline members share one symbol,
and the linker keeps either), so one of them runs the other's code.

Reads the code folders as clang-format lays them out: a namespace opens with "namespace x {" and
closes with "}  // namespace" at the start of a line, a class of namespace scope starts at the
start of its line. Classes in an unnamed namespace are the file's own."""
import collections
import pathlib
import re
import sys

FOLDERS = ("platform", "comm", "ui", "session", "shell", "market", "lessons", "installer")
OPEN = re.compile(r"^(?:inline\s+)?namespace\s*([\w:]*)\s*\{")
CLOSE = re.compile(r"^\}\s*//\s*namespace")
DEFINITION = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+(?:::\w+)*)(?:\s+final)?\s*(?::[^;{]*)?\{")


def definitions(path):
    scope = []
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if m := OPEN.match(line):
            scope.append(m.group(1) or "<unnamed>")
            continue
        if CLOSE.match(line) and scope:
            scope.pop()
            continue
        if (m := DEFINITION.match(line)) and "<unnamed>" not in scope:
            yield "::".join(scope + [m.group(1)])


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    where = collections.defaultdict(set)
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                for name in definitions(path):
                    where[name].add(str(path.relative_to(root)))
    twice = {name: files for name, files in where.items() if len(files) > 1}
    for name, files in sorted(twice.items()):
        print(f"{name} is defined in {', '.join(sorted(files))}")
    if not twice:
        print(f"check_class_names: {len(where)} class names, each defined once")
    return 1 if twice else 0


if __name__ == "__main__":
    sys.exit(main())
