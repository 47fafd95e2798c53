// The main time-sharing chart of module 1014: the Shanghai composite index's minutes coloured by
// the server's high and low signals, markers, the blinking latest point, the crosshair, the header
// with the day's signal counts, and the floating signal list. A letter or digit typed on it opens
// the stock search; WM_SHOW_STOCK_LINE opens the small chart of a stock.
#pragma once

#include <tbb/spin_rw_mutex.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "comm/util/PaintUtil.h"
#include "comm/util/ShanghaiClock.h"
#include "market/trend/CTrendRemideDlg.h"
#include "market/trend/TrendData.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "ui/PaintCache.h"

class CTrendLineDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 334;
  CTrendLineDlg();
  ~CTrendLineDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnTrendReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread

  // Copies for tests (any thread).
  TrendChartData Data() const;
  Crosshair CrosshairState() const;
  TrendGeometry Geometry() const;
  std::array<int, 2> SignalCounts() const;  // high, low

  CTrendRemideDlg m_remide;
  // The exchange clock the timers compare against; tests set a trading day.
  ShanghaiClock m_clock;
  UINT m_nRequestMs = 6000;
  UINT m_nBlinkMs = 200;
  // Told of the small chart while it runs (tests close it).
  std::function<void(class CStockLineDlg&)> m_onStockLine;
  // Told of the search box while it runs.
  std::function<void(class CResearchStockDlg&)> m_onSearch;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void SendQuery();
  void PaintDataPicture(CDC& dc, const CRect& client, const std::vector<POINT>& points);
  void OnShowStockLine(WPARAM key);
  void OpenSearch(char first);

  StockKey m_key = kTrendIndexKey;
  TrendChartData m_data;
  TrendGeometry m_geom;
  Crosshair m_cross;
  int m_highCount = 0, m_lowCount = 0;
  bool m_latestHigh = false, m_latestLow = false;
  std::array<CImage, 6> m_pictures;  // 586, 587, 588, 589, 594, 593
  // PaintDataPicture of m_dataVersion, which covers the client area first.
  PaintCache m_dataPicture{PaintCache::Start::kCoveredByThePicture};
  std::uint64_t m_dataVersion = 0;  // counts the replies applied to m_data
  mutable tbb::spin_rw_mutex m_lock;
  // A request is on its way: the timer sends no other until it is answered.
  std::atomic<bool> m_pending{false};
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};

// The blink step of every trend chart, 0..4 (main thread).
extern int g_trendBlinkStep;
