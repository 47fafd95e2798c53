// The left tab strip of the module: the class-account and contest-account buttons and the nine
// page tabs; reports every press to the view.
#pragma once

#include <array>
#include <memory>

#include "platform/win/dialog.h"
#include "ui/CMnStockBtn.h"
#include "ui/CPngButton.h"

class CMnTabDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 404;
  CMnTabDlg() : CDialogEx(kTemplateId) {}
  BOOL OnInitDialog() override;

  // The tab checked now (0 for none) and the current account button (10 or 11).
  int CheckedTab() const;
  int CurrentAccountButton() const { return m_nAccountButton; }
  CMnStockBtn& Tab(int index) { return *m_tabs[index]; }
  CPngButton& ClassButton() { return *m_pClassBtn; }
  CPngButton& ContestButton() { return *m_pContestBtn; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void OnButtonNotify(int id);
  void MarkTab(int id);
  void LayOut();

  std::array<std::unique_ptr<CMnStockBtn>, 9> m_tabs;
  std::unique_ptr<CPngButton> m_pClassBtn;
  std::unique_ptr<CPngButton> m_pContestBtn;
  int m_nAccountButton = 10;
};
