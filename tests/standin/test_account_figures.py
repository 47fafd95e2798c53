"""The account page's figures of the trading stand-in (ranking, index closes, account days,
contest sign-up), spoken to over loopback with bytes packed here from the protocol tables."""

import datetime
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_trading_exchange import Client, Server, status  # noqa: E402

CSI300 = 0x0100012C
CHINA = datetime.timezone(datetime.timedelta(hours=8))


def rows_of(body):
    total, n = struct.unpack_from("<ii", body, 136)
    rows = [struct.unpack_from("<ii8sdd8sd8sd8sdii", body, 144 + 88 * i) for i in range(n)]
    return total, [{"account": r[1], "total": r[4], "previous": r[11], "rank": r[12]} for r in rows]


class Figures(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.state = os.path.join(self.dir.name, "state.json")
        self.servers = []
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        for s in self.servers:
            s.stop()
        self.dir.cleanup()

    def client(self, mode, *faults):
        server = Server(mode, self.state, *faults)
        self.servers.append(server)
        self.clients.append(Client(server.port))
        return self.clients[-1]

    def test_ranking_pages_of_the_school_board_and_of_a_contest(self):
        c = self.client("record")
        total, page0 = rows_of(c.ask(100019, struct.pack("<iiiii", 1, 0, 20, 0, 0)))
        self.assertEqual(total, 45)
        self.assertEqual([r["rank"] for r in page0], list(range(1, 21)))
        _, page2 = rows_of(c.ask(100019, struct.pack("<iiiii", 1, 2, 20, 0, 0)))
        self.assertEqual([r["rank"] for r in page2], list(range(41, 46)))
        _, beyond = rows_of(c.ask(100019, struct.pack("<iiiii", 1, 9, 20, 0, 0)))
        self.assertEqual(beyond, [])
        _, none = rows_of(c.ask(100019, struct.pack("<iiiii", 1, 0, 0, 0, 0)))  # page size 0
        self.assertEqual(none, [])
        contest_total, contest = rows_of(c.ask(100019, struct.pack("<iiiii", 7, 0, 10, 0, 0)))
        self.assertEqual(contest_total, 23)
        self.assertEqual(len(contest), 10)
        self.assertNotEqual(contest[0]["account"], page0[0]["account"])
        yields = [r["total"] for r in page0]
        self.assertEqual(yields, sorted(yields, reverse=True))

    def test_an_account_list_gets_all_its_rows_unpaged(self):
        c = self.client("record")
        body = struct.pack("<iiii", 1, 3, 2, 3) + struct.pack("<iii", 500123, 500131, 500132)
        total, rows = rows_of(c.ask(100019, body))
        self.assertEqual(total, 3)
        self.assertEqual([r["account"] for r in rows], [500123, 500131, 500132])
        self.assertTrue(all(r["rank"] >= 1 for r in rows))

    def test_index_closes_of_a_year_at_local_midnight(self):
        c = self.client("trade")
        body = c.ask(200011, struct.pack("<Iii", CSI300, 20251216, 20261216))
        self.assertEqual(status(body)[0], 1)
        n = struct.unpack_from("<i", body, 136)[0]
        self.assertEqual(n, 262)  # the weekdays of 366 days
        days = [struct.unpack_from("<i12sf", body, 144 + 32 * i) for i in range(n)]
        first = datetime.datetime.fromtimestamp(days[0][0], CHINA)
        self.assertEqual((first.date(), first.hour, first.minute), (datetime.date(2025, 12, 16), 0, 0))
        self.assertTrue(all(d[2] > 3000 for d in days))
        self.assertEqual(len(body), 144 + 32 * n)
        # A range longer than a year is cut to its last 365 days; a reversed one is empty.
        longer = c.ask(200011, struct.pack("<Iii", CSI300, 20200101, 20261216))
        self.assertLessEqual(struct.unpack_from("<i", longer, 136)[0], 262)
        empty = c.ask(200011, struct.pack("<Iii", CSI300, 20261216, 20261201))
        self.assertEqual(struct.unpack_from("<i", empty, 136)[0], 0)

    def test_account_days_are_ratios_by_date(self):
        c = self.client("record")
        body = c.ask(100008, struct.pack("<iiii", 800123, 0, 20261116, 20261216))
        n = struct.unpack_from("<i", body, 136)[0]
        self.assertEqual(n, 23)
        days = [struct.unpack_from("<di", body, 144 + 32 * i) for i in range(n)]
        self.assertEqual(days[0][1], 20261116)
        self.assertEqual(days[-1][1], 20261216)
        self.assertTrue(all(0.5 < d[0] < 1.5 for d in days))

    def test_sign_up_and_its_refusal(self):
        c = self.client("record")
        body = c.ask(100016, struct.pack("<ii", 7, 800123))
        self.assertEqual(status(body), (1, "报名成功"))
        contest, account = struct.unpack_from("<i8si", body, 136)[0::2]
        self.assertEqual(contest, 7)
        again = c.ask(100016, struct.pack("<ii", 7, 800123))
        self.assertEqual(struct.unpack_from("<i", again, 148)[0], account)  # the same contest account
        refused = self.client("record", "fail_cmd=100016")
        self.assertEqual(status(refused.ask(100016, struct.pack("<ii", 7, 800124)))[0], 0)


if __name__ == "__main__":
    unittest.main()
