// The order form of the buy page (mode 2) and the sell page (mode 1): code, price, quantity, the
// cash or holding and the largest quantity, the full and fraction buttons, reset and submit.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/PositionRecord.h"
#include "market/trading/TradingRecords.h"
#include "market/trading/TradingReplies.h"
#include "ui/CArcBtn.h"
#include "ui/CFrameDlg.h"
#include "ui/CMenuButton.h"
#include "ui/CMenuEdit.h"

class CSubBuyDlg : public CFrameDlg {
 public:
  static constexpr int kBuy = 2;
  static constexpr int kSell = 1;
  static constexpr UINT kTemplateId = 413;

  CSubBuyDlg();
  ~CSubBuyDlg() override;
  BOOL Create(UINT templateId, CWnd* parent, int mode);
  BOOL OnInitDialog() override;
  void DrawContent(int left, int top, int right, int bottom) override;

  void SubmitOrder();
  void ResetForm();
  void RefreshForm();
  void OnCodeChange();
  void OnOrderReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread

  // Shows a message to the user: a modal CMbDlg unless a test replaces it.
  std::function<void(const std::string&)> m_showMessage;
  // Asks a yes-or-no question (lines of an OK and Cancel CMbDlg unless a test replaces it): true
  // for OK.
  std::function<bool(const std::vector<std::string>& lines)> m_confirm;
  // The question before an order equal to one that went unanswered: each line fits the box.
  static const std::vector<std::string>& UnansweredOrderLines();

  int Mode() const { return m_nMode; }
  int MaxQuantity() const { return m_nMaxQuantity; }
  const QuoteSnapshot& Quote() const { return m_quote; }
  std::string NameText() const { return m_strName; }
  std::string CashText() const { return m_strCashOrHolding; }
  std::string MaxText() const { return m_strMax; }
  CMenuEdit& CodeEdit() { return m_editCode; }
  CMenuEdit& PriceEdit() { return m_editPrice; }
  CMenuEdit& QuantityEdit() { return m_editQuantity; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnOK() override { SubmitOrder(); }
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  void OnButton(UINT id);
  void TakeOrderReply(const StatusReply& reply);
  void TakeQuote(const QuoteSnapshot& quote);
  void ShowMessage(const std::string& text);
  bool Confirm(const std::vector<std::string>& lines);
  void SetText(std::string& field, const std::string& text);

  int m_nMode = kBuy;
  CArcBtn m_btnAll;
  CMenuButton m_btnReset{0};
  CMenuButton m_btnSubmit{0};
  std::array<CMenuButton, 4> m_btnFractions{CMenuButton{0}, CMenuButton{0}, CMenuButton{0}, CMenuButton{0}};
  std::vector<PositionRecord> m_positions;  // from the session's cache, every 1.5 s
  FundsSummary m_funds;
  QuoteSnapshot m_quote;
  std::string m_strFilledPrice;  // the price the last quote wrote, to tell it from a typed one
  int m_nMaxQuantity = 0;
  CMenuEdit m_editCode, m_editPrice, m_editQuantity;
  std::string m_strName, m_strCashOrHolding, m_strMax;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
