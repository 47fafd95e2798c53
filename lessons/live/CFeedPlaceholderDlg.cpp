/*
 * Child panel that only paints a dark fill with the centred caption "圈子动态" in grey; it has no
 * other behaviour.
 */
#include "lessons/live/CFeedPlaceholderDlg.h"

#include "lessons/live/LiveMessages.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"

static const bool kTemplate561 = RegisterKitTemplate(IDD_LIVE_FEED, RECT{0, 0, 400, 80}, WS_CHILD);

CFeedPlaceholderDlg::CFeedPlaceholderDlg(CWnd* parent) : CDialogEx(IDD_LIVE_FEED, parent) {}
CFeedPlaceholderDlg::~CFeedPlaceholderDlg() {
  if (m_hWnd) DestroyWindow();
}

void CFeedPlaceholderDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  // The text is drawn with a transparent background over the fill, in the skin's second font.
  dc.FillSolidRect(&client, 0x161616);
  dc.SelectObject(&g_skin.fonts[1]);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(0x8F8F8F);
  dc.DrawText("圈子动态", &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
