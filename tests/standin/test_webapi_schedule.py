"""The web API stand-in's schedule switches, spoken to over loopback with plain HTTP: the lesson in
progress and the lesson whose reminder opens its replay, each filed where the client looks for
today's lessons (the group whose last lesson falls on the school's day, UTC+8)."""

import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_webapi_feed import ROOT, SwitchesTest  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "standin"))
import webapi_server  # noqa: E402


def school_day(ms):
    return time.strftime("%Y%m%d", time.gmtime(ms // 1000 + 8 * 3600))


def school_today():
    return school_day(int(time.time()) * 1000)


class ScheduleSwitches(SwitchesTest):
    SWITCHES = ("live_now", "reminded_replay")

    def todays_lessons(self):
        """The lessons of the group the client files under today, as the client picks it."""
        status, body = self.server.get("/live/currentWeekLives")
        self.assertEqual(status, 200)
        groups = json.loads(body.decode("utf-8"))
        today = school_today()
        chosen = [g["value"] for g in groups if g["value"] and school_day(g["value"][-1]["beginTime"]) == today]
        self.assertLessEqual(len(chosen), 1, "one group is filed under today")
        return chosen[0] if chosen else []

    def test_reminded_replay_is_due_for_a_reminder_and_has_its_own_replay(self):
        self.server.set("reminded_replay")
        now = time.time()
        lessons = self.todays_lessons()
        found = [l for l in lessons if l["liveId"] == "R" + school_today()]
        self.assertEqual(len(found), 1, [l["liveId"] for l in lessons])
        lesson = found[0]
        self.assertEqual(lesson["liveStatus"], 5)
        ahead = lesson["beginTime"] // 1000 - int(now)
        self.assertTrue(60 <= ahead < 1200, "begins %d s from now: outside the reminder window" % ahead)
        self.assertEqual(school_day(lesson["beginTime"]), school_today())
        others = [l["appVodVideoId"] for l in lessons if l is not lesson]
        self.assertNotIn(lesson["appVodVideoId"], others)
        self.assertTrue(lesson["vodUrl"] and lesson["vodsecretkey"])
        self.assertEqual([l["beginTime"] for l in lessons], sorted(l["beginTime"] for l in lessons))

    def test_switches_together_and_cleared(self):
        self.server.set("live_now")
        self.server.set("reminded_replay")
        ids = [l["liveId"] for l in self.todays_lessons()]
        today = school_today()
        self.assertIn("N" + today, ids)
        self.assertIn("R" + today, ids)
        self.server.clear("reminded_replay")
        ids = [l["liveId"] for l in self.todays_lessons()]
        self.assertIn("N" + today, ids)
        self.assertNotIn("R" + today, ids)
        self.server.clear("live_now")
        self.assertFalse([i for i in (l["liveId"] for l in self.todays_lessons()) if i[0] in "NR"])

    def test_only_the_added_lesson_is_live_at_any_hour(self):
        # A moment inside the week's first regular lesson, which is live then without the switch.
        week = webapi_server.schedule(time.time(), [])
        first = next(l for g in week for l in g["value"])
        now = first["beginTime"] // 1000 + 60
        plain = webapi_server.schedule(now, [])
        self.assertIn(first["liveId"], [l["liveId"] for g in plain for l in g["value"] if l["liveStatus"] == 2])
        groups = webapi_server.with_live_lesson(webapi_server.without_regular_live(plain), now)
        live = [l["liveId"] for g in groups for l in g["value"] if l["liveStatus"] == 2]
        self.assertEqual(live, ["N" + webapi_server.school_day(now)])
        # And through the server, now.
        self.server.set("live_now")
        live = [l["liveId"] for l in self.todays_lessons() if l["liveStatus"] == 2]
        self.assertEqual(live, ["N" + school_today()])

    def test_near_midnight_the_lesson_stays_today_and_due(self):
        # The schedule built for chosen moments of the school's day: the lesson must stay within
        # the reminder window and on the day the client started.
        day_seconds = 86400
        midnight = (int(time.time()) + 8 * 3600) // day_seconds * day_seconds + day_seconds - 8 * 3600
        for before in (12 * 3600, 301, 299, 120, 66):
            now = midnight - before
            with self.subTest(seconds_before_midnight=before):
                groups = webapi_server.with_reminded_replay(webapi_server.schedule(now, []), now)
                day = school_day(now * 1000)
                filed = [g["value"] for g in groups
                         if g["value"] and school_day(g["value"][-1]["beginTime"]) == day]
                self.assertEqual(len(filed), 1)
                lesson = next(l for l in filed[0] if l["liveId"] == "R" + day)
                ahead = lesson["beginTime"] // 1000 - int(now)
                self.assertTrue(60 <= ahead < 1200 and school_day(lesson["beginTime"]) == day, ahead)


if __name__ == "__main__":
    unittest.main()
