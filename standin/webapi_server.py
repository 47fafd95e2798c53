#!/usr/bin/env python3
"""Stand-in for the school's web API and its picture host, with a week of canned school data.

Every host setting of the client (web site, course, community, open API, message and picture
host) can point at this one server: the paths do not overlap. Signed requests are checked with
this server's own MD5 of the sign string (parameter names and raw values in ascending name order,
then the secret of the appId, or the guest-number key); a bad or missing sign is answered with
{"status": 0, "errorCode": 40001, "msg": "sign error"}.

Every request is recorded as kind "request": method, path (raw, with the query), agent, version,
body, sign_ok (null for unsigned paths), cookie (the Cookie header).

Fault switches (--fault NAME=VALUE or "set NAME VALUE"); VALUE is "1" (or a number) for every
path, or VALUE@TEXT to apply only to paths containing TEXT:
  status_not_1    "status" 0 with a message
  not_json        an HTML error page in place of JSON
  broken_json=N   every N-th JSON reply (1: each) is cut in the middle of its text, sent complete as
                  HTTP (its length announced as sent); "broken_json" records say which paths
  wrong_types     every text field a number and every number field a text (containers kept)
  wrong_root      the root of the wrong kind (an array becomes an object and the other way)
  deep=N          a body of N nested arrays
  http_404, http_500
  delay_ms=N      answer after N milliseconds
  cut_body        announce the whole length, send half the body and close
  drip_ms=N       send the body 16 bytes at a time, N milliseconds apart
  escape_unicode  write non-ASCII as \\u escapes (default: raw UTF-8)
  opinions=N      that many opinions in the feed
  courses=N       the hot list holds N courses (the canned ones over and over, each with its own id
                  and picture), the unknown category's course still among them
  reversed_courses  the hot list in reverse order: the last category's courses come first
  lessons_at=MS[,MS...]  extra lessons beginning at these times (milliseconds), 45 minutes long
  live_now        today's list also holds a lesson that began 10 minutes ago and runs an hour (so a
                  live room is open whenever the demo or the walk runs); with this switch or the next
                  a regular lesson in progress is listed as over, so only the added lesson is live
  reminded_replay today's list also holds lesson R<yyyymmdd>, which begins in five minutes (65
                  seconds near midnight) yet already has its replay (status 5, replay id
                  vodR<yyyymmdd>): the client raises its reminder with the schedule, and the
                  reminder's button opens the replay in the live view. A regular lesson that
                  would begin within the reminder window (or two minutes past it) is listed half
                  an hour later, so the replay's is the one reminder the client raises
  clock=HH:MM     the regular lessons are placed as they would be if the school's clock (UTC+8)
                  read HH:MM today: the week's lessons move by the difference, so a client on the
                  real clock meets them as it would at that hour (the walk runs at chosen hours
                  with it); the lessons the other switches add keep the real clock
  feedback=N|garbage|drop  the feedback form's answer: status N, a reply that is not JSON, or the
                  connection closed without a reply (default status 1)
  course_pages    the hot courses' play addresses on this server (/web/course/ID) in place of the
                  outside video host, so a client can open them
  local_pages     every page address the replies carry on this server: the hot courses' as with
                  course_pages, the lessons' live and replay pages (/web/live/ID, /web/replay/ID) and
                  the login's group link (/web/group)
  slow_picture=N  pictures (and the courseware file) answer after N milliseconds
  fail_picture    pictures (and the courseware file) answer 404
  fake_picture    pictures answer 200 "image/png" with an HTML page, under their picture names
  huge_picture    the opinions' big pictures are 2400 x 1600, larger than any test screen
  future_opinion  the first opinion is published two hours from now
  long_text       the first opinion's text runs to 120 lines, longer than any window
  hostile_urls    the first opinion's pictures have addresses ending in "..", in "/" (no name), in
                  "..\\x.png", and one with a query (served as the picture without the query)

Web pages of the embedded browser and of the site, in the school's look (GET, HTML; each recorded
as kind "page" with its path, method, cookies and body): /web/course?id=ID (or /web/course/ID),
/web/video?id=ID or ?vu=ID (the player address's form; a moving test picture in place of a player,
with the width and height it was given), /web/live?id=ID and /web/replay?id=ID (or /ID), /web/group,
/web/popup?to=URL[&times=N][&on=click] (opens URL in a new window N times once loaded, or at each
click on the page), /web/form (a text field and a text area,
posted to /web/echo), /web/echo, /web/tall (taller and wider than any window), /web/links?to=URL (one
link to URL over the whole page; window.clicks counts its clicks), /web/frames?src=URL (a frame of URL;
the page keeps the messages posted to it in window.heard); the site's home page
/, registration /account/toRegisterPage.do, password recovery /account/toForgetPswd.do, the user
centre /usercenter/toMyVipCourseListPage.do, the study centre of the advanced courses
/sy/pages/pcclient2.html (its lesson list links each lesson's replay) and its replays
/sy/pages/replay.html?lesson=N, and the video site's sample replay
/webcast/site/vod/play-sample01. The courseware download file is /temp/<name>.jpg.

The picture host also serves a lesson's question history, /pc/opencourse/CODE.json.
"""

import base64
import threading
import hashlib
import json
import struct
import time
import urllib.parse
import zlib
import http.server

from harness import Harness

SECRETS = {"140000": "6f1d2c9a8b7e4d3c2b1a0f9e8d7c6b5a", "180666": "a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5"}
GUEST_SECRET_ID = "10001"
GUEST_KEY = "Jl7Qv2Xr9Tm4Kp8Wn3Zc6Hb1Yd5Fg0Sa"
CHINA = 8 * 3600  # the school's clock, UTC+8 without daylight saving
DAY = 86400

# -- canned data of a school's week ------------------------------------------------------------

TEACHERS = [
    ("T1001", "王牧之", "首席投资顾问", "从业十八年，擅长趋势跟踪与仓位管理。\\r\\n每日盘前解读市场脉络。"),
    ("T1002", "林晓岚", "短线实战讲师", "专注短线情绪周期，龙头战法实战派。\\r\\n学员口碑第一。"),
    ("T1003", "陈远航", "价值投资研究员", "深耕消费与医药行业，擅长财报分析。"),
    ("T1004", "赵铭", "技术分析讲师", "K线形态与量价关系的系统讲解者。\\r\\n著有《量价之道》。"),
    ("T1005", "周清风", "宏观策略分析师", "从宏观数据看板块轮动，每周策略会主讲。"),
    ("T1006", "孙一鸣", "期权与风控讲师", "风险控制优先，教你守住本金。"),
]

# (start "HH:MM", minutes, teacher, title)
DAILY_LESSONS = [
    ("08:50", 30, "T1001", "盘前早参：%s 开盘前瞻"),
    ("11:35", 40, "T1004", "午间复盘：量价关系实战"),
    ("15:10", 50, "T1002", "收评：短线情绪与龙头追踪"),
    ("19:30", 90, None, None),  # the evening lesson rotates through the week
]
EVENING = [
    ("T1005", "周一策略会：本周板块轮动展望"),
    ("T1003", "价值投资课：读懂一份财报"),
    ("T1004", "技术分析课：均线系统的买卖点"),
    ("T1006", "风控课：止损纪律与仓位管理"),
    ("T1002", "实战课：一周热点复盘与下周布局"),
    ("T1001", "周末特训：从零搭建交易系统"),
    ("T1005", "周日答疑：学员持仓诊断"),
]
WEEKDAYS = ["周一", "周二", "周三", "周四", "周五", "周六", "周日"]

CATEGORIES = [
    ("AEF483BE58938D4C30EC15121795DA3C", "新手入门"),
    ("4792C13D8CAE062E64D754AB81DCB514", "技术分析"),
    ("FB54C0A90401CB3E3C272931C8A39B2C", "短线实战"),
    ("C88520C80C2F2360574E36C802AB4052", "价值投资"),
    ("1E2CAD30E88A10E19B52C18C139E69F4", "宏观策略"),
    ("45D577AF6D57C0A1EFA4EB9F3CB711E7", "风险控制"),
    ("A37F8C12E70947527BFC3A2947ED4E9B", "量化入门"),
    ("CD7A613BB12A21899D23F878008B0794", "学员分享"),
]
COURSES = [
    (0, "T1001", "股票账户开户与交易规则"), (0, "T1004", "看懂分时图的第一课"), (0, "T1006", "新手最常犯的五个错误"),
    (1, "T1004", "K线组合：早晨之星与黄昏之星"), (1, "T1004", "MACD背离的识别与应用"), (1, "T1002", "成交量透露的主力意图"),
    (2, "T1002", "龙头股的三种买点"), (2, "T1002", "打板与低吸的取舍"), (2, "T1001", "情绪周期的四个阶段"),
    (3, "T1003", "三张报表速读法"), (3, "T1003", "护城河：如何判断竞争优势"), (3, "T1005", "估值高低怎么看"),
    (4, "T1005", "利率与股市的关系"), (4, "T1005", "从PMI看经济周期"),
    (5, "T1006", "止损的艺术"), (5, "T1006", "仓位管理的凯利公式"),
    (6, "T1001", "用数据验证你的交易策略"), (6, "T1004", "均线策略回测入门"),
    (7, "T1002", "学员实盘：三个月翻身记"), (7, "T1003", "学员分享：我的价值投资之路"),
]
UNKNOWN_CATEGORY = "00000000000000000000000000000000"

OPINIONS = [
    ("股海老船长", "今天大盘缩量震荡，北向资金小幅流入，明天关注半导体板块能否放量突破。", 2),
    ("小散日记", "跟着林老师的龙头战法，这周终于做对了一次！纪律最重要。", 1),
    ("价值猎人", "消费板块估值已到历史低位区间，分批布局，不追高。", 0),
    ("K线学徒", "MACD 日线金叉叠加放量阳线，这个信号可靠度高吗？求老师点评。", 1),
    ("稳健派", "今天止损了一只票，虽然心疼，但守住了本金。风控课没白上。", 0),
    ("趋势之友", "上证指数站上60日均线，趋势转好，仓位可以提到五成。", 3),
    ("晨星", "盘前早参说的机器人概念今天果然异动，老师厉害。", 0),
    ("老韭菜转型中", "第一次认真看财报，原来现金流比利润更重要。", 1),
    ("山间清风", "周末特训报名了，希望能搭建自己的交易系统。", 0),
    ("量化小白", "用均线策略回测了三年数据，胜率不到四成，但盈亏比不错。", 2),
    ("红盘常在", "模拟盘本月收益率 8.6%，班级排名第三，继续加油！", 1),
    ("守拙", "市场永远是对的，错的只有自己的预期。", 0),
]

ACCOUNTS = {"zhangwei88": ("jilan2026", "U20260001", 10086, "张伟", 500123, 3),
            "lixiaomei": ("meimei666", "U20260002", 10087, "李小梅", 500124, 3)}
CLASSES = [("C2026W01", "冬季一期", "短线擒龙"), ("C2026W02", "冬季二期", "价值成长")]
CLASS_ACCOUNTS = {
    "C2026W01": [("张伟", 500123, 3), ("王芳", 500131, 3), ("刘洋", 500132, 3), ("陈静", 500133, 3)],
    "C2026W02": [("李小梅", 500124, 3), ("赵磊", 500141, 3), ("孙丽", 500142, 3)],
}
NAMES = ["张伟", "李小梅", "王芳", "刘洋", "陈静", "赵磊", "孙丽", "周杰", "吴敏", "郑强"]


def week_start(now):
    """Monday 00:00 of the school's week containing `now`, as UTC seconds."""
    local = int(now) + CHINA
    day = local // DAY
    monday = day - (day + 3) % 7  # 1970-01-01 was a Thursday
    return monday * DAY - CHINA


def lesson_status(begin, end, now):
    if now < begin:
        return 1
    if now < end:
        return 2
    return 5 if (begin // DAY) % 3 else 4  # most lessons have a replay


def lesson(live_id, begin, minutes, teacher_id, title, now):
    teacher = next(t for t in TEACHERS if t[0] == teacher_id)
    end = begin + minutes * 60
    return {
        "liveId": live_id, "appJoinVideoId": "room" + live_id, "appVodVideoId": "vod" + live_id,
        "teacherId": teacher_id, "teacherName": teacher[1], "title": teacher[2], "descShort": teacher[3],
        "liveTitle": title, "liveCode": "code" + live_id,
        "beginTime": begin * 1000, "endTime": end * 1000, "liveStatus": lesson_status(begin, end, now),
        "liveUrl": "http://live.jilan.example/room/" + live_id, "livesecretkey": "lk" + live_id,
        "vodUrl": "http://vod.jilan.example/replay/" + live_id, "vodsecretkey": "vk" + live_id,
    }


def schedule(now, extra):
    monday = week_start(now)
    groups = []
    for d in range(7):
        day0 = monday + d * DAY
        date = time.strftime("%Y-%m-%d", time.gmtime(day0 + CHINA))
        lessons = []
        for n, (hhmm, minutes, teacher, title) in enumerate(DAILY_LESSONS):
            if d >= 5 and n < 3:
                continue  # no market lessons at the weekend
            if teacher is None:
                teacher, title = EVENING[d]
            elif "%s" in title:
                title = title % WEEKDAYS[d]
            h, m = map(int, hhmm.split(":"))
            live_id = "L%s%d" % (date.replace("-", ""), n + 1)
            lessons.append(lesson(live_id, day0 + h * 3600 + m * 60, minutes, teacher, title, now))
        groups.append({"key": date, "value": lessons})
    return groups + extra_lessons(now, extra)


def extra_lessons(now, extra):
    """The lessons_at switch's group (none without it)."""
    if not extra:
        return []
    lessons = [lesson("X%d" % i, ms // 1000, 45, TEACHERS[i % len(TEACHERS)][0], "临时加课：盘中异动解读 %d" % (i + 1), now)
               for i, ms in enumerate(extra)]
    return [{"key": "extra", "value": lessons}]


def school_day(seconds):
    """yyyymmdd of the school's (UTC+8) day of a time, as the client files its schedule."""
    return time.strftime("%Y%m%d", time.gmtime(int(seconds) + CHINA))


def with_lesson_today(groups, extra, now):
    """The group the client files under today gets the lesson `extra`, in time order. The client
    files a group under the school's day of the group's last lesson."""
    today = school_day(now)
    for group in groups:
        if group["value"] and school_day(group["value"][-1]["beginTime"] // 1000) == today:
            group["value"] = sorted(group["value"] + [extra], key=lambda l: l["beginTime"])
            return groups
    groups.append({"key": time.strftime("%Y-%m-%d", time.gmtime(int(now) + CHINA)), "value": [extra]})
    return groups


def school_time_today(now, hhmm):
    """UTC seconds of HH:MM on the school's (UTC+8) day of `now`."""
    h, m = map(int, hhmm.split(":"))
    day = (int(now) + CHINA) // DAY
    return day * DAY - CHINA + h * 3600 + m * 60


def regular_schedule(now, extra, clock):
    """The week's schedule, as at HH:MM `clock` of the school's day when given, moved to now."""
    if not clock:
        return schedule(now, extra)
    at = school_time_today(now, clock)
    shift = int(now) - at
    groups = schedule(at, [])
    for group in groups:
        for l in group["value"]:
            l["beginTime"] += shift * 1000
            l["endTime"] += shift * 1000
    return groups + extra_lessons(now, extra)


REMINDER_WINDOW = 1200  # the client reminds lessons beginning 1 to 19 whole minutes ahead


def without_regular_reminders(groups, now):
    """A regular lesson that would begin within the client's reminder window (or up to two minutes
    past it, the client's clock and its next schedule request being a little later) begins half an
    hour later."""
    for group in groups:
        if group["key"] == "extra":
            continue
        for l in group["value"]:
            ahead = l["beginTime"] // 1000 - int(now)
            if 0 < ahead < REMINDER_WINDOW + 120:
                l["beginTime"] += 1800 * 1000
                l["endTime"] += 1800 * 1000
    return groups


def without_regular_live(groups):
    """A regular lesson in progress is listed as over (status 4), so the lesson a switch adds is the
    one the client opens, whatever the time of day."""
    for group in groups:
        for l in group["value"]:
            if l["liveStatus"] == 2:
                l["liveStatus"] = 4
    return groups


def with_live_lesson(groups, now):
    """Today's list gets a lesson that began 10 minutes ago and runs an hour."""
    live = lesson("N" + school_day(now), int(now) - 600, 60, "T1001", "盘中直播：实时行情解读", now)
    return with_lesson_today(groups, live, now)


def with_reminded_replay(groups, now):
    """Today's list gets a lesson that begins in five minutes (within the client's reminder window)
    and already has its replay, with a replay id of its own: what a user meets who answers a
    lesson's reminder once the lesson is over. Within five minutes of midnight it begins 65 seconds
    from now, so it stays today's."""
    today = school_day(now)
    begin = int(now) + 300
    if school_day(begin) != today:
        begin = int(now) + 65
    replay = lesson("R" + today, begin, 45, "T1004", "午后加课：板块轮动复盘", now)
    replay["liveStatus"] = 5
    return with_lesson_today(groups, replay, now)


def with_local_pages(groups, host):
    """The lessons' live and replay pages on this server (/web/live/ID, /web/replay/ID)."""
    for group in groups:
        for l in group["value"]:
            l["liveUrl"] = "http://%s/web/live/%s" % (host, l["liveId"])
            l["vodUrl"] = "http://%s/web/replay/%s" % (host, l["liveId"])
    return groups


def question_history(code):
    """The question history of a lesson's replay: a few published questions and one that is not."""
    base = 1765843200000
    entries = [("股友8866", "老师讲的仓位管理能再说一遍吗？", "true"), ("小米粥", "这节课的课件在哪里下载？", "true"),
               ("匿名", "未审核的提问", "false"), ("价值投资者", "财报里最该先看哪一项？", "true")]
    return {"code": "0", "liveCode": code,
            "qaList": [{"name": n, "question": q, "published": p, "submitTime": str(base + i * 60000)}
                       for i, (n, q, p) in enumerate(entries)]}


def hot_courses(now, play_host=None, count=None):
    """play_host: the host:port whose /web/course pages the play addresses name (default: the
    outside video host); count: that many courses, the canned ones over and over."""
    result = []
    play = ("http://%s/web/course/" % play_host) if play_host else "http://vod.jilan.example/course/"
    listed = COURSES
    if count:  # the repeats are named apart, as the courses of a long list are
        listed = [(c, t, n if i < len(COURSES) else "%s（%d）" % (n, i // len(COURSES) + 1))
                  for i, (c, t, n) in ((i, COURSES[i % len(COURSES)]) for i in range(count))]
    for i, (cat, teacher, name) in enumerate(listed):
        cid, cname = CATEGORIES[cat]
        result.append({
            "courseId": "K%04d" % (i + 1), "classifyTypeId": cid,
            "classifyType": {"classifyTypeId": cid, "classifyTypeName": cname},
            "vodId": play + "K%04d" % (i + 1), "appVodVideoId": "cv%04d" % (i + 1),
            "vodsecretkey": "ck%04d" % (i + 1), "name": name, "photoUrl": "course/K%04d.png" % (i + 1),
            "teacherId": teacher, "watchNum": 1200 + 317 * i, "watchNumBase": 5000,
            "favoritesNum": 80 + 13 * i, "favoritesNumBase": 200,
        })
    result.insert(5, {"courseId": "K9999", "classifyTypeId": UNKNOWN_CATEGORY, "name": "已下架课程",
                      "photoUrl": "course/K9999.png", "teacherId": "T1001"})
    return {"status": 1, "result": result}


LONG_TEXT = "\n".join("第%d段：复盘要点，控制仓位，等待确认信号，不追高，不抄底，严格执行交易计划。" % (i + 1) for i in range(120))
HOSTILE_IMAGES = [{"thumbnailImageUrl": "opinion/..", "bigImageUrl": "opinion/.."},
                  {"thumbnailImageUrl": "opinion/", "bigImageUrl": "opinion/"},
                  {"thumbnailImageUrl": "opinion/..\\..\\x.png", "bigImageUrl": "opinion/..\\..\\x.png"},
                  {"thumbnailImageUrl": "opinion/thumb_q.png?size=120&v=2", "bigImageUrl": "opinion/big_q.png?v=2"}]


def opinions(now, count, future=False, long_text=False, hostile=False):
    result = []
    for i in range(count):
        nick, content, images = OPINIONS[i % len(OPINIONS)]
        pics = [{"thumbnailImageUrl": "opinion/thumb_%02d_%d.png" % (i, k), "bigImageUrl": "opinion/big_%02d_%d.png" % (i, k)}
                for k in range(images)]
        result.append({"publishTime": (int(now) - 600 * (i + 1)) * 1000, "userNickname": nick, "content": content,
                       "userHeadPhotoUrl": "head/user_%02d.png" % (i % len(OPINIONS)), "latestImages": pics})
    if result and future:
        result[0]["publishTime"] = (int(now) + 7200) * 1000
    if result and long_text:
        result[0]["content"] = LONG_TEXT
    if result and hostile:
        result[0]["latestImages"] = HOSTILE_IMAGES
    return {"status": 1, "result": {"createdOpinions": result}}


def short_videos(now):
    monday = week_start(now)
    result = []
    for d in range(5):
        published = monday + d * DAY + 22 * 3600 + 10 * 60
        teacher = TEACHERS[d % len(TEACHERS)]
        result.append({"publishTime": published * 1000, "teacher": teacher[1], "videoVu": "sv%02d" % d,
                       "title": "昨日晚间10分钟解盘"})
    # Friday's video was re-published later that night; the later one stands.
    result.append({"publishTime": (monday + 4 * DAY + 23 * 3600) * 1000, "teacher": TEACHERS[1][1], "videoVu": "sv04b"})
    return {"status": 1, "result": {"result": result, "pageNo": 1}}


# -- pictures ----------------------------------------------------------------------------------

def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")


def palette(name):
    h = hashlib.md5(name.encode()).digest()
    return (40 + h[0] % 80, 60 + h[1] % 100, 110 + h[2] % 120), h


def chart_picture(name, width, height):
    """A course cover: a dark gradient with a candlestick chart of a seeded random walk."""
    (r, g, b), seed = palette(name)
    candles, price = [], 0.5
    for i in range(24):
        step = (seed[i % 16] - 128) / 900.0
        o, price = price, min(0.85, max(0.15, price + step))
        candles.append((o, price, max(o, price) + 0.04, min(o, price) - 0.04))
    cw = width / len(candles)

    def pixel(x, y):
        fy = 1.0 - y / height
        i = min(int(x / cw), len(candles) - 1)
        o, c, hi, lo = candles[i]
        cx = (i + 0.5) * cw
        if lo <= fy <= hi and (abs(x - cx) < 0.6 or (min(o, c) <= fy <= max(o, c) and abs(x - cx) < cw * 0.35)):
            return (220, 60, 60) if c >= o else (40, 170, 90)
        t = y / height
        return (int(r * (1 - t) + 12 * t), int(g * (1 - t) + 16 * t), int(b * (1 - t) + 28 * t))

    return png(width, height, pixel)


def bmp(width, height, pixel):
    """A 24-bit Windows bitmap, bottom-up rows padded to four bytes."""
    pad = b"\0" * ((4 - width * 3 % 4) % 4)
    rows = bytearray()
    for y in reversed(range(height)):
        for x in range(width):
            r, g, b = pixel(x, y)
            rows += bytes((b, g, r))
        rows += pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + bytes(rows)


def figure(name, width, height):
    """The pixels of a head and shoulders in white on the colour of `name`."""
    (r, g, b), _ = palette(name)
    size = min(width, height)
    c = width / 2.0

    def pixel(x, y):
        dx, dy = x - c, y - size * 0.4
        if dx * dx + dy * dy < (size * 0.2) ** 2 or (y > size * 0.62 and abs(dx) < size * 0.34 - (y - height) * 0.1):
            return (245, 245, 245)
        return (r, g, b)

    return pixel


def head_picture(name, size):
    return png(size, size, figure(name, size, size))


_pictures = {}


def picture_for(path, huge=False):
    key = (path, huge and path.startswith("/opinion/big_"))
    if key not in _pictures:
        _pictures[key] = huge_picture(2400, 1600) if key[1] and path.endswith(".png") else make_picture(path)
    return _pictures[key]


def huge_picture(width, height):
    """A big gradient with a white frame, quick to make at any size."""
    rows = bytearray()
    edge = b"\x00" + b"\xff\xff\xff" * width
    for y in range(height):
        if y < 4 or y >= height - 4:
            rows += edge
            continue
        c = bytes((30 + y * 180 // height, 90, 200 - y * 150 // height))
        rows += b"\x00" + b"\xff\xff\xff" * 4 + c * (width - 8) + b"\xff\xff\xff" * 4

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b"")


def make_picture(path):
    name = path.rsplit("/", 1)[-1]
    if path.startswith("/temp/") and name.endswith(".jpg"):
        return chart_picture(name, 160, 120)  # the courseware file; its bytes are all that matter
    if not name.endswith(".png"):
        return None
    if path.startswith("/head/") or path.startswith("/teacher/"):
        return head_picture(name, 64)
    if path.startswith("/opinion/thumb_"):
        return chart_picture(name, 120, 120)
    if path.startswith("/opinion/"):
        return chart_picture(name, 480, 360)
    if path.startswith("/course/"):
        return chart_picture(name, 240, 135)
    return None


# -- signing -----------------------------------------------------------------------------------

def raw_params(query):
    params = []
    for item in query.split("&") if query else []:
        name, _, value = item.partition("=")
        params.append((name, value))
    return params


def sign_ok(params, secret):
    given = [v for n, v in params if n == "sign"]
    rest = sorted([(n, v) for n, v in params if n != "sign"], key=lambda p: p[0].encode())
    text = "".join(n + v for n, v in rest) + secret
    expected = hashlib.md5(text.encode("utf-8")).hexdigest().upper()
    return len(given) == 1 and given[0] == expected


def secret_for(path, params):
    if path == "/v1/user/ykno.shtml":
        return GUEST_KEY if dict(params).get("SecretId") == GUEST_SECRET_ID else None
    return SECRETS.get(dict(params).get("appId", ""))


def b64(text):
    return base64.b64decode(text + "=" * (-len(text) % 4)).decode("utf-8", "replace")


# -- faults ------------------------------------------------------------------------------------

def wrong_types(value, depth=0):
    """Leaves of the wrong kind; "status" and the containers stay as they are."""
    if isinstance(value, dict):
        return {k: (v if k == "status" and depth == 0 else wrong_types(v, depth + 1)) for k, v in value.items()}
    if isinstance(value, list):
        return [wrong_types(v, depth + 1) for v in value]
    if isinstance(value, str):
        return 12345
    if isinstance(value, bool):
        return "true"
    if isinstance(value, (int, float)):
        return str(value)
    return value


def wrong_root(value):
    return {"data": value} if isinstance(value, list) else [value]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    harness = None
    json_replies = 0  # JSON replies under broken_json, counted across connections
    json_lock = threading.Lock()

    def log_message(self, *_):
        pass

    def switch(self, name):
        """The switch's value when it applies to this request's path, else None."""
        value = self.harness.fault(name)
        if value is None:
            return None
        value, _, scope = value.partition("@")
        if scope and scope not in self.path:
            return None
        return value

    def do_GET(self):
        self.handle_request(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.handle_request(self.rfile.read(length) if length > 0 else b"")

    def handle_request(self, body):
        path, _, query = self.path.partition("?")
        params = raw_params(query)
        secret = secret_for(path, params) if "sign" in dict(params) or path in SIGNED else None
        ok = sign_ok(params, secret) if secret is not None else (False if path in SIGNED else None)
        if self.command == "POST":
            form = urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True)
            ok = sign_ok(form, SECRETS.get(dict(form).get("appId", ""), ""))
        self.harness.record("request", method=self.command, path=self.path, agent=self.headers.get("User-Agent", ""),
                            version=self.request_version, body=body.decode("utf-8", "replace"), sign_ok=ok,
                            cookie=self.headers.get("Cookie", ""))

        delay = self.switch("delay_ms")
        if delay:
            time.sleep(int(delay) / 1000.0)
        for code in (404, 500):
            if self.switch("http_%d" % code):
                return self.send(code, b"<html><body>%d</body></html>" % code, "text/html")

        if path.startswith("/web/") or path in SITE_PAGES:
            return self.send(200, web_page(self, path, dict(params), body), "text/html; charset=utf-8")
        if path == "/feedback/addOneFeedback" and self.command == "POST" and ok is not False:
            answer = self.switch("feedback")
            if answer == "drop":
                self.close_connection = True
                return
            if answer == "garbage":
                return self.send(200, "<html><body>服务器错误</body></html>".encode("utf-8"), "text/html")
            if answer is not None:
                return self.reply({"status": int(answer), "msg": "feedback %s" % answer})
        picture = picture_for(path, bool(self.switch("huge_picture"))) if self.command == "GET" else None
        if picture is not None:
            slow = self.switch("slow_picture")
            if slow:
                time.sleep(int(slow) / 1000.0)
            if self.switch("fail_picture"):
                return self.send(404, b"<html><body>404 Not Found</body></html>", "text/html")
            if self.switch("fake_picture"):
                return self.send(200, b"<html><script>fetch('file:///etc/passwd')</script></html>", "image/png")
            return self.send(200, picture, "image/png")
        if ok is False:
            return self.reply({"status": 0, "errorCode": 40001, "msg": "sign error"})
        answer = self.answer(path, params, body)
        if answer is None:
            return self.send(404, b"<html><body>404 Not Found</body></html>", "text/html")
        self.reply(answer)

    def answer(self, path, params, body):
        now = time.time()
        q = dict(params)
        if path == "/acct/dl":
            user, password = b64(q.get("mya", "")), b64(q.get("ppp", ""))
            if user not in ACCOUNTS:
                return {"status": 0, "msg": "该手机号或是账号还未注册!"}
            pw, uid, no, display, account, group = ACCOUNTS[user]
            if password != pw:
                return {"status": 0, "msg": "用户名或密码错误!"}
            return {"status": 1, "msg": "登录成功", "result": {
                "userNo": no, "displayName": display, "userId": uid,
                "fastRegAddGroupQQLink": ("http://%s/web/group" % self.own_host()) if self.switch("local_pages")
                else "http://qm.qq.example/jilan",
                "latestLoginMills": int(now * 1000), "stkAccount": account, "stkAccountGroup": group}}
        if path == "/v1/user/ykno.shtml":
            return {"status": 1, "msg": "ok", "result": "游客%05d" % (int(now) % 100000)}
        if path == "/live/currentWeekLives":
            extra = [int(v) for v in (self.switch("lessons_at") or "").split(",") if v.strip().isdigit()]
            groups = regular_schedule(now, extra, self.switch("clock"))
            if self.switch("live_now") or self.switch("reminded_replay"):
                groups = without_regular_live(groups)
            if self.switch("reminded_replay"):
                groups = without_regular_reminders(groups, now)
            if self.switch("live_now"):
                groups = with_live_lesson(groups, now)
            if self.switch("reminded_replay"):
                groups = with_reminded_replay(groups, now)
            if self.switch("local_pages"):
                groups = with_local_pages(groups, self.own_host())
            return groups
        if path.startswith("/pc/opencourse/") and path.endswith(".json"):
            return question_history(path[len("/pc/opencourse/"):-len(".json")])
        if path == "/publicVod/listShortTeachers":
            return {"status": 1, "result": [{"userId": t[0], "name": t[1], "headPhotoUrl": "teacher/%s.png" % t[0]}
                                            for t in TEACHERS]}
        if path == "/publicVod/hotLatest":
            own = self.own_host() if self.switch("course_pages") or self.switch("local_pages") else None
            count = self.switch("courses")
            hot = hot_courses(now, own, int(count) if count else None)
            if self.switch("reversed_courses"):
                hot["result"].reverse()
            return hot
        if path == "/stock/clazz/getUserClazzes":
            known = any(a[1] == q.get("userId") for a in ACCOUNTS.values())
            return {"status": 1, "result": [{"classId": c, "className": n, "courseName": k} for c, n, k in CLASSES]
                    if known else []}
        if path == "/stock/clazz/getClazzAllStockAccounts":
            return {"status": 1, "result": [{"displayName": n, "stkAccount": a, "stkAccountGroup": g}
                                            for n, a, g in CLASS_ACCOUNTS.get(q.get("clazzId"), [])]}
        if path == "/v2/stock/clazz/getStockAccountsByStkAccounts":
            accounts = [int(a) for a in urllib.parse.unquote(q.get("stkAccounts", "")).split(",") if a.strip().isdigit()]
            return {"status": 1, "result": [{"1": 3, "2": NAMES[a % len(NAMES)] + str(a % 100), "3": a} for a in accounts]}
        if path == "/opinion/findLatestOpinions":
            return opinions(now, int(self.switch("opinions") or len(OPINIONS)), bool(self.switch("future_opinion")),
                            bool(self.switch("long_text")), bool(self.switch("hostile_urls")))
        if path == "/video/qVideo/findByVideoByPageNo":
            return short_videos(now)
        if path == "/stock/account/bind":
            return {"status": 1, "msg": "绑定成功"}
        if path.endswith("/api/device/unbind"):
            return {"status": 1, "msg": "ok"}
        if path == "/feedback/addOneFeedback" and self.command == "POST":
            return {"status": 1, "msg": "提交成功"}
        return None

    def own_host(self):
        return "%s:%d" % self.server.server_address[:2]

    def reply(self, value):
        if self.switch("status_not_1") and isinstance(value, dict) and "status" in value:
            value = {"status": 0, "msg": "服务繁忙，请稍后再试"}
        if self.switch("wrong_types"):
            value = wrong_types(value)
        if self.switch("wrong_root"):
            value = wrong_root(value)
        depth = self.switch("deep")
        if depth:
            text = "[" * int(depth) + "]" * int(depth)
        elif self.switch("not_json"):
            return self.send(200, "<html><head><title>502 Bad Gateway</title></head><body>网关错误</body></html>"
                             .encode("utf-8"), "text/html; charset=utf-8")
        else:
            text = json.dumps(value, ensure_ascii=bool(self.switch("escape_unicode")))
        data = text.encode("utf-8")
        every = self.switch("broken_json")
        if every and every.isdigit() and int(every) > 0:
            with Handler.json_lock:
                Handler.json_replies += 1
                broken = Handler.json_replies % int(every) == 0
            if broken:
                data = data[:len(data) // 2]
                self.harness.record("broken_json", path=self.path)
        self.send(200, data, "application/json; charset=utf-8")

    def send(self, code, data, kind):
        cut = bool(self.switch("cut_body"))
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        if cut:
            self.send_header("Connection", "close")
        self.end_headers()
        drip = self.switch("drip_ms")
        try:
            if drip and not cut:
                for start in range(0, len(data), 16):
                    self.wfile.write(data[start:start + 16])
                    self.wfile.flush()
                    time.sleep(int(drip) / 1000.0)
            else:
                self.wfile.write(data[:len(data) // 2] if cut else data)
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass
        if cut:
            self.close_connection = True


# -- pages of the embedded browser ------------------------------------------------------------

SCHOOL = "霁岚炒股"
PAGE_STYLE = (
    "body{margin:0;font-family:'Noto Sans CJK SC',sans-serif;background:#F4F6F8;color:#222}"
    "h1{font-size:22px;margin:16px}"
    ".top{display:flex;align-items:center;background:#FFFFFF;border-bottom:3px solid #2791DE}"
    ".top h1{flex:1}.brand{color:#2791DE;font-weight:bold;font-size:18px;margin-right:20px;white-space:nowrap}"
    ".name{color:#555;font-size:18px;font-weight:normal;margin-left:12px}"
    ".main{margin:16px 20px}.card{background:#FFFFFF;border:1px solid #E1E5EA;border-radius:6px;padding:14px 18px;"
    "margin-bottom:14px}.card h2{font-size:17px;margin:0 0 10px;color:#1E74B8}.meta{color:#666;font-size:14px}"
    ".meta b{color:#D35400}ol,ul{margin:0;padding-left:22px;line-height:1.9}"
    ".screen{position:relative;background:#101820;border-radius:6px;overflow:hidden}"
    ".tag{position:absolute;left:12px;top:10px;padding:2px 10px;border-radius:3px;color:#FFF;font-size:13px}"
    "form label{display:block;margin:10px 0 4px;color:#444}form input{width:280px;padding:7px;border:1px solid #C8CFD8;"
    "border-radius:4px}form button{margin-top:16px;padding:8px 36px;background:#2791DE;color:#FFF;border:0;"
    "border-radius:4px;font-size:15px}.foot{color:#8A94A0;font-size:12px;text-align:center;margin:24px 0 16px}"
    ".dark{background:#15191E;color:#E4E7EB}.dark .top{background:#1C2A3A;border-color:#2791DE}.dark h1{color:#FFF}"
    ".dark .name{color:#AFC3D6}")
FOOT = '<div class="foot">%s · 在线投资者教育平台　客服热线 400-820-2026　本平台内容仅供学习交流，不构成投资建议</div>' % SCHOOL
# The canvas player of the video, live and replay pages: a moving test picture where a player's
# video would be, with the page's text on it.
PLAYER = ('<div class="screen" style="width:%(w)dpx"><canvas id="player" width="%(w)d" height="%(h)d"></canvas>'
          '%(tag)s</div><script>'
          'var c=document.getElementById("player").getContext("2d"),t=0,W=%(w)d,H=%(h)d;'
          'function frame(){t++;c.fillStyle="#101820";c.fillRect(0,0,W,H);'
          'for(var i=0;i<8;i++){c.fillStyle="hsl("+(i*45)+",70%%,50%%)";c.fillRect(i*W/8,0,W/8,H*0.74);}'
          'c.fillStyle="#FFFFFF";c.fillRect((t*4)%%W,H*0.78,40,40);c.font="20px sans-serif";'
          'c.fillText(%(text)s,10,H-10);requestAnimationFrame(frame);}frame();</script>')


def html_text(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def player(text, width=480, height=270, tag=""):
    return PLAYER % {"w": width, "h": height, "tag": tag, "text": json.dumps(text).replace("</", "<\\/")}


def teacher_name(teacher_id):
    return next((t[1] for t in TEACHERS if t[0] == teacher_id), "")


def course_by_id(ident):
    for i, (cat, teacher, name) in enumerate(COURSES):
        if ident == "K%04d" % (i + 1):
            return name, teacher_name(teacher), CATEGORIES[cat][1], 1200 + 317 * i
    return None


def video_name(ident):
    """The name of a video of the player address: a series course, its recommendation or a short video."""
    n = 0
    for class_name, courses in SERIES:
        for name, teacher in courses:
            n += 1
            if ident == "sv%03d" % n:
                return "%s · %s" % (class_name, name), teacher_name(teacher)
            for k in range(2):
                if ident == "rv%02d%d" % (n, k):
                    return "%s（延伸%d）" % (name, k + 1), teacher_name(teacher)
    if ident.startswith("sv"):
        return "昨日晚间10分钟解盘", ""
    course = course_by_id(ident)
    return (course[0], course[1]) if course else ("", "")


def lesson_by_id(ident, now):
    for group in schedule(now, []):
        for l in group["value"]:
            if l["liveId"] == ident:
                return l
    return None


def framed(heading, name, content, told, dark=False):
    return ('<body%s><div class="top"><h1>%s<span class="name">%s</span></h1><span class="brand">%s</span></div>'
            '<div class="main">%s</div>%s%s</body></html>'
            % (' class="dark"' if dark else "", heading, html_text(name), SCHOOL, content, FOOT, told))


def form_page(fields, button, done):
    rows = "".join('<label>%s</label><input name="%s" type="%s" placeholder="%s">' % f for f in fields)
    return ('<div class="card" style="max-width:420px"><form onsubmit="document.getElementById(\'done\').hidden=false;'
            'return false;">%s<button type="submit">%s</button></form><p id="done" hidden style="color:#27AE60">%s</p>'
            '</div>' % (rows, button, done))


def web_page(handler, path, q, body):
    """The HTML of a browser page; every page tells the cookies it received (in a hidden line)."""
    cookies = handler.headers.get("Cookie", "")
    handler.harness.record("page", path=handler.path, method=handler.command, cookies=cookies,
                           headers={k.lower(): v for k, v in handler.headers.items()},
                           body=body.decode("utf-8", "replace"))
    for kind in ("/web/course/", "/web/live/", "/web/replay/"):
        if path.startswith(kind):
            path, _, tail = path.rpartition("/")
            q.setdefault("id", tail)
    raw_id = urllib.parse.unquote(q.get("id", q.get("vu", "")))
    ident = html_text(raw_id)
    head = ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>%s</title><style>%s</style></head>'
            % (html_text(path.rsplit("/", 1)[-1]), PAGE_STYLE))
    told = '<p id="cookies" hidden>%s</p>' % html_text(cookies)
    now = time.time()
    if path == "/web/video":
        width, height = html_text(q.get("width", "")), html_text(q.get("height", ""))
        name, teacher = video_name(raw_id)
        page = framed('<span id="title">视频 %s</span>' % ident, name,
                      player(name or raw_id) + '<p id="size" class="meta">%s x %s</p>' % (width, height) +
                      ('<p class="meta">主讲：%s</p>' % html_text(teacher) if teacher else ""), told, dark=True)
    elif path == "/web/course":
        course = course_by_id(raw_id)
        name, teacher, category, watch = course if course else ("", "", "", 0)
        rows = "".join('<li>第%d节：%s</li>' % (i + 1, html_text(name or "课程内容") if i == 0 else "课程内容")
                       for i in range(60))
        info = ('<p class="meta">主讲：%s　分类：%s　已有 <b>%d</b> 人学习</p>' % (html_text(teacher), html_text(category), watch)
                if course else "")
        page = framed('<span id="title">课程 %s</span>' % ident, name,
                      '<div class="card"><h2>课程简介</h2>%s<p>本课由浅入深，结合真实行情案例讲解要点，'
                      '课后配有练习与答疑。</p></div><div class="card"><h2>课程目录</h2><ol>%s</ol></div>'
                      % (info, rows), told)
    elif path in ("/web/live", "/web/replay"):
        live = path == "/web/live"
        lesson = lesson_by_id(raw_id, now)
        title = lesson["liveTitle"] if lesson else ""
        tag = '<span class="tag" style="background:%s">%s</span>' % (("#C0392B", "直播中") if live else ("#1E74B8", "回放"))
        info = ('<p class="meta">主讲：%s　%s</p>' % (html_text(lesson["teacherName"]), html_text(lesson["title"]))
                if lesson else "")
        page = framed('<span id="title">%s %s</span>' % ("直播" if live else "回放", ident), title,
                      player(title or raw_id, 640, 360, tag) + info, told, dark=True)
    elif path == "/webcast/site/vod/play-sample01":
        page = framed("课程回放", "示例回放", player("示例回放", 640, 360,
                                             '<span class="tag" style="background:#1E74B8">回放</span>'), told, dark=True)
    elif path == REPLAY_PAGE:
        lesson = html_text(urllib.parse.unquote(q.get("lesson", "")))
        page = framed('<span id="title">高级课回放 第%s课</span>' % lesson, "",
                      player("高级课回放 %s" % lesson, 640, 360, '<span class="tag" style="background:#2E7D32">高级课</span>'),
                      told, dark=True)
    elif path == "/web/popup":
        to = json.dumps(urllib.parse.unquote(q.get("to", ""))).replace("</", "<\\/")
        times = max(1, min(100, int(q.get("times", "1") or 1)))
        # on=click: each click anywhere on the page opens them (window.clicks counts the clicks).
        when = ('document.addEventListener("click",function(){window.clicks=(window.clicks||0)+1;pop();});'
                if q.get("on") == "click" else 'window.addEventListener("load",pop);')
        page = ('<body style="margin:0;height:100vh"><h1 id="title">popup</h1>%s<script>function pop(){'
                'for(var i=0;i<%d;i++)window.open(%s);}%s</script></body></html>' % (told, times, to, when))
    elif path == "/web/links":
        to = html_text(urllib.parse.unquote(q.get("to", "")))
        page = ('<body><h1 id="title">links</h1>%s<a id="link" href="%s" onclick="window.clicks=(window.clicks||0)+1"'
                ' style="display:block;position:fixed;'
                'left:0;top:0;width:100%%;height:100%%;background:#DDE">link</a></body></html>' % (told, to))
    elif path == "/web/frames":
        src = html_text(urllib.parse.unquote(q.get("src", "")))
        page = ('<body><h1 id="title">frames</h1>%s<script>window.heard=[];window.addEventListener("message",'
                'function(e){window.heard.push(String(e.data));});</script>'
                '<iframe id="frame" src="%s" width="300" height="100"></iframe></body></html>' % (told, src))
    elif path == "/web/form":
        page = ('<body><h1 id="title">form</h1>%s<form id="f" method="post" action="/web/echo">'
                '<input id="name" name="name" autofocus><textarea id="note" name="note"></textarea>'
                '<button type="submit">send</button></form></body></html>' % told)
    elif path == STUDY_CENTRE:
        rows = "".join('<li>%s <span class="meta">%s</span></li>' % (html_text(t), html_text(d)) for t, d in (
            ("月课2026年1月班", "每周二、四 20:00 直播，含回放"), ("季课2026年春季班", "12 周系统课程，结业考核"),
            ("年课2026年班", "全年跟踪辅导，专属答疑")))
        # The class's lessons, each with its replay in the study centre itself (REPLAY_PAGE).
        lessons = "".join(
            '<li>%s <span class="meta">%s</span> <a class="lesson" href="%s?token=sample&amp;lesson=%d" '
            'style="background:#C65B00;color:#FFF;padding:2px 10px;border-radius:3px;text-decoration:none">'
            '观看录播</a></li>'
            % (html_text(t), d, REPLAY_PAGE, n) for n, t, d in (
                (1, "第1课 中枢结构与走势类型", "2026-01-06 20:00"), (2, "第2课 背驰与买卖点", "2026-01-08 20:00"),
                (3, "第3课 筹码与主力成本", "2026-01-13 20:00")))
        page = ('<body style="background:#FFFFFF"><h1 id="title" style="background:#2E7D32;color:#FFF;margin:0;'
                'padding:16px">高级课学习中心</h1><div class="main"><div class="card"><h2>我的班级</h2><ul>%s</ul></div>'
                '<div class="card"><h2>课程列表</h2><ul id="lessons">%s</ul></div>'
                '<div class="card"><h2>学习提示</h2><p class="meta">直播开始前五分钟，客户端会提醒您进入课堂；'
                '错过直播可在课程列表中观看回放。</p></div></div>%s%s</body></html>' % (rows, lessons, FOOT, told))
    elif path == "/account/toRegisterPage.do":
        page = framed('<span id="title">注册账号</span>', "新学员注册", form_page(
            [("手机号", "mobile", "tel", "请输入手机号"), ("验证码", "code", "text", "短信验证码"),
             ("设置密码", "password", "password", "6-16位字母或数字")], "立即注册",
            "注册申请已提交，请留意短信通知。"), told)
    elif path == "/account/toForgetPswd.do":
        page = framed('<span id="title">找回密码</span>', "", form_page(
            [("手机号", "mobile", "tel", "注册时的手机号"), ("验证码", "code", "text", "短信验证码"),
             ("新密码", "password", "password", "6-16位字母或数字")], "重设密码", "密码已重设，请用新密码登录。"), told)
    elif path == "/usercenter/toMyVipCourseListPage.do":
        rows = "".join('<li>%s　<span class="meta">有效期至 %s</span></li>' % (html_text(n), d) for n, d in (
            ("月课2026年1月班", "2026-01-31"), ("季课2026年春季班", "2026-05-31")))
        page = framed('<span id="title">用户中心</span>', "我的高级课",
                      '<div class="card"><h2>我的高级课</h2><ul>%s</ul></div><div class="card"><h2>账户</h2>'
                      '<p class="meta">模拟账户、班级与积分请在客户端“模拟”中查看。</p></div>' % rows, told)
    elif path == "/web/group":
        page = framed('<span id="title">学员交流群</span>', "", '<div class="card"><h2>加入学员群</h2><p>'
                      '群号 80020261，入群请备注学员账号。</p></div>', told)
    elif path == "/":
        links = "".join('<li><a href="%s">%s</a></li>' % l for l in (
            ("/account/toRegisterPage.do", "注册账号"), ("/usercenter/toMyVipCourseListPage.do", "用户中心"),
            (STUDY_CENTRE, "高级课学习中心")))
        page = framed('<span id="title">%s</span>' % SCHOOL, "在线投资者教育平台",
                      '<div class="card"><h2>欢迎</h2><p>每个交易日盘前、午间、收盘后直播，晚间专题课。</p><ul>%s</ul></div>'
                      % links, told)
    elif path == "/web/tall":
        page = ('<body style="width:3000px;height:3000px"><h1 id="title">tall</h1>%s</body></html>' % told)
    else:
        page = '<body><h1 id="title">echo</h1>%s<pre id="body">%s</pre></body></html>' % (
            told, html_text(body.decode("utf-8", "replace")))
    return (head + page).encode("utf-8")


STUDY_CENTRE = "/sy/pages/pcclient2.html"
REPLAY_PAGE = "/sy/pages/replay.html"
# The site's pages outside /web/: the home page, registration, password recovery, the user centre,
# the study centre and its replays, and the video site's sample replay.
SITE_PAGES = {"/", "/account/toRegisterPage.do", "/account/toForgetPswd.do", "/usercenter/toMyVipCourseListPage.do",
              STUDY_CENTRE, REPLAY_PAGE, "/webcast/site/vod/play-sample01"}

SIGNED = {"/acct/dl", "/v1/user/ykno.shtml", "/publicVod/listShortTeachers", "/publicVod/hotLatest",
          "/stock/clazz/getUserClazzes", "/stock/clazz/getClazzAllStockAccounts", "/opinion/findLatestOpinions",
          "/video/qVideo/findByVideoByPageNo"}


# The school's course series (the names the client has tab pictures for) and an empty one.
SERIES = [
    ("中枢理论", [("中枢结构入门", "T1004"), ("中枢扩展与升级", "T1004"), ("中枢背驰的买点", "T1002")]),
    ("筹码", [("筹码分布读盘法", "T1003"), ("识别主力成本区", "T1005")]),
    ("趋势线战法", [("趋势线的正确画法", "T1004"), ("突破与回踩确认", "T1004"), ("量价配合的趋势", "T1002")]),
    ("风控体系", []),
]


def write_series(folder):
    """Writes the school's content below `folder`, as the client ships it: datafile/seriesData.json
    with its pictures, and the schedule teachers' pictures videoPicture/teacherinfo/<id>.bmp."""
    import os
    for sub in ("datafile", "videoPicture/serisesPicture", "videoPicture/recomCoursePicture", "videoPicture/teacherinfo"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for teacher in TEACHERS:
        with open(os.path.join(folder, "videoPicture/teacherinfo", teacher[0] + ".bmp"), "wb") as f:
            f.write(bmp(90, 100, figure(teacher[0], 90, 100)))
    boutique, n = [], 0
    for class_name, courses in SERIES:
        items = []
        for name, teacher in courses:
            n += 1
            pic = "series_%02d.png" % n
            with open(os.path.join(folder, "videoPicture/serisesPicture", pic), "wb") as f:
                f.write(chart_picture(pic, 240, 135))
            recommend = []
            for k in range(2):
                rpic = "recom_%02d_%d.png" % (n, k)
                with open(os.path.join(folder, "videoPicture/recomCoursePicture", rpic), "wb") as f:
                    f.write(chart_picture(rpic, 160, 90))
                recommend.append({"className": class_name, "courseName": "%s（延伸%d）" % (name, k + 1),
                                  "videoId": "rv%02d%d" % (n, k), "picName": rpic})
            items.append({"courseName": name, "videoId": "sv%03d" % n, "picName": pic,
                          "teacher": next(t[1] for t in TEACHERS if t[0] == teacher),
                          "watchCount": "%d" % (3000 + 977 * n), "collect": "%d" % (120 + 31 * n), "recommend": recommend})
        boutique.append({"className": class_name, "classList": items})
    with open(os.path.join(folder, "datafile/seriesData.json"), "w", encoding="utf-8") as f:
        json.dump({"boutique": boutique}, f, ensure_ascii=False, indent=1)


def options(parser):
    parser.add_argument("--write-series", metavar="FOLDER",
                        help="write the school's content (series file, its pictures, teacher pictures) below FOLDER first")
    parser.add_argument("--write-only", action="store_true", help="only write the content, serve nothing")


def main():
    harness = Harness(__doc__, options)
    if harness.args.write_series:
        write_series(harness.args.write_series)
    if not harness.args.write_only:
        harness.serve_http(Handler)


if __name__ == "__main__":
    main()
