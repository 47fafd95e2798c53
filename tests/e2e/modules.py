"""The modules the walk opens, one entry each, in the order it opens them.

opener: "button" clicks the module's title-bar button; "post" posts WM_OPEN_MODULE to the main window
(modules that no user can reach). check: called with the walk and the entry once the module is open
and its tab selected; a module issue puts its own steps there (see Walk's helpers: screen, control,
shot, expect).
"""


import trading  # noqa: E402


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
    if closed:
        trading.buy_position_and_cancel(walk)


MODULES = [
    Module(1010, "行情", "button", screenshot),
    Module(1011, "实战课", "button", screenshot),
    Module(1012, "高级课", "button", screenshot),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", screenshot),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", screenshot),
    Module(1015, "高级课播放", "post", screenshot),
]
