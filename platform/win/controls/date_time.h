// Date picker (CDateTimeCtrl): a date field with a drop-down month calendar. The value is a
// moment (seconds since 1970); the field shows its local date. Choosing a day in the calendar
// keeps the time of day and tells the parent with DTN_DATETIMECHANGE. Without WS_EX_CLIENTEDGE
// the field has a flat one-pixel border, with it a sunken one.
// Keyboard: Left / Right pick the year, month or day field, Up / Down change it (the day kept
// within the month; month and day wrap, the year stops at 1970 and 9999), F4 or Alt+Down open
// the calendar, which takes the focus: arrows move the day, PageUp / PageDown the month, Enter
// chooses, Esc closes. Each change tells the parent as a choice does.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "platform/win/notify.h"
#include "platform/win/wnd.h"

constexpr int DTN_DATETIMECHANGE = -759;
constexpr int DTN_CLOSEUP = -753;
constexpr int DTN_DROPDOWN = -754;
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = GDT_VALID;
  std::time_t value = 0;
};

class CDateTimeCtrl : public CWnd {
 public:
  static constexpr int kButtonWidth = 18;  // the drop-down button at the right end of the field
  // The calendar: a title band with the month and its two arrows, a row of weekday names (Monday
  // first), six rows of seven days.
  static constexpr int kCellWidth = 26, kCellHeight = 20, kTitleHeight = 26;
  static constexpr int kCalendarWidth = 7 * kCellWidth + 2, kCalendarHeight = kTitleHeight + 7 * kCellHeight + 2;
  static constexpr int kMinYear = 1970, kMaxYear = 9999;
  enum Field { kYear, kMonth, kDay };

  CDateTimeCtrl();
  ~CDateTimeCtrl() override;
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SetTime(std::time_t value);
  DWORD GetTime(std::time_t& value) const;
  // The text the field shows ("2026/12/9"), GBK.
  std::string GetDateText() const;

  // The open calendar, or nullptr; its year and month shown.
  CWnd* GetCalendar() const;
  void ShowCalendar(bool show);
  int CalendarYear() const;
  int CalendarMonth() const;  // 1..12
  // The day marked in the calendar: the value's when it opens, then where the keys move it.
  int CalendarDay() const;
  // The field Up / Down change; it is marked once the keyboard is used in the field.
  Field CurrentField() const;
  bool FieldMarked() const;
  // Where a day of the shown month sits in the calendar's client area (empty if not shown there),
  // and the two arrows of the title band.
  CRect CalendarDayRect(int day) const;
  static CRect PreviousMonthRect();
  static CRect NextMonthRect();

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  class Calendar;
  struct State;
  State& St() const;
  void Paint();
  void Choose(int year, int month, int day);
  void StepMonth(int delta);
  void NotifyParent(int code);
  void CloseCalendar(bool refocus);
  void OnKey(UINT key, bool alt);
  void StepField(int delta);
  void OnCalendarKey(UINT key);
  void MoveMark(int days, int months);
  std::unique_ptr<Calendar> m_calendar;
};
