/*
 * Paints a page that shows only its title, centred on one line over the page background. Its
 * dialog template is registered as a 200×120 child window.
 */
#include "market/trading/CPlaceholderPage.h"

#include "market/trading/TradingLook.h"
#include "platform/win/gdi/CDC.h"
#include "ui/KitTemplates.h"

static const bool kTemplate = RegisterKitTemplate(CPlaceholderPage::kTemplateId, RECT{0, 0, 200, 120}, WS_CHILD);

void CPlaceholderPage::OnPaint() {
  CPaintDC dc(m_hWnd);
  const TradingViewStyle& s = TradingViewLook();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, s.pageBack);
  dc.SetBkMode(TRANSPARENT);
  dc.SelectObject(const_cast<CFont*>(s.placeholderFont));
  dc.SetTextColor(s.placeholderText);
  dc.DrawText(m_strTitle, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
