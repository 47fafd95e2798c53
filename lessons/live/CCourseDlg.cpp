/*
 * Drives the schedule panel's lesson list. SetLessons copies the day's lessons, creates one button
 * per lesson whose status has a caption, and works out the extra row from the short-video pages
 * with ExtraRowFor. It then announces a lesson to the parent or to the live view through
 * AnnounceLessons. OnPaint lays out rows from the scroll offset, records their rectangles in
 * m_rows and moves the buttons beside them, so clicks and button positions follow the last paint.
 * Button presses arrive as WM_BUTTON_NOTIFY and are mapped back to a row index through
 * ID_LESSON_CELL.
 */
#include "lessons/live/CCourseDlg.h"

#include <cstring>
#include <ctime>

#include "comm/util/DateText.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/WebMessages.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

// Registers the 200×300 child template the list is created from; the call runs during static
// initialization.
static const bool kTemplate492 = RegisterKitTemplate(IDD_COURSE_LIST, RECT{0, 0, 200, 300}, WS_CHILD | WS_CLIPCHILDREN);

namespace {
// Reads at most n bytes, so a fixed field with no NUL is still copied within bounds.
std::string Field(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
#define FIELD(x) Field(x, sizeof(x))

// The school's day, as the schedule's and the short videos' days are keyed.
std::string DayText(int64_t seconds) { return web::ScheduleDayText(seconds); }
}  // namespace

// Works in seconds from the millisecond begin time. When today is earlier than the list's day, the
// row is a waiting one: it has a title but no page, so RowCount leaves it out and OnPaint hides
// its button. Otherwise the page is looked up under the day text of 86400 seconds earlier, the day
// before the first lesson. When no page is found, the row does not exist.
ExtraRow ExtraRowFor(int64_t firstBeginMs, int today, const VideoMap& pages) {
  ExtraRow row;
  const int64_t begin = firstBeginMs / 1000;
  const int day = std::atoi(DayText(begin).c_str());
  if (today < day) {
    row.exists = true;
    row.record.title = "昨日晚间10分钟解盘";
    return row;
  }
  const auto found = pages.find(DayText(begin - 86400));
  if (found == pages.end()) return row;
  row.exists = row.enabled = true;
  row.record = {found->second.playUrl, found->second.title, found->second.teacher, 5};
  return row;
}

// Returns the first lesson with status 1, 2 or 3. It opens only when autoOpen is set and that
// lesson is 2 or 3. For example, statuses {1, 2} with autoOpen give {0, false}, because the
// status-1 lesson comes first. When none qualifies, a last lesson with status 4 or 5 is announced
// without opening, and an empty list gives {-1, false}.
Announcement AnnounceLessons(const std::vector<LiveInfo>& lessons, bool autoOpen) {
  for (size_t i = 0; i < lessons.size(); ++i) {
    const int status = lessons[i].liveStatus;
    if (autoOpen && (status == 2 || status == 3)) return {static_cast<int>(i), true};
    if (status == 1 || status == 2 || status == 3) return {static_cast<int>(i), false};
  }
  if (!lessons.empty() && (lessons.back().liveStatus == 4 || lessons.back().liveStatus == 5))
    return {static_cast<int>(lessons.size() - 1), false};
  return {};
}

CCourseDlg::CCourseDlg(CWnd* parent) : CDialogEx(IDD_COURSE_LIST, parent) {}

CCourseDlg::~CCourseDlg() {
  // The cell buttons are destroyed before the dialog window itself.
  m_buttons.clear();
  if (m_hWnd) DestroyWindow();
}

BOOL CCourseDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_scroll.Create(CRect(0, 0, 0, 0), this, ID_LIVE_SCROLLBAR, WS_CHILD);
  m_scroll.m_style.back = LiveLook<LessonListStyle>().back;
  m_imgReview.LoadFromResource(nullptr, LiveLook<LessonListStyle>().review);
  if (HasProcessObjects()) {
    TheThreadRequest().SetVideoListWindow(m_hWnd);
    m_pages = TheThreadRequest().GetCoursePageMap();
  }
  return TRUE;
}

int CCourseDlg::RowCount() const {
  return static_cast<int>(m_lessons.size()) + (m_extra.exists && !m_extra.record.pageUrl.empty() ? 1 : 0);
}

void CCourseDlg::MakeButton(int index, const char* caption, bool enabled, COLORREF face, COLORREF text) {
  // The control id is ID_LESSON_CELL plus the row index, which WindowProc subtracts back. If
  // Create fails, no button is stored for that row.
  auto button = std::make_unique<CMenuButton>(0);
  button->m_style.face = button->m_style.checkedFace = face;
  button->m_style.text = button->m_style.checkedText = text;
  if (!button->Create(caption, WS_CHILD | WS_VISIBLE | (enabled ? 0 : WS_DISABLED), CRect(0, 0, 70, 30), this,
                      ID_LESSON_CELL + static_cast<UINT>(index)))
    return;
  if (!enabled) button->EnableWindow(FALSE);
  m_buttons[index] = std::move(button);
}

// Buttons are made only while the window exists, and statuses other than 1, 2, 3 and 5 get none.
// The extra row's button takes index n, one past the last lesson.
void CCourseDlg::SetLessons(int autoOpen, const std::vector<LiveInfo>& lessons) {
  m_buttons.clear();
  m_lessons = lessons;
  const int n = static_cast<int>(m_lessons.size());
  const LessonListStyle& s = LiveLook<LessonListStyle>();
  for (int i = 0; i < n && m_hWnd; ++i) {
    switch (m_lessons[i].liveStatus) {
      case 1: MakeButton(i, "等待开课", false, s.waitingFace, s.waitingText); break;
      case 2:
      case 3: MakeButton(i, "正在直播", true, s.liveFace, s.liveText); break;
      case 5: MakeButton(i, "回看", true, s.replayFace, s.replayButtonText); break;
      default: break;
    }
  }
  m_extra = {};
  if (n > 0) {
    const std::time_t now = std::time(nullptr);
    m_extra = ExtraRowFor(m_lessons[0].beginTime, std::atoi(DayText(now).c_str()), m_pages);
    if (m_extra.exists && m_hWnd) {
      if (m_extra.enabled) MakeButton(n, "回看", true, s.replayFace, s.replayButtonText);
      else MakeButton(n, "等待开课", false, s.waitingFace, s.waitingText);
    }
  }
  const Announcement a = AnnounceLessons(m_lessons, autoOpen != 0);
  if (a.index >= 0) {
    // The announced lesson is a local copy. Its pointer stays valid only because SendMessage
    // returns after the receiver has handled it.
    LiveInfo lesson = m_lessons[static_cast<size_t>(a.index)];
    if (a.opens) {
      m_selected = lesson;
      if (CWnd* parent = GetParent())
        parent->SendMessage(WM_OPEN_LIVE_LESSON, reinterpret_cast<WPARAM>(&lesson), a.index);
    } else if (CWnd* view = FindLiveView(); view && view->m_hWnd) {
      view->SendMessage(WM_LESSON_STATE, reinterpret_cast<WPARAM>(&lesson), 0);
    }
  }
  if (m_hWnd) {
    CRect client;
    GetClientRect(&client);
    PlaceScrollBar(client.Height());
    Invalidate();
  }
}

void CCourseDlg::SelectLesson(const LiveInfo& lesson) {
  if (FIELD(lesson.liveId) == FIELD(m_selected.liveId)) return;
  m_selected = lesson;
  if (m_hWnd) Invalidate();
}

void CCourseDlg::ClearExtraSelection() {
  m_bExtraSelected = 0;
  if (m_hWnd) Invalidate();
}

// The bar shows once the rows are taller than the pane: 3 rows need 180 pixels, so a 150-pixel
// pane shows it. Hiding the bar also resets the offset, so nothing stays scrolled out of reach.
void CCourseDlg::PlaceScrollBar(int cy) {
  if (!m_scroll.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_scroll.MoveWindow(client.Width() - 7, 0, 5, cy);
  // The extra row is part of what scrolls.
  if (cy < 60 * RowCount()) {
    m_scroll.ShowWindow(SW_SHOW);
  } else {
    m_scroll.ShowWindow(SW_HIDE);
    m_nScrollOffset = 0;
  }
}

void CCourseDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  PlaceScrollBar(cy);
}

void CCourseDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const LessonListStyle& s = LiveLook<LessonListStyle>();
  dc.FillSolidRect(&client, s.back);
  dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  // m_rows is rebuilt on every paint, and OnLButtonDown hit-tests against it.
  m_rows.clear();
  if (m_lessons.empty()) {
    dc.SetTextColor(s.empty);
    dc.DrawText("今日暂无直播", &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (m_scroll.m_hWnd) m_scroll.ShowWindow(SW_HIDE);
    return;
  }
  CPen pen(PS_SOLID, 1, s.rowLine);
  // The offset is zero or negative, so scrolling moves the rows up.
  int top = client.top + m_nScrollOffset;
  const int n = static_cast<int>(m_lessons.size());
  auto drawRow = [&](int index, const std::string& title, const std::string& second, bool selected, bool picture) {
    CRect row(client.left, top, client.right, top + 60);
    m_rows[index] = row;
    if (selected) dc.FillSolidRect(&row, s.selectedRow);
    std::string caption;
    auto button = m_buttons.find(index);
    if (button != m_buttons.end()) caption = button->second->GetWindowTextString();
    COLORREF marker, text;
    // The marker and text colours follow the row button's caption, and a row without a button uses
    // the waiting colours.
    if (caption == "回看") {
      marker = s.replayMarker;
      text = s.replayText;
    } else if (caption == "正在直播") {
      marker = text = s.liveMarker;
    } else {
      marker = text = s.waitingMarker;
    }
    CRect mark(client.left + 18, top + 15, client.left + 24, top + 45);
    dc.FillSolidRect(&mark, marker);
    dc.SetTextColor(text);
    CRect titleRect(client.left + 33, top + 11, client.right - 82, top + 33);
    dc.DrawText(title, &titleRect, DT_SINGLELINE | DT_END_ELLIPSIS);
    if (picture) {
      if (!m_imgReview.IsNull()) m_imgReview.Draw(dc.GetSafeHdc(), client.left + 33, top + 34);
    } else {
      dc.TextOut(client.left + 33, top + 33, second);
    }
    if (button != m_buttons.end()) button->second->MoveWindow(client.right - 78, top + 15, 70, 30);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(5, top + 60);
    dc.LineTo(client.right - 5, top + 60);
    dc.SelectObject(old);
    top += 60;
  };
  // The extra row, when it has a page, is drawn first at the top, with index n.
  if (m_extra.exists && !m_extra.record.pageUrl.empty())
    drawRow(n, m_extra.record.title, "", m_bExtraSelected != 0, true);
  else if (auto b = m_buttons.find(n); b != m_buttons.end())
    b->second->ShowWindow(SW_HIDE);  // a waiting extra row stays out of sight
  for (int i = 0; i < n; ++i) {
    const LiveInfo& l = m_lessons[static_cast<size_t>(i)];
    // A lesson is selected only when its id is non-empty and equals m_selected's id, and never
    // while the extra row is selected.
    drawRow(i, FIELD(l.liveTitle), FormatTimeRange(l.beginTime, l.endTime),
            !m_bExtraSelected && FIELD(l.liveId) == FIELD(m_selected.liveId) && l.liveId[0], false);
  }
  m_nContentHeight = 60 * RowCount();
  if (m_scroll.m_hWnd) m_scroll.SetRange(m_nContentHeight, client.Height());
}

void CCourseDlg::OnLButtonDown(UINT, CPoint point) {
  const int n = static_cast<int>(m_lessons.size());
  // Hits come from the last paint's rows. The extra row's index n selects it without notifying the
  // parent.
  for (const auto& [index, row] : m_rows) {
    if (!row.PtInRect(point)) continue;
    if (index == n) {
      m_bExtraSelected = 1;
    } else {
      m_selected = m_lessons[static_cast<size_t>(index)];
      m_bExtraSelected = 0;
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_LESSON_SELECTED, static_cast<WPARAM>(index), 0);
    }
    Invalidate();
    return;
  }
}

LRESULT CCourseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY: {
      const int index = static_cast<int>(lParam) - static_cast<int>(ID_LESSON_CELL);
      const int n = static_cast<int>(m_lessons.size());
      // Ids outside 0..n belong to no row and are ignored.
      if (index < 0 || index > n) return 0;
      if (index == n) {
        m_bExtraSelected = 1;
        // The extra row clears the lesson selection, and the parent receives a pointer to
        // m_extra.record.
        m_selected = LiveInfo{};
        if (CWnd* parent = GetParent())
          parent->SendMessage(WM_LESSON_CAPTION, reinterpret_cast<WPARAM>(&m_extra.record), 0);
      } else {
        LiveInfo lesson = m_lessons[static_cast<size_t>(index)];
        if (CWnd* parent = GetParent()) {
          // Status 5 opens a replay and any other status opens the live lesson. The press is then
          // forwarded to the parent with the same control id.
          parent->SendMessage(lesson.liveStatus == 5 ? WM_OPEN_REPLAY_LESSON : WM_OPEN_LIVE_LESSON,
                              reinterpret_cast<WPARAM>(&lesson), 0);
          parent->SendMessage(WM_BUTTON_NOTIFY, 0, lParam);
        }
        m_bExtraSelected = 0;
        m_selected = lesson;
      }
      if (m_hWnd) Invalidate();
      return 0;
    }
    case WM_VIDEOLIST_READY:
      // Only the pages are refreshed; m_extra keeps its state until the next SetLessons.
      if (HasProcessObjects()) m_pages = TheThreadRequest().GetCoursePageMap();
      return 0;
    case WM_SCHEDULE_WHEEL:
      if (m_scroll.m_hWnd && m_scroll.IsWindowVisible())
        m_scroll.Step(static_cast<int>(static_cast<LONG_PTR>(wParam)) > 0 ? 1 : -1);
      return 0;
    case WM_SCROLL_CONTENT: {
      CRect client;
      GetClientRect(&client);
      m_nScrollOffset += static_cast<int>(static_cast<LONG_PTR>(wParam));
      // Keeps the offset between −(content − height) and 0. For 300 pixels of rows in a 200-pixel
      // pane that is −100..0. When the rows fit, both bounds are 0.
      m_nScrollOffset = std::clamp(m_nScrollOffset, std::min(0, client.Height() - m_nContentHeight), 0);
      Invalidate();
      return 0;
    }
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
