/*
 * Registers the loading box's template and drives its text from two messages. WM_INITDATA_READY
 * shows success and closes the box after three seconds. WM_INITDATA_FAILED shows the failure text
 * and closes it after one second, unless success came first. m_onText is told of each text shown,
 * the first one included.
 */
#include "market/trading/CInitDataDlg.h"

#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "platform/win/gdi/CDC.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

static const bool kTemplate609 = RegisterKitTemplate(CInitDataDlg::kTemplateId, RECT{0, 0, 133, 62}, WS_POPUP);

BOOL CInitDataDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // The box is resized to 200 by 100 whatever size the template gives it.
  SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  if (m_onText) m_onText(m_strText);
  return TRUE;
}

void CInitDataDlg::SetText(const char* text) {
  m_strText = text;
  if (m_onText) m_onText(m_strText);
  Invalidate(FALSE);
}

LRESULT CInitDataDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDATA_READY) {
    // A success shows as one, also when it comes after the time-out's failure text.
    m_bSucceeded = true;
    SetText("加载数据成功");
    // Setting the same timer id again replaces a pending one. A success after a failure therefore
    // waits the full three seconds.
    SetTimer(INITDATA_CLOSE_TIMER, 3000);
    return 0;
  }
  if (message == WM_INITDATA_FAILED) {
    // Once success has been seen, a late failure neither changes the text nor shortens the timer.
    if (!m_bSucceeded) {
      SetText("加载数据失败，请检查网络!");
      SetTimer(INITDATA_CLOSE_TIMER, 1000);
    }
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CInitDataDlg::OnTimer(UINT_PTR id) {
  if (id != INITDATA_CLOSE_TIMER) return CDialogEx::OnTimer(id);
  KillTimer(id);
  // With OnOK and OnCancel empty, this timer is the box's only way to close.
  EndDialog(IDOK);
}

void CInitDataDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, palette::white);
  CPen pen;
  pen.CreatePen(PS_SOLID, 2, TradingViewLook().loadingFrame);
  CPen* old = dc.SelectObject(&pen);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
  dc.SelectObject(old);
  dc.SetBkMode(TRANSPARENT);
  dc.SelectObject(SkinFontOf(SkinFont::text));
  dc.SetTextColor(palette::black);
  CRect text(52, 42, 152, 62);
  text.right = client.right - 4;
  // size() counts encoded bytes, not characters, so the 16 is a byte count.
  text.left = 52 - (m_strText.size() > 16 ? 40 : 0);  // the longer texts start further left
  dc.DrawText(m_strText, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}
