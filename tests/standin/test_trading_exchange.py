"""The simulated exchange of the trading stand-in, spoken to over loopback with bytes packed here
from the protocol tables."""

import os
import socket
import struct
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "standin"))
from process import StandInProcess  # noqa: E402

PUFA = (1 << 24) | 600000   # Shanghai
PINGAN = (2 << 24) | 1      # Shenzhen


class Server(StandInProcess):
    def __init__(self, mode, state, *faults):
        super().__init__("trading_server.py", "--mode", mode, "--state", state,
                         *[a for f in faults for a in ("--fault", f)])
        self.wait_port()


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.seq = 0

    def close(self):
        self.sock.close()

    def send(self, command, body, seq=None):
        if seq is None:
            self.seq += 1
            seq = self.seq
        packet = struct.pack("<IIIIiii", seq, 0, 0, 0, command, 0, len(body)) + body
        self.sock.sendall(struct.pack("<8sIIIII", b"kfb60834", 0, 0, 0, len(packet), 0) + packet)
        return seq

    def frame(self):
        head = self.recv(28)
        assert head[:8] == b"kfb60834"
        payload = self.recv(struct.unpack_from("<I", head, 20)[0])
        out, at = [], 0
        while at + 28 <= len(payload):
            seq, _, _, _, command, _, length = struct.unpack_from("<IIIIiii", payload, at)
            out.append((seq, command, payload[at + 28:at + 28 + length]))
            at += 28 + length
        return out

    def recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def ask(self, command, body):
        seq = self.send(command, body)
        for s, c, b in self.frame():
            if s == seq:
                return b
        raise AssertionError("no reply")


def status(body):
    return struct.unpack_from("<i", body)[0], body[8:136].split(b"\0", 1)[0].decode("gbk")


def order(account, price, quantity, kind, key):
    return struct.pack("<idiiI", account, price, quantity, kind, key)


def quote(client, key):
    body = client.ask(200009, struct.pack("<iI", 1, key))
    count, st = struct.unpack_from("<ii", body)
    f = struct.unpack_from("<I4sf12sf12s5f5f5f5f", body, 140)
    return {"count": count, "status": st, "prev": f[2], "last": f[4], "bids": f[6:11], "bid_vols": f[11:16],
            "asks": f[16:21], "ask_vols": f[21:26]}


def funds(client, account):
    body = client.ask(200005, struct.pack("<i", account))
    count = struct.unpack_from("<i", body, 144)[0]
    cash, _, assets, _ = struct.unpack_from("<dddd", body, 148)
    rows = [struct.unpack_from("<iiiddIdd", body, 180 + 56 * i) for i in range(count)]
    return cash, assets, {r[5]: r for r in rows}


def orders(client, account):
    body = client.ask(200003, struct.pack("<i", account))
    count = struct.unpack_from("<i", body, 144)[0]
    out = []
    for i in range(count):
        at = 148 + 140 * i
        key = struct.unpack_from("<I", body, at)[0]
        number = body[at + 36:at + 68].split(b"\0", 1)[0].decode()
        filled, price = struct.unpack_from("<id", body, at + 76)
        st, kind = struct.unpack_from("<hh", body, at + 112)
        quantity = struct.unpack_from("<i", body, at + 124)[0]
        out.append({"key": key, "number": number, "filled": filled, "price": price, "status": st, "kind": kind,
                    "quantity": quantity})
    return out


class Exchange(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.state = os.path.join(self.dir.name, "state.json")
        self.trade = Server("trade", self.state)
        self.record = Server("record", self.state)
        self.t = Client(self.trade.port)
        self.r = Client(self.record.port)
        body = self.r.ask(100001, struct.pack("<id4x", 1, 1000000.0))
        self.account = struct.unpack_from("<i", body, 148)[0]

    def tearDown(self):
        self.t.close()
        self.r.close()
        self.trade.stop()
        self.record.stop()
        self.dir.cleanup()

    def test_name_table_has_both_markets_and_every_kind_of_name(self):
        body = self.t.ask(200008, b"")
        count = struct.unpack_from("<i", body)[0]
        self.assertGreater(count, 1000)
        rows = [struct.unpack_from("<I32s", body, 4 + 36 * i) for i in range(count)]
        names = [n.split(b"\0", 1)[0].decode("gbk") for _, n in rows]
        self.assertEqual({k >> 24 for k, _ in rows}, {1, 2})
        self.assertTrue(any(n.startswith("ST") for n in names))
        self.assertTrue(any(n.startswith("*ST") for n in names))
        self.assertTrue(any("Ａ" <= c <= "Ｚ" for n in names for c in n))  # full width
        gbk_ext = [n for n in names if any(0x81 <= c.encode("gbk")[0] <= 0xA0 for c in n if ord(c) > 127)]
        self.assertTrue(gbk_ext)
        self.assertTrue(all(len(n.encode("gbk")) <= 31 for n in names))

    def test_quote_levels_and_limits_rounded_half_up(self):
        self.trade.set("quote", "600000,10.50,10.05")
        q = quote(self.t, PUFA)
        self.assertEqual((q["count"], q["status"]), (1, 1))
        self.assertAlmostEqual(q["prev"], 10.05, places=5)
        self.assertAlmostEqual(q["last"], 10.50, places=5)
        self.assertAlmostEqual(q["asks"][0], 10.51, places=5)
        self.assertAlmostEqual(q["bids"][0], 10.50, places=5)
        self.assertTrue(all(v >= 100 for v in q["bid_vols"] + q["ask_vols"]))
        # 10.05 x 1.1 = 11.055 exactly: half up gives 11.06, which may be bought; 11.07 may not.
        self.assertEqual(status(self.t.ask(200006, order(self.account, 11.07, 100, 7, PUFA)))[1], "委托价格超出涨跌停限制")
        self.assertEqual(status(self.t.ask(200006, order(self.account, 11.06, 100, 7, PUFA)))[0], 1)

    def test_several_quotes_by_key_and_records_in_reverse_order(self):
        sz, sme = 0x02061699, 0x0206169D
        self.trade.set("quote", "0x02061699,9850.5,10000;0x0206169D,6000,0")
        self.trade.set("quote_order", "reverse")
        body = self.t.ask(200009, struct.pack("<iII", 2, sz, sme))
        count, st = struct.unpack_from("<ii", body)
        self.assertEqual((count, st), (3, 1))
        rows = [struct.unpack_from("<I4sf12sf", body, 140 + 120 * i) for i in range(count)]
        self.assertEqual([r[0] for r in rows[:2]], [sme, sz])
        self.assertNotIn(rows[2][0], (sz, sme))  # one record not asked for
        self.assertAlmostEqual(rows[0][2], 0.0)
        self.assertAlmostEqual(rows[0][4], 6000.0, places=3)
        self.assertAlmostEqual(rows[1][2], 10000.0, places=3)
        self.assertAlmostEqual(rows[1][4], 9850.5, places=3)

    def test_marketable_buy_fills_at_the_ask_with_costs_and_next_day_availability(self):
        self.trade.set("quote", "600000,10.00,10.00")
        self.assertEqual(status(self.t.ask(200006, order(self.account, 10.50, 1000, 7, PUFA))), (1, "委托成功"))
        cash, assets, rows = funds(self.t, self.account)
        paid = 1000 * 10.01
        self.assertAlmostEqual(cash, 1000000.0 - paid - paid * 0.001 - 1000 * 0.0006, places=4)
        holding, avail = rows[PUFA][0], rows[PUFA][1]
        self.assertEqual((holding, avail), (1000, 0))
        (o,) = orders(self.t, self.account)
        self.assertEqual((o["status"], o["filled"], o["kind"]), (8, 1000, 7))
        # Bought today, so not sellable today.
        self.assertEqual(status(self.t.ask(200006, order(self.account, 9.0, 100, 8, PUFA))), (0, "可用股份不足"))
        # The record server sees the same deal and fund-flow entry.
        day = time.gmtime(time.time() + 8 * 3600)  # the exchange's (Shanghai) day
        today = day.tm_year * 10000 + day.tm_mon * 100 + day.tm_mday
        flow = self.r.ask(100010, struct.pack("<iiii", self.account, 1, today, today))
        self.assertEqual(struct.unpack_from("<i", flow, 136)[0], 1)
        amount, = struct.unpack_from("<f", flow, 140 + 20)
        balance, = struct.unpack_from("<f", flow, 140 + 104)
        self.assertAlmostEqual(amount, -(paid * 1.001 + 0.6), delta=0.01)
        self.assertAlmostEqual(balance, cash, delta=0.1)
        history = self.r.ask(100011, struct.pack("<iiii", self.account, 1, today, today))
        self.assertEqual(struct.unpack_from("<i", history, 136)[0], 1)
        old = self.r.ask(100011, struct.pack("<iiii", self.account, 1, 20000101, 20000102))
        self.assertEqual(struct.unpack_from("<i", old, 136)[0], 0)

    def test_resting_buy_freezes_cash_and_cancel_releases_it(self):
        self.trade.set("quote", "000001,12.00,12.00")
        self.assertEqual(status(self.t.ask(200006, order(self.account, 11.50, 200, 7, PINGAN)))[0], 1)
        (o,) = orders(self.t, self.account)
        self.assertEqual((o["status"], o["filled"]), (2, 0))
        cash, _, rows = funds(self.t, self.account)
        self.assertAlmostEqual(cash, 1000000.0 - 200 * 11.5 * 1.001, places=4)  # no per-share fee in Shenzhen
        self.assertNotIn(PINGAN, rows)
        body = struct.pack("<iI32s", self.account, PINGAN, o["number"].encode())
        self.assertEqual(status(self.t.ask(200007, body)), (1, "撤单成功"))
        self.assertEqual(orders(self.t, self.account)[0]["status"], 6)
        self.assertAlmostEqual(funds(self.t, self.account)[0], 1000000.0, places=4)
        self.assertEqual(status(self.t.ask(200007, body))[0], 0)  # cancelled once only
        # The quote comes down to the resting price: the order fills on the next query.
        self.assertEqual(status(self.t.ask(200006, order(self.account, 11.50, 200, 7, PINGAN)))[0], 1)
        self.trade.set("quote", "000001,11.40,12.00")
        self.assertEqual(orders(self.t, self.account)[-1]["status"], 8)

    def test_refusals_carry_their_gbk_message(self):
        self.trade.set("cash", "%d,1000" % self.account)
        self.trade.set("quote", "600000,10.00,10.00")
        cases = [
            (order(self.account, 10.5, 100, 7, PUFA), "可用资金不足"),
            (order(self.account, 10.5, 150, 7, PUFA), "委托数量错误"),
            (order(self.account, 10.5, 100, 7, (1 << 24) | 999999), "证券代码不存在"),
            (order(self.account, 10.0, 100, 8, PUFA), "可用股份不足"),
        ]
        for body, text in cases:
            with self.subTest(text):
                self.assertEqual(status(self.t.ask(200006, body)), (0, text))

    def test_granted_holding_sells_and_partial_fill_rests_the_rest(self):
        self.trade.set("grant", "%d,600000,1000,9.00" % self.account)
        self.trade.set("quote", "600000,10.00,10.00")
        self.trade.set("partial", "50")
        self.assertEqual(status(self.t.ask(200006, order(self.account, 9.99, 1000, 8, PUFA)))[0], 1)
        (o,) = orders(self.t, self.account)
        self.assertEqual((o["status"], o["filled"]), (7, 500))
        _, _, rows = funds(self.t, self.account)
        self.assertEqual((rows[PUFA][0], rows[PUFA][1]), (500, 0))  # 500 left, all frozen by the order

    def test_history_by_date_range_and_seeded_orders(self):
        self.record.set("history", "%d,20261201,600000,300,9.50;%d,20261205,000001,200,12.00,8" % (self.account, self.account))

        def dated(command, start, end):
            body = self.r.ask(command, struct.pack("<i4sii", self.account, b"", start, end))
            self.assertEqual(status(body)[0], 1)
            return body, struct.unpack_from("<i", body, 136)[0]

        self.assertEqual(dated(100011, 20261201, 20261231)[1], 2)
        body, count = dated(100011, 20261203, 20261231)
        self.assertEqual(count, 1)
        key, = struct.unpack_from("<I", body, 140)
        self.assertEqual(key, PINGAN)
        body, count = dated(100010, 20261201, 20261201)
        self.assertEqual(count, 1)
        _, date, kind, _, key, amount = struct.unpack_from("<iii4sIf", body, 140)
        self.assertEqual((date, kind, key), (20261201, 7, PUFA))
        self.assertAlmostEqual(amount, -2850.0, places=2)
        self.trade.set("seed_orders", "%d,5,2:5:8:6:6" % self.account)
        self.assertEqual([o["status"] for o in orders(self.t, self.account)], [2, 5, 8, 6, 6])
        (first, *_) = orders(self.t, self.account)
        body = struct.pack("<iI32s", self.account, first["key"], first["number"].encode())
        self.assertEqual(status(self.t.ask(200007, body)), (1, "撤单成功"))

    def test_account_block_ranks_and_yields(self):
        body = self.r.ask(100012, struct.pack("<iii", self.account, 1, 0))
        self.assertEqual(len(body), 216)
        capital, = struct.unpack_from("<d", body, 136)
        previous, rank = struct.unpack_from("<ii", body, 208)
        self.assertEqual((capital, previous, rank), (1000000.0, 0, 10))

    def test_failure_switches_with_and_without_records(self):
        self.trade.set("quote", "600000,10.00,10.00")
        self.t.ask(200006, order(self.account, 10.5, 100, 7, PUFA))
        self.trade.set("fail_cmd", "200004")
        bare = self.t.ask(200004, struct.pack("<i", self.account))
        self.assertEqual(len(bare), 136)
        self.assertEqual(status(bare), (0, "系统繁忙，请稍后再试"))
        self.trade.set("fail_records", "1")
        self.trade.set("fail_status", "3")
        kept = self.t.ask(200004, struct.pack("<i", self.account))
        self.assertEqual(status(kept), (3, "系统繁忙，请稍后再试"))
        self.assertEqual(struct.unpack_from("<i", kept, 144)[0], 1)
        self.assertEqual(len(kept), 148 + 134)
        self.trade.set("fail_cmd", "200009")
        q = quote(self.t, PUFA)
        self.assertEqual((q["count"], q["status"]), (1, 3))

    def test_overcount_late_reply_and_several_replies_in_one_frame(self):
        self.trade.set("overcount_cmd", "200009")
        body = self.t.ask(200009, struct.pack("<iI", 1, PUFA))
        self.assertEqual((struct.unpack_from("<i", body)[0], len(body)), (1001, 260))
        self.trade.clear("overcount_cmd")
        self.trade.set("late_cmd", "200009")
        self.trade.set("late_ms", "300")
        late = self.t.send(200009, struct.pack("<iI", 1, PUFA))
        prompt = self.t.send(200005, struct.pack("<i", self.account))
        self.assertEqual([s for s, _, _ in self.t.frame()], [prompt])
        self.assertEqual([s for s, _, _ in self.t.frame()], [late])
        self.trade.clear("late_cmd")
        self.trade.set("batch", "2")
        a = self.t.send(200005, struct.pack("<i", self.account))
        b = self.t.send(200003, struct.pack("<i", self.account))
        self.assertEqual([s for s, _, _ in self.t.frame()], [a, b])

    def test_order_sent_again_after_a_lost_connection_executes_once(self):
        self.trade.set("quote", "600000,10.00,10.00")
        self.trade.set("drop_after", "200006")
        body = order(self.account, 10.5, 100, 7, PUFA)
        seq = self.t.send(200006, body)
        with self.assertRaises((ConnectionError, OSError)):
            self.t.frame()
        self.t.close()
        self.t = Client(self.trade.port)
        self.t.send(200006, body, seq=seq)
        ((s, _, reply),) = self.t.frame()
        self.assertEqual((s, status(reply)[0]), (seq, 1))
        self.assertEqual(len(orders(self.t, self.account)), 1)

    def test_kick_closes_idle_connections_of_both_servers_and_new_ones_are_served(self):
        # Both connections are idle (no request pending): the kick must still close them.
        self.trade.set("kick")
        self.record.set("kick")
        for c in (self.t, self.r):
            c.sock.settimeout(3)
            self.assertEqual(c.sock.recv(1), b"")
            c.close()
        # Used up at once: a new connection is served, state kept.
        self.t = Client(self.trade.port)
        self.r = Client(self.record.port)
        self.assertEqual(funds(self.t, self.account)[0], 1000000.0)
        time.sleep(0.3)
        self.assertEqual(status(self.t.ask(200003, struct.pack("<i", self.account)))[0], 1)


if __name__ == "__main__":
    unittest.main()
