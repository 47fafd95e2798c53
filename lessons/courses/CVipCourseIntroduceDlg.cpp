#include "lessons/courses/CVipCourseIntroduceDlg.h"

#include "comm/web/CThreadRequest.h"
#include "lessons/courses/CVipCourseView.h"
#include "platform/win/gdi/CDC.h"
#include "shell/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate551 = RegisterKitTemplate(CVipCourseIntroduceDlg::kTemplateId, RECT{0, 0, 510, 270}, WS_POPUP);

CVipCourseIntroduceDlg::CVipCourseIntroduceDlg(CWnd* parent) : CDialogEx(kTemplateId, parent) { (void)kTemplate551; }

CVipCourseIntroduceDlg::~CVipCourseIntroduceDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CVipCourseIntroduceDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  const IntroductionStyle& s = IntroductionLook();
  SetWindowPos(nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  m_rcBand = CRect(client.left, client.top, client.right, client.top + s.bandHeight);
  m_pCloseBtn = std::make_unique<CPngButton>(s.closeNormal, s.closeOther, s.closeOther, s.closeOther, 0);
  const CSize size = m_pCloseBtn->m_sizeNormal;
  const int top = m_rcBand.top + (s.bandHeight - size.cy) / 2;
  m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE,
                      CRect(client.right - s.closeInset - size.cx, top, client.right - s.closeInset, top + size.cy), this,
                      kCloseId);
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  m_webDlg.MoveWindow(0, s.bandHeight, client.Width(), client.Height() - s.bandHeight);
  m_webDlg.ShowWindow(SW_SHOW);
  if (HasProcessObjects()) m_webDlg.OpenPage(StudyCentreAddress(TheThreadRequest().settings().pictureHost).c_str());
  return TRUE;
}

void CVipCourseIntroduceDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const IntroductionStyle& s = IntroductionLook();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, s.back);
  CPen frame(PS_SOLID, 1, s.frame);
  CPen* oldPen = dc.SelectObject(&frame);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  dc.Rectangle(&client);
  dc.FillSolidRect(&m_rcBand, s.band);
  dc.SetBkMode(TRANSPARENT);
  CFont* oldFont = dc.SelectObject(&g_skin.fonts[3]);
  dc.SetTextColor(s.title);
  CRect band = m_rcBand;
  dc.DrawText(s.caption, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

LRESULT CVipCourseIntroduceDlg::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

LRESULT CVipCourseIntroduceDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY && static_cast<UINT>(lParam) == kCloseId) {
    EndDialog(IDCANCEL);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
