"""The simulated exchange behind the trading stand-in: instruments, quotes, accounts, matching.

Independent of the client's code. Money follows the client's own arithmetic: commission 0.1 % of
the amount and, in Shanghai, 0.0006 per share; daily limits are the previous close x 1.1 and x 0.9
rounded half up to the cent.

State is a plain dict so that the trading and the record server can share it through a JSON file
(see SharedState); every change happens inside `with store.transaction() as s:`.
"""

import contextlib
import datetime
import fcntl
import json
import math
import os
import tempfile
import threading
import time
from decimal import ROUND_HALF_UP, Decimal

SHANGHAI, SHENZHEN = 1, 2
COMMISSION = 0.001
SHANGHAI_FEE = 0.0006
INITIAL_CAPITAL = 1000000.0

# Order statuses and directions as the pages show them.
ST_REPORTED, ST_PART_CANCELLED, ST_CANCELLED, ST_PART_FILLED, ST_FILLED = 2, 5, 6, 7, 8
BUY, SELL = 7, 8


def key_of(market, code):
    return (market << 24) | code


def ymd(day):
    return day.year * 10000 + day.month * 100 + day.day


# The exchange keeps Shanghai time (UTC+8) whatever the machine's zone.
EXCHANGE_ZONE = datetime.timezone(datetime.timedelta(hours=8))


def shanghai_date():
    return datetime.datetime.now(EXCHANGE_ZONE).date()


def today():
    return ymd(shanghai_date())


# -- instruments --------------------------------------------------------------------------------

FIXED_NAMES = [(2, 1, "平安银行"), (1, 1, "上证指数"), (1, 600000, "浦发银行"), (2, 300001, "特锐德"),
               (2, 2001, "新和成"), (1, 510050, "50ETF"), (1, 201000, "R003"), (1, 900901, "云赛B"),
               (2, 159915, "创业板"), (1, 200001, "深B股"), (1, 600519, "贵州茅台"), (2, 2594, "比亚迪"),
               (1, 600837, "ST海通"), (2, 4, "*ST国华"), (1, 601988, "中国银行"), (2, 300750, "宁德时代"),
               (1, 600100, "Ｎ同方"), (2, 2415, "海康威视")]
# Characters of the GBK extension areas and full-width forms, so that names exercise every width.
ODD_CHARS = "丂堃喆玥昇祎瑺ＡＢＣ"


def generated_names(count):
    """`count` names: 60 % Shanghai main board, the rest Shenzhen main board and ChiNext."""
    rows = []
    for i in range(count):
        if i % 5 < 3:
            market, code = SHANGHAI, 600001 + i
        elif i % 5 == 3:
            market, code = SHENZHEN, 5 + i
        else:
            market, code = SHENZHEN, 300002 + i
        if i % 17 == 0:
            name = "ST股票%d" % i
        elif i % 19 == 0:
            name = "*ST股%d" % i
        elif i % 13 == 0:
            name = "%s%s科技%d" % (ODD_CHARS[i % len(ODD_CHARS)], ODD_CHARS[(i + 3) % len(ODD_CHARS)], i)
        elif i % 11 == 0:
            name = "ＸＤ股票%d" % i
        else:
            name = "股票%d" % i
        rows.append((market, code, name))
    return rows


def name_table(generated):
    rows = [(key_of(m, c), n) for m, c, n in FIXED_NAMES]
    seen = {k for k, _ in rows}
    for m, c, n in generated_names(generated):
        k = key_of(m, c)
        if k not in seen:
            seen.add(k)
            rows.append((k, n))
    return rows


# -- quotes -------------------------------------------------------------------------------------

def cents(value):
    return float(Decimal(repr(value)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))


def limits(prev_close):
    exact = Decimal(repr(prev_close))
    up = (exact * Decimal("1.1")).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    down = (exact * Decimal("0.9")).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    return float(up), float(down)


def base_quote(key):
    """Previous close and last price of a stock, the same in every process."""
    h = (key * 2654435761) & 0xFFFFFFFF
    prev = cents(3.0 + (h % 7700) / 100.0)
    drift = ((h >> 13) % 901 - 450) / 10000.0  # -4.5 % .. +4.5 %
    return prev, cents(prev * (1 + drift))


class Quotes:
    """Per-instrument quotes: the base, a value set by a switch, or a walk in time."""

    def __init__(self):
        self.lock = threading.Lock()
        self.fixed = {}  # key -> (prev, last)
        self.walk = False

    def set(self, key, last, prev=None):
        with self.lock:
            base_prev, _ = base_quote(key)
            self.fixed[key] = (prev if prev is not None else base_prev, last)

    def last_and_prev(self, key):
        with self.lock:
            if key in self.fixed:
                prev, last = self.fixed[key]
                return prev, last
        prev, last = base_quote(key)
        if self.walk:
            phase = (key % 1000) / 159.0
            last = cents(last * (1 + 0.01 * math.sin(time.time() / 20.0 + phase)))
        up, down = limits(prev)
        return prev, min(max(last, down), up)

    def levels(self, key):
        """(prev, last, bids[(price, volume)] x5, asks x5): one tick apart, volumes in shares."""
        prev, last = self.last_and_prev(key)
        up, down = limits(prev)
        h = (key * 40503) & 0xFFFF
        bids, asks = [], []
        for i in range(5):
            bid = cents(last - 0.01 * i)
            ask = cents(last + 0.01 * (i + 1))
            bids.append((bid, 100.0 * (1 + (h + 7 * i) % 90)) if bid >= down else (0.0, 0.0))
            asks.append((ask, 100.0 * (1 + (h + 11 * i) % 90)) if ask <= up else (0.0, 0.0))
        return prev, last, bids, asks


# -- state --------------------------------------------------------------------------------------

def new_state():
    return {"next_account": 800001, "order_number": 1000, "accounts": {}, "contest_accounts": {}, "executed": {}}


def new_account(capital=INITIAL_CAPITAL):
    return {"capital": capital, "cash": capital, "frozen": 0.0, "positions": {}, "orders": [], "deals": [],
            "flow": [], "previous_rank": 0}


class MemoryState:
    def __init__(self):
        self.lock = threading.RLock()
        self.data = new_state()

    @contextlib.contextmanager
    def transaction(self):
        with self.lock:
            yield self.data

    def leave(self):
        pass


class SharedState:
    """The state in a JSON file that the trading and the record server of one run both use. The
    file goes when the last server using it stops."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.RLock()
        self.lock_path = path + ".lock"
        self.data, self.text, self.stamp = new_state(), None, None
        with self.transaction() as s:
            alive = [p for p in s.get("members", []) if _alive(p)]
            if not alive:  # left by servers that were killed: start afresh
                s.clear()
                s.update(new_state())
            s["members"] = alive + [os.getpid()]

    @contextlib.contextmanager
    def transaction(self):
        """The file is read again only when another process changed it, and written only when
        this transaction changed something."""
        with self.lock, open(self.lock_path, "a") as lock_file:
            fcntl.flock(lock_file, fcntl.LOCK_EX)
            try:
                stamp = self._stamp()
                if stamp is None or stamp != self.stamp:
                    try:
                        with open(self.path, encoding="utf-8") as f:
                            self.text = f.read()
                        self.data = json.loads(self.text)
                    except (OSError, ValueError):
                        self.data, self.text = new_state(), ""
                    self.stamp = stamp
                yield self.data
                text = json.dumps(self.data)
                if text != self.text:
                    tmp = self.path + ".%d.tmp" % os.getpid()
                    with open(tmp, "w", encoding="utf-8") as f:
                        f.write(text)
                    os.replace(tmp, self.path)
                    self.text = text
                    self.stamp = self._stamp()
            finally:
                fcntl.flock(lock_file, fcntl.LOCK_UN)

    def _stamp(self):
        try:
            st = os.stat(self.path)
            return st.st_ino, st.st_mtime_ns, st.st_size
        except OSError:
            return None

    def leave(self):
        with self.transaction() as s:
            s["members"] = [p for p in s.get("members", []) if p != os.getpid() and _alive(p)]
            last = not s["members"]
        if last:
            for p in (self.path, self.lock_path):
                with contextlib.suppress(OSError):
                    os.remove(p)


def _alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def open_state(option):
    """"none": this process only; "auto": shared with the other servers started by the same parent
    process; anything else: that file."""
    if option == "none":
        return MemoryState()
    if option == "auto":
        option = os.path.join(tempfile.gettempdir(), "vq-exchange-%d.json" % os.getppid())
    return SharedState(option)


def account(s, number):
    acc = s["accounts"].get(str(number))
    if acc is None:
        acc = new_account()
        s["accounts"][str(number)] = acc
    return acc


def position(acc, key):
    pos = acc["positions"].get(str(key))
    if pos is None:
        pos = {"quantity": 0, "cost": 0.0, "bought_today": 0, "bought_date": 0, "frozen": 0, "last": 0.0}
        acc["positions"][str(key)] = pos
    if pos["bought_date"] != today():
        pos["bought_today"] = 0
        pos["bought_date"] = today()
    return pos


def available(pos):
    return max(0, pos["quantity"] - pos["bought_today"] - pos["frozen"])


def costs(key, quantity, price):
    fee = quantity * SHANGHAI_FEE if key >> 24 == SHANGHAI else 0.0
    return quantity * price * COMMISSION + fee


# -- matching -----------------------------------------------------------------------------------

class Exchange:
    def __init__(self, store, quotes, names):
        self.store = store
        self.quotes = quotes
        self.names = dict(names)

    def place(self, number, price, quantity, kind, key, partial_percent=0):
        """Returns (status, message)."""
        if key not in self.names:
            return 0, "证券代码不存在"
        if kind not in (BUY, SELL):
            return 0, "委托类别错误"
        prev, _ = self.quotes.last_and_prev(key)
        up, down = limits(prev)
        if not down - 1e-9 <= price <= up + 1e-9:
            return 0, "委托价格超出涨跌停限制"
        if quantity <= 0 or (kind == BUY and quantity % 100):
            return 0, "委托数量错误"
        with self.store.transaction() as s:
            acc = account(s, number)
            pos = position(acc, key) if kind == SELL else None
            if kind == BUY:
                need = quantity * price + costs(key, quantity, price)
                if need > acc["cash"] - acc["frozen"] + 1e-9:
                    return 0, "可用资金不足"
            elif quantity > available(pos):
                return 0, "可用股份不足"
            s["order_number"] += 1
            order = {"key": key, "number": "W%d" % s["order_number"], "filled": 0, "price": price, "status": ST_REPORTED,
                     "kind": kind, "quantity": quantity, "time": int(time.time())}
            acc["orders"].append(order)
            if kind == BUY:
                acc["frozen"] += quantity * price + costs(key, quantity, price)
            else:
                pos["frozen"] += quantity
            self._match(acc, order, partial_percent)
        return 1, "委托成功"

    def _match(self, acc, order, partial_percent=0):
        """Fills what the book allows: a buy at or above the best ask, a sell at or below the best bid,
        at that best price."""
        _, _, bids, asks = self.quotes.levels(order["key"])
        best = asks[0][0] if order["kind"] == BUY else bids[0][0]
        if best <= 0 or (order["kind"] == BUY and order["price"] < best) or (order["kind"] == SELL and order["price"] > best):
            return
        left = order["quantity"] - order["filled"]
        take = left
        if partial_percent:
            take = max(100, left * partial_percent // 100 // 100 * 100) if order["kind"] == BUY else max(1, left * partial_percent // 100)
            take = min(take, left)
        self._fill(acc, order, take, best)

    def _fill(self, acc, order, quantity, price):
        key = order["key"]
        pos = position(acc, key)
        fee = costs(key, quantity, price)
        amount = quantity * price
        if order["kind"] == BUY:
            acc["frozen"] -= quantity * order["price"] + costs(key, quantity, order["price"])
            acc["frozen"] = max(0.0, acc["frozen"])
            acc["cash"] -= amount + fee
            pos["quantity"] += quantity
            pos["bought_today"] += quantity
            pos["cost"] += amount + fee
            signed = -(amount + fee)
        else:
            pos["frozen"] -= quantity
            held = pos["quantity"]
            pos["cost"] -= pos["cost"] * quantity / held if held else 0.0
            pos["quantity"] -= quantity
            acc["cash"] += amount - fee
            signed = amount - fee
        pos["last"] = price
        if pos["quantity"] == 0 and pos["frozen"] == 0:
            del acc["positions"][str(key)]
        order["filled"] += quantity
        order["status"] = ST_FILLED if order["filled"] >= order["quantity"] else ST_PART_FILLED
        now = int(time.time())
        acc["deals"].append({"key": key, "price": price, "quantity": quantity, "kind": order["kind"], "time": now,
                             "date": today(), "number": order["number"]})
        acc["flow"].append({"time": now, "date": today(), "kind": order["kind"], "key": key, "amount": signed,
                            "quantity": quantity, "price": price, "balance": acc["cash"]})

    def match_resting(self, number, partial_percent=0):
        """Resting orders of the account meet the current quotes (quotes may have walked). While
        partial fills are switched on, what rests stays resting."""
        if partial_percent:
            return
        with self.store.transaction() as s:
            acc = account(s, number)
            for order in acc["orders"]:
                if order["status"] in (ST_REPORTED, ST_PART_FILLED):
                    self._match(acc, order)

    def cancel(self, number, key, order_number):
        with self.store.transaction() as s:
            acc = account(s, number)
            for order in acc["orders"]:
                if order["number"] != order_number or order["key"] != key:
                    continue
                if order["status"] not in (ST_REPORTED, ST_PART_FILLED):
                    return 0, "该委托不能撤单"
                left = order["quantity"] - order["filled"]
                if order["kind"] == BUY:
                    acc["frozen"] = max(0.0, acc["frozen"] - left * order["price"] - costs(key, left, order["price"]))
                else:
                    position(acc, key)["frozen"] -= left
                order["status"] = ST_PART_CANCELLED if order["filled"] else ST_CANCELLED
                return 1, "撤单成功"
        return 0, "委托不存在"

    def positions(self, number):
        """[(holding, available, cost amount, cost price, key, latest price)] and (cash, assets)."""
        with self.store.transaction() as s:
            acc = account(s, number)
            rows = []
            value = 0.0
            for k, pos in sorted(acc["positions"].items()):
                key = int(k)
                if pos["quantity"] <= 0:
                    continue
                _, last = self.quotes.last_and_prev(key)
                pos["last"] = last
                q = pos["quantity"]
                rows.append((q, available(pos), pos["cost"], pos["cost"] / q if q else 0.0, key, last))
                value += q * last
            cash = acc["cash"] - acc["frozen"]
            return rows, (cash, acc["cash"] + value)

    def assets(self, acc):
        return acc["cash"] + sum(p["quantity"] * (p["last"] or self.quotes.last_and_prev(int(k))[1])
                                 for k, p in acc["positions"].items())


# -- minute trend and trend signals -------------------------------------------------------------

TREND_POINT = "<qf16sh"  # time, price, 16 unread bytes, signal: 30 bytes


def trend_minutes():
    """The minutes of a trading day: 09:30-11:30 (the 11:30 point included) and 13:00-15:00."""
    return ([9 * 60 + 30 + i for i in range(121)] + [13 * 60 + i for i in range(121)])


def trend_day(key, prev, last, points=None, day=None):
    """The minute points of one day of a stock as (seconds, price, signal), deterministic
    per key: a wave from the previous close to the last price, with low (1) and high (2) signals
    scattered. `points` cuts the day (fewer) or runs on past 15:00 (more)."""
    day = day or shanghai_date()
    midnight = datetime.datetime(day.year, day.month, day.day, tzinfo=EXCHANGE_ZONE).timestamp()
    minutes = trend_minutes()
    count = len(minutes) if points is None else max(0, points)
    while len(minutes) < count:
        minutes.append(minutes[-1] + 1)
    phase = (key % 97) / 15.0
    rows = []
    total = len(trend_minutes()) - 1
    for i, minute in enumerate(minutes[:count]):
        share = min(i, total) / total
        base = prev + (last - prev) * share if prev else last
        price = base * (1 + 0.006 * math.sin(i / 9.0 + phase))
        signal = 0
        if i % 37 == 11:
            signal = 1 if (i // 37) % 2 == 0 else 2
        rows.append((int(midnight) + 60 * minute, price, signal))
    return rows


def trend_body(rows):
    import struct
    return b"".join(struct.pack(TREND_POINT, t, p, b"", s) for t, p, s in rows)


def signal_keys(names):
    """The signalled stocks: a few of the table and one the table does not know."""
    known = [k for k, _ in names]
    picks = [key_of(SHENZHEN, 1), key_of(SHANGHAI, 600000), key_of(SHANGHAI, 600519), key_of(SHENZHEN, 2594)]
    return [k for k in picks if k in known] + [key_of(SHANGHAI, 688999)]
