/*
 * Draws a course card with a row of month tabs, and turns tab clicks into month messages for
 * another window. OnInitDialog loads the pictures, takes the card's first course as the shown one
 * and creates the tabs, checking the one for the current month from m_clock. ChooseMonth leaves
 * only the chosen tab checked and posts its text. A click on the link drawn by OnPaint opens the
 * introduction pop-up modally, and OnSetCursor shows a hand over the same rectangle. Message 1048
 * swaps the course shown.
 */
#include "lessons/courses/CMyLiveDlg.h"

#include "comm/util/ImageUtil.h"
#include "lessons/courses/CMyCourseLeftTab.h"
#include "lessons/courses/CVipCourseIntroduceDlg.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "ui/BufferedPaint.h"
#include "ui/InvalidateInParent.h"
#include "ui/KitTemplates.h"
#include "ui/MeasureText.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate530 =
    RegisterKitTemplate(CMyLiveDlg::kTemplateId, RECT{0, 0, 400, 227}, WS_CHILD | WS_CLIPCHILDREN);

// Returns seven lines in a fixed order, and OnPaint puts the WeChat picture after the last one.
std::vector<std::string> CourseCardLines(const StudyCourseCard& c) {
  return {
      "课程卡 : " + c.card,        "有效期 : " + c.termFrom + "~" + c.termTo,
      "开班时间 : " + c.openMonth, "课时 : " + c.hours,
      "咨询电话 : " + c.phone,     "班主任 : " + c.headTeacher,
      "微信 : " + c.wechat,
  };
}

std::vector<std::string> CourseCardMonths() {
  std::vector<std::string> months;
  for (int m = 7; m <= 12; ++m) months.push_back(std::to_string(m) + "月");
  return months;
}

// For width 400 the link spans x 290 to 380 and y 20 to 44.
CRect CourseCardLinkRect(int width, const CourseCardStyle& s) {
  return CRect(width - s.linkLeftInset, s.link.top, width - s.linkRightInset, s.link.bottom);
}

CMyLiveDlg::CMyLiveDlg(CWnd* parent) : CDialogEx(kTemplateId, parent) { (void)kTemplate530; }

CMyLiveDlg::~CMyLiveDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMyLiveDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  const CourseCardStyle& s = CourseCardLook();
  // The card needs at least one course here, and four for the 1048 handler.
  m_strCourse = m_card.courses[0];
  LoadPngResource(m_imgTeacher, m_card.teacherPicture);
  LoadPngResource(m_imgBanner, s.bannerPicture);
  LoadPngResource(m_imgWechat, s.wechatPicture);
  const std::time_t now = m_clock();
  std::tm local{};
  localtime_r(&now, &local);
  // When the current month is outside 7 to 12, no tab starts checked.
  const std::string current = std::to_string(local.tm_mon + 1) + "月";
  int k = 0;
  for (const std::string& text : CourseCardMonths()) {
    MonthTab tab;
    tab.text = text;
    tab.id = s.firstMonthId + static_cast<UINT>(k);
    tab.button = std::make_unique<CMnStockBtn>(0, 0, 0, 0);
    tab.button->m_style.back = s.tab;
    tab.button->m_style.text = s.tabText;
    tab.button->m_style.checkedBack = s.checkedTab;
    tab.button->m_style.checkedText = s.checkedTabText;
    // Tabs are spaced 80 pixels apart: k 0 starts at x 20 and k 5 at x 420.
    const int x = s.monthTabLeft + (s.monthTabWidth + s.monthTabGap) * k++;
    tab.button->Create(text.c_str(), WS_CHILD | WS_VISIBLE,
                       CRect(x, s.monthTabsTop, x + s.monthTabWidth, s.monthTabsTop + s.monthTabHeight), this, tab.id);
    if (text == current) {
      // This sets the same checked flag and state 3 that ChooseMonth sets for a chosen tab.
      tab.button->m_bChecked = 1;
      tab.button->m_nState = 3;
    }
    m_months.push_back(std::move(tab));
  }
  return TRUE;
}

void CMyLiveDlg::ChooseMonth(UINT id) {
  const MonthTab* chosen = nullptr;
  // An id that matches no tab leaves every tab unchecked and posts nothing.
  for (MonthTab& t : m_months) {
    const bool on = t.id == id;
    if (on) chosen = &t;
    t.button->m_bChecked = on ? 1 : 0;
    t.button->m_nState = on ? 3 : 0;
    InvalidateInParent(t.button.get());
  }
  if (!chosen) return;
  // With no target and no parent the tabs still change, but nothing is posted.
  HWND target = m_hTarget;
  if (!target)
    if (CWnd* parent = GetParent()) target = parent->m_hWnd;
  // The text travels with the message: the tab may be gone when it is read.
  if (target) PostMessageOwnedWParam(target, WM_STUDY_MONTH_CHOSEN, chosen->text, static_cast<LPARAM>(id));
}

void CMyLiveDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const CourseCardStyle& s = CourseCardLook();
  dc.FillSolidRect(&client, s.back);
  dc.SetBkMode(TRANSPARENT);
  if (!m_imgTeacher.IsNull()) m_imgTeacher.Draw(dc.GetSafeHdc(), s.picture);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::display));
  dc.SetTextColor(s.name);
  dc.TextOut(s.courseName.x, s.courseName.y, m_strCourse);
  dc.SelectObject(SkinFontOf(SkinFont::text));
  dc.SetTextColor(s.label);
  const std::vector<std::string> lines = CourseCardLines(m_card);
  for (size_t k = 0; k < lines.size(); ++k) {
    // Line k sits at y 62 plus 22 per line, so the seventh line is at y 194. The WeChat picture
    // goes 6 pixels to the right of that line's measured text.
    const int y = s.linesTop + s.lineHeight * static_cast<int>(k);
    dc.TextOut(s.labelLeft, y, lines[k]);
    if (k + 1 == lines.size() && !m_imgWechat.IsNull())
      m_imgWechat.Draw(dc.GetSafeHdc(), s.labelLeft + MeasureText(*SkinFontOf(SkinFont::text), lines[k]).cx + 6, y);
  }
  if (!m_imgBanner.IsNull()) m_imgBanner.Draw(dc.GetSafeHdc(), s.banner.x, s.banner.y);
  dc.SetTextColor(s.linkText);
  CRect link = CourseCardLinkRect(client.Width());
  dc.DrawText(s.linkCaption, &link, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

void CMyLiveDlg::OnLButtonDown(UINT flags, CPoint point) {
  CDialogEx::OnLButtonDown(flags, point);
  CRect client;
  GetClientRect(&client);
  // Clicks outside the link, or made while the pop-up is already up, do nothing more.
  // m_pIntroduction is set only while DoModal runs.
  if (!CourseCardLinkRect(client.Width()).PtInRect(point) || m_pIntroduction) return;
  CVipCourseIntroduceDlg introduction(this);
  m_pIntroduction = &introduction;
  introduction.DoModal();
  m_pIntroduction = nullptr;
}

BOOL CMyLiveDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  // The cursor position is read directly and turned into client coordinates, so this test matches
  // the one in OnLButtonDown.
  GetCursorPos(&p);
  ScreenToClient(&p);
  CRect client;
  GetClientRect(&client);
  if (CourseCardLinkRect(client.Width()).PtInRect(p)) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

LRESULT CMyLiveDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Every button notification is treated as a month tab.
    case WM_BUTTON_NOTIFY: ChooseMonth(static_cast<UINT>(lParam)); return 0;
    case WM_STUDY_CLASS_CHOSEN:
      // wParam 1 to 4 picks courses[0] to courses[3], so wParam 2 shows the second course. 0, sent
      // for the notice tab, and larger numbers are ignored.
      if (wParam >= 1 && wParam <= 4) {
        m_strCourse = m_card.courses[wParam - 1];
        Invalidate();
      }
      return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
