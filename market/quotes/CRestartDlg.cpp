/*
 * A small popup asking for a restart after the quote settings change. Unless a test set them,
 * OnInitDialog takes this executable as the program and this process as the pid to wait for, then
 * places the button. The button's WM_BUTTON_NOTIFY reaches OnButtonNotify, which ends the dialog,
 * posts WM_CLOSE to the main window, releases the single-instance lock and asks for the program to
 * start after the waited-for pid exits. The top band is drawn as a title and drags like a caption.
 */
#include "market/quotes/CRestartDlg.h"

#include <unistd.h>

#include "market/quotes/QuotesLook.h"
#include "market/quotes/QuotesMessages.h"
#include "platform/sys/process.h"
#include "platform/win/app.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/single_instance.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
const bool kTemplate = RegisterKitTemplate(CRestartDlg::IDD, RECT{0, 0, 220, 110}, WS_POPUP);

constexpr int kButtonGap = 60;  // the button's top lies this far above the bottom edge
constexpr const char* kText = "行情设置已经修改,需要重启软件才能生效。";
}  // namespace

CRestartDlg::CRestartDlg(CWnd* parent) : CDialogEx(IDD, parent) {}

CRestartDlg::~CRestartDlg() = default;

BOOL CRestartDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (m_strProgram.empty()) m_strProgram = sys::OwnExecutablePath();
  if (m_nWaitForPid == 0) m_nWaitForPid = static_cast<int>(::getpid());
  CRect client;
  GetClientRect(&client);
  m_pRestartBtn = std::make_unique<CMenuButton>(0, QuotesLook().restart);
  // The 80x30 button is centred: a client 220 wide gives left=70, with its top kButtonGap (60)
  // above the bottom.
  const int left = (client.Width() - 80) / 2, top = client.bottom - kButtonGap;
  m_pRestartBtn->Create("立即重启", WS_CHILD | WS_VISIBLE, CRect(left, top, left + 80, top + 30), this,
                        IDC_RESTART_NOW);
  return TRUE;
}

void CRestartDlg::OnButtonNotify(int id) {
  if (id != IDC_RESTART_NOW) return;
  EndDialog(IDOK);
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
  // The lock is released before the restart is requested, so it is free by the time the new
  // instance starts.
  if (m_releaseInstance) m_releaseInstance();
  else ReleaseInstanceLock();
  // The new client starts once this one has ended, so the two never hold the quote program (or
  // anything else) at once.
  sys::StartProgramAfterExit(m_nWaitForPid, m_strProgram);
}

LRESULT CRestartDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    OnButtonNotify(static_cast<int>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CRestartDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  const QuotesStyle& s = QuotesLook();
  dc.FillSolidRect(&client, s.formBack);
  CRect band(client.left, client.top, client.right, client.top + m_nBandHeight);
  dc.FillSolidRect(&band, s.band);
  CFont* old = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.bandText);
  CRect title(band.left + 20, band.top, band.right, band.bottom);
  dc.DrawText("提示", &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SetTextColor(s.formText);
  // The message is centred in the space between the band and the button's top.
  CRect text(client.left, band.bottom, client.right, client.bottom - kButtonGap);
  dc.DrawText(kText, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

LRESULT CRestartDlg::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  // Points in the top band report HTCAPTION, so dragging there moves the popup.
  if (p.y >= 0 && p.y < m_nBandHeight) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}
