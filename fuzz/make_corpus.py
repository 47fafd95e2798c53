#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: each protocol's real messages
and the malformed ones its readers must refuse. Run it again after changing a seed; inputs that
fuzzing found (like netpack_load/header_word12_set) are kept beside them as they came."""

import json
import os
import struct
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.abspath(__file__))
HERE = os.path.join(ROOT, "corpus", "netpack_load")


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

# ---- trading replies: packets of a 28-byte head and a body ---------------------------------------

def packet(command, body, seq=1, length=None):
    return struct.pack("<IIIIiii", seq, 0, 0, 0, command, 0, len(body) if length is None else length) + body


def reply_prefix(status=1, message="成功"):
    return struct.pack("<ii128s", status, 0, message.encode("gbk")[:127])


def name_record(market, code, name):
    return struct.pack("<I32s", (market << 24) | code, name.encode("gbk")[:31])


NAMES_BODY = struct.pack("<i", 4) + b"".join(
    [name_record(1, 600000, "浦发银行"), name_record(2, 1, "平安银行"), name_record(1, 900901, "B股"),
     name_record(2, 300001, "特锐德")])
CONTEST = struct.pack("<iiiii", 7, 20260101, 20261231, 20251201, 20251231) + "模拟炒股大赛".encode("gbk").ljust(3140, b"\0")
TRADING_SEEDS = {
    "stock_names": packet(200008, NAMES_BODY),
    "stock_names_count_past_body": packet(200008, struct.pack("<i", 1000000) + name_record(1, 600000, "x" * 40)),
    "account_block": packet(100012, reply_prefix() + struct.pack("<7d", 100000, 0, 0.1, 0, 0.01, 0, 0.02).ljust(80, b"\0")),
    "contest": packet(100017, reply_prefix() + CONTEST),
    "contest_account": packet(100018, reply_prefix() + struct.pack("<i8si", 7, b"", 900001)),
    "login_refused": packet(200002, reply_prefix(0, "密码错误")),
    "two_packets": packet(100012, reply_prefix(0)) + packet(200008, NAMES_BODY, seq=2),
    "negative_body": packet(100012, b"", length=-1) + b"\0" * 40,
    "body_past_payload": packet(100017, b"\0" * 10, length=5000),
    "short_head": b"\0" * 27,
    "status_only": packet(100017, struct.pack("<i", 1)),
    # The login, whose success asks for the block and the contest account, and the account's creation.
    "login_then_block": packet(200002, reply_prefix()) + packet(100012, reply_prefix() + b"\1" * 80, seq=2),
    "login_refused_twice": packet(200002, reply_prefix(0, "密码错误")) + packet(200002, reply_prefix(0), seq=2),
    "created": packet(100001, reply_prefix() + struct.pack("<i8si", 12, b"", 900123)),
    "created_cut": packet(100001, reply_prefix() + struct.pack("<i8s", 12, b"")),
    "block_short": packet(100012, reply_prefix() + b"\1" * 79),
    "block_then_failure": packet(100012, reply_prefix() + b"\2" * 80) + packet(100012, reply_prefix(0) + b"\3" * 80),
}


# ---- usage frames: a "qzt2015" head, then a typed table (zlib when the head says so) -------------

def usage_frame(payload, compress=False):
    body = zlib.compress(payload) if compress else payload
    flags = 0x01000000 if compress else 0
    return b"qzt2015\0" + struct.pack("<IIIII", flags, 0, 0, len(body), len(payload) if compress else 0) + body


# The first byte is the size of the pieces the target's server writes the frames in, / 13 (0: whole).
USAGE_SEEDS = {
    "event": b"\0" + usage_frame(SEEDS["event760"]),
    "event_zlib": b"\0" + usage_frame(SEEDS["module_event"], compress=True),
    "reply": b"\0" + usage_frame(SEEDS["reply"]),
    "batch": b"\0" + usage_frame(SEEDS["batch2"]),
    "heartbeat": b"\0" + usage_frame(SEEDS["heartbeat92"]),
    "zlib_length_lies": b"\0" + usage_frame(SEEDS["reply"], compress=True)[:24] + struct.pack("<I", 9) +
                        zlib.compress(SEEDS["reply"]),
    "zlib_damaged": b"\0" + usage_frame(SEEDS["reply"], compress=True)[:-3],
    "bare_table": b"\0" + SEEDS["batch_then_envelope"],
    "wrong_magic": b"\0" + b"kfb60834" + usage_frame(SEEDS["reply"])[8:],
    "frames_split_across_reads": b"\2" + usage_frame(SEEDS["reply"]) + usage_frame(SEEDS["module_event"], compress=True),
    "zero_length_then_frame": b"\0" + usage_frame(b"") + usage_frame(SEEDS["reply"]),
    "over_the_bound": b"\0" + usage_frame(SEEDS["reply"]) + b"qzt2015\0" + struct.pack("<IIIII", 0, 0, 0, 65537, 0),
    "unknown_method": b"\0" + b"qzt2015\0" + struct.pack("<IIIII", 0x02000000, 0, 0, 3, 3) + b"abc" +
                      usage_frame(SEEDS["reply"]),
}


# ---- broker frames (OpenWire, loose encoding, big-endian); the first byte is the target's mode ---

class B:
    def __init__(self):
        self.b = b""

    def u8(self, v): self.b += struct.pack(">B", v); return self
    def i16(self, v): self.b += struct.pack(">H", v); return self
    def i32(self, v): self.b += struct.pack(">I", v & 0xFFFFFFFF); return self
    def i64(self, v): self.b += struct.pack(">Q", v & 0xFFFFFFFFFFFFFFFF); return self
    def raw(self, v): self.b += v; return self
    def utf(self, s): v = s.encode() if isinstance(s, str) else s; return self.i16(len(v)).raw(v)
    def str(self, s): return self.u8(1).utf(s)
    def none(self): return self.u8(0)


def prim_map(entries):
    m = B().i32(len(entries))
    for key, kind, value in entries:
        m.utf(key).u8(kind)
        if kind == 9:
            m.utf(value)
        elif kind == 1:
            m.u8(value)
        elif kind == 6:
            m.i64(value)
        elif kind == 10:
            m.i32(len(value)).raw(value)
        elif kind == 12:
            m.i32(len(value)).raw(b"".join(value))
        elif kind == 11:
            m.raw(value)
    return m.b


def dispatch(message_type, content, compressed=False):
    d = B()
    d.u8(21).i32(77).u8(0)
    d.u8(1).u8(122).str("ID:c").i64(1).i64(2)
    d.u8(1).u8(101).str("T")
    d.u8(1).u8(message_type)
    d.i32(0).u8(0)
    d.u8(1).u8(123).str("ID:p").i64(3).i64(4)
    d.u8(1).u8(101).str("T")
    d.none().none()
    d.u8(1).u8(110).none().u8(1).u8(123).str("ID:p").i64(3).i64(4).i64(5).i64(6)
    d.none().none().i32(0).str("corr")
    d.u8(0).i64(0).u8(4).none().i64(1700000000000).none()
    d.u8(1).i32(len(content)).raw(content)
    d.none().none().none()
    d.u8(1 if compressed else 0).i32(0)
    d.u8(1).i16(1).u8(1).u8(124).str("broker")
    d.i64(0).none().u8(0).u8(0).none().i64(0).i64(0).u8(0)
    d.i32(0)
    return d.b


NOTICE = prim_map([("title", 9, "通知"), ("content", 9, "正文"), ("buttons", 9, "http://127.0.0.1/n/1")])
OPTIONS = prim_map([("CacheEnabled", 1, 0), ("TightEncodingEnabled", 1, 0), ("MaxInactivityDuration", 6, 30000),
                    ("MaxFrameSize", 6, 1 << 20), ("StackTraceEnabled", 1, 1)])
NULLS = prim_map([("title", 12, [b"\0"] * 5000)])
OPENWIRE_SEEDS = {
    "wire_format": b"\0" + B().u8(1).raw(b"ActiveMQ").i32(12).u8(1).i32(len(OPTIONS)).raw(OPTIONS).b,
    "wire_format_old": b"\0" + B().u8(1).raw(b"ActiveMQ").i32(5).u8(0).b,
    "not_openwire": b"\0" + B().u8(1).raw(b"HTTP/1.1").i32(12).u8(0).b,
    "map_dispatch": b"\1" + dispatch(25, NOTICE),
    "map_dispatch_zlib": b"\1" + dispatch(25, zlib.compress(NOTICE), True),
    "text_dispatch": b"\0" + dispatch(28, B().i32(5).raw(b"hello").b),
    "bytes_dispatch_zlib": b"\0" + dispatch(24, B().i32(3).raw(zlib.compress(b"abc")).b, True),
    "other_kinds": b"\0" + dispatch(25, prim_map([("title", 10, b"ab"), ("content", 11, prim_map([("k", 9, "v")])),
                                                   ("buttons", 12, [b"\x09" + B().utf("x").b])])),
    "list_of_nulls": b"\2" + NULLS,
    "list_of_nulls_zlib": b"\6" + zlib.compress(NULLS),
    "response": b"\0" + B().u8(30).i32(5).u8(0).i32(4).b,
    "keep_alive": b"\0" + B().u8(10).i32(9).u8(1).b,
    "cut": b"\1" + dispatch(25, NOTICE)[:60],
}


# ---- web API replies; the first byte picks the reader -------------------------------------------

def web_seeds():
    sys.path.insert(0, os.path.join(ROOT, "..", "standin"))
    import webapi_server as w  # the stand-in's own reply builders
    now = 1772413200
    dumps = lambda v: json.dumps(v, ensure_ascii=False).encode()
    seeds = {
        "schedule": b"\0" + dumps(w.schedule(now, [])),
        "teachers": b"\1" + dumps({"status": 1, "result": [{"userId": t[0], "name": t[1], "headPhotoUrl": "t/%s.png" % t[0]}
                                                          for t in w.TEACHERS]}),
        "hot_courses": b"\2" + dumps(w.hot_courses(now)),
        "opinions": b"\3" + dumps(w.opinions(now, 5)),
        "short_videos": b"\4" + dumps(w.short_videos(now)),
        "classes": b"\5" + dumps({"status": 1, "result": [{"classId": c, "className": n, "courseName": k}
                                                         for c, n, k in w.CLASSES] + [{"classId": 12}]}),
        "class_accounts": b"\6" + dumps({"status": 1, "result": [{"displayName": "张伟", "stkAccount": 500123,
                                                                "stkAccountGroup": 3}, {"1": 3, "2": "王芳", "3": 5}]}),
        "escaped": b"\7" + json.dumps({"status": 1, "result": ["\u738b"]}).encode(),
        "deep": b"\0" + b"[" * 300 + b"]" * 300,
        "wrong_types": b"\0" + dumps(w.wrong_types(w.schedule(now, []))),
    }
    with tempfile.TemporaryDirectory() as folder:
        w.write_series(folder)
        with open(os.path.join(folder, "datafile", "seriesData.json"), "rb") as f:
            seeds["series_file"] = b"\x08" + f.read()
    seeds["series_not_json"] = b"\x08{\"boutique\": ["
    return seeds


# ---- INI files (first byte even) and registry hives (odd) ---------------------------------------

INI_SEEDS = {
    "config_ini": b"\0" + "[arp]\r\nhost = 127.0.0.1 \r\nport=\"62622\"\r\n[update]\r\nupdatehost=http://u\r\n; note\r\n".encode(),
    "ini_gbk_bom": b"\0\xEF\xBB\xBF[\xD6\xD0]\nkey=\xD6\xD0\\x\n[ARP]\nHOST=0x7f\n",
    "ini_odd_lines": b"\0=novalue\n[unclosed\nkey\n[]\n[s]]\nk=v=w\n",
    "registry": b"\1[Software/VQ/DRNWB]\nchannel=1:channel1\nvalue=4:%01%00%00%00\n[Software/Microsoft/Windows]\n",
    "registry_odd": b"\1[]\n=1:\nx=:zz\n[Software//VQ]\nbad=99999999999:41\nhex=3:%4g%0\n[a%2Fb]\nk%3D=1:%\n",
}


# ---- desktop entries --------------------------------------------------------------------------

DESKTOP_SEEDS = {
    "plain": b"[Desktop Entry]\nType=Application\nName=Tdx\nExec=/opt/tdx/TdxW -auto\nPath=/opt/tdx\n",
    "env_wine": b"[Desktop Entry]\nType=Application\nExec=env WINEPREFIX=/w wine \"/opt/Tdx W/TdxW.exe\" %u\n",
    "escapes": b"[Desktop Entry]\nType=Application\nExec=\"/opt/a b/x\" \"q\\\\\"uote\" \"back\\\\\\\\\" 50%%\n"
               b"Path=\\s/opt/lead\nComment=\\s\\tc\\n\nIcon=x\n",
    "link_type": b"[Desktop Entry]\nType=Link\nURL=http://x/\n",
    "other_group": b"[Other]\nType=Application\nExec=/bin/x\n[Desktop Entry]\nExec=/bin/y\nType=Application\n",
    "crlf_gbk": b"[Desktop Entry]\r\nType=Application\r\nName=\xD6\xD0\r\nExec=/opt/\xD6\xD0/prog\r\n",
}

CORPORA = {"netpack_load": SEEDS, "trading_reply": TRADING_SEEDS, "usage_frame": USAGE_SEEDS,
           "openwire": OPENWIRE_SEEDS, "ini_registry": INI_SEEDS, "desktop_entry": DESKTOP_SEEDS}

if __name__ == "__main__":
    CORPORA["webapi_reply"] = web_seeds()
    for corpus, seeds in CORPORA.items():
        folder = os.path.join(ROOT, "corpus", corpus)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
