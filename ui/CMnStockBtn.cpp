/*
 * A tab button drawn from m_bChecked alone: a picture and a caption on a plain or checked
 * background. The pictures load from PNG resources with premultiplied alpha.
 */
#include "ui/CMnStockBtn.h"

#include "comm/util/ImageUtil.h"
#include "platform/win/gdi/CDC.h"

namespace {
void LoadPicture(CImage& picture, UINT id) {
  // Id 0 or a failed load leaves the image null, and a null image is skipped when drawing.
  if (id != 0 && LoadPngResource(picture, id)) PremultiplyAlpha(picture);
}
}  // namespace

CMnStockBtn::CMnStockBtn(UINT normalId, UINT hoverId, UINT pressedId, UINT checkedId, const StockButtonStyle& style)
    : m_style(style) {
  LoadPicture(m_imgNormal, normalId);
  LoadPicture(m_imgHover, hoverId);
  LoadPicture(m_imgPressed, pressedId);
  LoadPicture(m_imgChecked, checkedId);
}

void CMnStockBtn::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  m_nState = m_bChecked ? 3 : 0;
  CFont* oldFont = dc->SelectObject(m_style.font);
  dc->SetBkMode(TRANSPARENT);
  const CRect item(dis->rcItem);
  const int l = item.left, t = item.top, r = item.right, b = item.bottom;
  const std::string caption = GetWindowTextString();
  const CSize ext = dc->GetTextExtent(caption);
  int textX = 0, picX = 0, picY = 0;
  // With no normal or checked picture, the caption is centred in the item's width.
  if (m_imgNormal.IsNull() && m_imgChecked.IsNull()) {
    textX = (r - ext.cx - l) / 2;
  } else {
    const int checkedW = m_imgChecked.IsNull() ? 0 : m_imgChecked.GetWidth();
    const int checkedH = m_imgChecked.IsNull() ? 0 : m_imgChecked.GetHeight();
    textX = l + m_nTextOffset;
    // The picture sits m_nGap left of the caption: offset 40, gap 10 and a 20-pixel checked
    // picture put it at x 10. Its y centres the checked picture's height.
    picX = textX - m_nGap - checkedW;
    picY = (b - t - checkedH) / 2;
  }
  const int textY = (b - ext.cy - t) / 2;
  const bool checked = m_nState == 3;
  dc->FillSolidRect(&item, checked ? m_style.checkedBack : m_style.back);
  const CImage& picture = checked ? m_imgChecked : m_imgNormal;
  if (!picture.IsNull()) picture.Draw(*dc, picX, picY);
  dc->SetTextColor(checked ? m_style.checkedText : m_style.text);
  dc->TextOut(textX, textY, caption);
  if (oldFont) dc->SelectObject(oldFont);
}

void CMnStockBtn::OnLButtonDown(UINT flags, CPoint point) {
  CKitButton::OnLButtonDown(flags, point);
  // Only an unchecked tab reports, after the base handler has run.
  if (!m_bChecked) PostNotify();
}
