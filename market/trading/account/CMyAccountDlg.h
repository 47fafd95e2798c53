// The "我的账户" page of the simulated-trading view: the statistics panel, three shortcut buttons
// ("买入", "卖出", "撤单") and the profit curve on the left, the ranking on the right.
#pragma once

#include <array>
#include <memory>

#include "market/trading/account/CMnClassRandDlg.h"
#include "market/trading/account/CMnStaticsDlg.h"
#include "market/trading/account/CYkLineDlg.h"
#include "platform/win/dialog.h"
#include "ui/CMnStockBtn.h"

class CMyAccountDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 511;
  CMyAccountDlg() : CDialogEx(kTemplateId) {}
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;

  // At every switch between class (1) and contest (2) account.
  void SwitchMode(int mode);

  CMnStaticsDlg m_staticsDlg;
  CYkLineDlg m_ykLineDlg;
  CMnClassRandDlg m_rankDlg;
  std::array<std::unique_ptr<CMnStockBtn>, 3> m_buttons;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnCancel() override {}
  void OnOK() override {}
};
