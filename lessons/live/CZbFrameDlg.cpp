/*
 * Runs the schedule panel: each WM_WEBDATA_READY pulls the live schedule and teachers from the
 * request thread, picks a day and hands that day's lessons to the lesson list. Each paint draws
 * the day strip, works out which days fit and records the cells' and arrows' rectangles, which
 * clicks then hit-test. Lesson opens, replays and captions from the list go on to the parent;
 * button clicks select a lesson and send the parent a copy of it.
 */
#include "lessons/live/CZbFrameDlg.h"

#include <cstring>
#include <ctime>

#include "comm/util/DateText.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/WebMessages.h"
#include "lessons/live/LiveFiles.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "platform/win/gdiplus/gdiplus.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate556 =
    RegisterKitTemplate(IDD_SCHEDULE_PANEL, RECT{0, 0, 214, 500}, WS_CHILD | WS_CLIPCHILDREN);
static const bool kTemplate388 =
    RegisterKitTemplate(IDD_WEB_SCHEDULE_PANEL, RECT{0, 0, 233, 500}, WS_CHILD | WS_CLIPCHILDREN);

namespace {
// Copies a fixed char array up to its first zero or its size, whichever comes first; FIELD passes
// sizeof, so it needs a real array and not a pointer.
std::string Field(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
#define FIELD(x) Field(x, sizeof(x))

// The school's today, as the schedule's days are the school's.
int SchoolToday() { return web::ScheduleDay(std::time(nullptr)); }

void FillTriangle(CDC& dc, POINT a, POINT b, POINT c, COLORREF color) {
  // Draws with GDI+ on the memory DC so the arrow edges are anti-aliased.
  Gdiplus::Graphics g(dc.GetSafeHdc());
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush brush(Gdiplus::Color(GetRValue(color), GetGValue(color), GetBValue(color)));
  const Gdiplus::Point points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
  g.FillPolygon(&brush, points, 3);
}
}  // namespace

DayStrip LayOutDayStrip(int width) {
  // 48 pixels are kept for the arrows; cells step by 68, and the leftover is split to center the
  // row: width 214 gives w 166, 2 cells and x0 (30 + 52) / 2 = 41.
  const int w = std::max(0, width - 48);
  return {(w % 68 + 52) / 2, w / 68};
}

std::pair<int, int> ShownDays(const std::vector<int>& days, int selected, int cells, int first, int last) {
  if (days.empty() || cells <= 0) return {0, 0};
  // The current window stays while the selection lies in it; a zero first means there is no window
  // yet.
  if (selected >= first && selected <= last && first != 0) return {first, last};
  size_t at = 0;
  while (at < days.size() && days[at] < selected) ++at;
  // Otherwise the window starts at the first day not before the selection when enough days follow
  // it, else it is the last `cells` days: days 1..5, 3 cells and selection 4 give [3, 5].
  if (at < days.size() && days.size() - at >= static_cast<size_t>(cells))
    return {days[at], days[at + static_cast<size_t>(cells) - 1]};
  const size_t from = days.size() > static_cast<size_t>(cells) ? days.size() - static_cast<size_t>(cells) : 0;
  return {days[from], days.back()};
}

CZbFrameDlg::CZbFrameDlg(const FrameStyle& style, UINT templateId, CWnd* parent)
    : CFrameDlg(style, templateId, parent) {}

CZbFrameDlg::~CZbFrameDlg() {
  // The listener was registered by this window's handle, so it is removed before the handle is
  // destroyed.
  if (HasProcessObjects() && m_hWnd) TheThreadRequest().RemoveRequestListener(m_hWnd);
  if (m_hWnd) DestroyWindow();
}

BOOL CZbFrameDlg::OnInitDialog() {
  CFrameDlg::OnInitDialog();
  m_dlgLessons.Create(IDD_COURSE_LIST, this);
  m_dlgLessons.ShowWindow(SW_SHOW);
  CRect client;
  GetClientRect(&client);
  // OnSize moves the list only once it exists, so it is called here after Create.
  OnSize(0, client.Width(), client.Height());
  if (HasProcessObjects()) TheThreadRequest().AddRequestListener(m_hWnd, 1);
  return TRUE;
}

void CZbFrameDlg::OnSize(UINT type, int cx, int cy) {
  CFrameDlg::OnSize(type, cx, cy);
  // The list starts 126 pixels down, below the band and the day strip, and leaves the bottom 159
  // pixels to the teacher box.
  if (m_dlgLessons.m_hWnd) m_dlgLessons.MoveWindow(1, 40 + 86, std::max(0, cx - 2), std::max(0, cy - 159 - 40 - 86));
}

std::vector<int> CZbFrameDlg::Days() const {
  std::vector<int> days;
  for (const auto& entry : m_schedule) days.push_back(entry.first);
  return days;
}

void CZbFrameDlg::RefreshSchedule(int force) {
  if (HasProcessObjects()) {
    auto schedule = TheThreadRequest().GetLiveSchedule();
    // An empty fetch keeps the schedule already held.
    if (!schedule.empty()) {
      m_schedule = std::move(schedule);
      m_teachers = TheThreadRequest().GetLiveTeachers();
    }
  }
  // A forced refresh with no schedule yet waits for the next data message.
  if (force == 1 && m_schedule.empty()) return;
  m_nToday = SchoolToday();
  // The map is ascending, so the last day not after today wins; the selection stays 0 when every
  // day is later.
  if (m_nSelectedDay == 0)
    for (const auto& entry : m_schedule)
      if (entry.first <= m_nToday) m_nSelectedDay = entry.first;
  // force is passed on as the list's autoOpen flag.
  ShowDay(force);
  Invalidate();
}

void CZbFrameDlg::ShowDay(int autoOpen) {
  if (!m_dlgLessons.m_hWnd) return;
  const auto found = m_schedule.find(m_nSelectedDay);
  if (found == m_schedule.end()) return;
  const std::vector<LiveInfo> lessons = found->second;
  m_dlgLessons.SetLessons(autoOpen, lessons);
}

const CImage* CZbFrameDlg::TeacherPicture(const std::string& path) {
  auto found = m_pictures.find(path);
  // Cached per path, with failures cached as null too, so a missing file is tried only once.
  if (found != m_pictures.end()) return found->second.get();
  std::unique_ptr<CImage> picture;
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last path component is checked; the full path is what gets loaded.
  if (IsSafeFileName(name)) {
    picture = std::make_unique<CImage>();
    if (FAILED(picture->Load(path.c_str())) || picture->IsNull()) picture.reset();
  }
  return m_pictures.emplace(path, std::move(picture)).first->second.get();
}

void CZbFrameDlg::DrawContent(int left, int top, int right, int bottom) {
  CDC& dc = *MemDc();
  const CRect strip(left, top + 40, right, top + 124);
  const ScheduleStyle& s = LiveLook<ScheduleStyle>();
  dc.FillSolidRect(&strip, s.strip);
  const int m = strip.top + strip.Height() / 2;
  FillTriangle(dc, {10, m}, {16, m - 6}, {16, m + 6}, s.arrow);
  FillTriangle(dc, {right - 10, m}, {right - 16, m - 6}, {right - 16, m + 6}, s.arrow);
  const DayStrip ds = LayOutDayStrip(right - left);
  // The arrow hit areas are the margins to the left and right of the cells.
  m_rcLeftArrow = CRect(left, strip.top, left + ds.x0, strip.bottom);
  m_rcRightArrow = CRect(right - ds.x0, strip.top, right, strip.bottom);
  const std::vector<int> days = Days();
  const auto window = ShownDays(days, m_nSelectedDay, ds.cells, m_nFirstDay, m_nLastDay);
  // Stored back so the next paint keeps this window while the selection stays in it.
  m_nFirstDay = window.first;
  m_nLastDay = window.second;
  // Rebuilt on each paint: clicks hit-test the cells as last drawn.
  m_dayCells.clear();
  CFont small, large;
  small.CreateFont(17, 0, 0, 0, 300, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "微软雅黑");
  large.CreateFont(35, 0, 0, 0, 500, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "微软雅黑");
  int x = left + ds.x0;
  for (int day : days) {
    if (day < m_nFirstDay || day > m_nLastDay) continue;
    CRect cell(x, strip.top + 3, x + 64, strip.bottom - 3);
    m_dayCells[day] = cell;
    const bool selected = day == m_nSelectedDay;
    dc.FillSolidRect(&cell, selected ? s.selectedDay : s.day);
    dc.SelectObject(&small);
    dc.SetTextColor(selected ? s.selectedDayText : s.dayText);
    const int th = dc.GetTextExtent("一").cy;
    CRect week(cell.left, cell.top, cell.right, cell.top + th + 5);
    dc.DrawText(WeekdayName(day), &week, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CRect month(cell.left, cell.top + cell.Height() * 4 / 5, cell.right, cell.bottom - 7);
    dc.DrawText(MonthName(day), &month, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(&large);
    dc.SetTextColor(selected ? s.selectedDayText : s.weekday);
    char number[8];
    // The big number is the last two decimal digits of the day value.
    std::snprintf(number, sizeof number, "%02d", day % 100);
    CRect mid(cell.left, cell.top + cell.Height() / 5, cell.right, cell.top + cell.Height() * 4 / 5);
    dc.DrawText(number, &mid, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    x += 68;
  }
  dc.SelectObject(s.font);
  m_rcTeacher = CRect(left, bottom - 158, right, bottom);
  dc.FillSolidRect(&m_rcTeacher, s.teacherBack);
  const auto found = m_schedule.find(m_nSelectedDay);
  if (found == m_schedule.end() || found->second.empty()) return;
  const auto& lessons = found->second;
  // An out-of-range lesson index falls back to the first lesson.
  const size_t index = m_nSelectedLesson >= 0 && static_cast<size_t>(m_nSelectedLesson) < lessons.size()
                           ? static_cast<size_t>(m_nSelectedLesson)
                           : 0;
  const std::string teacherId = FIELD(lessons[index].teacherId);
  for (const LiveTeacherInfo& t : m_teachers) {
    if (FIELD(t.teacherId) != teacherId) continue;
    int pw = 0, ph = 0;
    // A teacher whose picture file is missing gets the client's default teacher picture, so the
    // name below it has a box to be drawn in.
    const CImage* picture = TeacherPicture(FIELD(t.picturePath));
    if (!picture) picture = TeacherPicture(kDefaultTeacherPicture);
    if (picture) {
      picture->Draw(dc.GetSafeHdc(), 25, m_rcTeacher.top + 20);
      pw = picture->GetWidth();
      ph = picture->GetHeight();
    }
    dc.SetTextColor(s.teacherText);
    CRect desc(left + pw + 45, m_rcTeacher.top + 20, right - 24, bottom - 10);
    dc.DrawText(FIELD(t.descShort), &desc, DT_WORDBREAK | DT_END_ELLIPSIS);
    // The name sits 10 pixels under the picture and is as wide as the picture.
    CRect name(25, m_rcTeacher.top + ph + 30, pw + 25, m_rcTeacher.top + ph + 50);
    dc.DrawText(FIELD(t.teacherName), &name, DT_CENTER | DT_SINGLELINE);
    break;
  }
}

void CZbFrameDlg::OnLButtonDown(UINT flags, CPoint point) {
  for (const auto& [day, cell] : m_dayCells) {
    if (!cell.PtInRect(point)) continue;
    // Clicking the selected day again does nothing; a new day drops the list's extra selection.
    if (day != m_nSelectedDay) {
      m_nSelectedDay = day;
      ShowDay(0);
      m_dlgLessons.ClearExtraSelection();
      Invalidate();
    }
    return;
  }
  const bool leftArrow = m_rcLeftArrow.PtInRect(point), rightArrow = m_rcRightArrow.PtInRect(point);
  if (leftArrow || rightArrow) {
    const std::vector<int> days = Days();
    // The arrows move the selection to the neighbouring scheduled day; at either end, or when the
    // selected day is not in the schedule, the selection stays.
    for (size_t i = 0; i < days.size(); ++i) {
      if (days[i] != m_nSelectedDay) continue;
      if (leftArrow && i > 0) m_nSelectedDay = days[i - 1];
      if (rightArrow && i + 1 < days.size()) m_nSelectedDay = days[i + 1];
      break;
    }
    ShowDay(0);
    Invalidate();
    return;
  }
  CFrameDlg::OnLButtonDown(flags, point);
}

LRESULT CZbFrameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* parent = GetParent();
  switch (message) {
    case WM_WEBDATA_READY:
      // Refreshes pass force 1 until a non-empty schedule has arrived once.
      RefreshSchedule(m_bFirstRefresh ? 1 : 0);
      if (!m_schedule.empty()) m_bFirstRefresh = 0;
      return 0;
    case WM_OPEN_LIVE_LESSON:
      if (parent) parent->SendMessage(WM_OPEN_LIVE_LESSON, wParam, 0);
      // lParam of an open is taken as the lesson's index for the teacher box.
      m_nSelectedLesson = static_cast<int>(lParam);
      InvalidateRect(&m_rcTeacher, FALSE);
      return 0;
    case WM_OPEN_REPLAY_LESSON:
      if (parent) parent->SendMessage(WM_OPEN_REPLAY_LESSON, wParam, lParam);
      InvalidateRect(&m_rcTeacher, FALSE);
      return 0;
    case WM_LESSON_CAPTION:
      if (parent) parent->SendMessage(WM_LESSON_CAPTION, wParam, lParam);
      return 0;
    case WM_LESSON_SELECTED:
      m_nSelectedLesson = static_cast<int>(wParam);
      Invalidate();
      UpdateWindow();
      return 0;
    case WM_SCHEDULE_WHEEL:
      // Posted, not sent, so the list handles the wheel after this message returns.
      if (m_dlgLessons.m_hWnd) m_dlgLessons.PostMessage(WM_SCHEDULE_WHEEL, wParam, lParam);
      return 0;
    case WM_BUTTON_NOTIFY: {
      if (lParam == ID_HIDE_PANEL) {
        ShowWindow(SW_HIDE);
        return 0;
      }
      // Button ids from ID_LESSON_CELL up are lesson indexes; lower ids are ignored.
      const int index = static_cast<int>(lParam) - static_cast<int>(ID_LESSON_CELL);
      if (index < 0) return 0;
      m_nSelectedLesson = index;
      const auto found = m_schedule.find(m_nSelectedDay);
      if (found != m_schedule.end() && static_cast<size_t>(index) < found->second.size() && parent) {
        LiveInfo lesson = found->second[static_cast<size_t>(index)];
        // The parent gets the address of a local copy, which stays valid only during this
        // synchronous send.
        parent->SendMessage(WM_LESSON_SELECTED, reinterpret_cast<WPARAM>(&lesson), 0);
      }
      Invalidate();
      UpdateWindow();
      return 0;
    }
    default: return CFrameDlg::WindowProc(message, wParam, lParam);
  }
}
