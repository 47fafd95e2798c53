/*
 * Builds the left strip of nine page tabs and the class- and contest-account buttons, and manages
 * their checked marks by hand. Presses arrive as WM_BUTTON_NOTIFY, either from the buttons or
 * relayed by the view. OnButtonNotify updates the marks and posts the id to the parent with wParam
 * 0. The active account button changes the layout, so LayOut runs on an account switch as well as
 * on resize.
 */
#include "market/trading/CMnTabDlg.h"

#include "PictureIds.h"
#include "market/trading/TradingLayout.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"

static const bool kTemplate404 = RegisterKitTemplate(CMnTabDlg::kTemplateId, RECT{0, 0, 120, 300}, WS_CHILD);

namespace {
// One row of the tab table: the button id, its caption, and its normal and checked pictures.
struct TabSpec {
  int id;
  const char* caption;
  UINT normal, checked;
};
constexpr TabSpec kTabs[9] = {
    {ID_TAB_ACCOUNT, "我的账户", pic::trading::tab::account::normal, pic::trading::tab::account::checked},
    {ID_TAB_BUY, "买入", pic::trading::tab::buy::normal, pic::trading::tab::buy::checked},
    {ID_TAB_SELL, "卖出", pic::trading::tab::sell::normal, pic::trading::tab::sell::checked},
    {ID_TAB_CANCEL, "撤单", pic::trading::tab::cancel::normal, pic::trading::tab::cancel::checked},
    {ID_TAB_POSITIONS, "持仓", pic::trading::tab::positions::normal, pic::trading::tab::positions::checked},
    {ID_TAB_DEALS, "当日成交", pic::trading::tab::deals::normal, pic::trading::tab::deals::checked},
    {ID_TAB_ORDERS, "当日委托", pic::trading::tab::orders::normal, pic::trading::tab::orders::checked},
    {ID_TAB_HISTORY, "历史成交", pic::trading::tab::history::normal, pic::trading::tab::history::checked},
    {ID_TAB_FUND_FLOW, "资金流水", pic::trading::tab::fundFlow::normal, pic::trading::tab::fundFlow::checked},
};

int TabIndexOf(int id) {
  // Shortcut ids share a tab with their page, so ID_SHORTCUT_SELL resolves to index 2 like
  // ID_TAB_SELL. An id not in the table gives -1.
  if (id == ID_SHORTCUT_BUY) id = ID_TAB_BUY;
  if (id == ID_SHORTCUT_SELL) id = ID_TAB_SELL;
  if (id == ID_SHORTCUT_CANCEL) id = ID_TAB_CANCEL;
  for (int i = 0; i < 9; ++i) {
    if (kTabs[i].id == id) return i;
  }
  return -1;
}
}  // namespace

BOOL CMnTabDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // A placeholder size only; LayOut moves every button to its real place at the end.
  const RECT none{0, 0, 10, 10};
  for (int i = 0; i < 9; ++i) {
    const TabSpec& t = kTabs[i];
    // The normal picture serves three of the four states; only the checked state differs.
    m_tabs[i] = std::make_unique<CMnStockBtn>(t.normal, t.normal, t.normal, t.checked);
    m_tabs[i]->m_nTextOffset = 80;
    m_tabs[i]->Create(t.caption, WS_CHILD | WS_VISIBLE, none, this, t.id);
  }
  m_pClassBtn = std::make_unique<CPngButton>(ButtonPictures::All(pic::trading::classAccount), 1);
  m_pClassBtn->Create("", WS_CHILD | WS_VISIBLE, none, this, ID_CLASS_ACCOUNT);
  m_pContestBtn = std::make_unique<CPngButton>(ButtonPictures::All(pic::trading::contestAccount), 1);
  m_pContestBtn->Create("", WS_CHILD | WS_VISIBLE, none, this, ID_CONTEST_ACCOUNT);
  // These initial marks match m_nAccountButton's default of 10 and the account tab at index 0.
  m_pClassBtn->m_bChecked = 1;
  m_pClassBtn->m_nState = 3;
  m_tabs[0]->m_bChecked = 1;
  m_tabs[0]->m_nState = 3;
  LayOut();
  return TRUE;
}

int CMnTabDlg::CheckedTab() const {
  for (int i = 0; i < 9; ++i) {
    if (m_tabs[i] && m_tabs[i]->m_bChecked) return kTabs[i].id;
  }
  return 0;
}

BOOL CMnTabDlg::PreTranslateMessage(MSG* msg) {
  // Escape and Return are swallowed so these keys cannot end the dialog; OnOK and OnCancel are
  // empty as well.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CMnTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    OnButtonNotify(static_cast<int>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CMnTabDlg::OnButtonNotify(int id) {
  if (id == ID_CLASS_ACCOUNT || id == ID_CONTEST_ACCOUNT) {
    // Pressing the account button that is already active does nothing and reports nothing to the
    // view.
    if (id == m_nAccountButton) return;
    CPngButton& pressed = id == ID_CLASS_ACCOUNT ? *m_pClassBtn : *m_pContestBtn;
    CPngButton& other = id == ID_CLASS_ACCOUNT ? *m_pContestBtn : *m_pClassBtn;
    pressed.m_bChecked = 1;
    pressed.m_nState = 3;
    other.m_bChecked = 0;
    other.m_nState = 0;
    pressed.Invalidate(FALSE);
    other.Invalidate(FALSE);
    m_nAccountButton = id;
    // The contest layout differs from the class layout, so the buttons are placed again.
    LayOut();
    MarkTab(ID_TAB_ACCOUNT);
  } else {
    MarkTab(id);
  }
  // wParam 0 tells the view not to echo the notice back here.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_BUTTON_NOTIFY, 0, id);
}

void CMnTabDlg::MarkTab(int id) {
  // Every tab is cleared first, so an id with no tab leaves none checked.
  for (auto& tab : m_tabs) {
    tab->m_bChecked = 0;
    tab->Invalidate(FALSE);
  }
  const int i = TabIndexOf(id);
  if (i < 0) return;
  m_tabs[i]->m_bChecked = 1;
  m_tabs[i]->m_nState = 3;
  m_tabs[i]->Invalidate(FALSE);
}

void CMnTabDlg::LayOut() {
  // WM_SIZE can arrive before OnInitDialog has made the buttons.
  if (!m_pClassBtn) return;
  CRect client;
  GetClientRect(&client);
  const TabStripLayout l = LayOutTabStrip(client.Size(), m_nAccountButton == ID_CONTEST_ACCOUNT);
  auto place = [](CWnd& w, const CRect& r) { w.MoveWindow(r.left, r.top, r.Width(), r.Height()); };
  place(*m_pClassBtn, l.classButton);
  place(*m_pContestBtn, l.contestButton);
  for (int i = 0; i < 9; ++i) place(*m_tabs[i], l.tabs[i]);
  Invalidate(FALSE);
}

void CMnTabDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  LayOut();
}

void CMnTabDlg::OnPaint() {
  CRect client;
  GetClientRect(&client);
  MemDC mem;
  BufferedPaint paint(*this, mem, client);
  if (!paint) return;
  CDC& dc = paint.dc();
  const TabStripStyle& s = TabStripLook();
  dc.FillSolidRect(&client, s.back);
  // A 40 px band across the top carries the centred title.
  CRect band(0, 0, client.Width(), 40);
  dc.FillSolidRect(&band, s.band);
  dc.SetBkMode(TRANSPARENT);
  dc.SelectObject(const_cast<CFont*>(s.titleFont));
  dc.SetTextColor(s.title);
  dc.DrawText("模拟交易", &band, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
