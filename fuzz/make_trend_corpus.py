#!/usr/bin/env python3
"""Writes the seed corpus of trend_replies_fuzz into corpus/trend_replies/: a packet header followed
by a minute-trend (200014) or trend-signal (200022) body, well formed and broken (no points, counts
past the body or negative, a previous close of 0 or tiny, status 2, bodies cut short)."""

import os
import struct
import time

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "trend_replies")


def head(command, length):
    return struct.pack("<IIIIiii", 1, 0, 0, 0, command, 0, length)


def prefix(status=1):
    return struct.pack("<ii128s", status, 0, "成功".encode("gbk"))


def trend(status=1, prev=3000.0, points=5, announced=None, start=None):
    start = int(time.mktime((2024, 3, 6, 9, 30, 0, 0, 0, -1))) if start is None else start
    rows = b"".join(struct.pack("<qf16sh", start + 60 * i, prev * (1 + 0.001 * i) or 10.0, b"", i % 3)
                    for i in range(points))
    n = points if announced is None else announced
    return prefix(status) + bytes(4) + struct.pack("<id", n, prev) + rows


def signals(status=1, keys=(0x02000001, 0x010927C0), announced=None):
    n = len(keys) if announced is None else announced
    return prefix(status) + struct.pack("<i", n) + b"".join(struct.pack("<I8s", k, b"") for k in keys)


SEEDS = {
    "trend_day": (200014, trend(points=242)),
    "trend_empty": (200014, trend(points=0)),
    "trend_overcount": (200014, trend(points=3, announced=1000000)),
    "trend_negative": (200014, trend(points=3, announced=-7)),
    "trend_zero_close": (200014, trend(prev=0.0)),
    "trend_tiny_close": (200014, trend(prev=0.001)),
    "trend_failure": (200014, trend(status=2)),
    "trend_cut": (200014, trend(points=4)[:-13]),
    "trend_header_only": (200014, trend(points=0)[:100]),
    "signals": (200022, signals()),
    "signals_empty": (200022, signals(keys=())),
    "signals_overcount": (200022, signals(announced=1 << 30)),
    "signals_negative": (200022, signals(announced=-1)),
    "signals_failure": (200022, signals(status=2)),
    "signals_cut": (200022, signals()[:-5]),
    # Minutes at the end of the 64-bit range: the shift to Shanghai time would overflow.
    "trend_far_times": (200014, trend(points=2, start=(1 << 63) - 61)),
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, (command, body) in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(head(command, len(body)) + body)
    # A header announcing more than the payload holds.
    body = trend()
    with open(os.path.join(HERE, "trend_long_header"), "wb") as f:
        f.write(head(200014, len(body) + 500) + body)


if __name__ == "__main__":
    main()
