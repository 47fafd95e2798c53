// Stands in the live window for the community feed until the feed's own dialog is part of the
// program: a dark panel with the feed's name. LiveFeed.h names the class the live window uses.
#pragma once

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"

class CFeedPlaceholderDlg : public CDialogEx {
 public:
  explicit CFeedPlaceholderDlg(CWnd* parent = nullptr);
  ~CFeedPlaceholderDlg() override;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  MemDC m_memDC;
};
