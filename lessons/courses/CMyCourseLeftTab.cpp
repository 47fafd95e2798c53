/*
 * Lays out and runs the left column of the study panel: a notice tab, then for each teacher a
 * picture and name followed by one tab per class, scrolled by its own bar. LayOutClassTabs is the
 * single source of positions. Places feeds it the class counts, the width and the scroll offset;
 * PlaceChildren moves the tab buttons from it, and OnPaint draws pictures and names from the same
 * result. Choosing a tab checks it alone and posts its number and id to a target window. The wheel
 * steps the bar, which moves the content.
 */
#include "lessons/courses/CMyCourseLeftTab.h"

#include "comm/util/ImageUtil.h"
#include "lessons/courses/CourseGridLayout.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/InvalidateInParent.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate491 =
    RegisterKitTemplate(CMyCourseLeftTab::kTemplateId, RECT{0, 0, 134, 400}, WS_CHILD | WS_CLIPCHILDREN);

// Rows are stacked from the offset: the notice tab, then each teacher's header with its class tabs
// below. A teacher picture is centred vertically in its header. For example, with heights of 40
// for the notice tab, 60 for a header and 36 for a class tab, counts {2} give tabs at 100 to 136
// and 136 to 172, and a content height of 172.
ClassTabPlaces LayOutClassTabs(const std::vector<int>& classesPerTeacher, int width, int offset,
                               const ClassTabStyle& s) {
  ClassTabPlaces p;
  int y = offset;
  p.noticeTab = CRect(0, y, width, y + s.noticeTabHeight);
  y += s.noticeTabHeight;
  for (int n : classesPerTeacher) {
    const int top = y + (s.teacherHeight - s.pictureSize) / 2;
    p.pictures.emplace_back(s.pictureInset, top, s.pictureInset + s.pictureSize, top + s.pictureSize);
    p.names.emplace_back(s.pictureInset + s.pictureSize + 10, y, width, y + s.teacherHeight);
    y += s.teacherHeight;
    for (int k = 0; k < n; ++k, y += s.classTabHeight) p.classTabs.emplace_back(0, y, width, y + s.classTabHeight);
  }
  // With no class tabs at all, one header-high row is added for the empty text, so the content
  // never ends at the notice tab alone.
  if (p.classTabs.empty()) {
    p.empty = CRect(0, y, width, y + s.teacherHeight);
    y += s.teacherHeight;
  }
  p.contentHeight = y - offset;
  return p;
}

CMyCourseLeftTab::CMyCourseLeftTab(CWnd* parent) : CStudyPanelDlg(kTemplateId, parent) { (void)kTemplate491; }

CMyCourseLeftTab::~CMyCourseLeftTab() {
  if (m_hWnd) DestroyWindow();
}

void CMyCourseLeftTab::StyleTab(CMnStockBtn& tab) const {
  const ClassTabStyle& s = ClassTabLook();
  tab.m_nTextOffset = s.textOffset;
  tab.m_style.back = s.tabBack;
  tab.m_style.checkedBack = s.checkedBack;
  tab.m_style.text = s.tabText;
  tab.m_style.checkedText = s.checkedText;
}

BOOL CMyCourseLeftTab::OnInitDialog() {
  CStudyPanelDlg::OnInitDialog();
  const ClassTabStyle& s = ClassTabLook();
  // Only the first teacher's picture is loaded; OnPaint draws it beside every teacher.
  if (!m_teachers.empty()) LoadPngResource(m_imgTeacher, m_teachers.front().picture);
  m_pNoticeTab = std::make_unique<CMnStockBtn>(s.noticePicture, s.noticePicture, s.noticePicture, s.noticePicture);
  StyleTab(*m_pNoticeTab);
  m_pNoticeTab->m_nTextOffset = s.noticeTextOffset;
  m_pNoticeTab->Create(s.noticeCaption, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, s.noticeTabId);
  // The notice tab starts checked, with state 3, the same pair that Choose sets.
  m_pNoticeTab->m_bChecked = 1;
  m_pNoticeTab->m_nState = 3;
  int number = 0;
  for (const StudyTeacher& t : m_teachers)
    for (const StudyClass& c : t.classes) {
      ClassTab tab;
      tab.number = ++number;
      // Class numbers count from 1 across all teachers, in order, and ids follow consecutively
      // from firstClassId; number 0 belongs to the notice tab.
      tab.id = s.firstClassId + static_cast<UINT>(number - 1);
      tab.button = std::make_unique<CMnStockBtn>(0, 0, 0, 0);
      StyleTab(*tab.button);
      tab.button->Create(c.caption.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, tab.id);
      m_classTabs.push_back(std::move(tab));
    }
  // The bar is created without WS_VISIBLE; PlaceChildren shows it only when the content overflows.
  m_scroll.Create(CRect(0, 0, 0, 0), this, s.scrollBarId, WS_CHILD);
  m_scroll.m_style.back = s.back;
  m_scroll.m_style.thumb = s.thumb;
  m_scroll.m_nStep = s.wheelStep;
  PlaceChildren();
  return TRUE;
}

ClassTabPlaces CMyCourseLeftTab::Places() const {
  CRect client;
  GetClientRect(&client);
  std::vector<int> counts;
  for (const StudyTeacher& t : m_teachers) counts.push_back(static_cast<int>(t.classes.size()));
  return LayOutClassTabs(counts, client.Width(), m_nScrollOffset);
}

void CMyCourseLeftTab::PlaceChildren() {
  // Calls that arrive before OnInitDialog has made the notice tab are ignored.
  if (!m_pNoticeTab || !m_pNoticeTab->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const ClassTabPlaces p = Places();
  m_nContentHeight = p.contentHeight;
  // Never scrolled past the end after a resize.
  const int clamped = ClampScroll(m_nScrollOffset, 0, m_nContentHeight, client.Height());
  if (clamped != m_nScrollOffset) {
    m_nScrollOffset = clamped;
    // The offset is clamped, then the layout is redone once with the clamped value. The clamped
    // offset stays within range, so the next call goes straight on to moving the children.
    PlaceChildren();
    return;
  }
  m_pNoticeTab->MoveWindow(p.noticeTab);
  // Buttons and places are paired by index and stop at the shorter list.
  for (size_t k = 0; k < m_classTabs.size() && k < p.classTabs.size(); ++k)
    m_classTabs[k].button->MoveWindow(p.classTabs[k]);
  const ClassTabStyle& s = ClassTabLook();
  m_scroll.MoveWindow(client.right - s.scrollBarWidth, 0, s.scrollBarWidth, client.Height());
  m_scroll.SetRange(m_nContentHeight, client.Height());
  m_scroll.ShowWindow(m_nContentHeight > client.Height() ? SW_SHOW : SW_HIDE);
  Invalidate();
}

void CMyCourseLeftTab::Choose(UINT id) {
  const ClassTabStyle& s = ClassTabLook();
  int number = -1;
  auto mark = [](CMnStockBtn& b, bool on) {
    b.m_bChecked = on ? 1 : 0;
    b.m_nState = on ? 3 : 0;
    InvalidateInParent(&b);
  };
  if (id == s.noticeTabId) number = 0;
  for (const ClassTab& t : m_classTabs)
    if (t.id == id) number = t.number;
  // An id that is neither the notice tab nor a class tab changes nothing and posts nothing.
  if (number < 0) return;
  mark(*m_pNoticeTab, id == s.noticeTabId);
  for (ClassTab& t : m_classTabs) mark(*t.button, t.id == id);
  // The explicit target takes priority; otherwise the parent window receives the choice.
  HWND target = m_hTarget;
  if (!target)
    if (CWnd* parent = GetParent()) target = parent->m_hWnd;
  if (target) ::PostMessage(target, WM_STUDY_CLASS_CHOSEN, static_cast<WPARAM>(number), static_cast<LPARAM>(id));
}

void CMyCourseLeftTab::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const ClassTabStyle& s = ClassTabLook();
  dc.FillSolidRect(&client, s.back);
  const ClassTabPlaces p = Places();
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::heading));
  dc.SetTextColor(s.teacherText);
  // Names and pictures come from the same layout as the buttons, so they scroll together.
  for (size_t k = 0; k < m_teachers.size() && k < p.pictures.size(); ++k) {
    if (!m_imgTeacher.IsNull()) m_imgTeacher.Draw(dc.GetSafeHdc(), p.pictures[k]);
    CRect name = p.names[k];
    dc.DrawText(m_teachers[k].name, &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (m_classTabs.empty()) {
    dc.SetTextColor(s.emptyText);
    CRect empty = p.empty;
    dc.DrawText(s.empty, &empty, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (old) dc.SelectObject(old);
}

LRESULT CMyCourseLeftTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY: Choose(static_cast<UINT>(lParam)); return 0;
    case WM_SCROLL_CONTENT: {
      CRect client;
      GetClientRect(&client);
      // Content that fits takes no scroll message of any kind.
      if (m_nContentHeight <= client.Height()) return 0;
      if (lParam != SCROLL_CONTENT_WHEEL) break;  // the bar's move: as in every panel
      // The wheel steps the column's own bar, which moves the content.
      m_scroll.Step(static_cast<int>(static_cast<INT_PTR>(wParam)) > 0 ? 1 : -1);
      return 0;
    }
    default: break;
  }
  return CStudyPanelDlg::WindowProc(message, wParam, lParam);
}
