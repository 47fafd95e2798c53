#!/usr/bin/env python3
"""Stand-in trading server [TRADE] (--mode trade, commands 2000xx) and record server [RECORD]
(--mode record, commands 1000xx), written from the protocol tables: a FrameHeader "kfb60834", then
one or more packets (28-byte header + body) per payload. Replies start with the common prefix
(i32 status, 4 unused bytes, 128-byte GBK message) and carry their records from byte 136 or later;
the quote reply starts with count and status, the stock-name reply holds a count and records.

Behind both modes is a small simulated exchange (exchange.py): a name table of both markets,
quotes with five levels, accounts with cash, frozen cash, positions (bought shares can be sold the
next day), today's orders and deals, history deals by date, fund flow, the account block with
yields and ranks, contest accounts, the ranking and the day curves of the account page (account_data.py). A buy at or above the best ask (a sell at or below the best
bid) fills at once at that price; otherwise the order rests as "已报" until the quote reaches it
or it is cancelled. Every request names its account; the connection is not bound to a login.

The trading and the record server started by one parent process share their state through a file
(--state auto, the default); --state none keeps it in this process, --state PATH uses that file.

Every packet received is recorded ("packet": conn, seq, seq_high, flags, command, length, body hex).

Fault switches (--fault NAME=VALUE at start, `set NAME VALUE` at run time; "counting" switches
are used up one per event):
  refuse_logins=N     refuse the next N logins (counting)
  delay_ms=N          wait N ms before each reply
  withhold=1          answer nothing;  withhold_cmd=C  answer nothing to command C
  withhold_conn=N     answer nothing on the N-th connection
  swallow_order=N     neither carry out nor answer the next N orders (200006; counting; recorded
                      as "swallowed"); an order sent again after them is served as usual
  batch=N             gather the replies of N requests into one frame (several replies a frame)
  unknown_seq=1       put a packet with an unknown sequence number in front of every reply
  short_payload=N     send a 27-byte payload before the next N replies (counting)
  overrun_body=N      append a packet whose body length runs past the payload (counting)
  negative_body=N     append a packet with body length -1 (counting)
  bad_magic=N         send the next N reply frames with a wrong magic (counting)
  oversized=N         announce a payload of 2^31-1 bytes instead of the next reply (counting)
  short_reply=N       cut every reply body to N bytes
  close_after=N       close a connection after N requests
  drop=N              close at the next request, unanswered (counting)
  drop_after=C        carry out the next request of command C, then close without answering it
                      (a request sent again with the same sequence number and body within 60 s is
                      answered from the first execution, not carried out twice)
  refuse_connections=1  close every new connection at once
  kick=1              close every open connection now, between requests as well (used up at once;
                      recorded as "kicked" with the connections closed)
  heartbeat_reply=1   answer the heartbeat (command 102)
  names=N             generated records of the name table, both markets (default 1200)
  contest=NUM,START,END,SIGNUP_START,SIGNUP_END   the contest (default: number 7 around today)
  no_contest=1        the contest query returns status 1 and an all-zero contest
  create_group=G      group of created accounts (default 1)
 exchange:
  quote=CODE,LAST[,PREV]   fix the quote of a stock (code of six digits; the market from the table;
                      or a whole key in hex, 0x02061699); several separated by ";"
  quote_order=reverse answer the quote request with its records in reverse order, plus one record
                      of an instrument not asked for
  walk=1              let unfixed quotes move with time
  partial=P           a marketable order fills P % (buys in whole lots) and the rest rests as "部成"
  grant=ACCOUNT,CODE,QTY,PRICE   give that account a holding it may sell today (used up at once)
  cash=ACCOUNT,AMOUNT set that account's cash (used up at once)
  fail_cmd=C          answer command C with status fail_status (default 0) and a GBK message;
  fail_records=1      ... keeping the reply's records (else the prefix alone)
  overcount_cmd=C     the reply to command C announces 1000 records more than it holds
  late_cmd=C, late_ms=N  the reply to command C goes out N ms late (later replies overtake it)
  history=ACCOUNT,DATE,CODE,QTY,PRICE[,KIND]   a deal of an earlier day (DATE yyyymmdd, KIND 7 buy
                      or 8 sell, default 7) with its fund-flow entry; several separated by ";"
  seed_orders=ACCOUNT,COUNT[,S1:S2:...]   COUNT orders of today for that account, of statuses
                      S1, S2, ... in turn (default 2), resting at the lower daily limit
  trend_points=N      the minute trend (200014) holds the first N points of the day (0: none; more
                      than 242 runs on past 15:00); default the whole day, 11:30 point included
  trend_prev=V        previous close of the trend reply (0 or a tiny value)
  trend_status=S      status of the trend reply (default 1)
  signal_keys=K,K     hex keys of the trend-signal list (200022), "none" for an empty list; default
                      a few stocks of the table and one it does not know
  signal_status=S     status of the signal list (default 1)
"""
import datetime
import socket
import struct
import threading
import time

from harness import Harness
import exchange as ex
import account_data
import wire

PREFIX = struct.Struct("<ii128s")  # status, unused, message
FAIL_MESSAGE = "系统繁忙，请稍后再试"
# Where each reply keeps its record count.
COUNT_OFFSET = {200003: 144, 200004: 144, 200005: 144, 200008: 0, 200009: 0, 100010: 136, 100011: 136}


def gbk(text):
    return text.encode("gbk")


def prefix(status=1, message="成功"):
    return PREFIX.pack(status, 0, gbk(message)[:127])


ymd = ex.ymd


def identity(group, account):
    return struct.pack("<i8si", group, b"", account)


def order_record(o):
    return struct.pack("<I32s32s8sid24shh8siq4x", o["key"], b"", o["number"].encode(), b"", o["filled"],
                       o["price"], b"", o["status"], o["kind"], b"", o["quantity"], o["time"])


def deal_record(d):
    return struct.pack("<I32s32sdidhhh32sq", d["key"], b"", d.get("number", "").encode(), d["price"], d["quantity"],
                       0.0, d["kind"], 0, 0, b"", d["time"])


def flow_record(f):
    return struct.pack("<iii4sIf36sif36sf", f["time"], f["date"], f["kind"], b"", f["key"], f["amount"], b"",
                       f["quantity"], f["price"], b"", f["balance"])


class Server:
    def __init__(self, harness):
        self.h = harness
        self.store = ex.open_state(harness.args.state)
        self.quotes = ex.Quotes()
        self.names = ex.name_table(harness.fault_int("names", 1200))
        self.by_code = {k & 0xFFFFFF: k for k, _ in reversed(self.names)}
        self.exchange = ex.Exchange(self.store, self.quotes, self.names)
        self.conn_counter = 0
        self.lock = threading.Lock()
        self.executed_lock = threading.Lock()
        self.executed = {}  # (seq, body) -> (time, reply) of requests carried out
        self.open = {}  # conn -> socket of the connections being served
        threading.Thread(target=self.watch_kick, daemon=True).start()

    def watch_kick(self):
        # A client that only waits (between heartbeats) sends nothing a switch could act on: the
        # kick is carried out from here, on whatever connections are open.
        while True:
            time.sleep(0.05)
            if self.h.fault("kick") is None:
                continue
            self.h.clear_fault("kick")
            with self.lock:
                victims = dict(self.open)
            for sock in victims.values():
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            self.h.record("kicked", conns=sorted(victims))

    # -- exchange switches ---------------------------------------------------------------------
    def apply_switches(self):
        value = self.h.fault("quote")
        if value:
            for one in filter(None, value.split(";")):
                parts = one.split(",")
                if parts[0].lower().startswith("0x"):
                    key = int(parts[0], 16)
                else:
                    key = self.by_code.get(int(parts[0]), ex.key_of(ex.SHANGHAI, int(parts[0])))
                self.quotes.set(key, float(parts[1]), float(parts[2]) if len(parts) > 2 else None)
            self.h.clear_fault("quote")
        self.quotes.walk = bool(self.h.fault_int("walk"))
        value = self.h.fault("grant")
        if value:
            self.h.clear_fault("grant")
            number, code, quantity, price = value.split(",")
            key = self.by_code.get(int(code), ex.key_of(ex.SHANGHAI, int(code)))
            with self.store.transaction() as s:
                pos = ex.position(ex.account(s, int(number)), key)
                pos["quantity"] += int(quantity)
                pos["cost"] += int(quantity) * float(price)
        value = self.h.fault("history")
        if value:
            self.h.clear_fault("history")
            self.seed_history(value)
        value = self.h.fault("seed_orders")
        if value:
            self.h.clear_fault("seed_orders")
            self.seed_orders(value)
        value = self.h.fault("cash")
        if value:
            self.h.clear_fault("cash")
            number, amount = value.split(",")
            with self.store.transaction() as s:
                ex.account(s, int(number))["cash"] = float(amount)

    def seed_history(self, value):
        for n, one in enumerate(filter(None, value.split(";"))):
            parts = one.split(",")
            number, date, code, quantity, price = int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3]), float(parts[4])
            kind = int(parts[5]) if len(parts) > 5 else ex.BUY
            key = self.by_code.get(code, ex.key_of(ex.SHANGHAI, code))
            day = datetime.datetime(date // 10000, date // 100 % 100, date % 100, 10, 0, n % 60)
            secs = int(day.timestamp())
            amount = quantity * price
            with self.store.transaction() as s:
                acc = ex.account(s, number)
                signed = -amount if kind == ex.BUY else amount
                acc["deals"].append({"key": key, "price": price, "quantity": quantity, "kind": kind, "time": secs,
                                     "date": date, "number": "H%d" % (n + 1)})
                acc["flow"].append({"time": secs, "date": date, "kind": kind, "key": key, "amount": signed,
                                    "quantity": quantity, "price": price, "balance": acc["cash"]})

    def seed_orders(self, value):
        parts = value.split(",")
        number, count = int(parts[0]), int(parts[1])
        statuses = [int(x) for x in parts[2].split(":")] if len(parts) > 2 and parts[2] else [ex.ST_REPORTED]
        keys = [k for k, _ in self.names[:50]]
        now = int(time.time())
        with self.store.transaction() as s:
            acc = ex.account(s, number)
            for i in range(count):
                key = keys[i % len(keys)]
                prev, _ = self.quotes.last_and_prev(key)
                _, down = ex.limits(prev)
                s["order_number"] += 1
                acc["orders"].append({"key": key, "number": "W%d" % s["order_number"], "filled": 0, "price": down,
                                      "status": statuses[i % len(statuses)], "kind": ex.BUY, "quantity": 100,
                                      "time": now - count + i})

    # -- replies -------------------------------------------------------------------------------
    def reply(self, command, body):
        mode = self.h.args.mode
        handler = getattr(self, "cmd_%d" % command, None)
        if command == 102:
            return prefix() if self.h.fault("heartbeat_reply") else None
        if handler is None or (mode == "trade") != (command >= 200000):
            return prefix(0, "未知命令")
        self.apply_switches()
        out = handler(body)
        if self.h.fault_int("fail_cmd", -1) == command:
            status = self.h.fault_int("fail_status", 0)
            keep = bool(self.h.fault("fail_records"))
            if command == 200009:
                out = out[:4] + struct.pack("<i", status) + out[8:] if keep else struct.pack("<ii", 0, status) + bytes(132)
            elif keep:
                out = struct.pack("<i", status) + out[4:8] + gbk(FAIL_MESSAGE).ljust(128, b"\0") + out[136:]
            else:
                out = prefix(status, FAIL_MESSAGE)
        if self.h.fault_int("overcount_cmd", -1) == command and command in COUNT_OFFSET:
            at = COUNT_OFFSET[command]
            if len(out) >= at + 4:
                count = struct.unpack_from("<i", out, at)[0]
                out = out[:at] + struct.pack("<i", count + 1000) + out[at + 4:]
        return out

    def account_of(self, body, offset=0):
        return struct.unpack_from("<i", body, offset)[0] if len(body) >= offset + 4 else 0

    def cmd_200002(self, body):
        account = self.account_of(body)
        if self.h.take_count("refuse_logins") or account <= 0:
            return prefix(0, "登录失败")
        with self.store.transaction() as s:
            ex.account(s, account)
        return prefix(1, "登录成功")

    def cmd_200003(self, body):
        number = self.account_of(body)
        self.exchange.match_resting(number, self.h.fault_int("partial"))
        with self.store.transaction() as s:
            orders = list(ex.account(s, number)["orders"])
        return prefix() + bytes(8) + struct.pack("<i", len(orders)) + b"".join(map(order_record, orders))

    def cmd_200004(self, body):
        number = self.account_of(body)
        self.exchange.match_resting(number, self.h.fault_int("partial"))
        with self.store.transaction() as s:
            deals = [d for d in ex.account(s, number)["deals"] if d["date"] == ex.today()]
        return prefix() + bytes(8) + struct.pack("<i", len(deals)) + b"".join(map(deal_record, deals))

    def cmd_200005(self, body):
        number = self.account_of(body)
        self.exchange.match_resting(number, self.h.fault_int("partial"))
        rows, (cash, assets) = self.exchange.positions(number)
        packed = b"".join(struct.pack("<iiiddIdd8s", q, a, 0, c, cp, k, last, cp, b"") for q, a, c, cp, k, last in rows)
        funds = struct.pack("<dddd", cash, 0.0, assets, 0.0)
        return prefix() + bytes(8) + struct.pack("<i", len(rows)) + funds + packed

    def cmd_200006(self, body):
        if len(body) < 24:
            return prefix(0, "委托失败")
        account, price, quantity, kind, key = struct.unpack_from("<idiiI", body)
        status, message = self.exchange.place(account, price, quantity, kind, key, self.h.fault_int("partial"))
        return prefix(status, message)

    def cmd_200007(self, body):
        if len(body) < 40:
            return prefix(0, "撤单失败")
        account, key = struct.unpack_from("<iI", body)
        number = body[8:40].split(b"\0", 1)[0].decode("latin-1")
        status, message = self.exchange.cancel(account, key, number)
        return prefix(status, message)

    def cmd_200008(self, body):
        rows = self.names
        return struct.pack("<i", len(rows)) + b"".join(struct.pack("<I32s", k, gbk(n)[:31]) for k, n in rows)

    def quote_record(self, key):
        prev, last, bids, asks = self.quotes.levels(key)
        return struct.pack("<I4sf12sf12s5f5f5f5f", key, b"", prev, b"", last, b"", *[p for p, _ in bids],
                           *[v for _, v in bids], *[p for p, _ in asks], *[v for _, v in asks])

    def cmd_200009(self, body):
        n = max(0, self.account_of(body))
        keys = [struct.unpack_from("<I", body, 4 + 4 * i)[0] for i in range(n) if 8 + 4 * i <= len(body)]
        if self.h.fault("quote_order") == "reverse":
            keys = list(reversed(keys)) + [ex.key_of(ex.SHANGHAI, 600001)]
        return struct.pack("<ii", len(keys), 1) + bytes(132) + b"".join(map(self.quote_record, keys))

    def cmd_200011(self, body):
        return prefix() + account_data.index_days(body)

    def cmd_200014(self, body):
        key = struct.unpack_from("<I", body, 0)[0] if len(body) >= 4 else ex.key_of(ex.SHANGHAI, 1)
        prev, last = self.quotes.last_and_prev(key)
        value = self.h.fault("trend_prev")
        if value is not None:
            prev = float(value)
        points = self.h.fault("trend_points")
        rows = ex.trend_day(key, prev, last, None if points is None else int(points))
        status = self.h.fault_int("trend_status", 1)
        return prefix(status) + bytes(4) + struct.pack("<id", len(rows), prev) + ex.trend_body(rows)

    def cmd_200022(self, body):
        value = self.h.fault("signal_keys")
        if value is not None:
            keys = [] if value == "none" else [int(k, 16) for k in value.split(",") if k]
        else:
            keys = ex.signal_keys(self.names)
        status = self.h.fault_int("signal_status", 1)
        return prefix(status) + struct.pack("<i", len(keys)) + b"".join(struct.pack("<I8s", k, b"") for k in keys)

    def new_account_number(self, capital=ex.INITIAL_CAPITAL):
        with self.store.transaction() as s:
            number = s["next_account"]
            s["next_account"] += 1
            s["accounts"][str(number)] = ex.new_account(capital)
        return number

    def cmd_100001(self, body):
        capital = struct.unpack_from("<d", body, 4)[0] if len(body) >= 12 else ex.INITIAL_CAPITAL
        account = self.new_account_number(capital if capital > 0 else ex.INITIAL_CAPITAL)
        return prefix(1, "开户成功") + identity(self.h.fault_int("create_group", 1), account)

    def cmd_100008(self, body):
        return prefix() + account_data.account_days(body)

    def dated(self, body, field):
        number = self.account_of(body)
        start, end = self.account_of(body, 8), self.account_of(body, 12)
        with self.store.transaction() as s:
            rows = ex.account(s, number)[field]
            return [r for r in rows if (start <= 0 or r["date"] >= start) and (end <= 0 or r["date"] <= end)]

    def cmd_100010(self, body):
        rows = self.dated(body, "flow")
        return prefix() + struct.pack("<i", len(rows)) + b"".join(map(flow_record, rows))

    def cmd_100011(self, body):
        rows = self.dated(body, "deals")
        return prefix() + struct.pack("<i", len(rows)) + b"".join(map(deal_record, rows))

    def cmd_100012(self, body):
        number = self.account_of(body)
        with self.store.transaction() as s:
            acc = ex.account(s, number)
            yields = {n: (self.exchange.assets(a) - a["capital"]) / a["capital"] if a["capital"] else 0.0
                      for n, a in s["accounts"].items()}
            # The class also has students who trade elsewhere: nine ahead of a new account, ten behind.
            others = [0.005 * (i + 1) for i in range(9)] + [-0.005 * (i + 1) for i in range(10)]
            y = yields[str(number)]
            rank = 1 + sum(1 for v in others if v > y) + sum(1 for n, v in yields.items() if v > y and n != str(number))
            previous = acc.get("previous_rank", 0)
            acc["previous_rank"] = rank
            capital = acc["capital"]
        return prefix() + struct.pack("<9dii", capital, 0.0, y, y, y, y, y, y, y, previous, rank)

    def contest(self):
        if self.h.fault("no_contest"):
            return 0, 0, 0, 0, 0
        value = self.h.fault("contest")
        if value:
            return tuple(int(x) for x in value.split(","))[:5]
        today = ex.shanghai_date()
        return (7, ymd(today - datetime.timedelta(days=3)), ymd(today + datetime.timedelta(days=30)),
                ymd(today - datetime.timedelta(days=10)), ymd(today + datetime.timedelta(days=1)))

    def cmd_100016(self, body):
        number = self.account_of(body, 0)
        class_account = self.account_of(body, 4)
        with self.store.transaction() as s:
            contest_account = s["contest_accounts"].get(str(class_account))
        if contest_account is None:
            contest_account = self.new_account_number()
            with self.store.transaction() as s:
                s["contest_accounts"][str(class_account)] = contest_account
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
        with self.store.transaction() as s:
            contest_account = s["contest_accounts"].get(str(class_account))
        if contest_account is None:
            return prefix(0, "未报名")
        return prefix() + identity(number, contest_account)

    def cmd_100019(self, body):
        return prefix() + account_data.ranking(body)

    def cmd_100020(self, body):
        return prefix() + bytes(16) + struct.pack("<ii", 5, 9)

    # -- once-only execution across a reconnect ------------------------------------------------
    def remembered(self, seq, body):
        with self.executed_lock:
            now = time.time()
            for k in [k for k, (t, _) in self.executed.items() if now - t > 60]:
                del self.executed[k]
            hit = self.executed.get((seq, body))
            return hit[1] if hit else None

    def remember(self, seq, body, reply):
        with self.executed_lock:
            self.executed[(seq, body)] = (time.time(), reply)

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
        with self.lock:
            self.open[conn] = sock
        try:
            self.serve(sock, conn)
        finally:
            with self.lock:
                self.open.pop(conn, None)

    def serve(self, sock, conn):
        served = 0
        pending = []
        send_lock = threading.Lock()

        def send(data):
            with send_lock:
                sock.sendall(data)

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
                if command == 200006 and self.h.take_count("swallow_order"):
                    self.h.record("swallowed", conn=conn, seq=seq)
                    continue
                body_out = self.remembered(seq, body) if command == 200006 else None
                if body_out is None:
                    body_out = self.reply(command, body)
                    if command == 200006:
                        self.remember(seq, body, body_out)
                else:
                    self.h.record("repeated", conn=conn, seq=seq, command=command)
                if self.h.fault_int("drop_after", -1) == command:
                    self.h.clear_fault("drop_after")
                    sock.shutdown(socket.SHUT_RDWR)
                    return
                if (body_out is None or self.h.fault("withhold") or self.h.fault_int("withhold_cmd", -1) == command
                        or self.h.fault_int("withhold_conn", -1) == conn):
                    continue
                packets = self.packets_for(seq, command, body_out)
                if self.h.fault_int("late_cmd", -1) == command:
                    late = self.h.fault_int("late_ms", 1000) / 1000.0
                    threading.Timer(late, lambda p=packets: self.send_late(send, p)).start()
                    continue
                pending.append(packets)
                if len(pending) < max(1, self.h.fault_int("batch", 1)):
                    continue
                delay = self.h.fault_int("delay_ms")
                if delay > 0:
                    time.sleep(delay / 1000.0)
                if self.h.take_count("short_payload"):
                    send(wire.pack_frame(b"\x00" * 27))
                send(self.frame(b"".join(pending)))
                pending = []
            if 0 < self.h.fault_int("close_after") <= served:
                return

    def send_late(self, send, packets):
        try:
            send(self.frame(packets))
        except OSError:
            pass


def main():
    def extra(parser):
        parser.add_argument("--mode", choices=["trade", "record"], default="trade")
        parser.add_argument("--name", default="")
        parser.add_argument("--state", default="auto", help="auto, none or a file shared with the other server")

    harness = Harness(__doc__, extra)
    server = Server(harness)
    try:
        harness.serve_tcp(server.handle)
    finally:
        server.store.leave()


if __name__ == "__main__":
    main()
