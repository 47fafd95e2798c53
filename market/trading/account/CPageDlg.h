// The pager strip under the ranking table: arrows, "首页", a window of page numbers and "尾页".
// Reports a new page to its parent with WM_PAGE_CHANGED.
#pragma once

#include <memory>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "market/trading/account/AccountFigures.h"
#include "platform/win/dialog.h"
#include "ui/CPngButton.h"

class CPageDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 517;
  CPageDlg() : CDialogEx(kTemplateId) {}
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;

  PagerState m_state;
  // After a change of m_state: lays the cells and the arrows out again and repaints.
  void Refresh();
  // The cells of the last layout.
  const std::vector<PagerCell>& Cells() const { return m_cells; }
  CPngButton* PreviousButton() { return m_pPrevious.get(); }
  CPngButton* NextButton() { return m_pNext.get(); }
  // What a press of an arrow (1088, 1089) or any other id does.
  void OnArrow(int id);
  void OnCellClick(CPoint point);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  void Report();
  void LayOut();
  void SetArrowPictures();
  std::vector<PagerCell> m_cells;
  std::unique_ptr<CPngButton> m_pPrevious, m_pNext;
  MemDC m_memDC;
};
