/*
 * Paints a placeholder module page. PlaceholderTitle picks the text for a tag, and OnDraw fills
 * the client area with a flat colour. It then draws that title centred just above the vertical
 * middle and a fixed note under it, each in its own skin font.
 */
#include "tests/shell/CPlaceholderView.h"

#include "platform/win/gdi/CDC.h"
#include "shell/ModuleTitle.h"
#include "ui/SkinResources.h"

// Tags 1, 2 and 1016 have fixed titles; every other tag, known or not, is passed on to
// ModuleTitle.
std::string PlaceholderTitle(int tag) {
  if (tag == 1) return "网页";
  if (tag == 2) return "今日直播";
  if (tag == 1016) return "视频";
  return ModuleTitle(tag);
}

// Returning TRUE skips the default erase, since OnDraw fills the whole client area itself.
BOOL CPlaceholderView::OnEraseBkgnd(CDC*) { return TRUE; }

void CPlaceholderView::OnDraw(CDC* dc) {
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(246, 247, 249));
  CFont* old = dc->SelectObject(&g_skin.fonts[5]);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(60, 66, 75));
  CRect title = client;
  // The title band is the 40 pixels ending at the vertical middle; for a client 600 high that is y
  // 260 to 300, and the note then takes y 308 to 340.
  title.bottom = client.top + client.Height() / 2;
  title.top = title.bottom - 40;
  dc->DrawText(m_title, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(&g_skin.fonts[1]);
  dc->SetTextColor(RGB(140, 146, 155));
  CRect note(client.left, title.bottom + 8, client.right, title.bottom + 40);
  dc->DrawText("本模块即将开放", &note, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc->SelectObject(old);
}
