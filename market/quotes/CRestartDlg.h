// "行情设置已经修改,需要重启软件才能生效。" with the button "立即重启": closes the client and starts it
// again once this instance has ended.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/dialog.h"
#include "ui/CMenuButton.h"

class CRestartDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 571;
  explicit CRestartDlg(CWnd* parent = nullptr);
  ~CRestartDlg() override;

  BOOL OnInitDialog() override;
  void OnButtonNotify(int id);

  std::unique_ptr<CMenuButton> m_pRestartBtn;
  int m_nBandHeight = 30;
  // What the restart starts and which process it waits for (this one); tests give their own.
  std::string m_strProgram;
  int m_nWaitForPid = 0;
  // Lets go of the single-instance lock; the one installed for the run (ReleaseInstanceLock) when empty.
  std::function<void()> m_releaseInstance;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;
};
