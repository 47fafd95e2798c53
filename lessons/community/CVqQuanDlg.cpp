/*
 * Builds one FeedItem per opinion the web request thread holds and paints each as a single line
 * placed by LayOutFeedLine, recording its hit rectangle during the paint. Mouse moves highlight
 * lines by those rectangles, and a click opens that opinion's post page modally with the shared
 * picture cache. WM_OPINIONS_READY, sent to the window registered with the request thread in
 * OnInitDialog, rebuilds the items, re-places the bar and repaints. The content height depends
 * only on the item count.
 */
#include "lessons/community/CVqQuanDlg.h"

#include "comm/util/ImageUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/WebMessages.h"
#include "lessons/community/FeedLayout.h"
#include "lessons/community/FeedText.h"
#include "lessons/courses/CourseGridLayout.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
const bool kTemplate561 =
    RegisterKitTemplate(CVqQuanDlg::kTemplateId, RECT{0, 0, 350, 200}, WS_CHILD | WS_CLIPCHILDREN);
}

CVqQuanDlg::CVqQuanDlg(CWnd* parent) : CFeedScrollPane(kTemplateId, parent, FeedLook().listBarWidth) {
  (void)kTemplate561;
}

CVqQuanDlg::~CVqQuanDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CVqQuanDlg::OnInitDialog() {
  CFeedScrollPane::OnInitDialog();
  const FeedStyle& s = FeedLook();
  LoadPngResource(m_imgHeader, s.headerPicture);
  if (!m_pictures) m_pictures = std::make_shared<FeedPictureCache>(FeedPictureCache::Options{});
  // Without the process objects the list stays empty and no window is registered for updates.
  if (HasProcessObjects()) TheThreadRequest().SetOpinionsWindow(m_hWnd);
  // Items come before the bar exists; PlaceScrollBar then shows or hides it for their height.
  RebuildItems();
  m_scroll.Create(CRect(0, 0, 0, 0), this, kScrollId, WS_CHILD | WS_VISIBLE);
  m_scroll.m_style.back = s.listTrack;
  PlaceScrollBar();
  return TRUE;
}

void CVqQuanDlg::RebuildItems() {
  // The opinions are copied, so a later fetch changes nothing here until the next rebuild.
  m_opinions = HasProcessObjects() ? TheThreadRequest().GetOpinions() : std::vector<OpinionInfo>{};
  m_items.clear();
  m_items.reserve(m_opinions.size());
  // hit stays empty until the next paint, so a click before it matches no line.
  for (const OpinionInfo& o : m_opinions) m_items.push_back(FeedItem{o, CRect(), 0});
  m_nContentHeight = FeedContentHeight(static_cast<int>(m_items.size()));
  // Fewer lines than before may leave the offset past the end.
  m_nScrollOffset = ClampScroll(m_nScrollOffset, 0, m_nContentHeight, m_nViewHeight);
}

void CVqQuanDlg::OnSize(UINT type, int cx, int cy) {
  CFeedScrollPane::OnSize(type, cx, cy);
  // The view height is taken from the new size so PlaceScrollBar decides with it.
  m_nViewHeight = cy;
  PlaceScrollBar();
}

void CVqQuanDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const FeedStyle& s = FeedLook();
  CRect client;
  GetClientRect(&client);
  m_nViewHeight = client.Height();
  dc.FillSolidRect(&client, s.listBack);
  CFont* oldFont = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  if (!m_imgHeader.IsNull()) m_imgHeader.Draw(dc.GetSafeHdc(), client.left, client.top);
  const int textHeight = dc.GetTextExtent(std::string_view("国")).cy;
  for (size_t i = 0; i < m_items.size(); ++i) {
    FeedItem& item = m_items[i];
    // Each line's place follows from its index and the offset, so scrolling moves every line
    // together.
    const FeedLinePlace p = LayOutFeedLine(client, static_cast<int>(i), m_nScrollOffset, textHeight);
    const COLORREF colour = item.highlighted ? s.highlight : s.nick;
    dc.SetTextColor(colour);
    dc.TextOut(p.nick.x, p.nick.y, item.opinion.userNickname);
    CRect text = p.text;
    dc.DrawText(FirstLine(item.opinion.content), &text, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SetTextColor(item.highlighted ? s.highlight : s.age);
    dc.TextOut(p.age.x, p.age.y, FormatOpinionAge(item.opinion.publishTime));
    // Kept from this paint; mouse moves and clicks test against it.
    item.hit = p.hit;
  }
  if (oldFont) dc.SelectObject(oldFont);
  m_nContentHeight = FeedContentHeight(static_cast<int>(m_items.size()));
  if (m_scroll.m_hWnd) {
    // Each paint decides the bar's visibility again and refreshes its thumb colour, range and
    // step.
    m_scroll.ShowWindow(m_nViewHeight < m_nContentHeight ? SW_SHOW : SW_HIDE);
    m_scroll.m_style.thumb = FeedLook().listThumb;
    m_scroll.SetRange(m_nContentHeight, m_nViewHeight);
    m_scroll.m_nStep = s.barStep;
  }
}

void CVqQuanDlg::OnMouseMove(UINT flags, CPoint point) {
  CFeedScrollPane::OnMouseMove(flags, point);
  bool changed = false;
  for (FeedItem& item : m_items) {
    // Every item is re-tested, so leaving a line clears its highlight.
    const int now = item.hit.PtInRect(point) ? 1 : 0;
    changed |= now != item.highlighted;
    item.highlighted = now;
  }
  if (changed) {
    CRect client;
    GetClientRect(&client);
    const FeedStyle& s = FeedLook();
    // Only the strip of lines is repainted, without erasing, and only when some highlight changed.
    CRect strip(client.left + s.lineLeft, client.top, client.right - s.hoverRightInset, client.bottom);
    InvalidateRect(&strip, FALSE);
  }
}

BOOL CVqQuanDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // The hand follows the highlight from the last mouse move, not a fresh hit test.
  for (const FeedItem& item : m_items)
    if (item.highlighted) {
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  return CFeedScrollPane::OnSetCursor(wnd, hitTest, message);
}

void CVqQuanDlg::OnLButtonDown(UINT flags, CPoint point) {
  CFeedScrollPane::OnLButtonDown(flags, point);
  for (const FeedItem& item : m_items)
    if (item.hit.PtInRect(point)) {
      // A copy: the list may be rebuilt while the page is up.
      const OpinionInfo opinion = item.opinion;
      OpenPost(opinion);
      return;
    }
}

void CVqQuanDlg::OpenPost(const OpinionInfo& opinion) {
  // The page lives on this stack frame; m_pOpenPost points at it only while DoModal runs.
  CVqQuanDlgplayDlg page(this);
  page.SetOpinion(opinion);
  page.SetPictures(m_pictures);
  m_pOpenPost = &page;
  page.DoModal();
  m_pOpenPost = nullptr;
}

LRESULT CVqQuanDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_OPINIONS_READY:
      RebuildItems();
      PlaceScrollBar();
      Invalidate();
      return 0;
    default: return CFeedScrollPane::WindowProc(message, wParam, lParam);
  }
}
