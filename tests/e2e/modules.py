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
    walk.shot("module-%d" % module.ident)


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


MODULES = [
    Module(1010, "行情", "button", screenshot),
    Module(1011, "实战课", "button", screenshot),
    Module(1012, "高级课", "button", screenshot),
    Module(1013, "模拟", "button", simulated_trading),
    Module(1009, "直播", "button", live_lesson),  # open from the start: its tab is chosen again
    Module(1014, "趋势密码", "post", screenshot),
    Module(1015, "高级课播放", "post", screenshot),
]
