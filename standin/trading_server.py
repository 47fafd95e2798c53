#!/usr/bin/env python3
"""Stand-in trading server [TRADE] (--mode trade, commands 2000xx) and record server [RECORD]
(--mode record, commands 1000xx), written from the protocol tables: a FrameHeader "kfb60834", then
one or more packets (28-byte header + body) per payload. Replies start with the common prefix
(i32 status, 4 unused bytes, 128-byte GBK message) and carry their records from byte 136 or later;
the quote reply starts with count and status, the stock-name reply holds a count and records.

Simple per-account state: cash, positions, orders, deals, the account block and one contest.
Every packet received is recorded ("packet": conn, seq, seq_high, flags, command, length, body hex).

Fault switches (--fault NAME=VALUE at start, `set NAME VALUE` at run time; "counting" switches
are used up one per event):
  refuse_logins=N     refuse the next N logins (counting)
  delay_ms=N          wait N ms before each reply
  withhold=1          answer nothing;  withhold_cmd=C  answer nothing to command C
  withhold_conn=N     answer nothing on the N-th connection
  batch=N             gather the replies of N requests into one frame
  unknown_seq=1       put a packet with an unknown sequence number in front of every reply
  short_payload=N     send a 27-byte payload before the next N replies (counting)
  overrun_body=N      append a packet whose body length runs past the payload (counting)
  negative_body=N     append a packet with body length -1 (counting)
  bad_magic=N         send the next N reply frames with a wrong magic (counting)
  oversized=N         announce a payload of 2^31-1 bytes instead of the next reply (counting)
  short_reply=N       cut every reply body to N bytes
  close_after=N       close a connection after N requests
  drop=N              close at the next request, unanswered (counting)
  refuse_connections=1  close every new connection at once
  heartbeat_reply=1   answer the heartbeat (command 102)
  names=N             Shanghai records generated for the name table (default 1200)
  contest=NUM,START,END,SIGNUP_START,SIGNUP_END   the contest (default: number 7 around today)
  no_contest=1        the contest query returns status 1 and an all-zero contest
  create_group=G      group of created accounts (default 1)
"""

import datetime
import struct
import threading
import time

from harness import Harness
import wire

PREFIX = struct.Struct("<ii128s")  # status, unused, message


def gbk(text):
    return text.encode("gbk")


def prefix(status=1, message="成功"):
    return PREFIX.pack(status, 0, gbk(message)[:127])


def ymd(day):
    return day.year * 10000 + day.month * 100 + day.day


def identity(group, account):
    return struct.pack("<i8si", group, b"", account)


class State:
    """What the server remembers, shared by all connections of one instance."""

    def __init__(self):
        self.lock = threading.Lock()
        self.next_account = 800001
        self.accounts = {}
        self.contest_accounts = {}  # class account -> contest account
        self.order_number = 1000

    def account(self, number):
        acc = self.accounts.get(number)
        if acc is None:
            acc = {"cash": 1000000.0, "positions": {}, "orders": [], "deals": []}
            self.accounts[number] = acc
        return acc


def stock_names(generated):
    fixed = [(2, 1, "平安银行"), (1, 1, "上证指数"), (1, 600000, "浦发银行"), (2, 300001, "特锐德"),
             (2, 2001, "新和成"), (1, 510050, "50ETF"), (1, 201000, "R003"), (1, 900901, "云赛B"),
             (2, 159915, "创业板"), (1, 200001, "深B股")]
    rows = [((m << 24) | c, n) for m, c, n in fixed]
    rows += [((1 << 24) | (600001 + i), "股票%d" % i) for i in range(generated)]
    return struct.pack("<i", len(rows)) + b"".join(struct.pack("<I32s", k, gbk(n)[:31]) for k, n in rows)


def order_record(o):
    return struct.pack("<I32s32s8sid24shh8siq4x", o["key"], b"", o["number"].encode(), b"", o["filled"],
                       o["price"], b"", o["status"], o["kind"], b"", o["quantity"], o["time"])


def deal_record(d):
    return struct.pack("<I32s32sdidhhh32sq", d["key"], b"", b"", d["price"], d["quantity"], 0.0,
                       d["kind"], 0, 0, b"", d["time"])


def quote_record(key):
    base = 10.0 + (key & 0xFFF) / 100.0
    bids = [base - 0.01 * i for i in range(5)]
    asks = [base + 0.01 * (i + 1) for i in range(5)]
    vols = [100.0 * (i + 1) for i in range(5)]
    return struct.pack("<I4sf12sf12s5f5f5f5f", key, b"", base - 0.1, b"", base, b"", *bids, *vols, *asks, *vols)


class Server:
    def __init__(self, harness):
        self.h = harness
        self.state = State()
        self.conn_counter = 0
        self.lock = threading.Lock()

    # -- replies -------------------------------------------------------------------------------
    def reply(self, command, body):
        mode = self.h.args.mode
        handler = getattr(self, "cmd_%d" % command, None)
        if command == 102:
            return prefix() if self.h.fault("heartbeat_reply") else None
        if handler is None or (mode == "trade") != (command >= 200000):
            return prefix(0, "未知命令")
        return handler(body)

    def account_of(self, body, offset=0):
        return struct.unpack_from("<i", body, offset)[0] if len(body) >= offset + 4 else 0

    def cmd_200002(self, body):
        account = self.account_of(body)
        if self.h.take_count("refuse_logins") or account <= 0:
            return prefix(0, "登录失败")
        with self.state.lock:
            self.state.account(account)
        return prefix(1, "登录成功")

    def cmd_200003(self, body):
        with self.state.lock:
            orders = list(self.state.account(self.account_of(body))["orders"])
        return prefix() + bytes(8) + struct.pack("<i", len(orders)) + b"".join(map(order_record, orders))

    def cmd_200004(self, body):
        with self.state.lock:
            deals = list(self.state.account(self.account_of(body))["deals"])
        return prefix() + bytes(8) + struct.pack("<i", len(deals)) + b"".join(map(deal_record, deals))

    def cmd_200005(self, body):
        with self.state.lock:
            acc = self.state.account(self.account_of(body))
            positions = [(k, p["quantity"], p["cost"]) for k, p in acc["positions"].items()]
            cash = acc["cash"]
        value = sum(q * (c / q if q else 0) for _, q, c in positions)
        rows = b"".join(struct.pack("<iiiddIdd8s", q, q, 0, c, c / q if q else 0, k,
                                    c / q if q else 0, c / q if q else 0, b"") for k, q, c in positions)
        funds = struct.pack("<dddd", cash, 0.0, cash + value, 0.0)
        return prefix() + bytes(8) + struct.pack("<i", len(positions)) + funds + rows

    def cmd_200006(self, body):
        if len(body) < 24:
            return prefix(0, "委托失败")
        account, price, quantity, kind, key = struct.unpack_from("<idiiI", body)
        with self.state.lock:
            acc = self.state.account(account)
            self.state.order_number += 1
            number = "W%d" % self.state.order_number
            now = int(time.time())
            acc["orders"].append({"key": key, "number": number, "filled": quantity, "price": price,
                                  "status": 8, "kind": kind, "quantity": quantity, "time": now})
            acc["deals"].append({"key": key, "price": price, "quantity": quantity, "kind": kind, "time": now})
            pos = acc["positions"].setdefault(key, {"quantity": 0, "cost": 0.0})
            sign = 1 if kind == 7 else -1
            pos["quantity"] += sign * quantity
            pos["cost"] += sign * quantity * price
            acc["cash"] -= sign * quantity * price
        return prefix(1, "委托成功")

    def cmd_200007(self, body):
        return prefix(1, "撤单成功")

    def cmd_200008(self, body):
        return stock_names(self.h.fault_int("names", 1200))

    def cmd_200009(self, body):
        n = max(0, self.account_of(body))
        keys = [struct.unpack_from("<I", body, 4 + 4 * i)[0] for i in range(n) if 8 + 4 * i <= len(body)]
        return struct.pack("<ii", len(keys), 1) + bytes(132) + b"".join(map(quote_record, keys))

    def cmd_200011(self, body):
        today = datetime.date.today()
        rows = []
        for i in range(5):
            day = today - datetime.timedelta(days=5 - i)
            secs = int(datetime.datetime(day.year, day.month, day.day).timestamp())
            rows.append(struct.pack("<i12sf12s", secs, b"", 3500.0 + i, b""))
        return prefix() + struct.pack("<i4s", len(rows), b"") + b"".join(rows)

    def cmd_200014(self, body):
        start = int(time.time()) // 60 * 60 - 240
        points = [struct.pack("<qf16sh", start + 60 * i, 3000.0 + i, b"", i % 3) for i in range(5)]
        return prefix() + bytes(4) + struct.pack("<id", len(points), 2999.0) + b"".join(points)

    def cmd_200022(self, body):
        keys = [(1 << 24) | 600000, (2 << 24) | 1]
        return prefix() + struct.pack("<i", len(keys)) + b"".join(struct.pack("<I8s", k, b"") for k in keys)

    def cmd_100001(self, body):
        with self.state.lock:
            account = self.state.next_account
            self.state.next_account += 1
            self.state.account(account)
        return prefix(1, "开户成功") + identity(self.h.fault_int("create_group", 1), account)

    def cmd_100008(self, body):
        today = datetime.date.today()
        rows = [struct.pack("<di20s", 1.0 + 0.01 * i, ymd(today - datetime.timedelta(days=5 - i)), b"")
                for i in range(5)]
        return prefix() + struct.pack("<i4s", len(rows), b"") + b"".join(rows)

    def cmd_100010(self, body):
        with self.state.lock:
            deals = list(self.state.account(self.account_of(body))["deals"])
        rows = b"".join(struct.pack("<iii4sIf36sif36sf", d["time"], ymd(datetime.date.today()), d["kind"], b"",
                                    d["key"], -d["price"] * d["quantity"], b"", d["quantity"], d["price"],
                                    b"", 1000000.0) for d in deals)
        return prefix() + struct.pack("<i", len(deals)) + rows

    def cmd_100011(self, body):
        with self.state.lock:
            deals = list(self.state.account(self.account_of(body))["deals"])
        return prefix() + struct.pack("<i", len(deals)) + b"".join(map(deal_record, deals))

    def cmd_100012(self, body):
        return prefix() + struct.pack("<9dii", 1000000.0, 0.0, 0.0123, 1.0, 0.001, 0.0, 0.005, -1.0, 0.01, 12, 10)

    def contest(self):
        if self.h.fault("no_contest"):
            return 0, 0, 0, 0, 0
        value = self.h.fault("contest")
        if value:
            return tuple(int(x) for x in value.split(","))[:5]
        today = datetime.date.today()
        return (7, ymd(today - datetime.timedelta(days=3)), ymd(today + datetime.timedelta(days=30)),
                ymd(today - datetime.timedelta(days=10)), ymd(today + datetime.timedelta(days=1)))

    def cmd_100016(self, body):
        number = self.account_of(body, 0)
        class_account = self.account_of(body, 4)
        with self.state.lock:
            contest_account = self.state.contest_accounts.get(class_account)
            if contest_account is None:
                contest_account = self.state.next_account
                self.state.next_account += 1
                self.state.contest_accounts[class_account] = contest_account
        return prefix(1, "报名成功") + identity(number, contest_account)

    def cmd_100017(self, body):
        number, start, end, su_start, su_end = self.contest()
        if number == 0:
            return prefix() + bytes(3160)
        info = struct.pack("<i128siiii1000s2008si", number, gbk("模拟炒股大赛"), start, end, su_start, su_end,
                           gbk("每日结算\\n不得透支"), gbk("一等奖\\n二等奖"), 42)
        return prefix() + info

    def cmd_100018(self, body):
        number = self.account_of(body, 0)
        class_account = self.account_of(body, 12)
        with self.state.lock:
            contest_account = self.state.contest_accounts.get(class_account)
        if contest_account is None:
            return prefix(0, "未报名")
        return prefix() + identity(number, contest_account)

    def cmd_100019(self, body):
        n_ids = self.account_of(body, 12)
        rows = [struct.pack("<ii8sdd8sd8sd8sdii", 0, 800001 + i, b"", 1000000.0 + i, 0.01 * i, b"", 0.0, b"",
                            0.0, b"", 0.0, i + 1, i + 1) for i in range(3)]
        return prefix() + struct.pack("<ii", 3 + max(0, n_ids), len(rows)) + b"".join(rows)

    def cmd_100020(self, body):
        return prefix() + bytes(16) + struct.pack("<ii", 5, 9)

    # -- connection ----------------------------------------------------------------------------
    def frame(self, payload):
        magic = b"xxxxxxxx" if self.h.take_count("bad_magic") else wire.TRADE_MAGIC
        if self.h.take_count("oversized"):
            return wire.pack_frame(b"", magic=magic, announced=0x7FFFFFFF)
        return wire.pack_frame(payload, magic=magic)

    def packets_for(self, seq, command, body):
        cut = self.h.fault("short_reply")
        if cut is not None:
            body = body[:int(cut)]
        out = b""
        if self.h.fault("unknown_seq"):
            out += wire.pack_packet(seq + 100000, command, prefix(1, "别人的"))
        out += wire.pack_packet(seq, command, body)
        if self.h.take_count("overrun_body"):
            out += wire.pack_packet(seq + 1, command, b"\x01\x00\x00\x00", length=1000)
        if self.h.take_count("negative_body"):
            out += wire.pack_packet(seq + 1, command, b"", length=-1)
        return out

    def handle(self, sock, _peer):
        with self.lock:
            self.conn_counter += 1
            conn = self.conn_counter
        if self.h.fault("refuse_connections"):
            self.h.record("refused", conn=conn)
            return
        served = 0
        pending = []
        while True:
            magic, _flags, _unc, payload = wire.read_frame(sock)
            if magic != wire.TRADE_MAGIC:
                self.h.record("bad_magic", conn=conn, magic=magic.hex())
                return
            for seq, high, flags, command, _value, body in wire.split_packets(payload):
                self.h.record("packet", conn=conn, server=self.h.args.name, seq=seq, seq_high=high, flags=flags,
                              command=command, length=len(body), body=body.hex())
                served += 1
                if self.h.take_count("drop"):
                    return
                body_out = self.reply(command, body)
                if (body_out is None or self.h.fault("withhold") or self.h.fault_int("withhold_cmd", -1) == command
                        or self.h.fault_int("withhold_conn", -1) == conn):
                    continue
                pending.append(self.packets_for(seq, command, body_out))
                if len(pending) < max(1, self.h.fault_int("batch", 1)):
                    continue
                delay = self.h.fault_int("delay_ms")
                if delay > 0:
                    time.sleep(delay / 1000.0)
                if self.h.take_count("short_payload"):
                    sock.sendall(wire.pack_frame(b"\x00" * 27))
                sock.sendall(self.frame(b"".join(pending)))
                pending = []
            if 0 < self.h.fault_int("close_after") <= served:
                return


def main():
    def extra(parser):
        parser.add_argument("--mode", choices=["trade", "record"], default="trade")
        parser.add_argument("--name", default="")

    harness = Harness(__doc__, extra)
    harness.serve_tcp(Server(harness).handle)


if __name__ == "__main__":
    main()
