/*
 * Draws the side panel: its picture at the top left, then three text lines centred across the
 * width, the first 20 pixels below the picture and each next one 20 pixels below the last.
 */
#include "market/trend/CTrendRightDlg.h"

#include <cstdio>

#include "comm/util/ImageUtil.h"
#include "market/trend/TrendLook.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"

namespace {
const bool kTemplate = RegisterKitTemplate(CTrendRightDlg::IDD, RECT{0, 0, 187, 400}, WS_CHILD | WS_VISIBLE);
}  // namespace

CTrendRightDlg::CTrendRightDlg() : CDialogEx(IDD) {}

BOOL CTrendRightDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  LoadPngResource(m_picture, TrendLook().sidePicture);
  m_strAccuracy = "97.87%";
  return TRUE;
}

void CTrendRightDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, TrendLook().back);
  int height = 0;
  if (!m_picture.IsNull()) {
    m_picture.Draw(dc.GetSafeHdc(), 0, 0);
    height = m_picture.GetHeight();
  }
  CFont* old = dc.SelectObject(TrendLook().font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TrendLook().frameText);
  // snprintf cuts each line to fit its 96 bytes.
  char text[3][96];
  std::snprintf(text[0], sizeof text[0], "累计播报%d天", m_nDays);
  std::snprintf(text[1], sizeof text[1], "趋势正确率%s", m_strAccuracy.c_str());
  std::snprintf(text[2], sizeof text[2], "共有%d人订阅", m_nSubscribers);
  // With a 200-pixel picture and 14-pixel text the lines fall at 220, 254 and 288; without the
  // picture the first is at 20.
  int y = client.top + height + 20;
  for (const char* line : text) {
    const CSize size = dc.GetTextExtent(line);
    dc.TextOut(client.left + (client.Width() - size.cx) / 2, y, line);
    y += size.cy + 20;
  }
  if (old) dc.SelectObject(old);
}
