"""The walk's steps in the simulated-trading module: buy 100 shares by typing into the order form,
see the order's reply box and the trading summary change, see the holding on the position page,
then place an order that rests and cancel it on the cancel page. What the exchange holds is read
back from the trading stand-in over its own protocol."""

import socket
import struct
import time

CODE = "600000"
IDC_CODE, IDC_PRICE, IDC_QUANTITY, IDC_SUBMIT = 1025, 1028, 1039, 1041
TAB_BUY, TAB_CANCEL, TAB_POSITIONS = 1041, 1043, 1044
IDC_CANCEL_ORDERS, IDC_RECORD_LIST, IDC_POSITION_LIST = 1015, 1038, 1039
BOX_OK = 1002
ROW = 35  # header and row height of the record lists


def shown(walk):
    """Every shown window of the main window (the control line lists all descendants at once)."""
    main = walk.main()
    return [w for w in walk.control.children(main.hwnd) if w.visible] if main else []


def with_id(walk, ident, small=False):
    hits = [w for w in shown(walk) if w.id == ident]
    return sorted(hits, key=lambda w: w.w * w.h) if small else hits


def contains(a, b):
    return a.x <= b.x and a.y <= b.y and a.x + a.w >= b.x + b.w and a.y + a.h >= b.y + b.h


def around(windows, inner):
    """The smallest window that holds `inner`."""
    hits = [w for w in windows if w.hwnd != inner.hwnd and contains(w, inner) and (w.w, w.h) != (inner.w, inner.h)]
    return min(hits, key=lambda w: w.w * w.h, default=None)


def tab(walk, ident):
    # The tab strip runs down the view's left edge, its tabs as wide as the strip (180); the order
    # form's submit button and the module tab bar's windows may share the id.
    hits = [w for w in with_id(walk, ident) if w.w == 180 and w.h <= 80]
    return hits[0] if len(hits) == 1 else None


def dark_pixels(walk, x, y, w, h):
    _, _, data = walk.screen.pixels(x, y, w, h)
    return sum(1 for i in range(0, len(data), 4) if data[i] + data[i + 1] + data[i + 2] < 150)


class Exchange:
    """A client of the trading stand-in that asks for the account's orders."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)

    def close(self):
        self.sock.close()

    def recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def orders(self, account):
        body = struct.pack("<i", account)
        packet = struct.pack("<IIIIiii", 1, 0, 0x80000000, 0, 200003, 0, len(body)) + body
        self.sock.sendall(struct.pack("<8sIIIII", b"kfb60834", 0, 0, 0, len(packet), 0) + packet)
        head = self.recv(28)
        payload = self.recv(struct.unpack_from("<I", head, 20)[0])
        reply = payload[28:]
        count = struct.unpack_from("<i", reply, 144)[0]
        out = []
        for i in range(count):
            at = 148 + 140 * i
            price = struct.unpack_from("<d", reply, at + 80)[0]
            st, kind = struct.unpack_from("<hh", reply, at + 112)
            quantity = struct.unpack_from("<i", reply, at + 124)[0]
            out.append({"price": price, "status": st, "kind": kind, "quantity": quantity})
        return out


def account_of(walk):
    logins = [r for r in walk.records("trade", "packet") if r.get("command") == 200002]
    return struct.unpack_from("<i", bytes.fromhex(logins[-1]["body"]))[0] if logins else 0


def close_box(walk, before, name):
    """Waits for a box that was not there before, takes its picture and presses its OK."""
    box = walk.wait(lambda: next((w for w in walk.visible_popups(before)), None), 8)
    if not box:
        return False
    time.sleep(0.4)
    walk.shot(name, box)
    ok = walk.control.child(box.hwnd, BOX_OK)
    if ok is None:
        return False
    walk.screen.click(*ok.centre)
    return walk.wait(lambda: not any(w.hwnd == box.hwnd and w.visible for w in walk.control.top()), 5)


def type_into(walk, edit, text):
    walk.screen.click(*edit.centre)
    walk.select_all()
    walk.screen.type(text)


def order(walk, price, quantity):
    """Types an order into the shown buy form; returns its code edit, price, quantity and submit."""
    codes = with_id(walk, IDC_CODE)
    if not walk.expect(len(codes) == 1, "one order form is shown (%d)" % len(codes)):
        return None
    code = codes[0]
    form = around(shown(walk), code)
    inside = [w for w in shown(walk) if form and contains(form, w)]
    pick = lambda ident: min((w for w in inside if w.id == ident), key=lambda w: w.w * w.h, default=None)  # noqa: E731
    edits = {IDC_CODE: code, IDC_PRICE: pick(IDC_PRICE), IDC_QUANTITY: pick(IDC_QUANTITY), IDC_SUBMIT: pick(IDC_SUBMIT)}
    if not walk.expect(all(edits.values()), "the form's price, quantity and submit are there"):
        return None
    type_into(walk, code, CODE)
    time.sleep(1.5)  # the name and the quote come back; the price field takes the last price
    type_into(walk, edits[IDC_PRICE], price)
    type_into(walk, edits[IDC_QUANTITY], str(quantity))
    time.sleep(0.3)
    return edits


def buy_position_and_cancel(walk):
    trade = walk.env.standins["trade"]
    trade.set("quote", CODE + ",10.00,10.00")
    account = account_of(walk)
    walk.expect(account > 0, "the trading login named the class account (%d)" % account)
    exchange = Exchange(trade.port)
    try:
        buy_tab = tab(walk, TAB_BUY)
        if not walk.expect(buy_tab is not None, "the 买入 tab is shown"):
            return
        walk.screen.click(*buy_tab.centre)
        time.sleep(1.0)
        walk.shot("simtrade-buy-page")

        # The summary is the right-hand window level with the order form at the top of the buy page.
        codes = with_id(walk, IDC_CODE)
        windows = shown(walk)
        form = around(windows, codes[0]) if codes else None
        page = around(windows, form) if form else None
        level = [w for w in windows if form and page and w.y == form.y and w.h == form.h and contains(page, w)]
        summary = max(level, key=lambda w: w.x, default=None)
        walk.expect(summary is not None and summary.hwnd != form.hwnd, "the trading summary is beside the form")
        before_summary = walk.screen.pixels(summary.x, summary.y, summary.w, summary.h)[2] if summary else None

        edits = order(walk, "10.50", 100)
        if edits is None:
            return
        popups = {w.hwnd for w in walk.visible_popups()}
        walk.screen.click(*edits[IDC_SUBMIT].centre)
        walk.expect(close_box(walk, popups, "simtrade-order-reply"), "the order's reply box shows and closes with OK")
        placed = [r for r in walk.records("trade", "packet") if r.get("command") == 200006]
        body = bytes.fromhex(placed[-1]["body"]) if placed else b""
        walk.expect(len(body) >= 24 and struct.unpack_from("<idi", body)[1:] == (10.5, 100),
                    "the order went out as typed: 100 at 10.50")
        filled = [o for o in exchange.orders(account) if o["status"] == 8 and o["quantity"] == 100]
        walk.expect(len(filled) == 1, "the exchange filled the buy of 100 shares")
        changed = walk.wait(lambda: summary and walk.screen.pixels(summary.x, summary.y, summary.w,
                                                                  summary.h)[2] != before_summary, 8)
        walk.expect(changed, "the trading summary changes after the fill")
        walk.shot("simtrade-after-buy")

        # The position page lists the holding.
        positions_tab = tab(walk, TAB_POSITIONS)
        if not walk.expect(positions_tab is not None, "the 持仓 tab is shown"):
            return
        walk.screen.click(*positions_tab.centre)
        lists = walk.wait(lambda: [w for w in with_id(walk, IDC_POSITION_LIST) if w.h > 100], 5) or []
        walk.expect(len(lists) == 1, "the position page's list is shown")
        if lists:
            lst = lists[0]
            shows = walk.wait(lambda: dark_pixels(walk, lst.x, lst.y + ROW, min(lst.w, 900), ROW) > 30, 6)
            walk.expect(shows, "the position page shows the holding in its first row")
            walk.expect(dark_pixels(walk, lst.x, lst.y + 2 * ROW, min(lst.w, 900), ROW) == 0,
                        "and nothing in its second row")
        walk.shot("simtrade-positions")

        # An order that rests, cancelled on the cancel page.
        walk.screen.click(*tab(walk, TAB_BUY).centre)
        time.sleep(1.0)
        edits = order(walk, "9.50", 100)
        if edits is None:
            return
        popups = {w.hwnd for w in walk.visible_popups()}
        walk.screen.click(*edits[IDC_SUBMIT].centre)
        walk.expect(close_box(walk, popups, "simtrade-rest-reply"), "the resting order's reply box closes with OK")
        resting = [o for o in exchange.orders(account) if o["status"] == 2]
        walk.expect(len(resting) == 1, "one order rests on the exchange")
        walk.screen.click(*tab(walk, TAB_CANCEL).centre)
        cancel_lists = walk.wait(lambda: [w for w in with_id(walk, IDC_RECORD_LIST) if w.h > 100], 5) or []
        buttons = with_id(walk, IDC_CANCEL_ORDERS)
        if not walk.expect(len(cancel_lists) == 1 and len(buttons) == 1, "the cancel page shows its list and button"):
            return
        lst = cancel_lists[0]
        walk.expect(walk.wait(lambda: dark_pixels(walk, lst.x + 60, lst.y + ROW, 700, ROW) > 30, 6),
                    "the cancel page lists the resting order")
        walk.screen.click(lst.x + 30, lst.y + ROW + ROW // 2)  # its tick
        time.sleep(0.3)
        walk.shot("simtrade-cancel-ticked")
        popups = {w.hwnd for w in walk.visible_popups()}
        walk.screen.click(*buttons[0].centre)
        walk.expect(close_box(walk, popups, "simtrade-cancel-confirm"), "the confirmation shows and is answered OK")
        walk.expect(close_box(walk, popups, "simtrade-cancel-result"), "the cancel's result shows once the server answered")
        cancelled = [o for o in exchange.orders(account) if o["status"] == 6]
        walk.expect(len(cancelled) == 1 and cancelled[0]["price"] == 9.5, "the exchange cancelled the resting order")
        walk.expect(walk.wait(lambda: dark_pixels(walk, lst.x + 60, lst.y + ROW, 700, ROW) == 0, 6),
                    "the cancelled order leaves the cancel page")
        walk.shot("simtrade-cancelled")
    finally:
        exchange.close()


TAB_CLASS, TAB_CONTEST = 10, 11                 # the account tabs of the tab strip
CONTEST_PAGE, SIGN_UP, CURVE_TAB = 10111, 10, 10  # on the account page's curve panel, in contest mode
TAB_HEIGHT = 39                                  # the curve panel's 大赛信息 and 盈利曲线 tabs


def contest(walk):
    """The contest account's tab: the account page in contest mode (the contest page over the curve,
    the contest ranking), a sign-up with 我要参赛 and its box, the session logged in with the new
    contest account, the 盈利曲线 tab; then back to the class account."""
    class_account = account_of(walk)
    ranks = len([r for r in walk.records("record", "packet") if r.get("command") == 100019])
    contest_tab = tab(walk, TAB_CONTEST)
    if not walk.expect(contest_tab is not None, "the contest account's tab is shown"):
        return
    walk.screen.click(*contest_tab.centre)
    page = walk.wait(lambda: next(iter(with_id(walk, CONTEST_PAGE)), None), 10)
    if not walk.expect(page is not None and page.w > 200, "the account page shows the contest page"):
        return walk.shot("simtrade-contest")
    tabs = [w for w in shown(walk) if w.h == TAB_HEIGHT and w.id in (CURVE_TAB, TAB_CONTEST) and w.y + TAB_HEIGHT == page.y]
    walk.expect(len(tabs) == 2, "大赛信息 and 盈利曲线 head the curve panel (%d)" % len(tabs))
    walk.expect(walk.wait(lambda: len([r for r in walk.records("record", "packet")
                                       if r.get("command") == 100019]) > ranks, 10),
                "the ranking asks for the contest's ranking")
    button = next((w for w in shown(walk) if w.id == SIGN_UP and (w.w, w.h) == (100, 30) and contains(page, w)), None)
    time.sleep(1.0)
    walk.shot("simtrade-contest")
    if not walk.expect(button is not None, "the contest page has its sign-up button"):
        return
    face = walk.screen.pixels(button.x, button.y, button.w, button.h)[2]
    popups = {w.hwnd for w in walk.visible_popups()}
    walk.screen.click(*button.centre)
    walk.expect(close_box(walk, popups, "simtrade-contest-signed-up"), "我要参赛 signs up: its box closes with OK")
    joins = [r for r in walk.records("record", "packet") if r.get("command") == 100016]
    body = bytes.fromhex(joins[-1]["body"]) if joins else b""
    walk.expect(len(body) >= 8 and struct.unpack_from("<ii", body) == (7, class_account),
                "the sign-up names the contest and the class account (%r)" % (body[:8].hex(),))
    walk.expect(walk.wait(lambda: account_of(walk) not in (0, class_account), 10),
                "the session logs in with the contest account (%d)" % account_of(walk))
    walk.expect(walk.wait(lambda: walk.screen.pixels(button.x, button.y, button.w, button.h)[2] != face, 5),
                "the button changes to 已报名")
    curve_tab = next((w for w in tabs if w.id == CURVE_TAB), None)
    if curve_tab is not None:
        walk.screen.click(*curve_tab.centre)
        walk.expect(walk.wait(lambda: not with_id(walk, CONTEST_PAGE), 5), "盈利曲线 hides the contest page")
        time.sleep(0.5)
        walk.shot("simtrade-contest-curve")
    class_tab = tab(walk, TAB_CLASS)
    if walk.expect(class_tab is not None, "the class account's tab is shown"):
        walk.screen.click(*class_tab.centre)
        walk.wait(lambda: walk.visible_popups(), 5)
        walk.expect(walk.wait(lambda: not walk.visible_popups() and account_of(walk) == class_account, 15),
                    "back on the class account, the loading box closes by itself")
