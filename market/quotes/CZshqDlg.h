// The strip of four market indices at the bottom of the main window: label, last value, arrow
// with the change in points, change in percent. Asks the trading server when shown and every
// 4 s while visible.
#pragma once

#include <tbb/spin_rw_mutex.h>

#include <array>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "comm/util/PaintUtil.h"
#include "market/quotes/IndexStrip.h"
#include "market/trading/TradingRecords.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"

class CZshqDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 510;
  CZshqDlg();
  ~CZshqDlg() override;

  BOOL OnInitDialog() override;
  void OnQuoteReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread

  // A copy of the slot of cell i (any thread).
  QuoteSnapshot Slot(int i) const;

  UINT m_nRefreshMs = 4000;  // the refresh period; tests shorten it

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void SendQuery();

  std::array<QuoteSnapshot, kIndexCells> m_slots{};
  mutable tbb::spin_rw_mutex m_lock;
  std::vector<StockKey> m_keys;
  MemDC m_memDC;
  std::array<CImage, 3> m_arrows;  // rise, fall, flat
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
