/*
 * Shows positions, today's deals, today's orders or today's cancelled orders in one list, chosen
 * by four sub-page buttons. A refresh button sits beside them, and when m_bShowFunds is set a
 * funds band sits above. SendQuery asks for whatever m_nCurrent selects, with OnQueryReply as the
 * handler. OnQueryReply runs on the network thread, reads the reply and posts an owned copy.
 * WindowProc takes that copy on the GUI thread and refills the rows. Double-clicking a row sends
 * its code to the parent as WM_SELL_STOCK.
 */
#include "market/trading/CQryStockDlg.h"

#include <cstdio>
#include <cstring>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingFigures.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/TradingRows.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"

static const bool kTemplate408 = RegisterKitTemplate(CQryStockDlg::kTemplateId, RECT{0, 0, 400, 300}, WS_CHILD);

namespace {

// Carries the valid flag across, so an unreadable funds reply still reaches the GUI thread, where
// it only refills the rows.
struct FundsCopy {
  bool valid = false;
  FundsSummary funds;
  std::vector<PositionRecord> positions;
};
// A private message id placed just above WM_LIST_REPLY.
constexpr UINT WM_POSITIONS_FUNDS_REPLY = WM_LIST_REPLY + 1;

const char* const kSubPageCaptions[] = {"持仓", "当日成交", "当日委托", "当日撤单"};

// Two decimals, so 1234.5 gives "1234.50".
std::string Money(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

CQryStockDlg::CQryStockDlg() : CDialogEx(kTemplateId) {}

CQryStockDlg::~CQryStockDlg() { m_replyGuard.Disconnect(); }

void CQryStockDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

BOOL CQryStockDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  const StockListStyle& s = StockListLook();
  m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 100, 100}, this, IDC_POSITION_LIST);
  m_list.SetFont(static_cast<HFONT>(s.font->GetSafeHandle()), FALSE);
  m_list.ApplyListStyle();
  m_list.SetColumns(PositionColumns());
  m_nCurrent = kPositions;
  for (int i = 0; i < 4; ++i) {
    auto b = std::make_unique<CPngButton>(
        ButtonPictures{pic::positionPage::subPage::normal, pic::positionPage::subPage::normal,
                       pic::positionPage::subPage::checked, pic::positionPage::subPage::checked},
        1);
    b->m_style.text = s.headerText;
    // Button ids run on from IDC_SUBPAGE_POSITIONS, so WindowProc turns id minus that base into
    // index 0–3.
    b->Create(kSubPageCaptions[i], WS_CHILD | WS_VISIBLE, RECT{0, 0, m_nButtonWidth, m_nButtonHeight}, this,
              IDC_SUBPAGE_POSITIONS + i);
    m_subPageButtons[static_cast<size_t>(i)] = std::move(b);
  }
  m_subPageButtons[0]->m_bChecked = 1;
  m_subPageButtons[0]->m_nState = 3;
  m_pRefreshBtn = std::make_unique<CArcBtn>();
  m_pRefreshBtn->SetColors(s.refreshFace, s.refreshPressed);
  m_pRefreshBtn->m_style.text = m_pRefreshBtn->m_style.pressedText = s.headerText;
  m_pRefreshBtn->Create("刷新数据", WS_CHILD | WS_VISIBLE, RECT{0, 0, 90, 30}, this, IDC_REFRESH_DATA);
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CQryStockDlg::SendQuery() {
  if (!HasProcessObjects()) return;
  CNetAsk& ask = TheNetAsk();
  const NetReplyHandler handler(this, &CQryStockDlg::OnQueryReply, m_replyGuard);
  switch (m_nCurrent) {
    case kPositions: ask.QueryFunds(handler); break;
    case kDeals: ask.QueryTodayDeals(handler); break;
    // The cancelled sub-page falls here too: it queries today's orders, and FillQueryRows keeps
    // only the cancelled ones.
    default: ask.QueryTodayOrders(handler); break;
  }
}

void CQryStockDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (show) SendQuery();
}

void CQryStockDlg::BuildQueryColumns(int index) {
  // The column table below is indexed by the same number that becomes m_nCurrent, so its order
  // follows the sub-page order.
  if (index < 0 || index > 3) return;
  m_nCurrent = index;
  static const ListColumns* const columns[] = {&PositionColumns(), &DealColumns(), &OrderColumns(),
                                               &CancelledColumns()};
  m_list.Clear();
  m_list.SetColumns(*columns[index]);
  SendQuery();
}

void CQryStockDlg::OnQueryReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (!head) return;
  if (head->command == CMD_QUERY_FUNDS) {
    FundsReply r = ReadFundsReply(body, ReplyBodyLength(head, length));
    // Posted even when invalid; WindowProc then leaves the stored figures as they are.
    m_replyGuard.PostOwned(WM_POSITIONS_FUNDS_REPLY, FundsCopy{r.valid, r.funds, std::move(r.positions)});
    return;
  }
  // Every other reply, quotes included, is read as a list reply; TakeReply then filters it by
  // command and sub-page.
  m_replyGuard.PostOwned(WM_LIST_REPLY, ReadListReply(head, body, length));
}

void CQryStockDlg::TakeReply(const ListReplyCopy& reply) {
  if (reply.command == CMD_QUERY_TODAY_DEALS && m_nCurrent == kDeals) {
    m_deals = reply.deals;  // whatever the status; sorted where it was read
    if (!m_deals.empty() && HasProcessObjects()) {
      std::vector<StockKey> keys;
      keys.reserve(m_deals.size());
      for (const DealRecord& d : m_deals) keys.push_back(d.key);  // one per row shown
      // One quote request covers every deal shown, and its reply comes back through OnQueryReply.
      TheNetAsk().QueryQuotes(NetReplyHandler(this, &CQryStockDlg::OnQueryReply, m_replyGuard), keys);
    }
  } else if (reply.command == CMD_QUERY_TODAY_ORDERS && (m_nCurrent == kOrders || m_nCurrent == kCancelled)) {
    // A reply with any other status keeps the previous order list.
    if (reply.status == 1) m_orders = reply.orders;
  }
  // Rows are refilled even for a reply that matched nothing, such as a quote reply or one for a
  // sub-page no longer shown.
  FillQueryRows();
}

void CQryStockDlg::FillQueryRows() {
  const StockNameLookup names = SessionNames();
  switch (m_nCurrent) {
    case kPositions: {
      PositionRows p = MakePositionRows(m_positions, names);
      // These totals feed the band, which is repainted only when it is shown.
      m_dTotalProfit = p.totalProfit;
      m_dTotalValue = p.totalValue;
      m_list.Fill(p.rows);
      if (m_bShowFunds) InvalidateRect(&m_rcBand, FALSE);
      break;
    }
    case kDeals: m_list.FillRecords(m_deals, [names](const DealRecord& d) { return DealRow(d, names); }); break;
    case kOrders:
      m_list.FillRecords(m_orders, [names](const OrderRecord& o) { return OrderRow(o, names, true); });
      break;
    default: {
      std::vector<OrderRecord> cancelled;
      for (const OrderRecord& o : m_orders)
        if (IsCancelled(o.status)) cancelled.push_back(o);
      m_list.FillRecords(std::move(cancelled), [names](const OrderRecord& o) { return OrderRow(o, names, false); });
      break;
    }
  }
}

LRESULT CQryStockDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_POSITIONS_FUNDS_REPLY: {
      const auto* r = reinterpret_cast<const FundsCopy*>(lParam);
      // A funds copy that arrives after the user has left the positions sub-page is not stored.
      if (r && m_nCurrent == kPositions && r->valid) {
        m_positions = r->positions;
        m_funds = r->funds;
      }
      FillQueryRows();
      return 0;
    }
    case WM_LIST_REPLY:
      if (const auto* r = reinterpret_cast<const ListReplyCopy*>(lParam)) TakeReply(*r);
      return 0;
    case WM_BUTTON_NOTIFY: {
      const int id = static_cast<int>(lParam);
      if (id == IDC_REFRESH_DATA) {
        // Refresh repeats the query for the current sub-page.
        SendQuery();
        return 0;
      }
      const int index = id - IDC_SUBPAGE_POSITIONS;
      if (index >= 0 && index < 4) {
        // Pressing the checked sub-page again sends nothing.
        if (index == m_nCurrent) return 0;
        for (int i = 0; i < 4; ++i) {
          CPngButton& b = *m_subPageButtons[static_cast<size_t>(i)];
          b.m_bChecked = i == index ? 1 : 0;
          b.m_nState = i == index ? 3 : 0;
          b.Invalidate(FALSE);
        }
        BuildQueryColumns(index);
        return 0;
      }
      // Any other id clears all four sub-page marks.
      for (auto& b : m_subPageButtons) {
        b->m_bChecked = 0;
        b->m_nState = 0;
        b->Invalidate(FALSE);
      }
      return 0;
    }
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}

BOOL CQryStockDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_POSITION_LIST) && hdr->code == NM_DBLCLK) {
    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    if (nm->iItem >= 0) {
      const std::string code = m_list.GetItemText(nm->iItem, 0);
      // The buffer is zeroed and holds 8 bytes, and at most six characters are copied into it, so
      // the code is always terminated.
      char text[8] = {};
      std::strncpy(text, code.c_str(), 6);
      // SendMessage returns only after the parent has handled the message, so the stack buffer
      // stays alive while the parent reads it.
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_SELL_STOCK, reinterpret_cast<WPARAM>(text), 0);
    }
    if (result) *result = 0;
    return TRUE;
  }
  return CDialogEx::OnNotify(wParam, lParam, result);
}

void CQryStockDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (!m_list.GetSafeHwnd()) return;
  // With the band shown, the controls start at y 120 below it; otherwise they start at 10.
  const int y = m_bShowFunds ? 120 : 10;
  for (int i = 0; i < 4; ++i)
    m_subPageButtons[static_cast<size_t>(i)]->MoveWindow(m_nLeftMargin + i * (m_nButtonWidth + m_nButtonGap), y,
                                                         m_nButtonWidth, m_nButtonHeight);
  m_pRefreshBtn->m_nRadius = 0;
  m_pRefreshBtn->m_nSquareExtent = 0;
  m_pRefreshBtn->m_nCornerStyle = 0;
  m_pRefreshBtn->MoveWindow(cx - m_nRightMargin - m_nButtonWidth, y, m_nButtonWidth, m_nButtonHeight);
  // The list sits 40 px under the buttons and ends 15 px above the bottom. With y 120 and cy 600
  // it is 600 − 120 − 55 = 425 px high.
  m_list.MoveWindow(m_nLeftMargin, y + 40, cx - m_nLeftMargin - m_nRightMargin, cy - y - 55);
  m_rcBand = CRect(m_nLeftMargin, m_nLeftMargin, cx - m_nRightMargin, m_nLeftMargin + 80);
}

std::array<CQryStockDlg::BandCell, 4> CQryStockDlg::BandCells() const {
  const StockListStyle& s = StockListLook();
  // Totals within 0.0001 of zero count as zero and take the neutral colour, so -0.00005 draws
  // neutral.
  const int sign = SignOf(m_dTotalProfit, 0.0001);
  return {{{"可用余额", Money(m_funds.availableCash), s.text},
           {"证券市值", Money(m_dTotalValue), s.text},
           {"总资产", Money(m_funds.totalAssets), s.text},
           {"持仓盈亏", Money(m_dTotalProfit),
            sign > 0   ? s.rise
            : sign < 0 ? s.fall
                       : s.bandNeutral}}};
}

void CQryStockDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  const StockListStyle& s = StockListLook();
  CRect client;
  GetClientRect(&client);
  // Under the order forms the page stands on the trade page's grey (nothing beneath shows through
  // a window that paints nothing here).
  dc.FillSolidRect(&client, s.pageBack);
  if (!m_bShowFunds) return;
  const CRect band(m_nLeftMargin, m_nLeftMargin, client.right - m_nRightMargin, m_nLeftMargin + 80);
  dc.FillSolidRect(&band, s.band);
  CFont* oldFont = dc.SelectObject(const_cast<CFont*>(s.font));
  dc.SetBkMode(TRANSPARENT);
  const int middle = (band.top + band.bottom) / 2;
  const auto cells = BandCells();
  for (int i = 0; i < 4; ++i) {
    // Each cell is 200 px wide. The label sits above the middle and the value below it, each 3 px
    // away.
    const int x = band.left + 200 * i;
    CRect label(x, band.top, x + 200, middle - 3);
    CRect value(x, middle + 3, x + 200, band.bottom);
    dc.SetTextColor(s.text);
    dc.DrawText(cells[static_cast<size_t>(i)].label, &label, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    dc.SetTextColor(cells[static_cast<size_t>(i)].colour);
    dc.DrawText(cells[static_cast<size_t>(i)].value, &value, DT_SINGLELINE | DT_CENTER | DT_TOP);
  }
  CPen* oldPen = dc.SelectObject(const_cast<CPen*>(s.separator));
  // Separators fall between the four cells, at 200, 400 and 600 px from the band's left edge.
  for (int i = 1; i <= 3; ++i) {
    dc.MoveTo(band.left + 200 * i, band.top + 10);
    dc.LineTo(band.left + 200 * i, band.bottom - 10);
  }
  CPen line(PS_SOLID, 1, s.bandLine);
  dc.SelectObject(&line);
  dc.MoveTo(m_nLeftMargin, 150);
  dc.LineTo(client.right - m_nRightMargin, 150);
  if (oldPen) dc.SelectObject(oldPen);
  if (oldFont) dc.SelectObject(oldFont);
}
