/*
 * Paints a framed panel into a memory image. OnPaint fills the inset panel, outlines it, lays the
 * band over its top, writes the title 20 pixels in and adds the tag. It then hands the same
 * rectangle to the derived DrawContent. m_rcBand is rebuilt on each paint before DrawBand and
 * DrawTag read it.
 */
#include "ui/CFrameDlg.h"

#include "platform/win/gdi/CDC.h"
#include "platform/win/gdiplus/gdiplus.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"

// Template 389: a child panel without controls; owners place it in their WM_SIZE.
static const bool kTemplate389 = RegisterKitTemplate(389, RECT{0, 0, 200, 120}, WS_CHILD);

CFrameDlg::CFrameDlg(const FrameStyle& style, UINT templateId, CWnd* parent)
    : CDialogEx(templateId, parent), m_style(style) {}

BOOL CFrameDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  return TRUE;
}

BOOL CFrameDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CFrameDlg::OnMouseLeave() {}

void CFrameDlg::DrawBand(CDC& dc) {
  dc.FillSolidRect(&m_rcBand, m_style.band);
  // The flat fill stays as the band when there is no bitmap or the bitmap fails to load.
  if (m_style.bandBitmap == 0) return;
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(m_style.bandBitmap)) return;
  BITMAP info;
  bitmap.GetBitmap(&info);
  CDC source;
  source.CreateCompatibleDC(&dc);
  CBitmap* old = source.SelectObject(&bitmap);
  // The bitmap's first column stretched over the whole band in one blit: its gradient at any
  // width (a one-column source gives every column the same pixels).
  dc.StretchBlt(m_rcBand.left, m_rcBand.top, m_rcBand.Width(), m_rcBand.Height(), &source, 0, 0, 1, info.bmHeight,
                SRCCOPY);
  source.SelectObject(old);
}

void CFrameDlg::DrawTag(CDC& dc, const CRect& panel) {
  CSize ext = dc.GetTextExtent(m_strTag);
  // An empty tag still gets a slanted block sized for 50 by 10.
  if (m_strTag.empty()) ext = CSize(50, 10);
  const int w = ext.cx, h = ext.cy, R = panel.right, T = m_rcBand.top, B = m_rcBand.bottom;
  {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush brush(
        Gdiplus::Color(255, GetRValue(m_style.tag), GetGValue(m_style.tag), GetBValue(m_style.tag)));
    // A slanted quadrilateral ending at the panel's right edge: with w 60 and R 400 its top runs
    // 320-400, its bottom 310-400, and the text starts at 330.
    const Gdiplus::Point corners[] = {{R - w - 20, T}, {R, T}, {R, B}, {R - w - 30, B}};
    graphics.FillPolygon(&brush, corners, 4);
  }
  dc.SetTextColor(m_style.tagText);
  // The text's y is centred in bandHeight measured from 0, not from the band's top.
  dc.TextOut(R - w - 10, (m_style.bandHeight - h) / 2, m_strTag);
}

CRect CFrameDlg::PanelRect() const {
  CRect client;
  GetClientRect(&client);
  // The bottom is not inset; no panel changes the insets, so the image lands at the origin.
  return CRect(client.left + m_style.leftInset, client.top + m_style.topInset, client.right - m_style.rightInset,
               client.bottom);
}

void CFrameDlg::OnPaint() {
  const CRect panel = PanelRect();
  BufferedPaint paint(*this, m_memDC, panel);
  if (!paint) return;
  CDC& dc = paint.dc();
  dc.FillSolidRect(&panel, m_style.back);
  dc.FrameRect(&panel, m_style.outline);
  // Set before DrawBand and DrawTag, which both read it.
  m_rcBand = CRect(panel.left, panel.top, panel.right, panel.top + m_style.bandHeight);
  dc.SetBkMode(TRANSPARENT);
  CFont* oldFont = dc.SelectObject(m_style.font);
  DrawBand(dc);
  dc.SetTextColor(m_style.title);
  CRect title(m_rcBand.left + 20, m_rcBand.top, m_rcBand.right, m_rcBand.bottom);
  dc.DrawText(m_strTitle, &title, m_style.titleFormat);
  if (m_style.showTag) DrawTag(dc, panel);
  DrawContent(panel.left, panel.top, panel.right, panel.bottom);
  // This second outline goes over whatever DrawContent drew at the panel's edges.
  if (m_style.bandBitmap != 0) dc.FrameRect(&panel, m_style.bitmapOutline);
  if (oldFont) dc.SelectObject(oldFont);
}
