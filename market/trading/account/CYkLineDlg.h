// The profit-curve panel of the account page: the account's daily value against the CSI 300
// index over 30, 90 or 365 days, in percent, with a crosshair. In contest mode two tabs switch
// between the contest page and the curve.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <memory>

#include "comm/trading/NetReplyHandler.h"
#include "comm/util/PaintUtil.h"
#include "market/trading/account/AccountFigures.h"
#include "market/trading/account/CMatchInfo.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog.h"
#include "ui/CMenuButton.h"
#include "ui/PaintCache.h"

class CYkLineDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 522;
  CYkLineDlg() : CDialogEx(kTemplateId) {}
  ~CYkLineDlg() override;
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;

  // 1: the title "盈亏曲线"; 2: the two tabs with the contest page shown.
  void SetTitleMode(int mode);
  // At every change of trading mode: the 30-day range, asked for afresh.
  void ReloadMonth();
  // Selects a range (0 30 days, 1 90 days, 2 365 days) and asks for it.
  void SelectRange(int range);
  void OnCurveReply(int range, _tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  // Stores the days of one reply (200011 or 100008) into the maps of its range; the reply's map
  // is kept as it is, not copied.
  void TakeCurve(int range, int command, DayMap days);

  int Range() const { return m_nRange; }
  const DayMap& IndexMap(int range) const { return m_index[range]; }
  const DayMap& AccountMap(int range) const { return m_account[range]; }
  const CurveCrosshair& CrosshairState() const { return m_crosshair; }
  CurvePlot Plot();
  CMatchInfo m_matchInfo;
  std::unique_ptr<CMenuButton> m_pContestTab, m_pCurveTab;
  std::array<CButton, 3> m_radios;
  // The clock of the requests (the current time unless a test sets it).
  std::function<std::time_t()> m_clock;
  int m_nTitleMode = 1;

  // Draws the chart into a context of that client size (the paint, and the benchmark).
  void DrawChart(CDC& dc, const CRect& client);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnDestroy() override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  struct PostedCurve {
    int range = 0;
    int command = 0;
    DayMap days;
  };
  void Request(int range);
  void ShowContestPage(bool show);
  void InvalidateChart();

  // The plot of the selected range for a client rectangle, kept until the maps, the range or
  // the size change.
  const CurvePlot& CachedPlot(const CRect& client);
  void Dirty() { m_bPlotValid = false; }
  // The chart but its crosshair.
  void DrawBase(CDC& dc, const CRect& c, const CurvePlot& p);

  int m_nRange = 0;
  std::array<DayMap, 3> m_index, m_account;
  CurvePlot m_plot;
  CRect m_plotClient;
  bool m_bPlotValid = false;
  CurveCrosshair m_crosshair;
  MemDC m_memDC;
  PaintCache m_chartPicture{PaintCache::Start::kCoveredByThePicture};  // DrawBase of the plot: covers it first
  ReplyGuard m_replyGuard{*this};                                      // last: disconnected first
};
