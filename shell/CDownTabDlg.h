// The bar of open module tabs above the index strip, with the customer-service and feedback
// buttons on its right.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/CPngButton.h"

struct ModuleTab {
  int moduleId = 0;
  CRect tab;       // shortened on the right when the title needs the room
  CRect closeBox;  // the "×"
};

class CDownTabDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 499;
  static constexpr UINT kServiceId = 1001;
  static constexpr UINT kFeedbackId = 1092;
  static constexpr int kTabWidth = 90;
  static constexpr int kTabStep = 91;

  CDownTabDlg();
  ~CDownTabDlg() override;

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  // Selects the module's tab, appending it when missing.
  void SelectTab(int moduleId);
  // The tab title of a module, with this bar's title of module 1016.
  std::string TitleOf(int moduleId) const;

  std::string m_strVideoTitle;  // the title of module 1016
  std::vector<ModuleTab> m_tabs;
  std::unique_ptr<CPngButton> m_pServiceBtn;
  std::unique_ptr<CPngButton> m_pFeedbackBtn;
  int m_nSelected = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void OnButton(UINT id);
  MemDC m_memDC;
};
