/*
 * A modal popup for one opinion: it paints the title band, frame, rule, author photo, nickname and
 * age itself and hosts a CVqQuanContentDlg for the body. SetOpinion and SetPictures hand the
 * opinion and the shared picture cache on to that child as well. The layout comes from
 * LayOutFeedPage, once in OnInitDialog without a photo and again at every paint with whether the
 * photo was drawn; the body is moved when its place changes. WM_FEED_PICTURE repaints, so a photo
 * that arrives later gets drawn.
 */
#include "lessons/community/CVqQuanDlgplayDlg.h"

#include "lessons/community/FeedLayout.h"
#include "lessons/community/FeedText.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
const bool kTemplate602 = RegisterKitTemplate(CVqQuanDlgplayDlg::kTemplateId, RECT{0, 0, 466, 353}, WS_POPUP);
}

CVqQuanDlgplayDlg::CVqQuanDlgplayDlg(CWnd* parent) : CBandPopupDlg(kTemplateId, parent) { (void)kTemplate602; }

CVqQuanDlgplayDlg::~CVqQuanDlgplayDlg() {
  if (m_hWnd) DestroyWindow();
}

void CVqQuanDlgplayDlg::SetOpinion(const OpinionInfo& opinion) {
  m_opinion = opinion;
  m_contentDlg.SetOpinion(opinion);
}

void CVqQuanDlgplayDlg::SetPictures(std::shared_ptr<FeedPictureCache> pictures) {
  m_pictures = pictures;
  m_contentDlg.m_pictures = std::move(pictures);
}

BOOL CVqQuanDlgplayDlg::OnInitDialog() {
  CBandPopupDlg::OnInitDialog();
  const FeedStyle& s = FeedLook();
  // Resized to the style's page size before the client rectangle feeds the layout.
  SetWindowPos(nullptr, 0, 0, s.pageWidth, s.pageHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  // The close button exists before layout because its normal size shapes the band.
  if (!m_pCloseBtn) m_pCloseBtn = std::make_unique<CPngButton>(kClosePictures, 0);
  // Laid out as if there were no head photo; OnPaint lays out again once that is known.
  const FeedPagePlace p = LayOutFeedPage(client, m_pCloseBtn->m_sizeNormal, false);
  m_rcBand = p.band;
  // The guards keep a repeated OnInitDialog from creating the body or the button twice.
  if (!m_contentDlg.m_hWnd) {
    m_contentDlg.Create(CVqQuanContentDlg::kTemplateId, this);
    m_contentDlg.MoveWindow(p.body);
    m_contentDlg.ShowWindow(SW_SHOW);
  }
  if (!m_pCloseBtn->m_hWnd) m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE, p.close, this, kCloseId);
  return TRUE;
}

void CVqQuanDlgplayDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const FeedStyle& s = FeedLook();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, s.pageBack);
  std::shared_ptr<const CImage> head;
  // Looked up only when a local photo path is known; a miss leaves the photo undrawn until a later
  // paint.
  if (!m_opinion.headPhotoPath.empty() && m_pictures) head = m_pictures->Find(m_opinion.headPhotoUrl, m_hWnd);
  // This flag also feeds the layout, so the name and age shift once the photo is there.
  m_bHeadDrawn = head && !head->IsNull();
  const FeedPagePlace p = LayOutFeedPage(client, m_pCloseBtn ? m_pCloseBtn->m_sizeNormal : CSize(0, 0), m_bHeadDrawn);
  dc.FillSolidRect(&p.band, s.pageBand);
  CFont* oldFont = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.pageTitleText);
  CRect title(client.left + 30, p.band.top, p.band.right, p.band.bottom);
  dc.DrawText(s.pageTitle, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  CPen frame(PS_SOLID, 1, s.pageFrame);
  CPen* oldPen = dc.SelectObject(&frame);
  // A null brush lets Rectangle draw only the frame, not paint over the band.
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  dc.Rectangle(&client);
  CPen rule(PS_SOLID, 1, s.pageRule);
  dc.SelectObject(&rule);
  dc.MoveTo(client.left, p.ruleY);
  dc.LineTo(client.right, p.ruleY);
  if (m_bHeadDrawn) {
    dc.SetStretchBltMode(HALFTONE);
    head->Draw(dc.GetSafeHdc(), p.head);
  }
  dc.SelectObject(s.nickFont);
  dc.SetTextColor(s.pageBand);
  const CSize nick = dc.GetTextExtent(m_opinion.userNickname);
  // Vertically centred on nickCentre: a 16-pixel-high name at centre 50 starts at 42.
  dc.TextOut(p.nickLeft, p.nickCentre - nick.cy / 2, m_opinion.userNickname);
  dc.SelectObject(s.font);
  dc.SetTextColor(s.pageAge);
  const std::string age = FormatOpinionAge(m_opinion.publishTime);
  const CSize ageSize = dc.GetTextExtent(age);
  // The age sits 20 pixels right of the name, centred on the same line.
  dc.TextOut(p.nickLeft + nick.cx + 20, p.nickCentre - ageSize.cy / 2, age);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  if (m_contentDlg.m_hWnd) {
    CRect now;
    m_contentDlg.GetWindowRect(&now);
    ScreenToClient(&now);
    // The body moves only when its place differs, so an ordinary paint leaves it alone.
    if (now != p.body) m_contentDlg.MoveWindow(p.body);
  }
}

LRESULT CVqQuanDlgplayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_FEED_PICTURE) {
    Invalidate();
    return 0;
  }
  return CBandPopupDlg::WindowProc(message, wParam, lParam);
}
