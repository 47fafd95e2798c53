/*
 * Lists live-lesson notices in 110-pixel rows, each with one state button. OnInitDialog fills
 * m_lessons from the samples around m_clock when m_bSamples is set, loads the teacher picture and
 * makes the buttons once. PlaceChildren moves the buttons to their rows at the scroll offset kept
 * by CStudyPanelDlg. OnPaint draws the rows and starts the minute timer; each tick only forces a
 * repaint, so the countdowns are recomputed. OnDestroy stops the timer.
 */
#include "lessons/courses/CMyLiveCourseNoticeDlg.h"

#include "comm/util/ImageUtil.h"
#include "lessons/courses/CourseGridLayout.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/timers.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate545 =
    RegisterKitTemplate(CMyLiveCourseNoticeDlg::kTemplateId, RECT{0, 0, 534, 200}, WS_CHILD | WS_CLIPCHILDREN);

// For width 534, i 1 and offset 0, the row starts at y 110. The picture spans (20, 125) to (100,
// 205), and the course, title, time and countdown sit at x 120 and y 124, 150, 172 and 194. The
// button spans (404, 150) to (504, 180).
LiveNoticeRowPlace LayOutLiveNoticeRow(int width, int i, int offset, const LiveNoticeStyle& s) {
  LiveNoticeRowPlace p;
  const int y = offset + s.rowHeight * i;
  p.row = CRect(0, y, width, y + s.rowHeight);
  p.picture = CRect(s.pictureLeft, y + s.pictureTop, s.pictureLeft + s.pictureSize, y + s.pictureTop + s.pictureSize);
  p.course = CPoint(s.textLeft, y + s.courseTop);
  p.title = CPoint(s.textLeft, y + s.titleTop);
  p.time = CPoint(s.textLeft, y + s.timeTop);
  p.countdown = CPoint(s.textLeft, y + s.countdownTop);
  const int left = width - s.buttonRightInset;
  p.button = CRect(left, y + s.buttonTop, left + s.buttonWidth, y + s.buttonTop + s.buttonHeight);
  return p;
}

// The lesson's time text is used as stored, with no formatting here.
std::string LiveTimeText(const StudyLesson& lesson) { return "直播时间 : " + lesson.time; }

CMyLiveCourseNoticeDlg::CMyLiveCourseNoticeDlg(CWnd* parent) : CStudyPanelDlg(kTemplateId, parent) {
  (void)kTemplate545;
}

CMyLiveCourseNoticeDlg::~CMyLiveCourseNoticeDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMyLiveCourseNoticeDlg::OnInitDialog() {
  CStudyPanelDlg::OnInitDialog();
  const LiveNoticeStyle& s = LiveNoticeLook();
  // m_bSamples and m_clock take effect only if set before creation. The buttons are made only
  // here, so lessons set later get no buttons.
  if (m_bSamples) m_lessons = SampleNotices(m_clock());
  LoadPngResource(m_imgTeacher, SampleCourseCard().teacherPicture);
  for (size_t k = 0; k < m_lessons.size(); ++k) {
    const bool live = m_lessons[k].live;
    auto button = std::make_unique<CMnStockBtn>(0, 0, 0, 0);
    button->m_style.back = button->m_style.checkedBack = live ? s.live : s.waiting;
    button->m_style.text = button->m_style.checkedText = s.buttonText;
    button->Create(live ? s.liveCaption : s.waitingCaption, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                   s.firstButtonId + static_cast<UINT>(k));
    m_buttons.push_back(std::move(button));
  }
  PlaceChildren();
  return TRUE;
}

void CMyLiveCourseNoticeDlg::PlaceChildren() {
  CRect client;
  GetClientRect(&client);
  m_nContentHeight = LiveNoticeLook().rowHeight * static_cast<int>(m_lessons.size());
  m_nScrollOffset = ClampScroll(m_nScrollOffset, 0, m_nContentHeight, client.Height());
  for (size_t k = 0; k < m_buttons.size(); ++k)
    m_buttons[k]->MoveWindow(LayOutLiveNoticeRow(client.Width(), static_cast<int>(k), m_nScrollOffset).button);
  Invalidate();
}

void CMyLiveCourseNoticeDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  const LiveNoticeStyle& s = LiveNoticeLook();
  // The countdowns move on once a minute from the first paint on.
  if (!m_bTimerStarted) m_bTimerStarted = win::SetShownTimer(GetSafeHwnd(), s.timerId, s.timerMs) != 0;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, s.back);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::text));
  // With no lessons the loop below draws nothing, so only this centred text shows.
  if (m_lessons.empty()) {
    dc.SetTextColor(s.text);
    CRect all = client;
    dc.DrawText(s.empty, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The clock is read once per paint, so every row counts down from the same moment.
  const std::time_t now = m_clock();
  // The texts are rebuilt on each paint, and rows skipped as off-screen or live keep an empty
  // text.
  m_countdowns.assign(m_lessons.size(), std::string());
  for (size_t k = 0; k < m_lessons.size(); ++k) {
    const StudyLesson& l = m_lessons[k];
    const LiveNoticeRowPlace p = LayOutLiveNoticeRow(client.Width(), static_cast<int>(k), m_nScrollOffset);
    if (p.row.bottom < client.top || p.row.top > client.bottom) continue;
    if (!m_imgTeacher.IsNull()) m_imgTeacher.Draw(dc.GetSafeHdc(), p.picture);
    dc.SelectObject(SkinFontOf(SkinFont::heading));
    dc.SetTextColor(s.course);
    dc.TextOut(p.course.x, p.course.y, l.course);
    dc.SelectObject(SkinFontOf(SkinFont::text));
    dc.SetTextColor(s.text);
    dc.TextOut(p.title.x, p.title.y, l.title);
    dc.TextOut(p.time.x, p.time.y, LiveTimeText(l));
    if (!l.live) {
      m_countdowns[k] = CountdownText(now, l.start);
      dc.SetTextColor(s.countdown);
      dc.TextOut(p.countdown.x, p.countdown.y, "距开课 : " + m_countdowns[k]);
    }
    dc.FillSolidRect(p.row.left, p.row.bottom - 1, p.row.Width(), 1, s.line);
  }
  if (old) dc.SelectObject(old);
}

// Only this panel's own timer id triggers the repaint; other ids go to the base.
void CMyLiveCourseNoticeDlg::OnTimer(UINT_PTR id) {
  if (id == LiveNoticeLook().timerId) {
    Invalidate();
    return;
  }
  CStudyPanelDlg::OnTimer(id);
}

void CMyLiveCourseNoticeDlg::OnDestroy() {
  // The timer is killed while the window still exists, before the base handler runs. Clearing the
  // flag lets a later creation start the timer again.
  if (m_bTimerStarted) KillTimer(LiveNoticeLook().timerId);
  m_bTimerStarted = false;
  CStudyPanelDlg::OnDestroy();
}

void CMyLiveCourseNoticeDlg::Open(size_t row) {
  if (row < m_lessons.size()) OpenLessonReplay(m_lessons[row]);
}

LRESULT CMyLiveCourseNoticeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY: {
      const UINT id = static_cast<UINT>(lParam);
      const UINT first = LiveNoticeLook().firstButtonId;
      // The range counts buttons, so with 3 buttons only ids 2114 to 2116 open a row.
      if (id >= first && id < first + m_buttons.size()) Open(id - first);
      return 0;
    }
    default: return CStudyPanelDlg::WindowProc(message, wParam, lParam);
  }
}
