"""The modules the walk opens, one entry each, in the order it opens them.

opener: "button" clicks the module's title-bar button; "post" posts WM_OPEN_MODULE to the main window
(modules that no user can reach). check: called with the walk and the entry once the module is open
and its tab selected; a module issue puts its own steps there (see Walk's helpers: screen, control,
shot, expect).
"""

import time


class Module:
    def __init__(self, ident, title, opener, check=None):
        self.ident = ident
        self.title = title
        self.opener = opener
        self.check = check


def screenshot(walk, module):
    # A placeholder view paints its module's title; a built one shows itself. Either way, look.
    walk.shot("module-%d" % module.ident)


def simulated_trading(walk, module):
    # Opening 模拟 logs in to the class account behind a modal loading box that closes by itself;
    # until it has, the main window takes no clicks.
    walk.wait(lambda: walk.visible_popups(), 5)
    closed = walk.wait(lambda: not walk.visible_popups(), 15)
    walk.expect(closed, "the trading login's loading box closes by itself")
    walk.shot("module-%d" % module.ident)


TITLE_BAR_HEIGHT = 102
TAB_BAR_HEIGHT = 60  # the module tabs and the index strip under the views


class Area:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h


def shown_view(walk):
    """Where the open module's view shows: the main window between the title bar and the tabs."""
    main = walk.main()
    if not main or not main.visible:
        return None
    return Area(main.x, main.y + TITLE_BAR_HEIGHT, main.w, main.h - TITLE_BAR_HEIGHT - TAB_BAR_HEIGHT)


def count_pixels(walk, x, y, w, h, accept):
    width, height, data = walk.screen.pixels(x, y, w, h)
    n = 0
    for i in range(0, len(data), 4):
        if accept(data[i + 2], data[i + 1], data[i]):
            n += 1
    return n


def practical_courses(walk, module):
    # The grid shows: the strip across the top, the category banners and course pictures.
    view = walk.wait(lambda: shown_view(walk), 10)
    if not walk.expect(view is not None, "module 1011 shows its view"):
        return walk.shot("module-%d" % module.ident)
    walk.wait(lambda: walk.screen.pixel(view.x + 400, view.y + 70) == (32, 35, 37), 10)
    walk.expect(walk.screen.pixel(view.x + 400, view.y + 70) == (32, 35, 37), "the course strip is drawn")
    walk.expect(walk.screen.pixel(view.x + 90, view.y + view.h - 20) == (22, 22, 22), "the tab column is drawn")
    grid = (view.x + 180, view.y + 80, view.w - 180, min(view.h - 80, 480))
    blue = walk.wait(lambda: count_pixels(walk, *grid, lambda r, g, b: b > r + 40 and b > 90), 15)
    walk.expect(blue > 20000, "the grid shows the category banners (%d banner pixels)" % (blue or 0))
    walk.shot("module-%d" % module.ident)


def study_centre(walk, module):
    # The study-centre page of the picture host shows in the browser over the painted frame.
    view = walk.wait(lambda: shown_view(walk), 10)
    if not walk.expect(view is not None, "module 1012 shows its view"):
        return walk.shot("module-%d" % module.ident)
    seen = walk.wait(lambda: walk.screen.pixel(view.x + view.w // 2, view.y + 25) == (0x2E, 0x7D, 0x32), 30)
    walk.expect(seen, "the study-centre page shows (%r at its title)" % (walk.screen.pixel(view.x + view.w // 2,
                                                                                            view.y + 25),))
    pages = [r for r in walk.records("webapi") if r.get("path", "").startswith("/sy/pages/pcclient2.html")]
    walk.expect(len(pages) == 1, "the page was asked for once (%d)" % len(pages))
    walk.shot("module-%d" % module.ident)


def community_feed(walk, module):
    """The feed in the live window: lines shown, a click opens the post page, its close button
    closes it. For the 1009 entry once the live window holds the feed."""
    main = walk.main()

    def find_feed():
        stack = [main.hwnd]
        seen = 0
        while stack and seen < 200:
            hwnd = stack.pop()
            for w in walk.control.children(hwnd):
                seen += 1
                if not w.visible:
                    continue
                if w.w >= 300 and w.h >= 100 and walk.screen.pixel(w.x + 8, w.y + w.h - 8) == (15, 16, 20) and \
                        count_pixels(walk, w.x + 30, w.y + 10, 100, 20, lambda r, g, b: (r, g, b) == (193, 193, 193)) > 5:
                    return w
                stack.append(w.hwnd)
        return None

    feed = walk.wait(find_feed, 20)
    if not walk.expect(feed is not None, "the community feed shows its lines"):
        return walk.shot("feed")
    walk.shot("feed", feed)
    before = {w.hwnd for w in walk.visible_popups()}
    walk.screen.click(feed.x + 60, feed.y + 10 + 30 + 6)
    page = walk.wait(lambda: next((w for w in walk.visible_popups(before) if (w.w, w.h) == (700, 530)), None), 10)
    if not walk.expect(page is not None, "a click on a line opens the 700x530 post page"):
        return
    time.sleep(1.5)  # the head photo and thumbnails arrive
    walk.shot("feed-post", page)
    walk.screen.click(page.x + 700 - 13 - 15, page.y + 15)
    walk.expect(walk.wait(lambda: not any(w.hwnd == page.hwnd for w in walk.visible_popups()), 5),
                "the close button closes the post page")


MODULES = [
    Module(1010, "行情", "button", screenshot),
    Module(1011, "实战课", "button", practical_courses),
    Module(1012, "高级课", "button", study_centre),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", screenshot),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", screenshot),
    Module(1015, "高级课播放", "post", screenshot),
]
