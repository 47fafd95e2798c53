/*
 * Hosts the trading pages in one form view and shows one page at a time on WM_BUTTON_NOTIFY. It
 * also drives the trading-account login. A one-shot timer after OnInitialUpdate sets mode 1.
 * ShowLoadingBox runs a modal loading dialog, and a 6 s time-out posts failure to it.
 * WM_TRADE_LOGIN_RESULT posts ready or failed to the same dialog.
 */
#include "market/trading/CMnStockView.h"

#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingLayout.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"

static const bool kTemplate326 = RegisterKitTemplate(CMnStockView::kTemplateId, RECT{0, 0, 600, 400}, WS_CHILD);

CMnStockView::CMnStockView() : CFormView(kTemplateId) {}

CMnStockView::~CMnStockView() = default;

std::array<CWnd*, 10> CMnStockView::Pages() {
  // The tenth slot is null, and every loop over Pages() skips nulls. The tab strip is not listed,
  // so HideAll and page sizing leave it alone.
  return {&m_buyDlg,     &m_sellDlg,    &m_cancelDlg,   &m_positionDlg, &m_dealDlg,
          &m_entrustDlg, &m_hisDealDlg, &m_fundFlowDlg, &m_accountDlg,  nullptr};
}

CWnd* CMnStockView::VisiblePage() {
  for (CWnd* page : Pages()) {
    if (page && page->GetSafeHwnd() && (page->GetStyle() & WS_VISIBLE)) return page;
  }
  return nullptr;
}

void CMnStockView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  m_tabDlg.Create(CMnTabDlg::kTemplateId, this);
  m_buyDlg.Create(CStockBuyDlg::kTemplateId, this);
  m_sellDlg.Create(CStockSellDlg::kTemplateId, this);
  m_cancelDlg.Create(this);
  m_positionDlg.Create(this);
  for (CListPageDlg* p :
       std::initializer_list<CListPageDlg*>{&m_dealDlg, &m_entrustDlg, &m_hisDealDlg, &m_fundFlowDlg}) {
    p->Create(this);
  }
  m_accountDlg.Create(this);
  m_tabDlg.ShowWindow(SW_SHOW);
  CRect client;
  GetClientRect(&client);
  // The WM_SIZE sent during creation returned early because the tab strip had no window yet, so
  // the layout runs here once every child exists.
  OnSize(0, client.Width(), client.Height());
  ShowPage(ID_TAB_ACCOUNT);
  // A 1 ms timer starts the login from the message loop rather than from inside OnInitialUpdate.
  SetTimer(TRADE_LOGIN_TIMER, 1);
}

void CMnStockView::OnDestroy() {
  KillTimer(TRADE_LOGIN_TIMER);
  KillTimer(TRADE_LOGIN_TIMEOUT_TIMER);
  // No login result is posted to a view that has gone.
  if (HasProcessObjects()) TheNetAsk().ForgetNotifyWindow(GetSafeHwnd());
  CFormView::OnDestroy();
}

void CMnStockView::HideAll() {
  for (CWnd* page : Pages()) {
    if (page && page->GetSafeHwnd()) page->ShowWindow(SW_HIDE);
  }
}

void CMnStockView::ShowPage(int id) {
  HideAll();
  switch (id) {
    case ID_TAB_BUY:
    case ID_SHORTCUT_BUY: m_buyDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_SELL:
    case ID_SHORTCUT_SELL: m_sellDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_CANCEL:
    case ID_SHORTCUT_CANCEL: m_cancelDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_POSITIONS: m_positionDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_DEALS: m_dealDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_ORDERS: m_entrustDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_HISTORY: m_hisDealDlg.ShowWindow(SW_SHOW); return;
    case ID_TAB_FUND_FLOW: m_fundFlowDlg.ShowWindow(SW_SHOW); return;
    // Any other id, including the account tab, falls through to the account page.
    default: break;
  }
  // Only the two account-button ids change the login mode and open the loading box:
  // ID_CLASS_ACCOUNT gives mode 1, ID_CONTEST_ACCOUNT gives mode 2.
  const bool account = id == ID_CLASS_ACCOUNT || id == ID_CONTEST_ACCOUNT;
  if (account && HasProcessObjects()) {
    // The class account logs in (or is created); the contest account logs in when it exists.
    TheNetAsk().SetMode(id == ID_CLASS_ACCOUNT ? 1 : 2, GetSafeHwnd());
  }
  if (account) m_accountDlg.SwitchMode(id == ID_CLASS_ACCOUNT ? 1 : 2);
  m_accountDlg.ShowWindow(SW_SHOW);
  if (account) ShowLoadingBox();
}

void CMnStockView::ShowLoadingBox() {
  if (!HasProcessObjects()) return;
  CNetAsk& ask = TheNetAsk();
  // No box is shown in contest mode before the contest is joined. None is shown while one is
  // already running, because DoModal's nested message loop can bring another account press here.
  if ((ask.GetMode() == 2 && !ask.IsContestJoined()) || m_pInitDlg) return;
  // Armed before DoModal, because DoModal blocks until the box closes and the time-out has to fire
  // inside its loop.
  SetTimer(TRADE_LOGIN_TIMEOUT_TIMER, 6000);
  m_pInitDlg = std::make_unique<CInitDataDlg>();
  m_pInitDlg->m_pParentWnd = this;
  m_pInitDlg->m_onText = m_onLoadingText;
  m_pInitDlg->DoModal();
  m_pInitDlg.reset();
}

void CMnStockView::OnTimer(UINT_PTR id) {
  if (id == TRADE_LOGIN_TIMER) {
    KillTimer(TRADE_LOGIN_TIMER);
    if (HasProcessObjects()) TheNetAsk().SetMode(1, GetSafeHwnd());
    ShowLoadingBox();
    return;
  }
  if (id == TRADE_LOGIN_TIMEOUT_TIMER) {
    KillTimer(TRADE_LOGIN_TIMEOUT_TIMER);
    if (m_pInitDlg && m_pInitDlg->GetSafeHwnd()) m_pInitDlg->PostMessage(WM_INITDATA_FAILED, 0, 0);
    return;
  }
  CFormView::OnTimer(id);
}

void CMnStockView::OnTradeLoginResult(WPARAM result) {
  // A success cancels the time-out, so it is not followed by the failure text.
  if (result != 2) KillTimer(TRADE_LOGIN_TIMEOUT_TIMER);
  if (m_pInitDlg && m_pInitDlg->GetSafeHwnd()) {
    // A result of 2 is a failure; any other value counts as ready.
    m_pInitDlg->PostMessage(result == 2 ? WM_INITDATA_FAILED : WM_INITDATA_READY, 0, 0);
  }
}

void CMnStockView::OnSellStock(const char* code) {
  if (!m_sellDlg.GetSafeHwnd()) return;
  HideAll();
  m_sellDlg.ShowWindow(SW_SHOW);
  // The tab strip marks the sell tab and posts the id back with wParam 0. That shows the sell page
  // again without a further echo.
  if (m_tabDlg.GetSafeHwnd()) m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, ID_TAB_SELL);
  // Keeps at most the first six characters of the code.
  if (code != nullptr) m_sellDlg.SetStockCode(std::string(code, strnlen(code, 6)));
}

LRESULT CMnStockView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY:
      ShowPage(static_cast<int>(lParam));
      // A non-zero wParam means the notice did not come from the tab strip, so it is passed on to
      // keep the checked tab in step. The tab strip answers with wParam 0, which ends the
      // exchange.
      if (wParam != 0 && m_tabDlg.GetSafeHwnd()) m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, lParam);
      return 0;
    case WM_TRADE_LOGIN_RESULT: OnTradeLoginResult(wParam); return 0;
    // wParam is a char pointer that the sender keeps alive only for the call; OnSellStock copies
    // from it at once.
    case WM_SELL_STOCK: OnSellStock(reinterpret_cast<const char*>(wParam)); return 0;
    default: return CFormView::WindowProc(message, wParam, lParam);
  }
}

void CMnStockView::OnMove(int x, int y) {
  CFormView::OnMove(x, y);
  if (m_accountDlg.GetSafeHwnd()) m_accountDlg.PostMessage(WM_MOVE, 0, MAKELPARAM(x, y));
}

void CMnStockView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  if (!m_tabDlg.GetSafeHwnd()) return;
  const StockViewLayout l = LayOutStockView(CSize(cx, cy));
  m_tabDlg.MoveWindow(l.tabStrip.left, l.tabStrip.top, l.tabStrip.Width(), l.tabStrip.Height());
  for (CWnd* page : Pages()) {
    if (page && page->GetSafeHwnd()) page->MoveWindow(l.page.left, l.page.top, l.page.Width(), l.page.Height());
  }
}

void CMnStockView::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, TradingViewLook().viewBack);
}
