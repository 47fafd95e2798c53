// The modal loading box shown while the trading account logs in: "正在加载数据...", then a
// success or failure text, and it closes by itself.
#pragma once

#include <functional>
#include <string>

#include "platform/win/dialog.h"

class CInitDataDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 609;
  CInitDataDlg() : CDialogEx(kTemplateId) {}
  BOOL OnInitDialog() override;
  const std::string& Text() const { return m_strText; }
  // Told of every text the box shows (tests watch it).
  std::function<void(const std::string&)> m_onText;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnCancel() override {}
  void OnOK() override {}

 private:
  void SetText(const char* text);
  std::string m_strText = "正在加载数据...";
  bool m_bSucceeded = false;
};
