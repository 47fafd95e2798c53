// The tab column of the practical-course module: the header "实战课", the fixed tab "最新推荐" and
// one tab per course series that has a picture. A chosen tab is posted to the parent as
// WM_BUTTON_NOTIFY (0, tab id); WM_SERIES_READY rebuilds the series tabs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/CMnStockBtn.h"

// The picture of a tab by its caption; 0 for a series that gets no tab.
UINT CourseTabPicture(const std::string& caption);

class CMfkTabDlg : public CDialogEx {
 public:
  explicit CMfkTabDlg(CWnd* parent = nullptr);
  ~CMfkTabDlg() override;

  std::unique_ptr<CMnStockBtn> m_pLatest;
  std::vector<std::pair<int, std::unique_ptr<CMnStockBtn>>> m_seriesTabs;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void CreateSeriesTabs();
  void Choose(int id);
  void StyleTab(CMnStockBtn& tab) const;

  MemDC m_memDC;
};
