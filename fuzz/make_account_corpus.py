#!/usr/bin/env python3
"""Writes the seed corpus of market_replies_fuzz into corpus/market_replies/: two replies, each a
packet header and a body, behind the first one's length (u32). The first is read as the ranking,
the rank list, the class information, the sign-up reply, the account block and the index days;
the second as the funds and the account days. Well formed and broken: counts past the body,
negative counts, tied and missing ranks, lines that start on different days, a flat curve."""

import calendar
import os
import struct

from make_trading_corpus import prefix, with_head, write_seeds

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "market_replies")


def rank_row(account, rank, previous, assets=1000000.0, total=0.05, day=0.01):
    return struct.pack("<ii8sdd8sd8sd8sdii", 0, account, b"", assets, total, b"", day, b"", 0.02, b"", 0.03,
                       previous, rank)


def rank_reply(rows, total=None, announced=None):
    n = len(rows) if announced is None else announced
    return prefix() + struct.pack("<ii", len(rows) if total is None else total, n) + b"".join(rows)


def rank_list(rows, announced=None, status=1):
    n = len(rows) if announced is None else announced
    return prefix(status) + struct.pack("<i", n) + b"".join(rows)


def class_info(week, month):
    body = prefix() + bytes(16) + struct.pack("<ii", week, month)
    assert len(body) == 160
    return body


def day_seconds(y, m, d):
    # Noon UTC keeps the local date the same in every time zone from UTC-11 to UTC+11.
    return calendar.timegm((y, m, d, 12, 0, 0))


def index_days(days, announced=None):
    n = len(days) if announced is None else announced
    records = b"".join(struct.pack("<i12sf12s", day_seconds(*d), b"", close, b"") for d, close in days)
    return prefix() + struct.pack("<ii", n, 0) + records


def account_days(days, announced=None):
    n = len(days) if announced is None else announced
    records = b"".join(struct.pack("<di20s", ratio, y * 10000 + m * 100 + d, b"") for (y, m, d), ratio in days)
    return prefix() + struct.pack("<ii", n, 0) + records


def funds(cash, assets, positions=()):
    body = prefix() + bytes(8) + struct.pack("<i", len(positions)) + struct.pack("<dddd", cash, 0, assets, 0)
    return body + b"".join(positions)


def position(holding, price):
    return struct.pack("<iiiddIdd8s", holding, holding, 0, holding * price, price, 0x01000000 | 600000, price, price, b"")


def sign_up(status, contest, account, message="报名成功"):
    return prefix(status, message) + struct.pack("<iiii", contest, 0, 0, account)


def pair(first, second=b""):
    return struct.pack("<I", len(first)) + first + second


WEEK = [(2026, 12, d) for d in (7, 8, 9, 10, 11, 14)]


def seeds():
    rows = [rank_row(9001 + i, r, p) for i, (r, p) in enumerate([(3, 4), (1, 1), (2, 0), (5, 9)])]
    # total 0: its field is also the index-day count, and the rows read as days would be noise.
    yield "rank_four_rows", pair(with_head(100007, rank_reply(rows, total=0)))
    yield "rank_count_past_body", pair(with_head(100007, rank_reply(rows[:1], total=3, announced=50)))
    yield "rank_negative_count", pair(with_head(100007, rank_reply(rows[:1], announced=-1)))
    yield "rank_failure", pair(with_head(100007, prefix(0, "查询失败") + struct.pack("<ii", 4, 4) + b"".join(rows)))
    ties = [rank_row(1, 2, 2), rank_row(2, 2, 1), rank_row(3, 1, 3), rank_row(4, 5, 4), rank_row(5, 5, 5)]
    yield "rank_list_ties", pair(with_head(100014, rank_list(ties)))
    yield "rank_list_unranked", pair(with_head(100014, rank_list([rank_row(1, 0, 0), rank_row(2, 0, 0), rank_row(3, 4, 0)])))
    yield "rank_list_past_body", pair(with_head(100014, rank_list(ties[:2], announced=1000)))
    yield "rank_list_head_shorter", pair(with_head(100014, rank_list(ties), announced=140 + 88))
    yield "class_info", pair(with_head(100013, class_info(12, 30)))
    yield "class_info_short", pair(with_head(100013, class_info(12, 30)[:150]))
    yield "sign_up", pair(with_head(100016, sign_up(1, 7, 880001)))
    yield "sign_up_refused", pair(with_head(100016, sign_up(0, 0, 0, "比赛已结束")))
    index = [(d, 3000.0 + 10 * i) for i, d in enumerate(WEEK)]
    account = [(d, 1.0 + 0.01 * i) for i, d in enumerate(WEEK)]
    money = funds(200000.0, 1050000.0, [position(1000, 10.5), position(300, 8.0)])
    yield "curve_week", pair(with_head(200011, index_days(index)), with_head(100008, account_days(account)))
    yield "funds_with_positions", pair(with_head(200011, index_days(index)), with_head(100005, money))
    yield "curve_account_starts_earlier", pair(with_head(200011, index_days(index[2:])),
                                               with_head(100008, account_days(account)))
    yield "curve_index_starts_earlier", pair(with_head(200011, index_days(index)),
                                             with_head(100008, account_days(account[3:])))
    yield "curve_one_day_filled", pair(with_head(200011, index_days(index[:3])),
                                       with_head(100008, account_days(account[:1])))
    yield "curve_one_date", pair(with_head(200011, index_days(index[:1])), with_head(100008, account_days(account[:1])))
    yield "curve_flat", pair(with_head(200011, index_days([(d, 3000.0) for d in WEEK])),
                             with_head(100008, account_days([(d, 1.0) for d in WEEK])))
    yield "curve_losses", pair(with_head(200011, index_days([(d, 3000.0 - 100 * i) for i, d in enumerate(WEEK)])),
                               with_head(100008, account_days([(d, 1.0 - 0.07 * i) for i, d in enumerate(WEEK)])))
    yield "curve_first_close_zero", pair(with_head(200011, index_days([(WEEK[0], 0.0)] + index[1:])),
                                         with_head(100008, account_days(account)))
    yield "curve_gap_in_account", pair(with_head(200011, index_days(index)),
                                       with_head(100008, account_days(account[:2] + account[4:])))
    yield "curve_bad_dates", pair(with_head(200011, index_days(index)),
                                  with_head(100008, account_days([((999, 1, 1), 1.1), ((2026, 12, 7), 1.0)])))
    yield "curve_counts_past_body", pair(with_head(200011, index_days(index, announced=99)),
                                         with_head(100008, account_days(account, announced=1 << 30)))
    yield "funds_only", pair(b"", with_head(100005, money))
    # Doubles out of all range in the account block and the funds: the statistics draw them as 0.
    wild_block = struct.pack("<ii128s8d", 1, 0, b"", 1e300, 0, -1e300, 0, float("inf"), 0, float("nan"), 0)
    yield "statistics_wild_figures", pair(with_head(100012, wild_block),
                                          with_head(100005, funds(1e300, -1e300, [position(1000, 1e300)])))
    yield "length_past_input", struct.pack("<I", 0xFFFFFFFF) + with_head(100007, rank_reply(rows))
    yield "empty", b""
    yield "short", b"\x03\x00"


def main():
    write_seeds(HERE, seeds())


if __name__ == "__main__":
    main()
