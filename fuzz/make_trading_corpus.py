#!/usr/bin/env python3
"""Writes the seed corpus of trading_replies_fuzz into corpus/trading_replies/: a packet header
followed by a reply body, for every reply layout the pages read, well formed and broken (counts
past the body, negative counts, a header shorter than the body, bodies cut short)."""

import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "trading_replies")


def head(command, length):
    return struct.pack("<IIIIiii", 1, 0, 0, 0, command, 0, length)


def prefix(status=1, message="成功"):
    return struct.pack("<ii128s", status, 0, message.encode("gbk"))


def order(time=1700000000):
    return struct.pack("<I32s32s8sid24shh8siq4x", 0x01000000 | 600000, b"", b"W1001", b"", 100, 10.5, b"", 8, 7, b"",
                       100, time)


def deal(time=1700000000):
    return struct.pack("<I32s32sdidhhh32sq", 0x02000001, b"", b"", 10.5, 100, 0.0, 7, 0, 0, b"", time)


def position():
    return struct.pack("<iiiddIdd8s", 300, 100, 0, 3150.0, 10.5, 0x01000000 | 600000, 0.0005, 10.6, b"")


def quote():
    return struct.pack("<I4sf12sf12s5f5f5f5f", 0x01000000 | 600000, b"", 10.0, b"", 10.5, b"",
                       *[10.5 - 0.01 * i for i in range(5)], *[100.0] * 5, *[10.51 + 0.01 * i for i in range(5)],
                       *[200.0] * 5)


def flow():
    return struct.pack("<iii4sIf36sif36sf", 1700000000, 20231114, 7, b"", 0x01000000 | 600000, -1000.0, b"", 100,
                       10.0, b"", 5000.0)


def with_head(command, body, announced=None):
    return head(command, len(body) if announced is None else announced) + body


def seeds():
    list_head = lambda status, count: prefix(status) + bytes(8) + struct.pack("<i", count)
    yield "orders_two", with_head(200003, list_head(1, 2) + order() * 2)
    yield "orders_count_past_body", with_head(200003, list_head(1, 50) + order())
    yield "orders_failure", with_head(200003, list_head(0, 1) + order())
    yield "deals_failure_with_records", with_head(200004, list_head(5, 2) + deal() * 2)
    yield "deals_short_failure", with_head(200004, prefix(0, "查询失败"))
    yield "deals_negative_count", with_head(200004, list_head(1, -3) + deal())
    funds = struct.pack("<dddd", 5000.0, 0.0, 8150.0, 0.0)
    yield "funds_one", with_head(200005, list_head(1, 1) + funds + position())
    yield "funds_cut_in_summary", with_head(200005, (list_head(1, 1) + funds)[:160])
    yield "funds_head_shorter_than_body", with_head(200005, list_head(1, 3) + funds + position() * 3, announced=200)
    yield "place_order_refused", with_head(200006, prefix(0, "可用资金不足"))
    yield "place_order_status_only", with_head(200006, struct.pack("<i", 1))
    yield "message_unterminated", with_head(200006, struct.pack("<ii", 0, 0) + b"\xb2\xe2" * 64)
    quote_head = lambda count, status: struct.pack("<ii", count, status) + bytes(132)
    yield "quote_one", with_head(200009, quote_head(1, 1) + quote())
    yield "quote_one_status_0", with_head(200009, quote_head(1, 0) + quote())
    yield "quote_two", with_head(200009, quote_head(2, 1) + quote() * 2)
    yield "quote_count_past_body", with_head(200009, quote_head(1, 1) + quote()[:60])
    rec_head = lambda status, count: prefix(status) + struct.pack("<i", count)
    yield "fund_flow_one", with_head(100010, rec_head(1, 1) + flow())
    yield "fund_flow_huge_count", with_head(100010, rec_head(1, 0x7FFFFFFF) + flow())
    yield "history_deals", with_head(100011, rec_head(1, 2) + deal() * 2)
    yield "negative_head_length", with_head(100011, rec_head(1, 1) + deal(), announced=-1)
    yield "empty", b""
    yield "head_only", head(200003, 0)
    # Times past the years a list shows: the shift to Shanghai time and the year would overflow.
    yield "orders_far_times", with_head(200003, list_head(1, 3) + order((1 << 63) - 1) + order(67767976233532799) +
                                        order(253402300800))
    yield "history_deals_far_times", with_head(100011, rec_head(1, 2) + deal(67767976233532799 - 28800) + deal(-(1 << 63)))


def write_seeds(folder, named_seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in named_seeds:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    write_seeds(HERE, seeds())


if __name__ == "__main__":
    main()
