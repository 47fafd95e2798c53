/*
 * Runs the order form shared by the buy and sell pages: it checks typed input, places orders
 * through the session's network object, and shows the stock's name, cash or holding and largest
 * quantity. Replies arrive on the network thread in OnOrderReply, which only decodes them and
 * posts copies through m_replyGuard; on the GUI thread WindowProc hands them to TakeOrderReply or
 * TakeQuote. A 1.5-second timer, whose ticks are skipped while the form is hidden, reads positions
 * and funds from the session's cache and recomputes the figures in RefreshForm. Typing a six-digit
 * code looks the stock up, tells the parent which stock to quote and asks for its quote, whose
 * last price fills the price field unless the user typed one.
 */
#include "market/trading/CSubBuyDlg.h"

#include <algorithm>
#include <cstdlib>

#include "comm/trading/CNetAsk.h"
#include "comm/util/TextUtil.h"
#include "market/trading/TradingFigures.h"
#include "market/trading/TradingLayout.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "platform/win/timers.h"
#include "session/ProcessObjects.h"
#include "ui/CMbDlg.h"
#include "ui/KitTemplates.h"

static const bool kTemplate413 = RegisterKitTemplate(CSubBuyDlg::kTemplateId, RECT{0, 0, 200, 250}, WS_CHILD);

CSubBuyDlg::CSubBuyDlg() : CFrameDlg(OrderFormFrame(), kTemplateId) {}

CSubBuyDlg::~CSubBuyDlg() { m_replyGuard.Disconnect(); }

BOOL CSubBuyDlg::Create(UINT templateId, CWnd* parent, int mode) {
  // Set before creation so that OnInitDialog, which reads the mode for the submit caption, sees
  // the right one.
  m_nMode = mode;
  m_strTitle = mode == kBuy ? "买入" : "卖出";
  return CFrameDlg::Create(templateId, parent);
}

BOOL CSubBuyDlg::OnInitDialog() {
  CFrameDlg::OnInitDialog();
  const OrderFormStyle& s = OrderFormLook();
  // Placeholder rectangle: OnSize moves every control to its real place.
  const RECT none{0, 0, 10, 10};
  for (CMenuEdit* edit : {&m_editCode, &m_editPrice, &m_editQuantity}) {
    edit->m_style.back = s.editBack;
    edit->m_style.text = s.editText;
    edit->m_style.cueText = s.editCue;
    edit->m_style.font = const_cast<CFont*>(s.editFont);
    edit->m_rcPlace = CRect(0, 0, 127, 23);
  }
  m_editCode.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_CODE);
  m_editPrice.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_PRICE);
  m_editQuantity.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_QUANTITY);
  // OnCodeChange looks a code up only at exactly six characters.
  m_editCode.SetLimitText(6);

  m_btnAll.m_nRadius = 15;
  m_btnAll.m_nSquareExtent = 15;
  m_btnAll.m_nCornerStyle = 0;
  m_btnAll.SetColors(s.allFace, s.allFace);
  m_btnAll.m_style.text = s.submitText;
  m_btnAll.m_style.pressedText = s.submitText;
  m_btnAll.Create("全部", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 30}, this, IDC_ALL);
  m_btnReset.m_style.face = m_btnReset.m_style.checkedFace = s.resetFace;
  m_btnReset.m_style.text = m_btnReset.m_style.checkedText = s.resetText;
  m_btnReset.Create("重填", WS_CHILD | WS_VISIBLE, none, this, IDC_RESET);
  m_btnSubmit.m_style.face = m_btnSubmit.m_style.checkedFace = s.submitFace;
  m_btnSubmit.m_style.text = m_btnSubmit.m_style.checkedText = s.submitText;
  m_btnSubmit.Create(m_nMode == kBuy ? "买入" : "卖出", WS_CHILD | WS_VISIBLE, none, this, IDC_SUBMIT);
  static const char* const kFractions[] = {"1/2", "1/3", "1/4", "1/5"};
  for (int i = 0; i < 4; ++i) {
    CMenuButton& b = m_btnFractions[i];
    b.m_style.face = b.m_style.checkedFace = s.content;
    b.m_style.text = b.m_style.checkedText = s.label;
    b.Create(kFractions[i], WS_CHILD | WS_VISIBLE, none, this, IDC_HALF + i);
  }
  win::SetShownTimer(GetSafeHwnd(), ORDER_FORM_REFRESH_TIMER, 1500);
  // OnSize returned early for any size that came before the edits existed, so the first layout is
  // done here.
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CSubBuyDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  CFrameDlg::OnDestroy();
}

void CSubBuyDlg::OnSize(UINT type, int cx, int cy) {
  CFrameDlg::OnSize(type, cx, cy);
  if (!m_editCode.GetSafeHwnd()) return;
  // The controls and the texts drawn in DrawContent come from the same layout function, so they
  // stay aligned.
  const OrderFormLayout l = LayOutOrderForm(CSize(cx, cy), Style().bandHeight);
  auto place = [](CWnd& w, const CRect& r) { w.MoveWindow(r.left, r.top, r.Width(), r.Height()); };
  place(m_editCode, l.code);
  place(m_editPrice, l.price);
  place(m_editQuantity, l.quantity);
  place(m_btnAll, l.all);
  place(m_btnReset, l.reset);
  place(m_btnSubmit, l.submit);
  for (int i = 0; i < 4; ++i) place(m_btnFractions[i], l.fractions[i]);
  Invalidate(FALSE);
}

void CSubBuyDlg::DrawContent(int left, int top, int right, int bottom) {
  CDC& dc = *MemDc();
  const OrderFormStyle& s = OrderFormLook();
  // Fills only below the band, leaving the band's strip at the top untouched.
  dc.FillSolidRect(left, top + Style().bandHeight, right - left, bottom - top - Style().bandHeight, s.content);
  const OrderFormLayout l = LayOutOrderForm(CSize(right - left, bottom - top), Style().bandHeight);
  dc.SelectObject(const_cast<CFont*>(s.font));
  dc.SetTextColor(s.label);
  const bool buy = m_nMode == kBuy;
  auto text = [&](const CRect& r, const std::string& t) {
    CRect box = r;
    box.right = std::max<LONG>(box.right, right - 4);  // values may be wider than their field
    dc.DrawText(t, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  };
  text(l.codeLabel, "证券代码:");
  text(l.name, m_strName);
  text(l.priceLabel, buy ? "买入价格" : "卖出价格");
  text(l.cashLabel, buy ? "可用资金" : "持仓股数");
  text(l.cash, m_strCashOrHolding);
  text(l.maxLabel, buy ? "最大可买" : "最大可卖");
  text(l.max, m_strMax);
  text(l.quantityLabel, buy ? "买入数量" : "卖出数量");
}

BOOL CSubBuyDlg::PreTranslateMessage(MSG* msg) {
  // Escape is swallowed so it cannot close the form; Enter submits the order from any of its
  // controls.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    SubmitOrder();
    return TRUE;
  }
  return CFrameDlg::PreTranslateMessage(msg);
}

BOOL CSubBuyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every change to the code field reruns the lookup.
  if (LOWORD(wParam) == IDC_CODE && HIWORD(wParam) == EN_CHANGE) {
    OnCodeChange();
    return TRUE;
  }
  return CFrameDlg::OnCommand(wParam, lParam);
}

LRESULT CSubBuyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Button clicks arrive as a custom notification carrying the control id in lParam.
    case WM_BUTTON_NOTIFY: OnButton(static_cast<UINT>(lParam)); return 0;
    case WM_ORDER_REPLY:
      if (const auto* reply = reinterpret_cast<const StatusReply*>(lParam)) TakeOrderReply(*reply);
      return 0;
    case WM_FORM_QUOTE_REPLY:
      if (const auto* quote = reinterpret_cast<const QuoteSnapshot*>(lParam)) TakeQuote(*quote);
      return 0;
    default: return CFrameDlg::WindowProc(message, wParam, lParam);
  }
}

void CSubBuyDlg::OnButton(UINT id) {
  if (id == IDC_SUBMIT) return SubmitOrder();
  if (id == IDC_RESET) return ResetForm();
  // The full button passes divisor 1; the fraction buttons follow IDC_HALF in order, so their
  // divisor is the offset plus 2, e.g. the third, 1/4, gives 2 + 2 = 4.
  if (id == IDC_ALL || (id >= IDC_HALF && id <= IDC_FIFTH)) {
    const int divisor = id == IDC_ALL ? 1 : static_cast<int>(id - IDC_HALF) + 2;
    m_editQuantity.SetWindowText(Printf("%d", FractionQuantity(m_nMaxQuantity, divisor)).c_str());
  }
}

void CSubBuyDlg::ShowMessage(const std::string& text) {
  // A test hook replaces the modal box when set.
  if (m_showMessage) return m_showMessage(text);
  CMbDlg box(this);
  box.SetText(text.c_str());
  box.DoModal();
}

const std::vector<std::string>& CSubBuyDlg::UnansweredOrderLines() {
  static const std::vector<std::string> lines{"上一笔相同委托尚未得到回应，", "它仍可能成交。",
                                              "再提交一笔可能两笔都成交，", "确定要再提交吗？"};
  return lines;
}

bool CSubBuyDlg::Confirm(const std::vector<std::string>& lines) {
  // Only OK counts as yes; closing the box any other way answers no.
  if (m_confirm) return m_confirm(lines);
  CMbDlg box(this, TRUE);
  for (const std::string& line : lines) box.SetText(line.c_str());
  return box.DoModal() == IDOK;
}

void CSubBuyDlg::SetText(std::string& field, const std::string& text) {
  field = text;
  Invalidate(FALSE);
}

void CSubBuyDlg::SubmitOrder() {
  const bool buy = m_nMode == kBuy;
  // Input is checked before the session is consulted, so a malformed form gets its own message
  // first.
  const OrderInput in = CheckOrderInput(m_editCode.GetWindowTextString(), m_editPrice.GetWindowTextString(),
                                        m_editQuantity.GetWindowTextString(), buy);
  if (in.error != OrderInputError::kNone) return ShowMessage(OrderInputText(in.error));
  // Without the session's objects the order is dropped without a message.
  if (!HasProcessObjects()) return;
  CNetAsk& ask = TheNetAsk();
  // For any session mode other than 1, trading also needs contest membership and a contest state
  // other than 1 or 3, each refusal shown with its own message.
  if (ask.GetMode() != 1) {
    if (!ask.IsContestJoined()) return ShowMessage("未参赛用户，无法进行交易操作");
    const int state = ask.GetContestState();
    if (state == 1) return ShowMessage("比赛还没开始");
    if (state == 3) return ShowMessage("比赛已经结束");
  }
  // The session sends nothing for a code it does not know; say so rather than stay silent.
  StockNameRecord record;
  if (!ask.FindStockName(record, in.code)) return ShowMessage("股票代码不存在");
  // The channel drops an order equal to one still waiting for its answer. Once the first has gone
  // unanswered past the channel's reply time it may still be carried out, so a second one goes out
  // only when the user, told so, asks for it.
  const auto place = [&](PastUnanswered past) {
    return ask.PlaceOrder(in.code, in.quantity, buy ? kOrderBuy : kOrderSell,
                          NetReplyHandler(this, &CSubBuyDlg::OnOrderReply, m_replyGuard), in.price, past);
  };
  SendOutcome outcome = place(PastUnanswered::kHold);
  if (outcome == SendOutcome::kHeldForUnanswered) {
    // Cancelling the question sends nothing and shows nothing more.
    if (!Confirm(UnansweredOrderLines())) return;
    outcome = place(PastUnanswered::kSend);
  }
  // Other outcomes show nothing here; the answer to a sent order arrives later through
  // OnOrderReply.
  if (outcome == SendOutcome::kDuplicate) ShowMessage("该委托正在处理，请勿重复提交");
}

void CSubBuyDlg::ResetForm() {
  m_editCode.SetWindowText("");
  m_editPrice.SetWindowText("");
  m_editQuantity.SetWindowText("");
  m_strName.clear();
  m_strMax.clear();
  m_quote = QuoteSnapshot{};
  Invalidate(FALSE);
}

void CSubBuyDlg::OnCodeChange() {
  const std::string code = m_editCode.GetWindowTextString();
  m_strFilledPrice = m_editPrice.GetWindowTextString();  // a new code's quote writes its own price
  StockNameRecord record;
  // Looks up only exactly six characters with the session present; atoi turns e.g. "000001" into
  // 1.
  if (code.size() == 6 && HasProcessObjects() && TheNetAsk().FindStockName(record, std::atoi(code.c_str()))) {
    // The name array may lack a terminator, so its length is capped at the array size.
    m_strName.assign(record.name, strnlen(record.name, sizeof record.name));
    // Posted, not sent, so the parent changes its quote stock after this change notification
    // returns.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_SET_QUOTE_STOCK, record.key, 0);
    // In sell mode the holding and the largest sellable quantity come from the last cached
    // positions; a code not held gives a maximum of 0.
    if (m_nMode == kSell) {
      m_nMaxQuantity = 0;
      for (const PositionRecord& p : m_positions) {
        if (p.key != record.key) continue;
        m_strCashOrHolding = Printf("%d", p.holding);
        m_strMax = Printf("%d", p.available);
        m_nMaxQuantity = p.available;
        break;
      }
    }
    // The quote reply comes back through the same handler as order replies; OnOrderReply tells
    // them apart by command.
    TheNetAsk().QueryQuotes(NetReplyHandler(this, &CSubBuyDlg::OnOrderReply, m_replyGuard), {record.key});
    Invalidate(FALSE);
    return;
  }
  // Any code that is not a known six-digit one clears the parent's quote stock and every field
  // derived from a quote.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_SET_QUOTE_STOCK, 0, -1);
  m_editPrice.SetWindowText("");
  m_editQuantity.SetWindowText("");
  m_strName.clear();
  m_strMax.clear();
  m_quote = QuoteSnapshot{};
  Invalidate(FALSE);
}

void CSubBuyDlg::OnOrderReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  // Network thread: only decodes and posts copies through the guard; a null head is ignored.
  if (head == nullptr) return;
  const int n = ReplyBodyLength(head, length);
  if (head->command == CMD_PLACE_ORDER) {
    m_replyGuard.PostOwned(WM_ORDER_REPLY, ReadStatusReply(body, n));
  } else if (head->command == CMD_QUERY_QUOTES) {
    const QuoteReply reply = ReadQuoteReply(body, n);
    // Only when reply.Single() gives a quote is one posted; any other quote reply is dropped.
    if (const QuoteSnapshot* q = reply.Single()) m_replyGuard.PostOwned(WM_FORM_QUOTE_REPLY, *q);
  }
}

void CSubBuyDlg::TakeOrderReply(const StatusReply& reply) {
  // A failure shows the server's message when it sent one, else a generic failure text.
  if (reply.ok()) return ShowMessage("委托成功");
  ShowMessage(reply.message.empty() ? "委托失败" : reply.message);
}

void CSubBuyDlg::TakeQuote(const QuoteSnapshot& quote) {
  // A late quote of a code the form no longer holds is dropped.
  const std::string code = m_editCode.GetWindowTextString();
  // IsStockCodeText guards the atoi comparison, so an empty or partial code never matches.
  if (!IsStockCodeText(code) || StockCode(quote.key) != static_cast<std::uint32_t>(std::atoi(code.c_str()))) return;
  m_quote = quote;
  // A price the user typed stays: a quote asked again after a reconnect may come in after the typing,
  // and the order would go out at a price the user never chose.
  const std::string shown = m_editPrice.GetWindowTextString();
  // E.g. a quote filled 10.50 and the user then typed 10.60: the shown text no longer equals the
  // filled price, so a later quote leaves 10.60 in place.
  if (shown.empty() || shown == m_strFilledPrice) {
    m_strFilledPrice = Printf("%.2f", static_cast<double>(quote.lastPrice));
    m_editPrice.SetWindowText(m_strFilledPrice.c_str());
  }
  if (m_nMode == kBuy) {
    // A last price not above 0.001 gives a maximum of 0.
    if (quote.lastPrice > 0.001f) {
      m_nMaxQuantity = MaxBuyQuantity(quote.key, quote.lastPrice, m_funds.availableCash);
      m_strMax = Printf("%d", m_nMaxQuantity);
    } else {
      m_nMaxQuantity = 0;
    }
  }
  Invalidate(FALSE);
}

void CSubBuyDlg::OnTimer(UINT_PTR id) {
  if (id != ORDER_FORM_REFRESH_TIMER) return CFrameDlg::OnTimer(id);
  // Hidden forms and a missing session skip the tick; the form is recomputed only when positions
  // were read.
  if (!IsWindowVisible() || !HasProcessObjects()) return;
  if (TheNetAsk().GetPositions(m_positions, m_funds)) RefreshForm();
}

void CSubBuyDlg::RefreshForm() {
  if (m_nMode == kBuy) {
    // Buy mode shows available cash with two decimals and recomputes the maximum only while a
    // quote with a price is held.
    m_strCashOrHolding = Printf("%.2f", m_funds.availableCash);
    // The same figure as after a quote: commission and fee included.
    if (m_quote.lastPrice > 0.001f) {
      m_nMaxQuantity = MaxBuyQuantity(m_quote.key, m_quote.lastPrice, m_funds.availableCash);
      m_strMax = Printf("%d", m_nMaxQuantity);
    }
  } else {
    m_nMaxQuantity = 0;
    // Sell mode matches positions by the numeric value of the typed code, so a code not held
    // blanks both figures and leaves a maximum of 0.
    const long code = std::atol(m_editCode.GetWindowTextString().c_str());
    m_strCashOrHolding.clear();
    m_strMax.clear();
    for (const PositionRecord& p : m_positions) {
      if (static_cast<long>(StockCode(p.key)) != code) continue;
      m_strCashOrHolding = Printf("%d", p.holding);
      m_strMax = Printf("%d", p.available);
      m_nMaxQuantity = p.available;
      break;
    }
  }
  Invalidate(FALSE);
}
