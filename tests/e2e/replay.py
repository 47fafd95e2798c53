"""A lesson's replay as a user reaches it: the lesson reminder's button opens it in the live view,
where the replay bar under the video plays, seeks and pauses it (the stand-in SDK's replay).

The bar is read from the screen: its progress bar (grey), the elapsed part and the thumb by their
colours along its middle row; its time text ("position/duration", white) as glyphs cut at blank
columns. Glyphs are told apart by comparing them with the ones the same text draws for the
duration, so no font knowledge is needed.
"""

import time

import trading

NOTICE_SIZE, NOTICE_OK = (300, 200), 1002
BAR_HEIGHT, BAR_FULLSCREEN, BAR_PAUSE, BAR_PLAY = 25, 22222, 22230, 22231
PROGRESS, ELAPSED, THUMB = (100, 100, 100), (56, 164, 255), (179, 179, 179)
VOD_BADGE, CARD_YELLOW = (30, 110, 200), (192, 192, 0)
TIME_LEFT = 10 + 11 + 10  # the time text starts right of the pause button
DURATION_MS = 2 * 3600 * 1000  # the walk's replay: 120:00
SEEK_AT = 0.9


def find_bar(walk):
    windows = [w for w in walk.control.children(walk.main().hwnd) if w.visible]
    button = next((w for w in windows if w.id == BAR_FULLSCREEN), None)
    bar = trading.around(windows, button) if button else None
    return bar if bar and bar.h == BAR_HEIGHT else None


def progress_row(walk, bar):
    """Where the progress bar, its thumb and its elapsed part are (screen x), or None while the
    bar shows no progress bar."""
    y = bar.y + bar.h // 2
    w, _, data = walk.screen.pixels(bar.x, y, bar.w, 1)
    parts = {PROGRESS: [], ELAPSED: [], THUMB: []}
    for i in range(w):
        c = (data[4 * i + 2], data[4 * i + 1], data[4 * i])
        if c in parts:
            parts[c].append(bar.x + i)
    every = parts[PROGRESS] + parts[ELAPSED] + parts[THUMB]
    if len(every) < 100 or not parts[THUMB]:
        return None
    return {"left": min(every), "right": max(every) + 1, "thumb": min(parts[THUMB]), "elapsed": len(parts[ELAPSED])}


def time_glyphs(walk, bar, row):
    """The time text as a list of glyphs, each a tuple of columns of brightness (0..255)."""
    x0 = bar.x + TIME_LEFT - 2
    w, h, data = walk.screen.pixels(x0, bar.y, max(1, row["left"] - 4 - x0), bar.h)
    columns = []
    for col in range(w):
        columns.append(tuple(max(data[(r * w + col) * 4:(r * w + col) * 4 + 3]) for r in range(h)))
    glyphs, current = [], []
    for column in columns:
        # Ink: the text is white on the bar's dark grey; the softer edge pixels between two glyphs
        # that nearly touch ("00", "3/") stay below this.
        if max(column) > 180:
            current.append(column)
        elif current:
            glyphs.append(tuple(current))
            current = []
    if current:
        glyphs.append(tuple(current))
    return glyphs


def distance(a, b):
    """How unlike two glyphs are: the best of three alignments, columns padded with blanks."""
    height = len(a[0])
    blank = (0,) * height
    best = None
    for shift in (-1, 0, 1):
        total = 0
        for i in range(max(len(a), len(b) + shift) + 1):
            ca = a[i] if 0 <= i < len(a) else blank
            j = i - shift
            cb = b[j] if 0 <= j < len(b) else blank
            total += sum(abs(x - y) for x, y in zip(ca, cb))
        best = total if best is None else min(best, total)
    return best


def read_position(glyphs, duration_text):
    """The position part of the time text, each glyph named by the glyph of the duration text it
    is most like: "00:0s" reads "00:0" and a name for s, "108:03" reads "10", a name, ":" and so
    on (digits the duration does not have get the name of their nearest one). None when the text
    is too short to hold "/" and the duration."""
    if len(glyphs) < len(duration_text) + 3:
        return None
    names = {}
    for name, glyph in zip(duration_text, glyphs[-len(duration_text):]):
        names.setdefault(name, glyph)
    return "".join(min(names, key=lambda n: distance(glyph, names[n])) for glyph in glyphs[:-len(duration_text) - 1])


def same_text(walk, bar, row, seconds):
    """Whether the time text stays the same for `seconds` (sampled every 0.2 s)."""
    first = time_glyphs(walk, bar, row)
    deadline = time.time() + seconds
    while time.time() < deadline:
        time.sleep(0.2)
        if time_glyphs(walk, bar, row) != first:
            return False
    return True


def count_colour(walk, area, colour):
    x, y, w, h = area
    _, _, data = walk.screen.pixels(max(x, 0), max(y, 0), w, h)
    return sum(1 for i in range(0, len(data), 4) if (data[i + 2], data[i + 1], data[i]) == colour)


def from_reminder(walk, reminder):
    """The reminder's button shows the main window with the lesson's replay; the bar seeks it."""
    main_before = walk.main()
    ok = walk.control.child(reminder.hwnd, NOTICE_OK)
    if not walk.expect(ok is not None and ok.visible, "the reminder has its button"):
        return
    walk.screen.click(*ok.centre)
    walk.expect(walk.wait(lambda: not any(w.hwnd == reminder.hwnd and w.visible for w in walk.control.top()), 10),
                "the reminder's button closes the reminder")
    main = walk.wait(lambda: (lambda m: m if m and m.visible else None)(walk.main()), 20)
    walk.require(main is not None and main_before is not None and main.hwnd == main_before.hwnd,
                 "the reminder's button shows the main window")
    main = walk.settled_main()
    tabs = walk.wait(lambda: (lambda c: c if c and len(c) == 1 and walk.selected_tab(c) == 0 else None)(
        walk.tabs(main)), 10)
    walk.expect(tabs is not None, "it shows module 1009 直播, its one tab selected (%r)" % (tabs or walk.tabs(main),))
    screen = (main.x, main.y, main.w, main.h)
    card = walk.wait(lambda: count_colour(walk, screen, VOD_BADGE) > 1000 and
                     count_colour(walk, screen, CARD_YELLOW) > 5000, 20)
    walk.expect(card, "the replay's test card (VOD badge, colour bars) shows in the video area")

    bar = walk.wait(lambda: find_bar(walk), 15)
    if not walk.expect(bar is not None, "the replay bar shows under the video"):
        return walk.shot("module-1009-replay")
    row = walk.wait(lambda: progress_row(walk, bar), 15)
    if not walk.expect(row is not None, "the replay bar shows its progress bar and thumb"):
        return walk.shot("module-1009-replay")
    walk.expect(row["thumb"] - row["left"] < 5, "the replay starts at its beginning (thumb %d px in)" % (
        row["thumb"] - row["left"]))
    # The time text is drawn from the first position on, and the progress bar starts right of it:
    # until then the bar shows no text and its progress bar starts where the text would.
    row = walk.wait(lambda: (lambda r: r if r and r["left"] > bar.x + TIME_LEFT + 20 else None)(
        progress_row(walk, bar)), 10) or row
    width = row["right"] - row["left"]
    # Playing: the time text (drawn from the first position on) moves on, "00:0s/120:00" and so on.
    shown = walk.wait(lambda: (lambda g: g if read_position(g, "120:00") else None)(time_glyphs(walk, bar, row)), 5)
    shown = shown or time_glyphs(walk, bar, row)
    reading = read_position(shown, "120:00")
    walk.expect(reading is not None and len(reading) == 5 and reading[:3] == "00:",
                "the time text reads 00:ss/120:00 (read as %r)" % reading)
    walk.expect(walk.wait(lambda: time_glyphs(walk, bar, row) != shown, 5), "the time text moves while it plays")
    walk.shot("module-1009-replay")
    walk.shot("replay-bar", bar)

    # A click at 90% of the bar: the thumb and the elapsed part go there, and the positions that
    # follow start from there (a seek the player never got would pull the thumb back at once).
    x = row["left"] + int(width * SEEK_AT)
    walk.screen.click(x, bar.y + bar.h // 2)
    walk.screen.move(bar.x + bar.w // 2, bar.y - 150)  # off the bar, over the video

    def near_click():
        r = progress_row(walk, bar)
        return r if r and abs(r["thumb"] + 10 - x) <= 6 and abs(r["left"] + r["elapsed"] - (x - 10)) <= 8 else None

    walk.expect(walk.wait(near_click, 5), "a click at 90%% of the bar moves the thumb and the elapsed part there (%r)"
                % (progress_row(walk, bar),))
    held = True
    for _ in range(12):  # three seconds: three position reports or more
        time.sleep(0.25)
        held = held and near_click() is not None
    after = progress_row(walk, bar)
    walk.expect(held, "the thumb stays at 90%% while the replay plays on (%r, click at %d)" % (after, x))
    sought = read_position(time_glyphs(walk, bar, after or row), "120:00")
    walk.shot("module-1009-replay-sought")
    walk.shot("replay-bar-sought", bar)
    # 90% of 120 minutes is 108 minutes: "10x:xx" (the 8 is no glyph of the duration's, so it is
    # not told apart; the thumb has shown where the replay is).
    walk.expect(sought is not None and len(sought) == 6 and sought[:2] == "10" and sought[3] == ":",
                "the time text shows about 90%% of the duration, 10x:xx/120:00 (read as %r)" % sought)

    # Pause: the play button takes the pause button's place and the position stops.
    row = after or row
    pause = walk.control.child(bar.hwnd, BAR_PAUSE)
    if not walk.expect(pause is not None and pause.visible, "the bar shows its pause button while it plays"):
        return
    walk.screen.click(*pause.centre)
    walk.screen.move(bar.x + bar.w // 2, bar.y - 150)
    play = walk.wait(lambda: (lambda p: p if p and p.visible else None)(walk.control.child(bar.hwnd, BAR_PLAY)), 5)
    walk.expect(play is not None and not walk.control.child(bar.hwnd, BAR_PAUSE).visible,
                "pause shows the play button in its place")
    time.sleep(1.2)  # a position report on its way when the pause was clicked
    paused = time_glyphs(walk, bar, row)
    walk.expect(same_text(walk, bar, row, 3.0), "paused, the time text stands still for three seconds")
    walk.expect(near_click() is not None, "paused, the thumb stays at 90%")
    walk.shot("replay-bar-paused", bar)
    if play is None:
        return
    walk.screen.click(*play.centre)
    walk.screen.move(bar.x + bar.w // 2, bar.y - 150)
    walk.expect(walk.wait(lambda: time_glyphs(walk, bar, row) != paused, 5), "play moves the time text on again")
    walk.expect(walk.wait(lambda: (lambda p: p is not None and p.visible)(walk.control.child(bar.hwnd, BAR_PAUSE)), 5),
                "play shows the pause button again")
    walk.shot("module-1009-replay-playing")
