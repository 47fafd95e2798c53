#!/usr/bin/env python3
"""Writes the seed corpora of the targets of the trading frame reader, the order form's arithmetic,
the record lists, the cookie store, the broker's notice consumer, the installation's extraction,
the login's cookies, the lesson reminders and the picture host's pictures into corpus/<target>/.
Where another target's corpus already holds the protocol's messages they are taken from it (run
make_corpus.py, make_trading_corpus.py and make_zip_corpus.py first)."""

import json
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def seeds_of(corpus):
    folder = os.path.join(HERE, corpus)
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


def frame(payload, magic=b"kfb60834"):
    return magic + struct.pack("<IIIII", 0, 0, 0, len(payload), 0) + payload


TRADING = seeds_of("trading_reply")
TRADING_FRAME = {
    "one_frame": b"\0" + frame(TRADING["account_block"]),
    "two_frames": b"\0" + frame(TRADING["stock_names"]) + frame(TRADING["contest"]),
    "split_across_reads": b"\x01" + frame(TRADING["stock_names"]) + frame(TRADING["contest"]),
    "large_frame": b"\x40" + frame(b"\x01" * 30000) + frame(b"x"),
    "over_the_bound": b"\0" + frame(b"x") + frame(b"")[:20] + struct.pack("<II", 40001, 0),
    "wrong_magic_after_one": b"\0" + frame(b"one") + frame(b"two", magic=b"qzt2015\0"),
    "cut_head": b"\x02" + frame(b"whole") + frame(b"cut")[:20],
    "cut_payload": b"\0" + frame(b"cut short")[:-3],
    "empty_payload": b"\0" + frame(b"") + frame(b"after"),
    "nothing": b"\0",
}


def order_entry(key, price, cash, commission, unit, previous_close, last, volumes, width, buy, code, price_text,
                quantity):
    return (struct.pack("<Iddd", key, price, cash, commission) + struct.pack("<i", unit) +
            struct.pack("<ff", previous_close, last) + struct.pack("<5f", *volumes) + struct.pack("<HB", width, buy) +
            code + b"\0" + price_text + b"\0" + quantity)


SH, SZ = 0x01000000 | 600000, 0x02000000 | 1
INF = float("inf")
ORDER_ENTRY = {
    "shanghai": order_entry(SH, 10.5, 100000, 0.001, 100, 10.0, 10.5, [100, 200, 300, 400, 500], 120, 1, b"600000",
                            b"10.50", b"900"),
    "shenzhen_sell": order_entry(SZ, 3.21, 5000, 0.001, 100, 3.2, 3.1, [1e3, 0, 0, 5e2, 1], 80, 0, b"000001", b"3.2",
                                 b"0"),
    "huge_cash": order_entry(SH, 0.01, 1e300, 0.0, 100, 1e9, 1e9, [2.2e9, -3e9, INF, float("nan"), 7], 65535, 1,
                             b"600000", b"0.01", b"2147483600"),
    "negative_rates": order_entry(SZ, 5, 1e6, -2.0, 7, 0.004, 0.0, [0] * 5, 0, 1, b"12345", b"x", b"-1"),
    "edge_limits": order_entry(SH, 1e-3, 1, 0.001, 0, 0.005, 0.005, [1] * 5, 1, 1, b"000300", b"0.0005", b"100"),
}

# Bodies of the trading replies (after their 28-byte head), behind the record list's choice:
# 0 today's deals, 1 history deals, 2 today's orders, 3 the fund flow, 4 the funds.
REPLIES = seeds_of("trading_replies")
KIND = {"deals": 0, "history_deals": 1, "orders": 2, "fund_flow": 3, "funds": 4}
RECORD_LISTS = {}
for name, data in REPLIES.items():
    for prefix, kind in KIND.items():
        if name.startswith(prefix):
            RECORD_LISTS[name] = bytes([kind]) + data[28:]
            break
# Records out of time order, and times outside the years a list shows.
DEAL_HEAD = struct.pack("<ii128s", 1, 0, b"ok")


def deal(time):
    return struct.pack("<I32s32sdidhhh32sq", SH, b"", b"", 10.5, 100, 0.0, 7, 0, 0, b"", time)


RECORD_LISTS["deals_unordered"] = b"\0" + DEAL_HEAD + struct.pack("<i", 4) + b"".join(
    deal(t) for t in [1700000300, 1700000100, -(1 << 62), 1700000200])
RECORD_LISTS["deals_far_times"] = b"\0" + DEAL_HEAD + struct.pack("<i", 3) + b"".join(
    deal(t) for t in [(1 << 63) - 1, -(1 << 63), 253402300799])

COOKIE_STORE = {
    "plain": b"http://www.jilan.example/\0sid=1; path=/; domain=jilan.example\0lang=zh\0Wed, 06 Jan 2016 10:00:00 GMT",
    "expires_forms": b"https://a.jilan.example/x/y\0a=1; expires=Wednesday,06-Jan-36 10:00:00\0"
                     b"b=2; Expires=Wed Jan  6 10:00:00 2036; secure; httponly\0c=3; max-age=60\0Sun Nov  6 08:49:37 1994",
    "removal": b"http://jilan.example/\0a=1\0a=; max-age=0\0",
    "foreign_domain": b"http://jilan.example/\0a=1; domain=evil.example\0b=2; domain=.jilan.example\0",
    "control_bytes": b"http://jilan.example/\0a=1\tb\0c\r\nd=2\0e=\x01; path=\\x\0",
    "not_http": b"ftp://jilan.example/\0a=1\0",
    "bad_dates": b"http://jilan.example/\0a=1; expires=99-99-99\0\0Feb 31 1600 25:61:61",
}

BROKER_NOTICE = {name: data for name, data in seeds_of("openwire").items() if "dispatch" in name or "nulls" in name}

INSTALL_PACKAGE = seeds_of("zip_extract")

SESSION_COOKIES = {name: data[1:] for name, data in seeds_of("login_replies").items() if name.startswith("login")}


def login(user_id, name, number=10086, mills=1765958400000):
    return json.dumps({"status": 1, "msg": "ok", "result": {
        "userNo": number, "displayName": name, "userId": user_id, "groupLink": "",
        "latestLoginMills": mills, "stkAccount": 1, "stkAccountGroup": 2}}, ensure_ascii=False).encode()


SESSION_COOKIES["attribute_in_id"] = login("u1;domain=evil.example;path=/", "名")
SESSION_COOKIES["line_break_in_id"] = login("u1\r\nSet-Cookie: x=1", "名")
SESSION_COOKIES["long_texts"] = login("u" * 300, "名字" * 200, -(1 << 63) + 1, (1 << 63) - 1)

SCHEDULE = seeds_of("webapi_reply")["schedule"][1:]
LESSON_REMINDERS = {
    "ten_minutes_before": b"\x64" + SCHEDULE,
    "at_the_start": b"\0" + SCHEDULE,
    "half_an_hour_before": b"\xff" + SCHEDULE,
    "not_json": b"\x64" + b"[{\"key\": \"2026-03-02\", \"value\": [",
}
lesson = {"liveId": "L1", "teacherId": "T1", "liveTitle": "早参" * 80, "beginTime": -(1 << 63),
          "endTime": (1 << 63) - 1, "liveStatus": 1, "liveUrl": "http://x/" + "u" * 600}
LESSON_REMINDERS["wild_times"] = b"\x64" + json.dumps([{"key": "2026-03-02", "value": [lesson]}],
                                                      ensure_ascii=False).encode()


def png(width, height, colour_type, rows, bit_depth=8, extra=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def bmp(width, height, bpp, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


GIF_1X1 = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
           b",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
PICTURE_HOST = {
    "png_rgba": png(2, 2, 6, b"\0" + b"\xff\0\0\x80" * 2 + b"\0" + b"\0\xff\0\xff" * 2),
    "png_rgb": png(3, 1, 2, b"\0" + b"\x10\x20\x30" * 3),
    "png_palette": png(2, 1, 3, b"\0\x00\x01", extra=(lambda d: struct.pack(">I", len(d)) + b"PLTE" + d +
                                                      struct.pack(">I", zlib.crc32(b"PLTE" + d)))(b"\xff\0\0\0\xff\0")),
    "png_huge_size": png(0x7FFFFFFF, 0x7FFFFFFF, 6, b"\0" * 9),
    "png_cut": png(4, 4, 6, b"\0" * 68)[:60],
    "bmp_24": bmp(2, 2, 24, b"\0\0\xff\0\xff\0\0\0" + b"\xff\0\0\xff\xff\xff\0\0"),
    "bmp_32_top_down": bmp(1, -2, 32, b"\x01\x02\x03\x80\x04\x05\x06\xff"),
    "bmp_lies": bmp(60000, 60000, 24, b"\0" * 16),
    "gif": GIF_1X1,
    "jpeg_head_only": b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9",
    "unknown": b"<html>not a picture</html>",
}

CORPORA = {"trading_frame": TRADING_FRAME, "order_entry": ORDER_ENTRY, "record_lists": RECORD_LISTS,
           "cookie_store": COOKIE_STORE, "broker_notice": BROKER_NOTICE, "install_package": INSTALL_PACKAGE,
           "session_cookies": SESSION_COOKIES, "lesson_reminders": LESSON_REMINDERS, "picture_host": PICTURE_HOST}

if __name__ == "__main__":
    for corpus, seeds in CORPORA.items():
        folder = os.path.join(HERE, corpus)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
