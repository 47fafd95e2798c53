"""What an installation ships, as the installed client shows it: the files of the payload (the
client's own pictures and the sample content), the teacher's picture and name under the lesson
schedule, the series tabs of 实战课, and the default picture of a course whose picture did not
load (the stand-in fails the course pictures for the installed client)."""

import os
import struct
import time

from modules import COLUMN_PITCH, find_grid, grid_columns

CLIENT_PICTURES = (["videoPicture/serisesPicture/default.bmp", "videoPicture/serisesPicture/smallDefault.bmp",
                    "videoPicture/teacherinfo/default.bmp", "videoPicture/teacherHeadPicture/banner.png",
                    "videoPicture/teacherHeadPicture/System.png", "videoPicture/teacherHeadPicture/tourists.png"] +
                   ["videoPicture/teacherHeadPicture/teacher%d.png" % i for i in range(1, 9)])
SAMPLE_CONTENT = ["datafile/seriesData.json", "videoPicture/teacherinfo/T1001.bmp"]
TEACHERS = ["T1001", "T1002", "T1003", "T1004", "T1005", "T1006"]
TAB_BAR_HEIGHT, TEACHER_AREA, TEACHER_PICTURE = 60, 158, (90, 100)
AREA_GROUND = (0x16, 0x16, 0x16)
TAB_SIZE = (178, 60)  # a tab of 实战课's 180-pixel column
ID_MODULE_FREECOURSE, WM_OPEN_MODULE = 1011, 1027
FAILED_PICTURE_LOG = " 没有加载成功".encode("gbk")


def bmp_pixel(path, x, y):
    """(r, g, b) of a 24-bit Windows bitmap at (x, y), top-down."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    row = (width * 3 + 3) // 4 * 4
    line = height - 1 - y if height > 0 else y
    b, g, r = data[offset + line * row + x * 3:offset + line * row + x * 3 + 3]
    return r, g, b


def near(a, b, tolerance=6):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def region(walk, x, y, w, h):
    width, height, data = walk.screen.pixels(x, y, w, h)
    return [(data[i + 2], data[i + 1], data[i]) for i in range(0, width * height * 4, 4)]


def shipped_files(walk, target):
    for name in CLIENT_PICTURES + SAMPLE_CONTENT:
        walk.expect(os.path.isfile(os.path.join(target, name)), "the installation ships %s" % name)


def teacher_area(walk, target, main):
    """The teacher of the chosen lesson under the schedule: one of the sample teachers' pictures at
    its own size, the name under it."""
    left, bottom = main.x + 25, main.y + main.h - TAB_BAR_HEIGHT
    top = bottom - TEACHER_AREA

    def found():
        # A teacher's picture: its ground colour over most of a 90x100 box in the area.
        for teacher in TEACHERS:
            path = os.path.join(target, "videoPicture/teacherinfo/%s.bmp" % teacher)
            ground = bmp_pixel(path, 3, 3)
            pixels = region(walk, left, top, TEACHER_PICTURE[0], TEACHER_AREA)
            rows = [i // TEACHER_PICTURE[0] for i, p in enumerate(pixels) if near(p, ground, 3)]
            if len(rows) > 4000:
                return teacher, top + min(rows)
        return None

    hit = walk.wait(found, 30)
    walk.shot("installed-teacher", None)
    if not walk.expect(hit is not None, "the schedule's teacher area shows a teacher's picture at its own size"):
        return
    teacher, picture_top = hit
    name = region(walk, left, picture_top + TEACHER_PICTURE[1] + 10, TEACHER_PICTURE[0], 20)
    written = sum(1 for p in name if not near(p, AREA_GROUND, 10))
    walk.expect(written > 15, "the name of teacher %s is written under the picture (%d pixels)" % (teacher, written))


def series_and_default_pictures(walk, target, main):
    walk.control.post(main.hwnd, WM_OPEN_MODULE, ID_MODULE_FREECOURSE, 0)
    tabs = walk.wait(lambda: (lambda t: t if len(t) >= 4 else None)(
        [w for w in walk.control.children(main.hwnd) if w.visible and (w.w, w.h) == TAB_SIZE and w.x < main.x + 180]), 20)
    walk.expect(tabs is not None, "实战课 shows 最新推荐 and the series tabs of the shipped series file (%d tabs)"
                % len(tabs or []))
    grid = walk.wait(lambda: find_grid(walk, main), 10)
    if not walk.expect(grid is not None, "the installed client's course grid shows"):
        return
    _, margin = grid_columns(grid.w)
    # The first course of the first category, right of its banner; its picture failed to load.
    x, y = grid.x + margin + COLUMN_PITCH, grid.y
    want = bmp_pixel(os.path.join(target, "videoPicture/serisesPicture/default.bmp"), 20, 20)
    shown = walk.wait(lambda: near(walk.screen.pixel(x + 20, y + 20), want), 30)
    walk.shot("installed-courses")
    walk.expect(shown, "a course whose picture did not load shows the shipped default picture (%r, want %r)"
                % (walk.screen.pixel(x + 20, y + 20), want))
    try:
        with open(os.path.join(target, "log.txt"), "rb") as f:
            log = f.read()
    except OSError:
        log = b""
    walk.expect(FAILED_PICTURE_LOG in log, "log.txt says which course picture did not load")
    if tabs:
        walk.screen.click(tabs[1].x + 60, tabs[1].y + 30)
        time.sleep(1.5)
        walk.shot("installed-series")


def check(walk, target, main):
    shipped_files(walk, target)
    teacher_area(walk, target, main)
    series_and_default_pictures(walk, target, main)

