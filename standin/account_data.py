"""Figures of the account page for the stand-in record and trading servers: the ranking of the
school's class (board 1) and of a contest (board = contest number), pageable; for a list of
accounts all matching rows, unpaged; the CSI 300 day closes of a date range (at most 365 days,
each stamped at local midnight in Asia/Shanghai) and an account's daily value ratios.
Deterministic: the same request gives the same rows."""
import datetime
import math
import struct

CHINA = datetime.timezone(datetime.timedelta(hours=8))
ROW = struct.Struct("<ii8sdd8sd8sd8sdii")  # 88 bytes
BOARD_SIZE = {1: 45}  # other boards (contests): 23 entrants
MAX_DAYS = 365


def board_rows(board):
    """All rows of a board, best first: (name account, account, assets, total, day, week, month,
    previous rank, rank)."""
    n = BOARD_SIZE.get(board, 23)
    base = 700000 if board == 1 else 710000 + 100 * board
    rows = []
    for i in range(n):
        total = 0.30 - 0.0137 * i
        previous = i + 1 + (3 if i % 4 == 1 else -2 if i % 4 == 3 and i > 2 else 0)
        rows.append((0, base + i + 1, 1000000.0 * (1 + total), total, 0.002 * math.sin(i), 0.01 * math.cos(i),
                     total / 3, max(1, previous), i + 1))
    return rows


def account_row(account, board):
    """A row for any account of a list: ranked among the board by a yield of its own."""
    total = ((account * 7919) % 600 - 300) / 1000.0
    rank = 1 + sum(1 for r in board_rows(board) if r[3] > total)
    return (0, account, 1000000.0 * (1 + total), total, 0.001, 0.003, total / 4, rank + 1, rank)


def ranking(body):
    """The 100019 reply after the prefix: total, n, rows."""
    def i32(at):
        return struct.unpack_from("<i", body, at)[0] if len(body) >= at + 4 else 0
    board, page, size, n = i32(0), i32(4), i32(8), i32(12)
    if n > 0:
        accounts = [i32(16 + 4 * k) for k in range(min(n, max(0, (len(body) - 16) // 4)))]
        rows = [account_row(a, board) for a in accounts]
        shown = rows
        total = len(rows)
    else:
        rows = board_rows(board)
        total = len(rows)
        shown = rows[page * size:(page + 1) * size] if page >= 0 and size > 0 else []
    return struct.pack("<ii", total, len(shown)) + b"".join(
        ROW.pack(r[0], r[1], b"", r[2], r[3], b"", r[4], b"", r[5], b"", r[6], r[7], r[8]) for r in shown)


def date_of(yyyymmdd):
    try:
        return datetime.date(yyyymmdd // 10000, yyyymmdd // 100 % 100, yyyymmdd % 100)
    except ValueError:
        return None


def trading_days(start, end):
    """Weekdays from start to end, at most the last MAX_DAYS days of the range."""
    first, last = date_of(start), date_of(end)
    if first is None or last is None or first > last:
        return []
    first = max(first, last - datetime.timedelta(days=MAX_DAYS))
    days = []
    day = first
    while day <= last:
        if day.weekday() < 5:
            days.append(day)
        day += datetime.timedelta(days=1)
    return days


def local_midnight(day):
    return int(datetime.datetime(day.year, day.month, day.day, tzinfo=CHINA).timestamp())


def index_close(day):
    k = day.toordinal()
    return 3800.0 + 120.0 * math.sin(k / 23.0) + 40.0 * math.sin(k / 5.0)


def index_days(body):
    """The 200011 reply after the prefix: n, 4 bytes, 32-byte records."""
    start, end = (struct.unpack_from("<i", body, at)[0] if len(body) >= at + 4 else 0 for at in (4, 8))
    days = trading_days(start, end)
    return struct.pack("<i4s", len(days), b"") + b"".join(
        struct.pack("<i12sf12s", local_midnight(d), b"", index_close(d), b"") for d in days)


def account_ratio(account, day):
    k = day.toordinal()
    return 1.0 + 0.0004 * (k % 365) * (1 if account % 2 else -1) / 3 + 0.01 * math.sin(k / 9.0 + account % 7)


def account_days(body):
    """The 100008 reply after the prefix: n, 4 bytes, 32-byte records (ratio, yyyymmdd)."""
    def i32(at):
        return struct.unpack_from("<i", body, at)[0] if len(body) >= at + 4 else 0
    account, start, end = i32(0), i32(8), i32(12)
    days = trading_days(start, end)
    return struct.pack("<i4s", len(days), b"") + b"".join(
        struct.pack("<di20s", account_ratio(account, d), d.year * 10000 + d.month * 100 + d.day, b"") for d in days)
