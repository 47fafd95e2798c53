// The stock search: a modal 300 x 400 box with an edit line and, under it, the list of the stocks
// whose code, name or name initials match. Up and Down move, Enter or a double-click opens the
// stock's small chart in the trend view.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "market/trend/StockSearch.h"
#include "platform/win/controls/edit.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialog.h"
#include "ui/CPngButton.h"

class CInputStockListDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 591;
  CInputStockListDlg();
  BOOL OnInitDialog() override;
  // Rebuilds the list for the typed text.
  void Refill(const std::string& typed);

  // The rows of the last refill: how many, and each one's key and line.
  std::size_t RowCount() const { return m_found.size(); }
  SearchRow Row(std::size_t at) const;

  CListBox m_list;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  std::vector<std::uint32_t> m_found;         // positions in m_index's table
  std::shared_ptr<StockSearchTable> m_table;  // the table m_found is of
};

class CResearchStockDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 590;
  explicit CResearchStockDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  std::string m_strInitial;  // set by the opener
  CPoint m_ptOrigin;         // screen position of the top-left corner
  CEdit m_edit;
  CInputStockListDlg m_listDlg;
  std::function<void(CResearchStockDlg&)> m_onOpen;  // told once the box is up (tests)

  // Chooses the selected row: WM_SHOW_STOCK_LINE to the active trend view, then close.
  void ChooseSelected();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  LRESULT OnNcHitTest(CPoint point) override;

 private:
  std::unique_ptr<CPngButton> m_close;
  CRect m_rcTitle;
  MemDC m_memDC;
};
