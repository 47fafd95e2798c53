#!/usr/bin/env python3
"""Writes the seed corpus of netpack_load_fuzz into corpus/netpack_load/: the protocol's real
messages and the malformed tables Load must refuse. Run it again after changing a seed; inputs
that fuzzing found (like header_word12_set) are kept beside them as they came."""

import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "netpack_load")


def table(row_size, rows, columns, data=b""):
    head = struct.pack("<IIII", row_size, rows, len(columns), 0)
    return head + b"".join(struct.pack("<IIII", t | (n << 6), 0, cid, 0) for t, n, cid in columns) + data


def one_row(cells):
    """cells: (type, id, bytes)"""
    return table(sum(len(b) for _, _, b in cells), 1 if cells else 0,
                 [(t, len(b), cid) for t, cid, b in cells], b"".join(b for _, _, b in cells))


def head(seq, flags, command, value=0):
    return struct.pack("<IIIIiii", seq & 0xFFFFFFFF, seq >> 32, flags, 0, command, value, 0)


def envelope(seq, command, body, flags=0x80000000):
    return one_row([(8, 100000, head(seq, flags, command)), (1, 100001, body)])


def event_body(kind, text1=b"", text2=b""):
    cells = [(4, 500000001, struct.pack("<q", 12345)), (6, 300000005, struct.pack("<i", kind)),
             (2, 700000002, b"1.0.3".ljust(32, b"\0")), (2, 700000003, b"192.168.1.20".ljust(32, b"\0")),
             (2, 700000005, b"AABBCCDDEEFF".ljust(512, b"\0"))]
    if text1:
        cells += [(2, 700000001, text1), (2, 700000004, text2)]
    return one_row(cells)


EMPTY = table(0, 0, [])
SEEDS = {
    "empty": EMPTY,
    "example112": envelope(7, 1000002, one_row([(6, 300000005, struct.pack("<i", 11))])),
    "heartbeat92": envelope(0, 102, EMPTY),
    "event760": envelope(1, 1000002, event_body(11)),
    "module_event": envelope(2, 1000002, event_body(5, b"\xb8\xf6\xc8\xcb\xd6\xd0\xd0\xc4")),
    "reply": envelope(9, 1000002, EMPTY, flags=0),
    "push105": envelope(3, 105, EMPTY, flags=0),
    "batch2": one_row([(1, 100000001, envelope(2, 1000002, EMPTY, 0)),
                       (1, 100000002, envelope(1, 1000002, EMPTY, 0))]),
    "batch_then_envelope": one_row([(1, 100000001, envelope(2, 1000002, EMPTY, 0)),
                                    (8, 100000, head(1, 0, 1000002)), (1, 100001, EMPTY)]),
    "two_rows": table(8, 2, [(6, 4, 1), (6, 4, 2)], struct.pack("<iiii", 1, 2, 3, 4)),
    "types357": table(6, 1, [(3, 1, 1), (5, 2, 2), (7, 3, 3)], b"abcdef"),
    "zero_length_column_max_rows": table(0, 0x7FFFFFFF, [(2, 0, 1)]),
    "short15": b"\0" * 15,
    "one_row_missing": table(4, 2, [(6, 4, 1)], struct.pack("<i", 1)),
    "row_size_not_column_sum": table(8, 1, [(6, 4, 1)], b"\0" * 8),
    "sizes_wrap_32_bits": table(0x10000, 0x10000, [(2, 0x10000, 1)]),
    "rows_over_int_max": table(0, 0x80000000, []),
    "column_count_past_end": struct.pack("<IIII", 0, 0, 0x10000000, 0),
    "type9": table(8, 1, [(6, 4, 1), (9, 4, 2)], b"\0" * 8),
    "int32_of_8_bytes": table(8, 1, [(6, 8, 1)], b"\0" * 8),
    "nested_not_a_table": one_row([(8, 100000, head(1, 0, 1000002)), (1, 100001, b"not a table!")]),
}

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
