// The modal small time-sharing chart of any stock: a black price line over a filled area, opened
// over the trend chart.
#pragma once

#include <tbb/spin_rw_mutex.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

#include "comm/trading/NetReplyHandler.h"
#include "comm/util/PaintUtil.h"
#include "comm/util/ShanghaiClock.h"
#include "market/trend/TrendData.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "ui/CPngButton.h"

class CStockLineDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 597;
  explicit CStockLineDlg(CWnd* parent = nullptr);
  ~CStockLineDlg() override;

  // Stores the stock and sends the first request (before the modal loop).
  void SetKeyAndSend(StockKey key);
  void OnTrendReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  TrendChartData Data() const;
  StockKey Key() const { return m_key; }

  CRect m_rcScreen;       // set by the opener
  ShanghaiClock m_clock;  // tests set a trading day
  UINT m_nRequestMs = 6000;
  std::function<void(CStockLineDlg&)> m_onOpen;  // told once the dialog is up (tests)

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  LRESULT OnNcHitTest(CPoint point) override;

 private:
  void SendQuery();
  StockKey m_key = 0;
  TrendChartData m_data;
  std::array<CImage, 2> m_pictures;  // 586, 587
  std::unique_ptr<CPngButton> m_close;
  CRect m_rcTitle;
  MemDC m_memDC;
  mutable tbb::spin_rw_mutex m_lock;
  std::atomic<bool> m_pending{false};
  ReplyGuard m_replyGuard{*this};  // last
};
