/*
 * Builds and lays out the account page. OnInitDialog creates the statistics, ranking and curve
 * children and three shortcut buttons, then calls OnSize once so every child gets its first place
 * from LayOutAccountPage. SwitchMode passes an account switch on to all three children. Button
 * notifications are forwarded to the parent, and moves are passed on to the ranking child. OnSize
 * and SwitchMode return early until the children have windows, so a call before OnInitDialog does
 * nothing.
 */
#include "market/trading/account/CMyAccountDlg.h"

#include "PictureIds.h"
#include "market/trading/account/AccountFigures.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/gdi/CDC.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

// Registers a 400×300 child template under this dialog's id; the bool is kept only so the call
// runs during static initialization.
static const bool kTemplate511 = RegisterKitTemplate(CMyAccountDlg::kTemplateId, RECT{0, 0, 400, 300}, WS_CHILD);

namespace {
struct Shortcut {
  int id;
  const char* caption;
  UINT picture;
};
// Entry i becomes m_buttons[i] and is placed at the layout's buttons[i], so this order fixes the
// order on screen.
constexpr Shortcut kShortcuts[3] = {{ID_SHORTCUT_BUY, "买入", pic::account::buy},
                                    {ID_SHORTCUT_SELL, "卖出", pic::account::sell},
                                    {ID_SHORTCUT_CANCEL, "撤单", pic::account::cancel}};
}  // namespace

BOOL CMyAccountDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_staticsDlg.Create(this);
  m_rankDlg.Create(this);
  m_ykLineDlg.Create(this);
  for (CWnd* w :
       {static_cast<CWnd*>(&m_staticsDlg), static_cast<CWnd*>(&m_rankDlg), static_cast<CWnd*>(&m_ykLineDlg)}) {
    w->ShowWindow(SW_SHOW);
  }
  for (int i = 0; i < 3; ++i) {
    const Shortcut& s = kShortcuts[i];
    // The same picture serves all four button states.
    auto b = std::make_unique<CMnStockBtn>(s.picture, s.picture, s.picture, s.picture);
    b->m_style.checkedBack = b->m_style.back = palette::accountGold;
    b->m_style.checkedText = b->m_style.text = palette::accountBrown;
    b->Create(s.caption, WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, this, s.id);
    m_buttons[i] = std::move(b);
  }
  CRect client;
  GetClientRect(&client);
  // Lays the new children out at the current client size at once, rather than waiting for the next
  // WM_SIZE.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CMyAccountDlg::SwitchMode(int mode) {
  if (!m_rankDlg.GetSafeHwnd()) return;
  m_rankDlg.SetMode(mode);
  // The curve panel's ReloadMonth then clears every cached range and asks again for range 0 under
  // the new account.
  m_staticsDlg.ResetFigures();
  m_ykLineDlg.SetTitleMode(mode);
  m_ykLineDlg.ReloadMonth();
}

LRESULT CMyAccountDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The post replaces wParam with 1; lParam, which carries the pressed button's id as in the other
  // handlers, passes through unchanged.
  if (message == WM_BUTTON_NOTIFY) {
    // The view shows the page of that id and marks its tab.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_BUTTON_NOTIFY, 1, lParam);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CMyAccountDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (!m_staticsDlg.GetSafeHwnd()) return;
  const AccountPageLayout l = LayOutAccountPage(cx, cy);
  const auto place = [](CWnd& w, const CRect& r) { w.MoveWindow(r.left, r.top, r.Width(), r.Height()); };
  place(m_staticsDlg, l.statistics);
  place(m_ykLineDlg, l.curve);
  place(m_rankDlg, l.ranking);
  for (int i = 0; i < 3; ++i) {
    // The statistics child exists before the buttons are made, so a size message in between finds
    // empty slots.
    if (!m_buttons[i]) continue;
    m_buttons[i]->m_nTextOffset = l.buttonTextOffset;
    place(*m_buttons[i], l.buttons[i]);
  }
}

void CMyAccountDlg::OnMove(int x, int y) {
  CDialogEx::OnMove(x, y);
  // A child window gets no WM_MOVE when its parent moves, so the ranking child is sent one
  // explicitly, carrying the page's new position.
  if (m_rankDlg.GetSafeHwnd()) m_rankDlg.PostMessage(WM_MOVE, 0, MAKELPARAM(x, y));
}

void CMyAccountDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  // OnEraseBkgnd returns TRUE, so this fill is the page's only background.
  dc.FillSolidRect(&client, palette::viewGrey);
}
