#include "market/quotes/CRestartDlg.h"

#include <unistd.h>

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

constexpr COLORREF kBand = RGB(102, 102, 102);
constexpr COLORREF kButtonFace = RGB(0, 157, 217);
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
  m_pRestartBtn = std::make_unique<CMenuButton>(0);
  m_pRestartBtn->m_clrFace = m_pRestartBtn->m_clrCheckedFace = kButtonFace;
  m_pRestartBtn->m_clrText = m_pRestartBtn->m_clrCheckedText = RGB(255, 255, 255);
  const int left = (client.Width() - 80) / 2, top = client.bottom - kButtonGap;
  m_pRestartBtn->Create("立即重启", WS_CHILD | WS_VISIBLE, CRect(left, top, left + 80, top + 30), this, IDC_RESTART_NOW);
  return TRUE;
}

void CRestartDlg::OnButtonNotify(int id) {
  if (id != IDC_RESTART_NOW) return;
  EndDialog(IDOK);
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
  if (m_releaseInstance)
    m_releaseInstance();
  else
    ReleaseInstanceLock();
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
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  CRect band(client.left, client.top, client.right, client.top + m_nBandHeight);
  dc.FillSolidRect(&band, kBand);
  CFont* old = dc.SelectObject(&g_skin.fonts[1]);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect title(band.left + 20, band.top, band.right, band.bottom);
  dc.DrawText("提示", &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SetTextColor(g_skin.colors[6]);
  CRect text(client.left, band.bottom, client.right, client.bottom - kButtonGap);
  dc.DrawText(kText, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

LRESULT CRestartDlg::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  if (p.y >= 0 && p.y < m_nBandHeight) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}
