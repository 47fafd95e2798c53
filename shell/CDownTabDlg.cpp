/*
 * Draws and runs the strip of module tabs. SelectTab adds or picks a tab by module id. OnPaint and
 * OnLButtonDown each rerun LayOutTabs, so the tab and cross rectangles match the current height
 * before they are drawn or hit-tested. A click on a tab or its cross tells the main window to open
 * or close that module with WM_OPEN_MODULE or WM_CLOSE_MODULE. Two picture buttons, sized to their
 * content in OnInitDialog and kept at the right edge by OnSize, report through WM_BUTTON_NOTIFY
 * and open the customer-service page or the program's feedback hook.
 */
#include "shell/CDownTabDlg.h"

#include "PictureIds.h"
#include "platform/win/app.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/shell_execute.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "session/ShellSettings.h"
#include "shell/ModuleTitle.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/MeasureText.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

// Registers the bar's 400 by 18 child template under kTemplateId during static initialisation,
// before any constructor asks for it by that id.
static const bool kTemplate499 =
    RegisterKitTemplate(CDownTabDlg::kTemplateId, RECT{0, 0, 400, 18}, WS_CHILD | WS_VISIBLE);

namespace {

// The module tab bar: the tabs (the selected one blue), their close crosses, and the service and
// feedback buttons at the right.
struct TabBarLook {
  COLORREF back = palette::charcoal, text = palette::white;
  CBrush* tab = SkinBrushOf(SkinBrush::menuGrey);
  CBrush* selectedTab = SkinBrushOf(SkinBrush::deepBlue);
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* crossFont = SkinFontOf(SkinFont::heading);
  ButtonPictures service{pic::tabBar::service::normal, pic::tabBar::service::hover, pic::tabBar::service::hover,
                         pic::tabBar::service::hover};
  ButtonPictures feedback{pic::tabBar::feedback::normal, pic::tabBar::feedback::hover, pic::tabBar::feedback::hover,
                          pic::tabBar::feedback::hover};
  PictureButtonStyle serviceCaption{.text = palette::white};
  PictureButtonStyle feedbackCaption{.text = palette::feedbackGrey};
};
// Built once, on the first call, and shared by every bar.
const TabBarLook& Look() {
  static const TabBarLook look;
  return look;
}

constexpr UINT kSingleLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
constexpr UINT kSingleLineEllipsis = kSingleLine | DT_END_ELLIPSIS;   // 0x8025

// Rectangles of every tab for a bar of height `h`, and whether each title is cut.
void LayOutTabs(std::vector<ModuleTab>& tabs, int h, const CDownTabDlg& bar, std::vector<bool>* cut) {
  // Tabs start every kTabStep (91) pixels and are kTabWidth (90) wide, which leaves a one-pixel
  // gap: the third tab spans 182 to 272.
  const CSize x = MeasureText(*Look().crossFont, "×");
  int left = 0;
  if (cut) cut->clear();
  for (ModuleTab& t : tabs) {
    t.tab = CRect(left, 0, left + CDownTabDlg::kTabWidth, h);
    // The cross sits 2 pixels inside the tab's full right edge and is centred vertically, raised
    // by 2 pixels. It is placed before any shortening, so it keeps its spot. With a 10 by 14 cross
    // and h of 18, the first tab's box is 78,0 to 88,14.
    t.closeBox = CRect(t.tab.right - x.cx - 2, t.tab.Height() / 2 - x.cy / 2 - 2, 0, 0);
    t.closeBox.right = t.closeBox.left + x.cx;
    t.closeBox.bottom = t.closeBox.top + x.cy;
    const CSize title = MeasureText(*Look().font, bar.TitleOf(t.moduleId));
    // A title is cut when it cannot fit in 90 pixels together with the cross and its 2-pixel
    // margin. With a 10-pixel cross, any title wider than 78 pixels is cut, and the tab's text
    // area then ends at 78, so the ellipsis stops before the cross.
    const bool shorten = title.cx + x.cx + 2 > CDownTabDlg::kTabWidth;
    if (shorten) t.tab.right -= x.cx + 2;
    // cut holds one flag per tab in tab order, so OnPaint can index it by the tab's position.
    if (cut) cut->push_back(shorten);
    left += CDownTabDlg::kTabStep;
  }
}

}  // namespace

CDownTabDlg::CDownTabDlg() : CDialogEx(kTemplateId) {}
CDownTabDlg::~CDownTabDlg() = default;

BOOL CDownTabDlg::Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }

BOOL CDownTabDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Each button is created at a 10 by 10 placeholder and then sized to its pictures; OnSize moves
  // both once the bar has a size.
  m_pServiceBtn = std::make_unique<CPngButton>(Look().service, 0, Look().serviceCaption);
  m_pServiceBtn->m_nCaptionPos = 3;
  m_pServiceBtn->Create("在线客服", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kServiceId);
  m_pServiceBtn->SizeToContent();
  m_pFeedbackBtn = std::make_unique<CPngButton>(Look().feedback, 0, Look().feedbackCaption);
  m_pFeedbackBtn->m_nCaptionPos = 3;
  m_pFeedbackBtn->Create("意见反馈", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kFeedbackId);
  m_pFeedbackBtn->SizeToContent();
  return TRUE;
}

std::string CDownTabDlg::TitleOf(int moduleId) const { return ModuleTitle(moduleId, m_strVideoTitle); }

void CDownTabDlg::SelectTab(int moduleId) {
  int found = -1;
  // With duplicate ids the last match wins. A missing module is appended and becomes the selected
  // tab.
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i].moduleId == moduleId) found = static_cast<int>(i);
  if (found < 0) {
    m_tabs.push_back(ModuleTab{moduleId, {}, {}});
    found = static_cast<int>(m_tabs.size()) - 1;
  }
  m_nSelected = found;
  // Before the window exists this only updates the list; the first paint draws it.
  if (m_hWnd) Invalidate();
}

void CDownTabDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // OnSize can arrive before OnInitDialog has made the buttons, so positioning waits until they
  // exist.
  if (m_pServiceBtn && m_pServiceBtn->m_hWnd) {
    CRect s, f;
    m_pServiceBtn->GetWindowRect(&s);
    m_pFeedbackBtn->GetWindowRect(&f);
    // The service button's right edge sits 15 pixels in from the bar's right edge, and the
    // feedback button sits 10 pixels left of it; both are centred vertically. In a 400-wide bar
    // with an 80-wide service button, sx is 305.
    const int sx = cx - 15 - s.Width();
    m_pServiceBtn->MoveWindow(sx, (cy - s.Height()) / 2, s.Width(), s.Height());
    m_pFeedbackBtn->MoveWindow(sx - 10 - f.Width(), (cy - f.Height()) / 2, f.Width(), f.Height());
  }
  Invalidate();
}

BOOL CDownTabDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CDownTabDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().back);
  dc.SetBkMode(TRANSPARENT);
  std::vector<bool> cut;
  LayOutTabs(m_tabs, client.Height(), *this, &cut);
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    const ModuleTab& t = m_tabs[i];
    const int x = t.tab.left;
    CRgn square, round, shape;
    // A square region stopping 7 pixels short of the bottom, joined with a full-height rectangle
    // rounded by 7, gives a tab with square top corners and rounded bottom ones.
    square.CreateRectRgn(x, client.top, x + kTabWidth, client.bottom - 7);
    round.CreateRoundRectRgn(x, client.top, x + kTabWidth, client.bottom, 7, 7);
    shape.CreateRectRgn(0, 0, 0, 0);
    shape.CombineRgn(&square, &round, RGN_OR);
    dc.FillRgn(&shape, static_cast<int>(i) == m_nSelected ? Look().selectedTab : Look().tab);
    CFont* old = dc.SelectObject(Look().crossFont);
    dc.SetTextColor(Look().text);
    CRect box = t.closeBox;
    dc.DrawText("×", &box, DT_SINGLELINE | DT_NOCLIP);
    dc.SelectObject(Look().font);
    CRect text = t.tab;
    // Titles that fit are centred on one line; cut ones end with an ellipsis inside the shortened
    // rectangle.
    dc.DrawText(TitleOf(t.moduleId), &text, cut[i] ? kSingleLineEllipsis : kSingleLine);
    if (old) dc.SelectObject(old);
  }
}

BOOL CDownTabDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  // Uses the rectangles of the last layout, which OnPaint and OnLButtonDown keep current.
  for (const ModuleTab& t : m_tabs)
    if (t.tab.PtInRect(p) || t.closeBox.PtInRect(p)) {
      ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CDownTabDlg::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // Lays out again at the current height, so hit tests match the screen even before the first
  // paint.
  LayOutTabs(m_tabs, client.Height(), *this, nullptr);
  CWnd* main = AfxGetMainWnd();
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    // A copy, because erasing the tab would leave a reference dangling while its moduleId is still
    // needed for WM_CLOSE_MODULE.
    const ModuleTab t = m_tabs[i];
    const int index = static_cast<int>(i);
    // Closing needs at least two tabs, so a click on the cross of the only tab does not close it.
    if (t.closeBox.PtInRect(point) && m_tabs.size() > 1) {
      m_tabs.erase(m_tabs.begin() + index);
      // Closing the selected tab selects the last remaining one and sends the open for it before
      // the closed module is reported. Closing a tab to the left shifts the index so the same tab
      // stays selected: with tabs A, B, C and C selected, closing A leaves index 1, still C.
      if (index == m_nSelected) {
        m_nSelected = static_cast<int>(m_tabs.size()) - 1;
        if (main) main->SendMessage(WM_OPEN_MODULE, static_cast<WPARAM>(m_tabs.back().moduleId), 0);
      } else if (index < m_nSelected) {
        --m_nSelected;
      }
      if (main) main->SendMessage(WM_CLOSE_MODULE, static_cast<WPARAM>(t.moduleId), 0);
      Invalidate();
      return;
    }
    if (t.tab.PtInRect(point)) {
      m_nSelected = index;
      Invalidate();
      // Posted rather than sent, so the main window opens the module after this click handler
      // returns.
      if (main) main->PostMessage(WM_OPEN_MODULE, static_cast<WPARAM>(t.moduleId), 0);
      return;
    }
  }
  CDialogEx::OnLButtonDown(flags, point);
}

LRESULT CDownTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The picture buttons report clicks with this message, carrying their id in lParam.
  if (message == WM_BUTTON_NOTIFY) {
    OnButton(static_cast<UINT>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CDownTabDlg::OnButton(UINT id) {
  if (id == kServiceId) {
    const std::string& url = TheShellSettings().customerServiceChatUrl;
    // The URL comes from the shell settings and is handed to the shell as it is.
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOW);
  } else if (id == kFeedbackId) {
    // The hook is optional; when none is set, the feedback button does nothing.
    if (TheProgramParts().showFeedback) TheProgramParts().showFeedback(GetParent());
  }
}
