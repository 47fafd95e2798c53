"""The stand-in exchange's minute trend (200014) and trend-signal list (200022), read with the
layouts of the protocol tables over loopback."""

import os
import struct
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_trading_exchange import Client, Server  # noqa: E402

PUFA = (1 << 24) | 600000
INDEX = (1 << 24) | 1


def trend(client, key):
    body = client.ask(200014, struct.pack("<I", key))
    status = struct.unpack_from("<i", body)[0]
    n, prev = struct.unpack_from("<id", body, 140)
    points = [struct.unpack_from("<qf16sh", body, 152 + 30 * i) for i in range(n)]
    assert len(body) == 152 + 30 * n
    return status, prev, [(t, p, s) for t, p, _, s in points]


def hhmm(t):
    """Shanghai wall-clock time: the exchange's, whatever the machine's zone."""
    return time.strftime("%H:%M", time.gmtime(t + 8 * 3600))


def signals(client):
    body = client.ask(200022, b"")
    status, n = struct.unpack_from("<i", body)[0], struct.unpack_from("<i", body, 136)[0]
    assert len(body) == 140 + 12 * n
    return status, [struct.unpack_from("<I", body, 140 + 12 * i)[0] for i in range(n)]


class TrendDay(unittest.TestCase):
    def setUp(self):
        self.server = Server("trade", "none")
        self.client = Client(self.server.port)

    def tearDown(self):
        self.client.close()
        self.server.stop()

    def test_a_whole_day_with_the_1130_point_and_scattered_signals(self):
        status, prev, points = trend(self.client, PUFA)
        self.assertEqual(status, 1)
        self.assertGreater(prev, 0)
        self.assertEqual(len(points), 242)
        times = [hhmm(t) for t, _, _ in points]
        self.assertEqual(times[0], "09:30")
        self.assertEqual(times[120], "11:30")
        self.assertEqual(times[121], "13:00")
        self.assertEqual(times[-1], "15:00")
        self.assertEqual(len(set(times)), 242)
        self.assertEqual(points[0][0] % 60, 0)
        marks = [s for _, _, s in points]
        self.assertIn(1, marks)
        self.assertIn(2, marks)
        self.assertTrue(all(s in (0, 1, 2) for s in marks))
        # prices stay near the previous close, as a day's do
        self.assertTrue(all(abs(p - prev) / prev < 0.11 for _, p, _ in points))
        # the same stock gives the same day; another stock another one
        self.assertEqual(trend(self.client, PUFA)[2], points)
        self.assertNotEqual(trend(self.client, INDEX)[2], points)

    def test_switches(self):
        cases = [("trend_points", "0", 0), ("trend_points", "57", 57), ("trend_points", "300", 300)]
        for name, value, count in cases:
            with self.subTest(value):
                self.server.set(name, value)
                _, _, points = trend(self.client, PUFA)
                self.assertEqual(len(points), count)
        self.assertEqual(hhmm(points[242][0]), "15:01")
        self.server.clear("trend_points")
        for prev in ("0", "0.001"):
            self.server.set("trend_prev", prev)
            self.assertEqual(trend(self.client, PUFA)[1], float(prev))
        for st in ("0", "2"):
            self.server.set("trend_status", st)
            self.assertEqual(trend(self.client, PUFA)[0], int(st))


class SignalList(unittest.TestCase):
    def setUp(self):
        self.server = Server("trade", "none")
        self.client = Client(self.server.port)

    def tearDown(self):
        self.client.close()
        self.server.stop()

    def test_known_stocks_and_one_unknown(self):
        status, keys = signals(self.client)
        self.assertEqual(status, 1)
        self.assertIn((2 << 24) | 1, keys)
        self.assertIn(PUFA, keys)
        self.assertEqual(keys[-1], (1 << 24) | 688999)

    def test_switches(self):
        self.server.set("signal_keys", "0x01092c40,0x02000002")
        self.assertEqual(signals(self.client), (1, [0x01092C40, 0x02000002]))
        self.server.set("signal_keys", "none")
        self.assertEqual(signals(self.client), (1, []))
        self.server.set("signal_status", "2")
        self.assertEqual(signals(self.client)[0], 2)


if __name__ == "__main__":
    unittest.main()
