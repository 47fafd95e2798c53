"""The modules the walk opens, one entry each, in the order it opens them.

opener: "button" clicks the module's title-bar button; "post" posts WM_OPEN_MODULE to the main window
(modules that no user can reach). check: called with the walk and the entry once the module is open
and its tab selected; a module issue puts its own steps there (see Walk's helpers: screen, control,
shot, expect).
"""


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
    account_page(walk)
    walk.shot("module-%d" % module.ident)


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


MODULES = [
    Module(1010, "行情", "button", screenshot),
    Module(1011, "实战课", "button", screenshot),
    Module(1012, "高级课", "button", screenshot),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", screenshot),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", screenshot),
    Module(1015, "高级课播放", "post", screenshot),
]
