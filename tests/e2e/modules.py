"""The modules the walk opens, one entry each, in the order it opens them.

opener: "button" clicks the module's title-bar button; "post" posts WM_OPEN_MODULE to the main window
(modules that no user can reach). check: called with the walk and the entry once the module is open
and its tab selected; a module issue puts its own steps there (see Walk's helpers: screen, control,
shot, expect).
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "standin"))

from webapi_server import CATEGORIES, COURSES  # noqa: E402  (the stand-in's courses, by category)

WM_OPEN_MODULE = 1027
USAGE_EVENT = 1000002
MODULE_EVENT, COURSE_PAGE_EVENT = 5, 4

import clientenv  # noqa: E402  (scripts/lib, on the path the walk set)
import trading  # noqa: E402


class Module:
    def __init__(self, ident, title, opener, check=None):
        self.ident = ident
        self.title = title
        self.opener = opener
        self.check = check


def screenshot(walk, module):
    # 1015 opened by the bare message shows its browser with no page (its senders pass the page's
    # record, which the control line cannot): look at it.
    walk.shot("module-%d" % module.ident)


def simulated_trading(walk, module):
    # Opening 模拟 logs in to the class account behind a modal loading box that closes by itself;
    # until it has, the main window takes no clicks.
    walk.wait(lambda: walk.visible_popups(), 5)
    closed = walk.wait(lambda: not walk.visible_popups(), 15)
    walk.expect(closed, "the trading login's loading box closes by itself")
    account_page(walk)
    walk.shot("module-%d" % module.ident)
    if closed:
        trading.buy_position_and_cancel(walk)
        trading.contest(walk)


# -- the practical-course grid (1011) and the course page it opens (1016) ------------------------
# Where the grid's cells are: the view puts the grid right of its 180-pixel tab column and under the
# 60-pixel band and 20-pixel strip; cells are 231 wide, 24 apart, in 3 to 5 columns centred in the
# width left of the scroll bar; in the latest mode row r is category r, its banner first.
GRID_LEFT, GRID_TOP = 180, 80
CELL_WIDTH, PICTURE_HEIGHT, DARK_BAND, ROW_PITCH, COLUMN_PITCH, COLUMN_GAP = 231, 173, 34, 258, 255, 24
GRID_SCROLL_BAR = 15 + 4
# The course page: a 40-pixel bar with the title, the related-courses strip 300 wide on the right,
# rows 95 apart, each an 80x60 picture at the strip's left + 20 and the title 90 further on.
VIEW_TOP, STRIP_WIDTH, BAR_HEIGHT, STRIP_ROW = 102, 300, 40, 95
STRIP_BODY = (32, 35, 37)
GRID_ROW, GRID_COLUMN = 1, 1  # the course clicked: the second of the second category
STRIP_CLICK = 1                # then the second of its related courses


def grid_columns(width):
    usable = width - GRID_SCROLL_BAR
    for columns in (5, 4, 3):
        needed = columns * CELL_WIDTH + (columns - 1) * COLUMN_GAP
        if usable >= needed:
            return columns, (usable - needed) // 2
    return 3, 0


def category_courses(category):
    """(id, name) of the stand-in's hot courses of a category, in the order it sends them."""
    return [("K%04d" % (i + 1), name) for i, (cat, _, name) in enumerate(COURSES) if cat == category]


def find_grid(walk, main):
    view_x, view_y = main.x, main.y + VIEW_TOP
    return next((w for w in walk.control.children(main.hwnd) if w.visible and w.x == view_x + GRID_LEFT and
                 w.y == view_y + GRID_TOP and w.x + w.w == main.x + main.w), None)


def usage_events(walk, kind):
    out = []
    for r in walk.records("usage"):
        if r.get("command") == USAGE_EVENT and r.get("event_kind") == kind:
            out.append(tuple(bytes.fromhex(r.get(t, "")).decode("gbk", "replace") for t in ("text1", "text2")))
    return out


def course_page_opened(walk, ident, name, pages_before):
    """The page of course `ident` was asked of the web host and its events reached the usage server."""
    page = walk.wait(lambda: any(r.get("path", "").startswith("/web/course/%s?" % ident)
                                 for r in walk.records("webapi", "page")[pages_before:]), 30)
    walk.expect(page, "the course page of %s loads from the course address" % ident)
    walk.expect(walk.wait(lambda: (ident, name) in usage_events(walk, COURSE_PAGE_EVENT), 10),
                "the course page's event names %s %s" % (ident, name))
    walk.expect(walk.wait(lambda: any(t1 == name for t1, _ in usage_events(walk, MODULE_EVENT)), 10),
                "the module event of the course page names %s" % name)


def strip_rows_shown(walk, main):
    """How many rows of the related-courses strip have a title drawn (read from the screen)."""
    left, top = main.x + main.w - STRIP_WIDTH, main.y + VIEW_TOP + BAR_HEIGHT + STRIP_ROW // 2 - 30
    count = 0
    for row in range(6):
        y = top + row * STRIP_ROW
        if y + 40 > main.y + main.h - 60:
            break
        w, h, data = walk.screen.pixels(left + 110, y + 20, STRIP_WIDTH - 120, 20)
        lit = any((data[i + 2], data[i + 1], data[i]) != STRIP_BODY for i in range(0, len(data), 4))
        if not lit:
            break
        count += 1
    return count


def page_heading(walk, main):
    """The top left of the page, where the stand-in's course page has its heading; None while it
    shows no text (dark text on a light page: both kinds of pixel)."""
    data = walk.screen.pixels(main.x + 10, main.y + VIEW_TOP + BAR_HEIGHT + 15, 300, 40)[2]
    grey = [data[i] + data[i + 1] + data[i + 2] for i in range(0, len(data), 4)]
    return data if min(grey) < 200 and max(grey) > 600 else None


def page_styled(walk, main):
    """The course page's holder hides its scroll bars, by styling the page once it has loaded (its
    first frames still have the engine's bar): true once the band where the bar was, under the
    page's heading, shows the page's own background."""
    left = main.x + main.w - STRIP_WIDTH - PAGE_BAR_WIDTH
    top = main.y + VIEW_TOP + BAR_HEIGHT + 100
    height = main.h - VIEW_TOP - BAR_HEIGHT - TAB_BAR_HEIGHT - 120
    return count_pixels(walk, left, top, PAGE_BAR_WIDTH, height, lambda r, g, b: (r, g, b) != PAGE_BACKGROUND) == 0


def strip_pixels(walk, main):
    left, top = main.x + main.w - STRIP_WIDTH, main.y + VIEW_TOP + BAR_HEIGHT
    return walk.screen.pixels(left, top, STRIP_WIDTH, 3 * STRIP_ROW)[2]


def bar_pixels(walk, main):
    return walk.screen.pixels(main.x, main.y + VIEW_TOP, main.w - STRIP_WIDTH, BAR_HEIGHT)[2]


def course_grid(walk, module):
    main = walk.settled_main()
    grid = walk.wait(lambda: find_grid(walk, main), 10)
    if not walk.expect(grid is not None, "the course grid is in module 1011 right of its tabs"):
        return walk.shot("module-%d" % module.ident)
    columns, margin = grid_columns(grid.w)
    x = grid.x + margin + COLUMN_PITCH * (GRID_COLUMN + 1)
    y = grid.y + ROW_PITCH * GRID_ROW
    # The courses come a moment after the login: the cell is drawn once its text band covers the
    # grid's background (the gap between two columns keeps it).
    gap = (x - COLUMN_GAP // 2, y + PICTURE_HEIGHT + 10)
    band = (x + 3, y + PICTURE_HEIGHT + 3)
    drawn = walk.wait(lambda: walk.screen.pixel(*band) != walk.screen.pixel(*gap), 30)
    walk.shot("module-%d" % module.ident)
    if not walk.expect(drawn, "the grid shows the course at row %d, column %d" % (GRID_ROW + 1, GRID_COLUMN + 2)):
        return
    ident, name = category_courses(GRID_ROW)[GRID_COLUMN]
    related = [c for c in category_courses(GRID_ROW) if c[0] != ident]
    pages = len(walk.records("webapi", "page"))
    # As a user: over the picture (the play icon shows), then a click.
    walk.screen.move(x + CELL_WIDTH // 2, y + (PICTURE_HEIGHT - DARK_BAND) // 2)
    time.sleep(0.3)
    walk.screen.click(x + CELL_WIDTH // 2, y + (PICTURE_HEIGHT - DARK_BAND) // 2)
    walk.open_tabs.append(1016)
    want = len(walk.open_tabs) - 1
    tabs = walk.wait(lambda: (lambda c: c if c and len(c) == len(walk.open_tabs) and
                              walk.selected_tab(c) == want else None)(walk.tabs(main)), 60)
    walk.expect(tabs is not None, "a click on %s opens module 1016 in a new tab, selected (%r)" % (
        name, tabs or walk.tabs(main)))
    course_page_opened(walk, ident, name, pages)
    rows = walk.wait(lambda: strip_rows_shown(walk, main) == len(related), 15)
    heading = walk.wait(lambda: page_heading(walk, main), 30)
    styled = walk.wait(lambda: page_styled(walk, main), 10)
    walk.shot("module-1016-%s" % ident)
    walk.expect(styled, "the course page shows no scroll bar")
    walk.expect(heading is not None, "the course page shows in the view")
    walk.expect(rows, "the related strip lists the %d other courses of the category (%d rows drawn)" % (
        len(related), strip_rows_shown(walk, main)))
    first_bar, first_strip = bar_pixels(walk, main), strip_pixels(walk, main)

    # Another course from the strip opens in the same view, which shows its page and title.
    ident, name = related[STRIP_CLICK]
    pages = len(walk.records("webapi", "page"))
    row_y = main.y + VIEW_TOP + BAR_HEIGHT + STRIP_ROW // 2 - 30 + STRIP_CLICK * STRIP_ROW + 30
    # As a user: over the row until it lights up (the page may still be settling), then a click.
    row_x = main.x + main.w - STRIP_WIDTH + 150
    row = lambda: walk.screen.pixels(main.x + main.w - STRIP_WIDTH, row_y - 30, STRIP_WIDTH, 60)[2]  # noqa: E731
    unlit = row()
    lit = False
    for dx in range(0, 10, 2):
        walk.screen.move(row_x + dx, row_y)
        lit = walk.wait(lambda: row() != unlit, 2)
        if lit:
            break
    walk.expect(lit, "the strip's row lights up under the mouse")
    walk.screen.click(row_x, row_y)
    course_page_opened(walk, ident, name, pages)
    walk.screen.move(main.x + 500, main.y + VIEW_TOP + BAR_HEIGHT // 2)  # off the strip: no row highlighted
    walk.expect(walk.wait(lambda: bar_pixels(walk, main) != first_bar, 10), "the bar's title changes to " + name)
    tabs = walk.tabs(main)
    walk.expect(tabs is not None and len(tabs) == len(walk.open_tabs) and walk.selected_tab(tabs) == want,
                "the strip's course opens in the same tab (%r)" % (tabs,))
    walk.expect(walk.wait(lambda: strip_pixels(walk, main) != first_strip and
                          strip_rows_shown(walk, main) == len(related), 15),
                "the strip changes to the category's courses other than %s" % ident)
    shown = walk.wait(lambda: (lambda h: h is not None and h != heading)(page_heading(walk, main)), 30)
    styled = walk.wait(lambda: page_styled(walk, main), 10)
    walk.shot("module-1016-%s" % ident)
    walk.expect(styled, "the new course page shows no scroll bar")
    walk.expect(shown, "the view shows the new course's page")


TITLE_BAR_HEIGHT = 102
TAB_BAR_HEIGHT = 60  # the module tabs and the index strip under the views
PAGE_BAR_WIDTH = 15  # the web engine's scroll bar
PAGE_BACKGROUND = (244, 246, 248)  # the stand-in's pages


class Area:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h


def shown_view(walk):
    """Where the open module's view shows: the main window between the title bar and the tabs."""
    main = walk.main()
    if not main or not main.visible:
        return None
    return Area(main.x, main.y + TITLE_BAR_HEIGHT, main.w, main.h - TITLE_BAR_HEIGHT - TAB_BAR_HEIGHT)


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


def practical_courses_and_a_course_page(walk, module):
    practical_courses(walk, module)
    course_grid(walk, module)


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
        # The innermost match: the live window around the feed has the same dark corner and grey
        # text at its top.
        stack = [main.hwnd]
        seen = 0
        found = []
        while stack and seen < 200:
            hwnd = stack.pop()
            for w in walk.control.children(hwnd):
                seen += 1
                if not w.visible:
                    continue
                if w.w >= 300 and w.h >= 100 and walk.screen.pixel(w.x + 8, w.y + w.h - 8) == (15, 16, 20) and \
                        count_pixels(walk, w.x + 30, w.y + 10, 100, 20, lambda r, g, b: (r, g, b) == (193, 193, 193)) > 5:
                    found.append(w)
                stack.append(w.hwnd)
        return min(found, key=lambda w: w.w * w.h) if found else None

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
    # The main window, disabled while the page runs, clicked beside it: the page stays in front.
    stays_in_front_of_main(walk, main, page, "feed-post")
    walk.screen.click(page.x + 700 - 13 - 15, page.y + 15)
    walk.expect(walk.wait(lambda: not any(w.hwnd == page.hwnd for w in walk.visible_popups()), 5),
                "the close button closes the post page")


def trend_signals(walk, module):
    # The chart of module 1014 with its side panel (280 wide) on the right. Click the chart to give
    # it the keyboard, type a pinyin initial: the search box lists the stocks; Enter opens the first
    # one's small chart over the chart; its close button closes it.
    main = walk.main()
    side = walk.wait(lambda: next((w for w in walk.control.children(main.hwnd)
                                   if w.visible and w.w == 280 and w.h > 300), None), 5)
    if not walk.expect(side is not None, "the trend view's side panel is there"):
        return
    walk.shot("module-%d" % module.ident)
    walk.screen.click(side.x - 200, side.y + 35)  # the header band: no child window there
    time.sleep(0.3)
    walk.screen.key("p")
    search = walk.wait(lambda: next((w for w in walk.visible_popups() if w.w == 300 and w.h == 400), None), 5)
    if not walk.expect(search is not None, "typing p on the chart opens the 300 x 400 stock search"):
        return
    listed = walk.wait(lambda: next((w for w in walk.control.children(search.hwnd)
                                     if w.id == 1038 and w.visible), None), 5)
    walk.expect(listed is not None, "the search shows its list of matching stocks")
    time.sleep(0.3)
    walk.shot("module-%d-search" % module.ident)
    walk.screen.key("Return")
    small = walk.wait(lambda: next((w for w in walk.visible_popups() if w.w == side.x - main.x - 20 or
                                    (w.w > 400 and w.h > 300 and w.w != 300)), None), 5)
    if not walk.expect(small is not None, "choosing the stock opens its small chart over the chart"):
        return
    walk.expect(not any(w.w == 300 and w.h == 400 for w in walk.visible_popups()), "the search box has closed")
    time.sleep(1.0)
    walk.shot("module-%d-stock" % module.ident, small)
    close = walk.control.child(small.hwnd, 1001)
    walk.expect(close is not None and close.visible, "the small chart has its close button")
    if close is not None:
        walk.screen.click(*close.centre)
        gone = walk.wait(lambda: not any(w.hwnd == small.hwnd for w in walk.visible_popups()), 5)
        walk.expect(gone, "its close button closes the small chart")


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
    board = clientenv.quote_board(walk.screen, x, y, w, h)
    walk.expect(board["back"] > 0.5 and board["rise"] > 100 and board["fall"] > 100,
                "its own pixels show inside the client: its board of quotes, rises red and falls green (%r)" % board)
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


def colours_on_screen(walk, wanted):
    """Which of the wanted (r, g, b) colours the main window's area shows."""
    main = walk.main()
    w, h, data = walk.screen.pixels(max(main.x, 0), max(main.y, 0), main.w, main.h)
    found = set()
    for i in range(0, len(data) - 3, 4):
        c = (data[i + 2], data[i + 1], data[i])
        if c in wanted:
            found.add(c)
            if len(found) == len(wanted):
                break
    return found


# -- pop-ups in front of the main window -------------------------------------------------------

def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 4) if a[i:i + 3] != b[i:i + 3])


def beside(main, popup):
    # A point of the main window's lower band beside the pop-up, away from its controls.
    x = main.x + 30 if popup.x - main.x > 60 else main.x + main.w - 30
    return x, main.y + main.h - 8


def stays_in_front_of_main(walk, main, popup, name):
    area = (popup.x, popup.y, popup.w, popup.h)
    _, _, before = walk.screen.pixels(*area)
    walk.screen.click(*beside(main, popup))
    time.sleep(0.8)
    _, _, after = walk.screen.pixels(*area)
    walk.shot(name + "-after-click")
    walk.expect(differing_pixels(before, after) < popup.w * popup.h // 50,
                "a click on the main window leaves the %s in front of it" % name)
    walk.expect(any(w.hwnd == popup.hwnd and w.visible for w in walk.control.top()),
                "the %s is still open after the click" % name)


def descendants(walk, hwnd, limit=400):
    stack, found = [hwnd], []
    while stack and len(found) < limit:
        for w in walk.control.children(stack.pop()):
            if w.visible:
                found.append(w)
                stack.append(w.hwnd)
    return found


RANK_DROP = 1089
CHOOSER_WIDTH, CHOOSER_ROW = 240, 30


def ranking_chooser(walk):
    # The class chooser of the ranking ("选择排行榜"): after a click on the main window, its drop
    # button opens the list in front of the main window; a click elsewhere closes it.
    main = walk.main()
    drop = next((w for w in descendants(walk, main.hwnd) if w.id == RANK_DROP), None)
    if not walk.expect(drop is not None, "the ranking has its chooser's drop button"):
        return
    walk.screen.click(*beside(main, drop))
    time.sleep(0.5)
    before = {w.hwnd for w in walk.visible_popups()}
    walk.screen.click(*drop.centre)
    chooser = walk.wait(lambda: next((w for w in walk.visible_popups(before) if w.w == CHOOSER_WIDTH), None), 10)
    if not walk.expect(chooser is not None, "the drop button opens the chooser's list"):
        return
    time.sleep(0.5)
    walk.shot("ranking-chooser", chooser)
    # The list's rows are white with grey lines; the row under the pointer is light orange.
    row = lambda r, g, b: (r, g, b) in ((255, 255, 255), (255, 232, 188))
    shown = count_pixels(walk, chooser.x + 5, chooser.y + 5, chooser.w - 10, CHOOSER_ROW - 10, row)
    walk.expect(shown > (chooser.w - 10) * (CHOOSER_ROW - 10) // 2, "the chooser's list shows in front of the main window")
    walk.screen.click(*beside(main, chooser))
    walk.expect(walk.wait(lambda: not any(w.hwnd == chooser.hwnd and w.visible for w in walk.control.top()), 5),
                "a click on the main window closes the chooser's list")


def account_page(walk):
    # The account page is what the module shows first: its statistics ask for the funds, the
    # ranking for its first page and the profit curve for the index and the account's last 30 days.
    def asked(name, command):
        return any(r.get("command") == command for r in walk.records(name, "packet"))
    walk.expect(walk.wait(lambda: asked("trade", 200005), 10), "the account page's statistics ask for the funds")
    walk.expect(walk.wait(lambda: asked("record", 100019), 10), "the ranking asks for its first page")
    walk.expect(walk.wait(lambda: asked("trade", 200011) and asked("record", 100008), 10),
                "the profit curve asks for the index and the account's days")
    index, account, podium = (5, 118, 199), (175, 29, 126), (0xE8, 0xA0, 0x10)
    seen = walk.wait(lambda: (lambda f: f if len(f) == 3 else None)(colours_on_screen(walk, {index, account, podium})), 10)
    seen = seen or colours_on_screen(walk, {index, account, podium})
    walk.expect(index in seen and account in seen, "the profit curve shows both lines and their legend")
    walk.expect(podium in seen, "the ranking shows its first rows with their rank pictures")
    ranking_chooser(walk)
def count_pixels(walk, x, y, w, h, test):
    w, h, data = walk.screen.pixels(max(x, 0), max(y, 0), w, h)
    return sum(1 for i in range(0, w * h * 4, 4) if test(data[i + 2], data[i + 1], data[i]))


def live_lesson(walk, module):
    # The first module opens the lesson that is live in the demo schedule: the stand-in SDK joins
    # its room and draws its test card (colour bars) into the video area.
    import time
    main = walk.main()
    yellow = lambda r, g, b: (r, g, b) == (192, 192, 0)
    card = walk.wait(lambda: count_pixels(walk, main.x, main.y, main.w, main.h, yellow) > 5000, 20)
    walk.expect(card, "the live lesson's test card shows in the video area")
    walk.shot("module-1009-live")
    # A question typed into the chat pane and sent with Enter comes back in the list of own
    # questions, then with the teacher's answer.
    edit = next((w for w in walk.control.children(main.hwnd) if w.id == 1049 and w.visible), None)
    if not walk.expect(edit is not None, "the chat pane's edit box is there"):
        return
    own = (edit.x - 1, edit.y + 49 - 230, edit.w + 64, 140)
    white = lambda r, g, b: r > 200 and g > 200 and b > 200
    before = count_pixels(walk, *own, white)
    walk.screen.click(*edit.centre)
    time.sleep(0.3)
    walk.screen.type("How to size a position?")
    walk.screen.key("Return")
    echoed = walk.wait(lambda: count_pixels(walk, *own, white) > before + 50, 10)
    walk.expect(echoed, "the question shows in the list of own questions")
    after_echo = count_pixels(walk, *own, white)
    answered = walk.wait(lambda: count_pixels(walk, *own, white) > after_echo + 50, 15)
    walk.expect(answered, "the teacher's answer follows in the list of own questions")
    walk.shot("module-1009-answer")
    community_feed(walk, module)


MODULES = [
    Module(1010, "行情", "button", quotes),
    Module(1011, "实战课", "button", practical_courses_and_a_course_page),
    Module(1012, "高级课", "button", study_centre),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", live_lesson),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", trend_signals),
    Module(1015, "高级课播放", "post", screenshot),
]
