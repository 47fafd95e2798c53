/*
 * Shows the course-introduction pop-up. OnInitDialog sizes it, places the band and close button,
 * puts a browser dialog under the band and loads the study-centre page; OnPaint draws only the
 * frame and band.
 */
#include "lessons/courses/CVipCourseIntroduceDlg.h"

#include "comm/web/CThreadRequest.h"
#include "lessons/courses/CVipCourseView.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"

static const bool kTemplate551 =
    RegisterKitTemplate(CVipCourseIntroduceDlg::kTemplateId, RECT{0, 0, 510, 270}, WS_POPUP);

CVipCourseIntroduceDlg::CVipCourseIntroduceDlg(CWnd* parent) : CBandPopupDlg(kTemplateId, parent) {
  (void)kTemplate551;
}

CVipCourseIntroduceDlg::~CVipCourseIntroduceDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CVipCourseIntroduceDlg::OnInitDialog() {
  CBandPopupDlg::OnInitDialog();
  const IntroductionStyle& s = IntroductionLook();
  SetWindowPos(nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBand(s.bandHeight, s.closeInset);
  CRect client;
  GetClientRect(&client);
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  // The browser takes the client's width and its height less the band's 36 pixels.
  m_webDlg.MoveWindow(0, s.bandHeight, client.Width(), client.Height() - s.bandHeight);
  m_webDlg.ShowWindow(SW_SHOW);
  // The page loads only when the process objects exist, since the picture host comes from them.
  if (HasProcessObjects()) m_webDlg.OpenPage(StudyCentreAddress(TheThreadRequest().settings().pictureHost).c_str());
  return TRUE;
}

void CVipCourseIntroduceDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  const IntroductionStyle& s = IntroductionLook();
  PaintFrame(paint.dc(), {s.back, s.frame, s.band, s.title, s.caption});
}
