/*
 * Paints a post's body into a buffered DC: banner, notice, wrapped text, then one thumbnail cell
 * per picture at places LayOutFeedBody gives for the current offset. Each cell is recorded for
 * cursor and click tests, and the bar is re-placed when the laid-out height changes. The text
 * height is measured once and cached in m_nTextBlock until SetOpinion or OnSize resets it to 0.
 * Thumbnails come from the shared picture cache and are scaled once into m_thumbnails. A click on
 * a cell opens the viewer modally at once if the big picture is cached, or keeps its URL so
 * WM_FEED_PICTURE opens it later.
 */
#include "lessons/community/CVqQuanContentDlg.h"

#include <algorithm>

#include "comm/util/ImageUtil.h"
#include "lessons/community/FeedLayout.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
// Registered during static initialisation, before any instance is created.
const bool kTemplate601 =
    RegisterKitTemplate(CVqQuanContentDlg::kTemplateId, RECT{0, 0, 400, 250}, WS_CHILD | WS_CLIPCHILDREN);
}

CVqQuanContentDlg::CVqQuanContentDlg(CWnd* parent) : CFeedScrollPane(kTemplateId, parent, FeedLook().bodyBarWidth) {
  (void)kTemplate601;
}

CVqQuanContentDlg::~CVqQuanContentDlg() {
  if (m_hWnd) DestroyWindow();
}

// Emptying m_thumbnails and m_nTextBlock makes the next paint rescale and remeasure for the new
// post; the cells are rebuilt at that paint.
void CVqQuanContentDlg::SetOpinion(const OpinionInfo& opinion) {
  m_opinion = opinion;
  m_thumbnails.clear();
  m_nScrollOffset = 0;
  m_nTextBlock = 0;
  if (m_hWnd) Invalidate();
}

BOOL CVqQuanContentDlg::OnInitDialog() {
  CFeedScrollPane::OnInitDialog();
  const FeedStyle& s = FeedLook();
  // The bar starts zero-sized; PlaceScrollBar below fits it to the client.
  m_scroll.Create(CRect(0, 0, 0, 0), this, kScrollId, WS_CHILD | WS_VISIBLE);
  m_scroll.m_style.back = s.bodyTrack;
  m_scroll.m_style.thumb = s.bodyThumb;
  m_scroll.m_nStep = s.barStep;
  LoadPngResource(m_imgBanner, s.bannerPicture);
  PlaceScrollBar();
  return TRUE;
}

void CVqQuanContentDlg::OnSize(UINT type, int cx, int cy) {
  CFeedScrollPane::OnSize(type, cx, cy);
  m_nTextBlock = 0;  // the text wraps anew at the new width
  PlaceScrollBar();
}

int CVqQuanContentDlg::MeasureTextBlock(CDC& dc, int width) {
  // The text column is the width less 50 pixels: a 400-pixel pane gives 350.
  const int a = width - 20 - 30;
  const std::string& text = m_opinion.content;
  const int lineHeight = dc.GetTextExtent(std::string_view("国")).cy;
  const int estimate =
      EstimateTextLines(text, a, [&](std::string_view part) { return static_cast<int>(dc.GetTextExtent(part).cx); }) *
      (lineHeight + 4);
  // The estimate can fall short of what the wrapped text takes; the block holds the whole text.
  CRect calc(0, 0, std::max(1, a), 0);
  // DT_CALCRECT only measures; empty text is not measured, leaving calc 0 high so the estimate
  // decides.
  if (!text.empty()) dc.DrawText(text, &calc, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  // The larger of the two wins, so the block is never shorter than the wrapped text.
  return std::max(estimate, static_cast<int>(calc.Height()));
}

void CVqQuanContentDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const FeedStyle& s = FeedLook();
  CRect client;
  GetClientRect(&client);
  m_nViewHeight = client.Height();
  dc.FillSolidRect(&client, s.bodyBack);
  CFont* oldFont = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  // Measured with the paint's font already selected, since the wrapping depends on it.
  if (m_nTextBlock == 0) m_nTextBlock = MeasureTextBlock(dc, client.Width());
  const CSize banner = m_imgBanner.IsNull() ? CSize(0, 0) : CSize(m_imgBanner.GetWidth(), m_imgBanner.GetHeight());
  const FeedBodyPlace p =
      LayOutFeedBody(client.Width(), banner, m_nTextBlock, static_cast<int>(m_opinion.images.size()), m_nScrollOffset);
  if (!m_imgBanner.IsNull()) m_imgBanner.Draw(dc.GetSafeHdc(), p.banner.left, p.banner.top);
  dc.FillSolidRect(&p.notice, s.noticeBox);
  dc.SetTextColor(s.noticeText);
  CRect notice = p.notice;
  dc.DrawText(s.notice, &notice, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SetTextColor(s.bodyText);
  CRect text = p.text;
  dc.DrawText(m_opinion.content, &text, DT_WORDBREAK | DT_NOPREFIX);
  // Cells are rebuilt on every paint, so clicks and the hand cursor follow the scrolled positions.
  m_cells.clear();
  dc.SetStretchBltMode(HALFTONE);
  for (size_t i = 0; i < m_opinion.images.size(); ++i) {
    const OpinionImage& image = m_opinion.images[i];
    const CRect& cell = p.cells[i];
    // A thumbnail not yet available is simply not drawn; its cell still takes clicks.
    if (auto thumb = Thumbnail(image.thumbnailUrl)) thumb->BitBlt(dc.GetSafeHdc(), cell.left, cell.top);
    m_cells.push_back({image.bigImagePath, image.bigImageUrl, cell});
  }
  if (oldFont) dc.SelectObject(oldFont);
  // A changed height re-places the bar, which hides it and returns to the top when the content now
  // fits.
  if (m_nContentHeight != p.contentHeight) {
    m_nContentHeight = p.contentHeight;
    PlaceScrollBar();
  }
  // SetRange runs only while the content overflows the view.
  if (m_nViewHeight < m_nContentHeight) {
    m_scroll.ShowWindow(SW_SHOW);
    m_scroll.SetRange(m_nContentHeight, m_nViewHeight);
    m_scroll.m_nStep = s.barStep;
  }
}

std::shared_ptr<const CImage> CVqQuanContentDlg::Thumbnail(const std::string& address) {
  if (auto it = m_thumbnails.find(address); it != m_thumbnails.end()) return it->second;
  if (!m_pictures) return nullptr;
  auto picture = m_pictures->Find(address, m_hWnd);
  if (!picture) return nullptr;
  const int side = FeedLook().thumbnail;
  auto scaled = std::make_shared<CImage>();
  // If the scaled image cannot be created the unscaled picture is returned and nothing is cached,
  // so a later paint tries again.
  if (!scaled->Create(side, side, 32)) return picture;
  CDC* dc = CDC::FromHandle(scaled->GetDC());
  dc->SetStretchBltMode(HALFTONE);
  picture->Draw(dc->GetSafeHdc(), CRect(0, 0, side, side));
  // The DC is released before the image is cached and later blitted.
  scaled->ReleaseDC();
  m_thumbnails.emplace(address, scaled);
  return scaled;
}

BOOL CVqQuanContentDlg::OnMouseWheel(UINT, short delta, CPoint) {
  const int step = FeedLook().wheelStep;
  // A positive delta (wheel up) asks for a negative step; sent through WindowProc so the base pane
  // turns it into one bar step.
  SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(delta > 0 ? -step : step), SCROLL_CONTENT_WHEEL);
  return TRUE;
}

BOOL CVqQuanContentDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  for (const PictureCell& c : m_cells)
    if (c.rect.PtInRect(p)) {
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  return CFeedScrollPane::OnSetCursor(wnd, hitTest, message);
}

void CVqQuanContentDlg::OnLButtonDown(UINT flags, CPoint point) {
  CFeedScrollPane::OnLButtonDown(flags, point);
  for (const PictureCell& c : m_cells) {
    if (!c.rect.PtInRect(point)) continue;
    // A new click on a cell drops any picture still pending from an earlier one.
    m_strPendingBig.clear();
    if (!m_pictures) return;
    if (auto image = m_pictures->Find(c.bigUrl, m_hWnd)) {
      OpenViewer(c, image);
    } else if (!m_pictures->Failed(c.bigUrl)) {
      m_strPendingBig = c.bigUrl;  // opens when it arrives
    }
    return;
  }
}

void CVqQuanContentDlg::OpenViewer(const PictureCell& cell, std::shared_ptr<const CImage> image) {
  // The viewer lives on this stack frame; m_pOpenViewer points at it only while DoModal runs, so
  // WM_FEED_PICTURE opens no second viewer meanwhile.
  CVqQuanImageDlg viewer(this);
  viewer.SetImage(cell.bigPath, cell.bigUrl);
  viewer.m_nWidth = image->GetWidth();
  viewer.m_nHeight = image->GetHeight();
  viewer.m_pictures = m_pictures;
  viewer.m_image = std::move(image);
  m_pOpenViewer = &viewer;
  viewer.DoModal();
  m_pOpenViewer = nullptr;
}

LRESULT CVqQuanContentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_FEED_PICTURE: {
      Invalidate();
      if (!m_strPendingBig.empty() && m_pictures && !m_pOpenViewer) {
        // Copied because m_strPendingBig is cleared before the cells are searched for this URL.
        const std::string url = m_strPendingBig;
        if (auto image = m_pictures->Find(url, m_hWnd)) {
          m_strPendingBig.clear();
          // Only a URL still among the painted cells opens; otherwise the arrived picture opens
          // nothing.
          for (const PictureCell& c : m_cells)
            if (c.bigUrl == url) {
              OpenViewer(c, image);
              break;
            }
        } else if (m_pictures->Failed(url)) {
          m_strPendingBig.clear();  // a big picture that cannot be had opens nothing
        }
      }
      return 0;
    }
    default: return CFeedScrollPane::WindowProc(message, wParam, lParam);
  }
}
