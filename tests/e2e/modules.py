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


MODULES = [
    Module(1010, "行情", "button", screenshot),
    Module(1011, "实战课", "button", screenshot),
    Module(1012, "高级课", "button", screenshot),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", screenshot),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", trend_signals),
    Module(1015, "高级课播放", "post", screenshot),
]
