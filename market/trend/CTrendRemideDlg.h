// The floating list "超跌阻击" over the trend chart: the stocks of the server's trend-signal list by
// code and name, asked for at once and every second in trading hours.
#pragma once

#include <tbb/spin_rw_mutex.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/StockNameRecord.h"
#include "comm/util/PaintUtil.h"
#include "comm/util/ShanghaiClock.h"
#include "platform/win/dialog.h"
#include "ui/CPngButton.h"

struct SignalRow {
  StockKey key = 0;
  std::string text;  // at most 31 bytes
};

class CTrendRemideDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 600;
  CTrendRemideDlg();
  ~CTrendRemideDlg() override;

  BOOL OnInitDialog() override;
  void OnSignalListReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  std::vector<SignalRow> Rows() const;

  ShanghaiClock m_clock;  // tests set a trading day
  UINT m_nRequestMs = 1000;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void SendQuery();
  StockNameMap m_names;
  std::vector<SignalRow> m_rows;
  std::unique_ptr<CPngButton> m_close;
  MemDC m_memDC;
  mutable tbb::spin_rw_mutex m_lock;
  std::atomic<bool> m_pending{false};
  ReplyGuard m_replyGuard{*this};  // last
};
