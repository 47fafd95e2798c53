"""The web API stand-in's feed and picture switches, spoken to over loopback with plain HTTP:
slow, failing and huge pictures, a future opinion, a long text, hostile picture addresses, the
study-centre page and the courseware file."""

import hashlib
import http.client
import json
import os
import struct
import sys
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "standin"))
from process import StandInProcess  # noqa: E402

SECRET = "a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5"
QUERY = "latestPublishMills=0&latestUpdateMills=0&refreshType=1&clientType=4&appId=180666"


class Server(StandInProcess):
    def __init__(self, *faults):
        super().__init__("webapi_server.py", *[a for f in faults for a in ("--fault", f)])
        self.wait_port()

    def get(self, path):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request("GET", path)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, body

    def opinions(self):
        sign = hashlib.md5(("appId180666clientType4latestPublishMills0latestUpdateMills0refreshType1" + SECRET)
                           .encode()).hexdigest().upper()
        status, body = self.get("/opinion/findLatestOpinions?%s&sign=%s" % (QUERY, sign))
        assert status == 200
        reply = json.loads(body.decode("utf-8"))
        assert reply["status"] == 1
        return reply["result"]["createdOpinions"]


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


class SwitchesTest(unittest.TestCase):
    """One stand-in for the class; the switches a test may set are cleared after each test."""
    SWITCHES = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def tearDown(self):
        for name in self.SWITCHES:
            self.server.clear(name)


class FeedSwitches(SwitchesTest):
    SWITCHES = ("slow_picture", "fail_picture", "huge_picture", "future_opinion", "long_text", "hostile_urls",
                "broken_json")

    def test_default_feed_is_in_the_past_with_short_texts_and_named_pictures(self):
        now = time.time() * 1000
        feed = self.server.opinions()
        self.assertEqual(len(feed), 12)
        self.assertTrue(all(o["publishTime"] < now for o in feed))
        self.assertTrue(all("\n" not in o["content"] for o in feed))
        first = feed[0]["latestImages"][0]
        self.assertEqual(png_size(self.server.get("/" + first["thumbnailImageUrl"])[1]), (120, 120))
        self.assertEqual(png_size(self.server.get("/" + first["bigImageUrl"])[1]), (480, 360))

    def test_broken_json_is_a_whole_transfer_of_a_cut_text(self):
        status, whole = self.server.get("/pc/opencourse/c1.json")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(whole)["code"], "0")
        self.server.set("broken_json", "1@opencourse")
        status, cut = self.server.get("/pc/opencourse/c1.json")
        self.assertEqual(status, 200)
        self.assertEqual(cut, whole[:len(cut)])
        self.assertLess(len(cut), len(whole))
        with self.assertRaises(ValueError):
            json.loads(cut)
        # Other paths keep their JSON.
        self.assertEqual(len(self.server.opinions()), 12)

    def test_future_opinion_and_long_text_change_only_the_first_opinion(self):
        plain = self.server.opinions()
        self.server.set("future_opinion")
        self.server.set("long_text")
        now = time.time() * 1000
        feed = self.server.opinions()
        self.assertGreater(feed[0]["publishTime"], now + 7000 * 1000)
        self.assertEqual(feed[0]["content"].count("\n"), 119)
        self.assertEqual(feed[1:], plain[1:])

    def test_hostile_urls_end_in_dot_dot_nothing_backslashes_or_a_query(self):
        self.server.set("hostile_urls")
        urls = [i["thumbnailImageUrl"] for i in self.server.opinions()[0]["latestImages"]]
        self.assertEqual(urls[0].rsplit("/", 1)[-1], "..")
        self.assertEqual(urls[1].rsplit("/", 1)[-1], "")
        self.assertIn("\\..\\", urls[2])
        self.assertIn("?", urls[3])
        status, body = self.server.get("/" + urls[3])
        self.assertEqual((status, png_size(body)), (200, (120, 120)))

    def test_huge_picture_only_for_big_pictures(self):
        self.server.set("huge_picture")
        self.assertEqual(png_size(self.server.get("/opinion/big_00_0.png")[1]), (2400, 1600))
        self.assertEqual(png_size(self.server.get("/opinion/thumb_00_0.png")[1]), (120, 120))

    def test_slow_and_failing_pictures_leave_the_api_alone(self):
        self.server.set("slow_picture", "600")
        t = time.time()
        self.assertEqual(self.server.get("/opinion/thumb_01_0.png")[0], 200)
        self.assertGreaterEqual(time.time() - t, 0.55)
        t = time.time()
        self.server.opinions()
        self.assertLess(time.time() - t, 0.5)
        self.server.clear("slow_picture")
        self.server.set("fail_picture", "1@/head/")
        self.assertEqual(self.server.get("/head/user_00.png")[0], 404)
        self.assertEqual(self.server.get("/opinion/thumb_01_0.png")[0], 200)

    def test_broken_json_cuts_every_nth_reply_and_only_on_its_paths(self):
        self.server.set("broken_json", "3@findLatestOpinions")
        bodies = [self.get_feed_body() for _ in range(6)]

        def parses(body):
            try:
                return json.loads(body.decode("utf-8"))["status"] == 1
            except ValueError:
                return False
        # The third and sixth are cut to half a reply that no JSON reader takes; the others whole.
        self.assertEqual([parses(b) for b in bodies], [True, True, False, True, True, False])
        whole = len(bodies[0])
        self.assertTrue(all(abs(len(b) - whole // 2) < 64 for b in (bodies[2], bodies[5])))
        self.assertTrue(bodies[2].startswith(b'{"status": 1'))
        # Other paths are left whole.
        for _ in range(3):
            status, body = self.server.get("/v1/user/ykno.shtml")
            self.assertEqual(status, 200)
            self.assertIn("status", json.loads(body))

    def get_feed_body(self):
        sign = hashlib.md5(("appId180666clientType4latestPublishMills0latestUpdateMills0refreshType1" + SECRET)
                           .encode()).hexdigest().upper()
        status, body = self.server.get("/opinion/findLatestOpinions?%s&sign=%s" % (QUERY, sign))
        self.assertEqual(status, 200)
        return body

    def test_study_centre_page_and_courseware_file(self):
        status, body = self.server.get("/sy/pages/pcclient2.html")
        self.assertEqual(status, 200)
        self.assertIn("高级课学习中心", body.decode("utf-8"))
        status, body = self.server.get("/temp/4880E24A_20150805173755507.jpg")
        self.assertEqual(status, 200)
        self.assertGreater(len(body), 100)
        self.server.set("fail_picture", "1@/temp/")
        self.assertEqual(self.server.get("/temp/4880E24A_20150805173755507.jpg")[0], 404)


if __name__ == "__main__":
    unittest.main()
