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


RISE, FALL = (152, 36, 36), (41, 117, 173)  # the skin's colour slots 5 and 2
INDEX_QUOTES = [(0x01000001, 3312.5, 3290.0, RISE), (0x02061699, 10450.2, 10512.8, FALL),
                (0x0206169D, 6620.0, 6601.3, RISE), (0x0206169E, 2088.8, 2101.0, FALL)]


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def quote_program_window(walk):
    """The stand-in quote program's window id, from the report it writes."""
    import os
    path = os.path.join(walk.env.log_dir, "quote-program.txt")
    try:
        with open(path) as f:
            for line in f:
                if " window=" in line:
                    return int(line.split("window=")[1])
    except FileNotFoundError:
        pass
    return None


def ancestors(walk, window_id):
    out = []
    window = walk.screen.d.create_resource_object("window", window_id)
    for _ in range(32):
        tree = window.query_tree()
        if not tree.parent or tree.parent.id == walk.screen.root.id:
            break
        out.append(tree.parent.id)
        window = tree.parent
    return out


def index_strip(walk):
    main = walk.main()
    strips = [w for w in walk.control.children(main.hwnd)
              if w.visible and w.w >= main.w * 0.8 and w.h <= 40 and abs(w.y + w.h - (main.y + main.h)) <= 40]
    return strips[0] if strips else None


def quotes(walk, module):
    # The host starts the stand-in quote program ("admin" in its own folder) and takes its window in.
    window_id = walk.wait(lambda: quote_program_window(walk), 20)
    walk.require(window_id is not None, "the quote program was started and showed its window")
    main_id = walk.screen.find("霁岚炒股", 5)
    embedded = walk.wait(lambda: main_id is not None and main_id.id in ancestors(walk, window_id), 20)
    walk.expect(embedded, "the quote program's window sits inside the main window")
    main = walk.main()
    window = walk.screen.d.create_resource_object("window", window_id)
    x, y, w, h = walk.screen.geometry(window)
    walk.expect(main.x <= x and x + w <= main.x + main.w and main.y < y and y + h <= main.y + main.h and w > 600,
                "it fills the module's area (%d,%d %dx%d in %d,%d %dx%d)" % (x, y, w, h, main.x, main.y, main.w,
                                                                             main.h))
    inside = walk.screen.pixel(x + w // 2, y + h // 2)
    walk.expect(near(inside, (0x1d, 0x35, 0x57), 4), "its own pixels show inside the client (%r)" % (inside,))
    with open(walk.env.log_dir + "/quote-program.txt") as f:
        said = f.read()
    walk.expect(" argv=admin\n" in said and (" cwd=%s/quotes\n" % walk.env.folder) in said,
                "started with the command line admin in its own folder")
    walk.shot("module-%d" % module.ident)

    # The index strip at the bottom: four values from the trading stand-in, coloured by direction.
    walk.env.standins["trade"].set("quote", ";".join("0x%08X,%s,%s" % (k, last, prev)
                                                     for k, last, prev, _ in INDEX_QUOTES))
    strip = index_strip(walk)
    if not walk.expect(strip is not None, "the index strip is at the bottom of the main window"):
        return

    def coloured():
        w, h, data = walk.screen.pixels(strip.x, strip.y, strip.w, strip.h)
        quarter = w // 4
        found = []
        for i, (_, _, _, colour) in enumerate(INDEX_QUOTES):
            hit = False
            for row in range(h):
                for col in range(i * quarter, (i + 1) * quarter):
                    at = (row * w + col) * 4
                    if near((data[at + 2], data[at + 1], data[at]), colour, 30):
                        hit = True
                        break
                if hit:
                    break
            found.append(hit)
        return all(found)

    shown = walk.wait(coloured, 15, 0.5)
    walk.expect(bool(shown), "the strip shows four values in rise and fall colours")
    walk.shot("index-strip", strip)

    # 行情设置 in the title bar's settings menu opens the chooser; 以后设置 closes it unchanged.
    title_bar = next((w for w in walk.control.children(main.hwnd) if w.y == main.y and w.h == 102), None)
    settings = walk.control.child(title_bar.hwnd, 22225) if title_bar else None
    if not walk.expect(settings is not None, "the title bar has its settings button"):
        return
    before = {w.hwnd for w in walk.visible_popups()}
    walk.screen.click(*settings.centre)
    time.sleep(1.0)
    for key in ("Down", "Return"):
        walk.screen.key(key, pause=0.15)
    chooser = walk.wait(lambda: next((w for w in walk.visible_popups(before)
                                      if walk.control.child(w.hwnd, 1038)), None), 10)
    if not walk.expect(chooser is not None, "行情设置 opens the quote-program chooser"):
        return
    time.sleep(1.5)  # its list fills a second after it opens
    walk.shot("quote-chooser", chooser)
    later = walk.control.child(chooser.hwnd, 1027)
    walk.screen.click(*later.centre)
    walk.expect(walk.wait(lambda: not any(w.hwnd == chooser.hwnd and w.visible for w in walk.control.top()), 5),
                "以后设置 closes the chooser")


MODULES = [
    Module(1010, "行情", "button", quotes),
    Module(1011, "实战课", "button", screenshot),
    Module(1012, "高级课", "button", screenshot),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", screenshot),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", screenshot),
    Module(1015, "高级课播放", "post", screenshot),
]
