"""The web API stand-in's pages, spoken to over loopback with plain HTTP: with local_pages every page
address its replies carry names this server, and every page the client opens answers with a page
of the school (its name, no outside address, the cookies it got only in a hidden line)."""

import hashlib
import http.client
import json
import os
import re
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_webapi_feed import ROOT, SwitchesTest  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "standin"))
import webapi_server  # noqa: E402

# The paths of every page the client opens from the stand-in's data and settings: course pages,
# video pages (the player address's form), lessons live and replayed, the advanced-course centre
# and its replays, registration, password recovery, the user centre, the site and its group page.
PAGES = ["/web/course/K0003", "/web/course?id=K0004", "/web/video?uu=jl6x2k9q&vu=sv002&auto_play=1",
         "/web/video?id=K0001&width=1000&height=760", "/web/live/L202612171?token=lk&nickName=guest",
         "/web/replay/L202612172?token=vk&nickName=guest", "/sy/pages/pcclient2.html",
         "/sy/pages/replay.html?token=sample&lesson=3", "/account/toRegisterPage.do?reg_source=14",
         "/account/toForgetPswd.do", "/usercenter/toMyVipCourseListPage.do", "/webcast/site/vod/play-sample01?nickName=guest",
         "/", "/web/group"]


def signed(path, query, secret):
    params = sorted(urllib.parse.parse_qsl(query))
    sign = hashlib.md5(("".join(k + v for k, v in params) + secret).encode()).hexdigest().upper()
    return "%s?%s&sign=%s" % (path, query, sign)


class Pages(SwitchesTest):
    SWITCHES = ("local_pages",)

    def get_json(self, path):
        status, body = self.server.get(path)
        self.assertEqual(status, 200, path)
        return json.loads(body.decode("utf-8"))

    def page_addresses(self):
        """Every page address of the schedule, the hot courses and the login reply."""
        groups = self.get_json("/live/currentWeekLives")
        urls = [l[k] for g in groups for l in g["value"] for k in ("liveUrl", "vodUrl")]
        secret = webapi_server.SECRETS["140000"]
        courses = self.get_json(signed("/publicVod/hotLatest", "latestMills=0&clientType=4&appId=140000", secret))
        urls += [c["vodId"] for c in courses["result"] if "vodId" in c]
        login = self.get_json(signed("/acct/dl", "mya=%s&ppp=%s&appId=140000&clientType=4" % (
            "emhhbmd3ZWk4OA==", "amlsYW4yMDI2"), secret))
        urls.append(login["result"]["fastRegAddGroupQQLink"])
        return urls

    def test_local_pages_puts_every_page_address_on_this_server(self):
        self.assertTrue(all(".example" in u for u in self.page_addresses() if "/replay/" in u or "/room/" in u))
        self.server.set("local_pages")
        urls = self.page_addresses()
        self.assertGreater(len(urls), 40)
        own = "http://127.0.0.1:%d/" % self.server.port
        self.assertEqual([u for u in urls if not u.startswith(own)], [])
        for url in urls[:2] + urls[-2:]:
            status, body = self.server.get(url[len(own) - 1:])
            self.assertEqual(status, 200, url)
            self.assertIn(webapi_server.SCHOOL, body.decode("utf-8"))

    def test_every_page_is_the_schools_and_shows_no_cookies(self):
        for path in PAGES:
            c = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
            c.request("GET", path, headers={"Cookie": "JSESSIONID=s3cr3t"})
            r = c.getresponse()
            text = r.read().decode("utf-8")
            c.close()
            self.assertEqual(r.status, 200, path)
            self.assertIn("text/html", r.getheader("Content-Type"), path)
            self.assertIn(webapi_server.SCHOOL, text, path)
            self.assertNotIn(".example", text, path)
            # The cookies are told only in the hidden line.
            visible = re.sub(r'<p id="cookies" hidden>[^<]*</p>', "", text)
            self.assertIn("s3cr3t", text, path)
            self.assertNotIn("s3cr3t", visible, path)

    def test_pages_name_what_they_show(self):
        cases = [("/web/course/K0001", "股票账户开户与交易规则"), ("/web/video?vu=sv001", "中枢结构入门"),
                 ("/sy/pages/pcclient2.html", "高级课学习中心"), ("/account/toRegisterPage.do", "立即注册"),
                 ("/account/toForgetPswd.do", "重设密码"), ("/usercenter/toMyVipCourseListPage.do", "我的高级课")]
        for path, text in cases:
            status, body = self.server.get(path)
            self.assertEqual(status, 200, path)
            self.assertIn(text, body.decode("utf-8"), path)


if __name__ == "__main__":
    unittest.main()
