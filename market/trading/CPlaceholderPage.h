// A page of the module that is not built yet: it paints its title and nothing else.
#pragma once

#include <string>

#include "platform/win/dialog.h"

class CPlaceholderPage : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 4090;
  explicit CPlaceholderPage(std::string title) : CDialogEx(kTemplateId), m_strTitle(std::move(title)) {}
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  const std::string& Title() const { return m_strTitle; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnCancel() override {}
  void OnOK() override {}

 private:
  std::string m_strTitle;  // GBK
};
