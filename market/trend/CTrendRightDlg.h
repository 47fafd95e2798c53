// The side panel of module 1014: its picture, the days broadcast, the accuracy and subscribers.
#pragma once

#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"

class CTrendRightDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 595;
  CTrendRightDlg();
  BOOL OnInitDialog() override;

  // Nothing in the client sets these two.
  int m_nDays = 0;
  int m_nSubscribers = 0;
  std::string m_strAccuracy;

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CImage m_picture;
  MemDC m_memDC;
};
