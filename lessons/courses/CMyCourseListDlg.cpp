/*
 * Shows a scrollable list of lessons in 70-pixel rows, each with a replay and a download button.
 * Fill replaces the shown lessons and rebuilds the buttons. PlaceChildren recomputes the content
 * height, clamps the scroll offset kept by CStudyPanelDlg and moves the buttons. OnPaint draws the
 * row texts at that same offset through LayOutLessonRow, so the texts and buttons stay aligned.
 * WindowProc maps a button id back to its row by id range, and refills the list when a month is
 * chosen.
 */
#include "lessons/courses/CMyCourseListDlg.h"

#include "lessons/courses/CMyCourseLeftTab.h"
#include "lessons/courses/CVIPDownLoadDlg.h"
#include "lessons/courses/CourseGridLayout.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

// The constructor reads this flag, so the template is registered before the first dialog of this
// id is built.
static const bool kTemplate539 =
    RegisterKitTemplate(CMyCourseListDlg::kTemplateId, RECT{0, 0, 534, 200}, WS_CHILD | WS_CLIPCHILDREN);

// Row i starts at the offset plus i row heights. For width 534, i 2 and offset -30, the row spans
// y 110 to 180, the title sits at (20, 122), and the time and state sit at y 150. Both buttons
// span y 130 to 160, replay at x 284 to 384 and download at x 394 to 514.
LessonRowPlace LayOutLessonRow(int width, int i, int offset, const MyCourseListStyle& s) {
  LessonRowPlace p;
  const int y = offset + s.rowHeight * i;
  p.row = CRect(0, y, width, y + s.rowHeight);
  p.title = CPoint(s.textLeft, y + s.titleTop);
  p.time = CPoint(s.textLeft, y + s.timeTop);
  p.state = CPoint(s.stateLeft, y + s.timeTop);
  const int top = y + s.buttonTop;
  p.replay = CRect(width - s.replayRightInset, top, width - s.replayRightInset + s.replayWidth, top + s.buttonHeight);
  p.download =
      CRect(width - s.downloadRightInset, top, width - s.downloadRightInset + s.downloadWidth, top + s.buttonHeight);
  return p;
}

// Matching is exact on the month number followed by 月, so "7月" picks the lessons of month 7 and
// "07月" picks none.
std::vector<StudyLesson> LessonsOfMonth(const std::vector<StudyLesson>& all, const std::string& monthText) {
  if (monthText == MyCourseListLook().all) return all;
  std::vector<StudyLesson> chosen;
  for (const StudyLesson& l : all)
    if (std::to_string(l.month) + "月" == monthText) chosen.push_back(l);
  return chosen;
}

CMyCourseListDlg::CMyCourseListDlg(CWnd* parent) : CStudyPanelDlg(kTemplateId, parent) { (void)kTemplate539; }

CMyCourseListDlg::~CMyCourseListDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMyCourseListDlg::OnInitDialog() {
  CStudyPanelDlg::OnInitDialog();
  Fill(m_allLessons);
  return TRUE;
}

void CMyCourseListDlg::Fill(std::vector<StudyLesson> lessons) {
  const MyCourseListStyle& s = MyCourseListLook();
  // The old windows are destroyed first and the vector is emptied before the new rows go in, so a
  // refill never leaves buttons from the previous list.
  for (RowButtons& b : m_buttons) {
    if (b.replay->m_hWnd) b.replay->DestroyWindow();
    if (b.download->m_hWnd) b.download->DestroyWindow();
  }
  m_buttons.clear();
  // Never more rows than the replay ids can name.
  const size_t most = s.lastReplayId - s.firstReplayId + 1;
  // With the default ids the cap is 10001 rows, and any further lessons are dropped.
  if (lessons.size() > most) lessons.resize(most);
  m_lessons = std::move(lessons);
  m_nScrollOffset = 0;
  // Before creation only the data is kept, and OnInitDialog then calls Fill with m_allLessons,
  // which replaces it.
  if (!m_hWnd) return;
  auto make = [&](const char* caption, COLORREF back, UINT id) {
    auto b = std::make_unique<CMnStockBtn>(0, 0, 0, 0);
    b->m_style.back = b->m_style.checkedBack = back;
    b->m_style.text = b->m_style.checkedText = s.buttonText;
    b->Create(caption, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id);
    return b;
  };
  for (size_t k = 0; k < m_lessons.size(); ++k) {
    RowButtons b;
    b.replay = make(s.replayCaption, s.replayBack, s.firstReplayId + static_cast<UINT>(k));
    b.download = make(s.downloadCaption, s.downloadBack, s.firstDownloadId + static_cast<UINT>(k));
    m_buttons.push_back(std::move(b));
  }
  // The buttons were made with empty rectangles, and this gives them their row places.
  PlaceChildren();
}

void CMyCourseListDlg::PlaceChildren() {
  CRect client;
  GetClientRect(&client);
  m_nContentHeight = MyCourseListLook().rowHeight * static_cast<int>(m_lessons.size());
  // The offset is clamped again because the row count or the client height may have changed since
  // it was last set.
  m_nScrollOffset = ClampScroll(m_nScrollOffset, 0, m_nContentHeight, client.Height());
  for (size_t k = 0; k < m_buttons.size(); ++k) {
    const LessonRowPlace p = LayOutLessonRow(client.Width(), static_cast<int>(k), m_nScrollOffset);
    m_buttons[k].replay->MoveWindow(p.replay);
    m_buttons[k].download->MoveWindow(p.download);
  }
  Invalidate();
}

void CMyCourseListDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const MyCourseListStyle& s = MyCourseListLook();
  dc.FillSolidRect(&client, s.back);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::heading));
  for (size_t k = 0; k < m_lessons.size(); ++k) {
    const StudyLesson& l = m_lessons[k];
    const LessonRowPlace p = LayOutLessonRow(client.Width(), static_cast<int>(k), m_nScrollOffset);
    // Rows wholly outside the client are skipped. The tests are strict, so a row that only touches
    // an edge is still drawn.
    if (p.row.bottom < client.top || p.row.top > client.bottom) continue;
    dc.SelectObject(SkinFontOf(SkinFont::heading));
    dc.SetTextColor(s.title);
    dc.TextOut(p.title.x, p.title.y, l.title);
    dc.SelectObject(SkinFontOf(SkinFont::text));
    dc.SetTextColor(s.text);
    dc.TextOut(p.time.x, p.time.y, "直播时间 : " + l.time);
    dc.SetTextColor(l.live ? s.live : s.waiting);
    dc.TextOut(p.state.x, p.state.y, l.live ? "正在直播" : "等待开课");
    dc.FillSolidRect(p.row.left, p.row.bottom - 1, p.row.Width(), 1, s.line);
  }
  if (old) dc.SelectObject(old);
}

void CMyCourseListDlg::Replay(size_t row) {
  if (row < m_lessons.size()) OpenLessonReplay(m_lessons[row]);
}

// m_pDownload points at the stack dialog only while DoModal runs, so a second request made during
// that time returns at once.
void CMyCourseListDlg::Download() {
  if (m_pDownload) return;
  CVIPDownLoadDlg download(this);
  m_pDownload = &download;
  download.DoModal();
  m_pDownload = nullptr;
}

LRESULT CMyCourseListDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const MyCourseListStyle& s = MyCourseListLook();
  switch (message) {
    case WM_BUTTON_NOTIFY: {
      const UINT id = static_cast<UINT>(lParam);
      // Replay ids are taken over their whole range, and Replay drops rows past the list: id 2120
      // with 3 lessons gives row 5, which is ignored. Download ids count only existing buttons,
      // and each one opens the same dialog without its row.
      if (id >= s.firstReplayId && id <= s.lastReplayId) {
        Replay(id - s.firstReplayId);
      } else if (id >= s.firstDownloadId && id < s.firstDownloadId + m_buttons.size()) {
        Download();
      }
      return 0;
    }
    case WM_STUDY_MONTH_CHOSEN:
      // A null wParam leaves the list unchanged but still repaints.
      if (wParam) Fill(LessonsOfMonth(m_allLessons, *reinterpret_cast<const std::string*>(wParam)));
      Invalidate();
      return 0;
    default: return CStudyPanelDlg::WindowProc(message, wParam, lParam);
  }
}
