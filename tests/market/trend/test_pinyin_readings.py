#!/usr/bin/env python3
"""The stock search's pinyin-initial lists against Unihan's dictionaries, read independently of the
generator (Python's own GB2312 codec, a parse of its own): no GB2312 character may lack an initial
that two of the dictionaries give it.

Usage: test_pinyin_readings.py Unihan_Readings.txt.bz2 GENERATED_PinyinInitials.cpp"""
import bz2
import collections
import re
import sys
import unicodedata

DICTIONARIES = ("kHanyuPinyin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu", "kMandarin")


def dictionary_initials(path):
    """character -> initial -> the dictionaries that give it a reading with that initial"""
    given = collections.defaultdict(lambda: collections.defaultdict(set))
    with bz2.open(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field not in DICTIONARIES:
                continue
            character = chr(int(code[2:], 16))
            for entry in value.split():
                for reading in entry.rpartition(":")[2].split(","):
                    letter = unicodedata.normalize("NFD", reading)[:1].lower()
                    if "a" <= letter <= "z":
                        given[character][letter].add(field)
    return given


def filed_initials(path):
    """character -> the letters whose list holds it"""
    text = open(path, encoding="ascii").read()
    lists = re.search(r"kPinyinInitialChars\[26\] = \{(.*?)\};", text, re.S).group(1)
    filed = collections.defaultdict(set)
    letters = iter("abcdefghijklmnopqrstuvwxyz")
    for body in re.findall(r"//[^\n]*\n((?:\s*\"[^\"]*\"\s*)+),", lists):
        letter = next(letters)
        raw = bytes(int(h, 16) for h in re.findall(r"\\x([0-9A-F]{2})", body))
        for k in range(0, len(raw), 2):
            filed[raw[k:k + 2].decode("gb2312")].add(letter)
    return filed


def main():
    given = dictionary_initials(sys.argv[1])
    filed = filed_initials(sys.argv[2])
    missing = []
    for lead in range(0xB0, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                character = bytes([lead, trail]).decode("gb2312")
            except UnicodeDecodeError:
                continue
            agreed = {letter for letter, sources in given[character].items() if len(sources) >= 2}
            for letter in sorted(agreed - filed[character]):
                missing.append(f"{character} {letter} ({', '.join(sorted(given[character][letter]))})")
    if missing:
        print(f"{len(missing)} readings that two dictionaries agree on are missing:")
        print("\n".join(missing))
        return 1
    print(f"every agreed reading of {len(filed)} characters is filed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
