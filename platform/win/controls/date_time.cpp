/*
 * Implements the date picker over a Qt-backed window. The value, the calendar's shown month, the
 * marked day and the keyboard field live in a State object held in the window core. The drop-down
 * is a separate pop-up Calendar window that the picker owns. Mouse and key messages in either
 * window end in a few shared steps: StepField and MoveMark change values, Choose and CloseCalendar
 * end a drop-down, and SetTime stores a new moment and repaints both windows. Changes reach the
 * parent as WM_NOTIFY messages built by NotifyParent, and the calendar object outlives its window
 * until the next drop-down or the picker's destruction.
 */
#include "platform/win/controls/date_time.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include "platform/sys/codepage.h"
#include "platform/win/cursor.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

namespace {

// Breaks a moment into local calendar fields with the POSIX localtime_r.
std::tm Local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Month is 1..12. Leap years follow the Gregorian rule: 2024 and 2000 give February 29 days, 1900
// gives 28.
int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// 0 = Monday .. 6 = Sunday, of the first day of the month.
int FirstWeekday(int year, int month) {
  // mktime fills tm_wday. Midday with tm_isdst at -1 keeps a daylight-saving change from moving
  // the date. Sunday's tm_wday of 0 becomes (0 + 6) % 7 = 6, and Monday's 1 becomes 0.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  std::mktime(&tm);
  return (tm.tm_wday + 6) % 7;
}

QString Utf(const char* gbk) { return QString::fromStdString(sys::GbkToUtf8(gbk)); }

// The moment of a local date at the time of day of `like`; -1 when there is none.
std::time_t AtDate(std::time_t like, int year, int month, int day) {
  // Starting from the local fields of `like` keeps its hour, minute and second; only the date
  // fields are replaced, and mktime chooses the daylight-saving state.
  std::tm tm = Local(like);
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

// value is the picker's moment. year and month pick the month the calendar shows, which the title
// arrows change apart from the mark. The mark fields are the day highlighted and chosen by Enter.
struct CDateTimeCtrl::State {
  std::time_t value = std::time(nullptr);
  int year = 1970, month = 1;                       // shown in the calendar
  int markYear = 1970, markMonth = 1, markDay = 1;  // marked in the calendar
  CDateTimeCtrl::Field field = CDateTimeCtrl::kYear;
  // The field is marked once the keyboard is used in the picker, as Windows shows its focus cues,
  // so a picker focused by a click looks as it always did.
  bool marked = false;
};

// The drop-down: a pop-up that paints the month and hands clicks back to its picker.
class CDateTimeCtrl::Calendar : public CWnd {
 public:
  explicit Calendar(CDateTimeCtrl& owner) : owner_(owner) {}

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_ERASEBKGND: win::detail::NoteDefault(m_hWnd, message); return 1;
      case WM_PAINT:
        win::detail::NoteDefault(m_hWnd, message);
        Paint();
        return 0;
      case WM_LBUTTONDOWN: {
        win::detail::NoteDefault(m_hWnd, message);
        const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A press on an arrow steps the shown month and leaves no pressed day, so the release that
        // follows chooses nothing.
        pressedDay_ = 0;
        if (PreviousMonthRect().PtInRect(p)) owner_.StepMonth(-1);
        else if (NextMonthRect().PtInRect(p)) owner_.StepMonth(1);
        else pressedDay_ = DayAt(p);
        return 0;
      }
      case WM_LBUTTONUP: {
        win::detail::NoteDefault(m_hWnd, message);
        // A day is chosen by a press and a release on it.
        const int day = DayAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (day != 0 && day == pressedDay_)
          owner_.Choose(owner_.CalendarYear(), owner_.CalendarMonth(), day);  // closes this window
        pressedDay_ = 0;
        return 0;
      }
      case WM_KEYDOWN:
        win::detail::NoteDefault(m_hWnd, message);
        owner_.OnCalendarKey(static_cast<UINT>(wParam));
        return 0;
      default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
  }

 private:
  // Returns the day whose cell holds the point, or 0 for the title, the headings, an empty cell or
  // a point outside.
  int DayAt(CPoint p) const {
    for (int d = 1; d <= DaysIn(owner_.CalendarYear(), owner_.CalendarMonth()); ++d)
      if (owner_.CalendarDayRect(d).PtInRect(p)) return d;
    return 0;
  }
  int pressedDay_ = 0;
  void Paint() {
    const auto target = win::detail::CurrentPaintTarget(m_hWnd);
    if (!target.image) return;
    QPainter p(target.image);
    const QRect r = target.image->rect();
    p.fillRect(r, QColor(255, 255, 255));
    p.setPen(QColor(122, 122, 122));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setFont(win::detail::FontOfWindow(*owner_.Core(), QFont()));
    const int y = owner_.CalendarYear(), m = owner_.CalendarMonth();
    char title[32];
    std::snprintf(title, sizeof title, "%d\xC4\xEA%d\xD4\xC2", y, m);  // 年 月
    // The title band fills the top kTitleHeight pixels inside the border and names the shown year
    // and month.
    p.fillRect(QRect(1, 1, r.width() - 2, kTitleHeight - 1), QColor(230, 236, 244));
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(0, 0, r.width(), kTitleHeight), Qt::AlignCenter, Utf(title));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    const CRect a = PreviousMonthRect(), b = NextMonthRect();
    // Both arrows are filled triangles centred on the title band's height, each pointing out
    // towards its own side.
    const int ay = (a.top + a.bottom) / 2;
    p.drawPolygon(QPolygon({QPoint(a.left + 4, ay), QPoint(a.right - 4, ay - 5), QPoint(a.right - 4, ay + 5)}));
    p.drawPolygon(QPolygon({QPoint(b.right - 4, ay), QPoint(b.left + 4, ay - 5), QPoint(b.left + 4, ay + 5)}));
    static const char* const names[] = {"\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4",
                                        "\xCE\xE5", "\xC1\xF9", "\xC8\xD5"};
    p.setPen(QColor(96, 96, 96));
    // The seven column headings fill the row just below the title, one cell width each.
    for (int i = 0; i < 7; ++i)
      p.drawText(QRect(1 + i * kCellWidth, kTitleHeight, kCellWidth, kCellHeight), Qt::AlignCenter, Utf(names[i]));
    const State& s = owner_.St();
    for (int d = 1; d <= DaysIn(y, m); ++d) {
      const CRect c = owner_.CalendarDayRect(d);
      const QRect q(c.left, c.top, c.Width(), c.Height());
      // The marked day is highlighted only while the calendar shows the month it lies in.
      const bool isChosen = s.markYear == y && s.markMonth == m && s.markDay == d;
      if (isChosen) p.fillRect(q, QColor(0, 120, 215));
      p.setPen(isChosen ? QColor(255, 255, 255) : QColor(0, 0, 0));
      p.drawText(q, Qt::AlignCenter, QString::number(d));
    }
  }
  CDateTimeCtrl& owner_;
};

CDateTimeCtrl::CDateTimeCtrl() = default;

// Closes an open drop-down before the object goes, since the calendar window holds a reference to
// this picker.
CDateTimeCtrl::~CDateTimeCtrl() {
  if (m_calendar && m_calendar->m_hWnd) m_calendar->DestroyWindow();
  m_calendar.reset();
}

// The state is made on first use and kept in the window core, so the const accessors can still
// change it. It is cast back as a State, so the core's controlState must belong to this kind of
// control.
CDateTimeCtrl::State& CDateTimeCtrl::St() const {
  auto* core = Core();
  if (!core->controlState) core->controlState = std::make_shared<State>();
  return *static_cast<State*>(core->controlState.get());
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("SysDateTimePick32", "", style, rect, parent, id)) return FALSE;
  // A new picker starts at the current moment.
  SetTime(std::time(nullptr));
  return TRUE;
}

void CDateTimeCtrl::OnDestroy() {
  // The drop-down closes without handing the focus back, because the picker itself is going away.
  CloseCalendar(false);
  CWnd::OnDestroy();
}

BOOL CDateTimeCtrl::SetTime(std::time_t value) {
  // Without a window there is no state to hold the value, so FALSE is returned and nothing
  // changes.
  if (!m_hWnd) return FALSE;
  State& s = St();
  s.value = value;
  const std::tm tm = Local(value);
  // A new value also moves the calendar's shown month and the mark to its date.
  s.year = s.markYear = tm.tm_year + 1900;
  s.month = s.markMonth = tm.tm_mon + 1;
  s.markDay = tm.tm_mday;
  Invalidate();
  if (m_calendar && m_calendar->m_hWnd) m_calendar->Invalidate();
  return TRUE;
}

DWORD CDateTimeCtrl::GetTime(std::time_t& value) const {
  if (!m_hWnd) return GDT_NONE;
  value = St().value;
  return GDT_VALID;
}

std::string CDateTimeCtrl::GetDateText() const {
  if (!m_hWnd) return {};
  const std::tm tm = Local(St().value);
  char text[32];
  // Year, month and day have no leading zeros, so month 3 and day 5 appear as "3" and "5". Paint
  // splits this text on '/' to find the marked field.
  std::snprintf(text, sizeof text, "%d/%d/%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

CWnd* CDateTimeCtrl::GetCalendar() const { return m_calendar && m_calendar->m_hWnd ? m_calendar.get() : nullptr; }
int CDateTimeCtrl::CalendarYear() const { return m_hWnd ? St().year : 0; }
int CDateTimeCtrl::CalendarMonth() const { return m_hWnd ? St().month : 0; }
int CDateTimeCtrl::CalendarDay() const { return m_hWnd ? St().markDay : 0; }
CDateTimeCtrl::Field CDateTimeCtrl::CurrentField() const { return m_hWnd ? St().field : kYear; }
bool CDateTimeCtrl::FieldMarked() const { return m_hWnd && St().marked && GetFocus() == this; }

CRect CDateTimeCtrl::CalendarDayRect(int day) const {
  if (!m_hWnd || day < 1 || day > DaysIn(St().year, St().month)) return CRect();
  // Cells are laid out Monday first. When the 1st falls on a Wednesday (2), day 10 takes slot 11,
  // which is column 4 of the second day row. That gives x = 1 + 4 * 26 = 105 and y = 26 + 20 * 2 =
  // 66, because the headings take the row at y = 26.
  const int slot = FirstWeekday(St().year, St().month) + day - 1;
  const int x = 1 + (slot % 7) * kCellWidth, y = kTitleHeight + kCellHeight * (1 + slot / 7);
  return CRect(x, y, x + kCellWidth, y + kCellHeight);
}

// The arrows sit at the two ends of the title band, 20 pixels wide and 3 pixels in from its top
// and bottom.
CRect CDateTimeCtrl::PreviousMonthRect() { return CRect(4, 3, 24, kTitleHeight - 3); }
CRect CDateTimeCtrl::NextMonthRect() { return CRect(kCalendarWidth - 24, 3, kCalendarWidth - 4, kTitleHeight - 3); }

void CDateTimeCtrl::ShowCalendar(bool show) {
  if (!show) {
    CloseCalendar(true);
    return;
  }
  // Opening again while the calendar is open does nothing. The object kept from the last close is
  // released here, outside its own handlers.
  if (GetCalendar() || !m_hWnd) return;
  m_calendar.reset();
  const std::tm tm = Local(St().value);
  // Each drop-down starts on the value's month with the value's day marked, whatever the keys did
  // before.
  St().year = St().markYear = tm.tm_year + 1900;
  St().month = St().markMonth = tm.tm_mon + 1;
  St().markDay = tm.tm_mday;
  NotifyParent(DTN_DROPDOWN);
  CRect field;
  GetWindowRect(&field);
  m_calendar = std::make_unique<Calendar>(*this);
  // The calendar opens directly below the field and left-aligned with it, in the screen
  // coordinates that GetWindowRect gives.
  const RECT at{field.left, field.bottom, field.left + kCalendarWidth, field.bottom + kCalendarHeight};
  if (!m_calendar->CreateEx(0, "SysMonthCal32", "", WS_POPUP | WS_VISIBLE, at, GetTopLevelParent(), 0)) {
    m_calendar.reset();
    return;
  }
  // Its keys go to it, past the dialog around the picker (which would take Enter and Esc).
  m_calendar->SetFocus();
}

void CDateTimeCtrl::CloseCalendar(bool refocus) {
  if (!m_calendar || !m_calendar->m_hWnd) return;
  // Whether the calendar held the focus is read before it is destroyed, because destroying it
  // moves the focus away; only in that case does the picker take the focus back.
  const bool hadFocus = GetFocus() == m_calendar.get();
  m_calendar->DestroyWindow();
  if (refocus && hadFocus && m_hWnd) SetFocus();
  NotifyParent(DTN_CLOSEUP);
  // The object stays until the next drop-down: this may run inside one of its own handlers.
}

// The title arrows move only the shown month and roll the year at the ends: stepping back from
// month 1 gives month 12 of the year before. The mark and the value stay.
void CDateTimeCtrl::StepMonth(int delta) {
  State& s = St();
  s.month += delta;
  if (s.month < 1) {
    s.month = 12;
    --s.year;
  }
  if (s.month > 12) {
    s.month = 1;
    ++s.year;
  }
  if (m_calendar && m_calendar->m_hWnd) m_calendar->Invalidate();
}

void CDateTimeCtrl::Choose(int year, int month, int day) {
  State& s = St();
  // The chosen moment is worked out first and keeps the value's time of day. Closing sends
  // DTN_CLOSEUP, whose handler may destroy the picker, so the saved handle is checked before the
  // value is touched.
  const std::time_t chosen = AtDate(s.value, year, month, day);
  const HWND self = m_hWnd;
  ShowCalendar(false);
  if (!IsWindow(self)) return;
  // A date mktime cannot give, or the moment already held, changes nothing and sends no
  // DTN_DATETIMECHANGE.
  if (chosen != static_cast<std::time_t>(-1) && chosen != s.value) {
    SetTime(chosen);
    NotifyParent(DTN_DATETIMECHANGE);
  }
}

void CDateTimeCtrl::OnKey(UINT key, bool alt) {
  if (GetCalendar()) {
    OnCalendarKey(key);  // open, but the focus came back here
    return;
  }
  State& s = St();
  switch (key) {
    case VK_F4: ShowCalendar(true); return;
    case VK_DOWN:
      if (alt) ShowCalendar(true);
      else StepField(-1);
      return;
    case VK_UP: StepField(1); return;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right move between year, month and day and stop at the ends; the field becomes
      // marked even when it does not move.
      s.field = static_cast<Field>(std::clamp(s.field + (key == VK_LEFT ? -1 : 1), 0, 2));
      s.marked = true;
      Invalidate();
      return;
    default: return;
  }
}

void CDateTimeCtrl::StepField(int delta) {
  State& s = St();
  s.marked = true;
  Invalidate();
  const std::tm tm = Local(s.value);
  int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
  // Year steps stop at kMinYear and kMaxYear. Month and day wrap without carrying: month 12 plus 1
  // gives (11 + 1 + 12) % 12 + 1 = 1 with the year unchanged, and day 31 of a 31-day month plus 1
  // gives day 1.
  if (s.field == kYear) y = std::clamp(y + delta, kMinYear, kMaxYear);
  else if (s.field == kMonth) m = (m - 1 + delta % 12 + 12) % 12 + 1;
  else d = (d - 1 + delta % DaysIn(y, m) + DaysIn(y, m)) % DaysIn(y, m) + 1;
  d = std::min(d, DaysIn(y, m));  // 31 January a month on is 28 or 29 February
  // The new moment keeps the value's time of day; one that mktime cannot give, or that equals the
  // old value, is dropped without notice.
  const std::time_t next = AtDate(s.value, y, m, d);
  if (next == static_cast<std::time_t>(-1) || next == s.value) return;
  SetTime(next);
  NotifyParent(DTN_DATETIMECHANGE);
}

void CDateTimeCtrl::OnCalendarKey(UINT key) {
  // The handle is kept because Choose and CloseCalendar send notifications whose handlers may
  // destroy the picker.
  const HWND self = m_hWnd;
  State& s = St();
  switch (key) {
    case VK_ESCAPE:
    case VK_F4: CloseCalendar(true); break;
    case VK_RETURN: Choose(s.markYear, s.markMonth, s.markDay); break;
    // Mark moves return at once: only closing the calendar from the keyboard marks the field.
    case VK_LEFT: MoveMark(-1, 0); return;
    case VK_RIGHT: MoveMark(1, 0); return;
    case VK_UP: MoveMark(-7, 0); return;
    case VK_DOWN: MoveMark(7, 0); return;
    case VK_PRIOR: MoveMark(0, -1); return;
    case VK_NEXT: MoveMark(0, 1); return;
    default: return;
  }
  // Closed from the keyboard: the field shows where the keys act.
  if (IsWindow(self) && GetFocus() == this) {
    St().marked = true;
    Invalidate();
  }
}

void CDateTimeCtrl::MoveMark(int days, int months) {
  State& s = St();
  // Months are counted from year 0, so PageUp and PageDown carry across years: month 1 of year Y
  // stepped back gives index Y * 12 - 1, which is month 12 of Y - 1. The day is then cut to the
  // new month's length, so day 31 becomes 30 in a 30-day month.
  const int monthIndex = s.markYear * 12 + (s.markMonth - 1) + months;
  int y = monthIndex / 12, m = monthIndex % 12 + 1;
  int d = std::min(s.markDay, DaysIn(y, m));
  if (days != 0) {
    // Midday, so that no change of clock moves the day.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d + days;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    // mktime carries an overflowing day into the next or previous month: day 31 plus 1 becomes day
    // 1 of the month after, and day 3 minus 7 lands in the month before.
    if (std::mktime(&tm) == static_cast<std::time_t>(-1)) return;
    y = tm.tm_year + 1900;
    m = tm.tm_mon + 1;
    d = tm.tm_mday;
  }
  // A mark that would leave kMinYear..kMaxYear is refused. The shown month follows the mark, so
  // the marked day stays in view.
  if (y < kMinYear || y > kMaxYear) return;
  s.markYear = s.year = y;
  s.markMonth = s.month = m;
  s.markDay = d;
  if (m_calendar && m_calendar->m_hWnd) m_calendar->Invalidate();
}

void CDateTimeCtrl::NotifyParent(int code) {
  CWnd* parent = GetParent();
  if (!parent || !m_hWnd) return;
  // dwFlags keeps its default GDT_VALID. Every code, DTN_DROPDOWN and DTN_CLOSEUP included,
  // carries the current value.
  NMDATETIMECHANGE nm;
  nm.nmhdr.hwndFrom = m_hWnd;
  nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.nmhdr.code = code;
  nm.value = St().value;
  parent->SendMessage(WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CDateTimeCtrl::Paint() {
  const auto target = win::detail::CurrentPaintTarget(m_hWnd);
  if (!target.image) return;
  QPainter p(target.image);
  const QRect r = target.image->rect();
  p.fillRect(r, IsWindowEnabled() ? QColor(255, 255, 255) : QColor(240, 240, 240));
  // With WS_EX_CLIENTEDGE the field gets a sunken two-pixel edge: a grey line and a darker line
  // along the top and left, and a light line along the bottom and right. Without it the field gets
  // a one-pixel grey frame.
  if (GetExStyle() & WS_EX_CLIENTEDGE) {
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, r.width() - 1, 0);
    p.drawLine(0, 0, 0, r.height() - 1);
    p.setPen(QColor(105, 105, 105));
    p.drawLine(1, 1, r.width() - 2, 1);
    p.drawLine(1, 1, 1, r.height() - 2);
    p.setPen(QColor(227, 227, 227));
    p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
    p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
  } else {
    p.setPen(QColor(122, 122, 122));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  const int inset = (GetExStyle() & WS_EX_CLIENTEDGE) ? 2 : 1;
  // The drop-down button fills the right kButtonWidth pixels inside the border, which inset sizes
  // for either edge, with a downward triangle at its centre.
  const QRect button(r.width() - inset - kButtonWidth, inset, kButtonWidth, r.height() - 2 * inset);
  p.fillRect(button, QColor(240, 240, 240));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(64, 64, 64));
  const QPoint c = button.center();
  p.drawPolygon(QPolygon({QPoint(c.x() - 4, c.y() - 2), QPoint(c.x() + 4, c.y() - 2), QPoint(c.x(), c.y() + 2)}));
  const QFont font = win::detail::FontOfWindow(*Core(), QFont());
  p.setFont(font);
  p.setPen(IsWindowEnabled() ? QColor(0, 0, 0) : QColor(160, 160, 160));
  // The text runs from 3 pixels inside the border to the button's left edge.
  const QRect textRect(inset + 3, 0, button.left() - inset - 3, r.height());
  const QString text = QString::fromStdString(GetDateText());
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
  if (!FieldMarked()) return;
  // The field the keys change, white on the selection colour.
  const QStringList parts = text.split(QLatin1Char('/'));
  const int field = St().field;
  // Text that does not split into exactly three parts leaves the field unmarked.
  if (parts.size() != 3) return;
  const QFontMetrics metrics(font);
  QString before;
  for (int i = 0; i < field; ++i) before += parts[i] + QLatin1Char('/');
  const int x = textRect.left() + metrics.horizontalAdvance(before);
  const QRect mark =
      QRect(x, (r.height() - metrics.height()) / 2, metrics.horizontalAdvance(parts[field]), metrics.height())
          .intersected(textRect);
  p.fillRect(mark, QColor(0, 120, 215));
  p.setClipRect(mark);
  p.setPen(QColor(255, 255, 255));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

LRESULT CDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: win::detail::NoteDefault(m_hWnd, message); return 1;
    case WM_PAINT:
      win::detail::NoteDefault(m_hWnd, message);
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
      win::detail::NoteDefault(m_hWnd, message);
      // A click focuses the picker and toggles the drop-down.
      if (GetFocus() != this) SetFocus();
      ShowCalendar(GetCalendar() == nullptr);
      return 0;
    case WM_KEYDOWN:
      win::detail::NoteDefault(m_hWnd, message);
      // The Alt state is passed so that Alt+Down opens the calendar, while plain Down decreases
      // the field.
      OnKey(static_cast<UINT>(wParam), GetKeyState(VK_MENU) < 0);
      return 0;
    case WM_SYSKEYDOWN:
      // An arrow pressed with Alt held comes as WM_SYSKEYDOWN. Only Down is taken here; other
      // system keys keep the default handling.
      if (wParam != VK_DOWN) return CWnd::DefWindowProc(message, wParam, lParam);
      win::detail::NoteDefault(m_hWnd, message);
      OnKey(VK_DOWN, true);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus drops the mark, so the field is highlighted again only after the keyboard
      // is used.
      if (St().marked) {
        St().marked = false;
        Invalidate();
      }
      return CWnd::DefWindowProc(message, wParam, lParam);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
