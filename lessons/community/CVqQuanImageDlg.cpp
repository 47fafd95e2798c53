/*
 * Shows one big picture under a dark band. OnInitDialog sizes the window to the picture fitted to
 * the work area and pulls it back inside that area. OnPaint draws the picture it asks of the
 * shared cache. WindowProc repaints when the cache posts WM_FEED_PICTURE. SetImage, m_nWidth,
 * m_nHeight and m_pictures are to be set before the dialog is shown.
 */
#include "lessons/community/CVqQuanImageDlg.h"

#include <algorithm>

#include "lessons/community/FeedLayout.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/screen.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/UiMessages.h"

namespace {
const bool kTemplate603 = RegisterKitTemplate(CVqQuanImageDlg::kTemplateId, RECT{0, 0, 200, 150}, WS_POPUP);
}

CVqQuanImageDlg::CVqQuanImageDlg(CWnd* parent) : CBandPopupDlg(kTemplateId, parent) { (void)kTemplate603; }

CVqQuanImageDlg::~CVqQuanImageDlg() {
  if (m_hWnd) DestroyWindow();
}

void CVqQuanImageDlg::SetImage(const std::string& path, const std::string& address) {
  m_strPath = path;
  m_strAddress = address;
}

BOOL CVqQuanImageDlg::OnInitDialog() {
  CBandPopupDlg::OnInitDialog();
  const FeedStyle& s = FeedLook();
  const RECT work = win::GetWorkArea();
  // A 2000 x 1000 picture in a 1600 x 900 work area comes out at 1600 x 800, and the window then
  // adds the band's height to that.
  m_sizeShown = FitViewerPicture(CSize(m_nWidth, m_nHeight), CSize(work.right - work.left, work.bottom - work.top));
  SetWindowPos(nullptr, 0, 0, m_sizeShown.cx, m_sizeShown.cy + s.bandHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Scaled down, the viewer is kept inside the work area.
  CRect rc;
  GetWindowRect(&rc);
  // Each edge is clamped in turn: a window 800 wide at left 1500, in a work area running from 0 to
  // 1920, moves to 1120.
  const int x = std::max<int>(work.left, std::min<int>(rc.left, work.right - rc.Width()));
  const int y = std::max<int>(work.top, std::min<int>(rc.top, work.bottom - rc.Height()));
  if (x != rc.left || y != rc.top) SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBand(s.bandHeight, s.closeInset);
  return TRUE;
}

void CVqQuanImageDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, FeedLook().viewerBack);
  dc.FillSolidRect(&m_rcBand, FeedLook().viewerBand);
  // This window is passed as the one to tell, so a later WM_FEED_PICTURE invalidates it and the
  // next paint finds the decoded picture; until then only the two backgrounds are drawn.
  if (!m_image && m_pictures) m_image = m_pictures->Find(m_strAddress, m_hWnd);
  if (m_image && !m_image->IsNull()) {
    dc.SetStretchBltMode(HALFTONE);
    m_image->Draw(dc.GetSafeHdc(), CRect(0, m_rcBand.bottom, m_sizeShown.cx, m_rcBand.bottom + m_sizeShown.cy));
  }
}

LRESULT CVqQuanImageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_FEED_PICTURE) {
    Invalidate();
    return 0;
  }
  return CBandPopupDlg::WindowProc(message, wParam, lParam);
}
