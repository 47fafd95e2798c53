// The class chooser of the ranking page: the chosen class's name and a drop button that opens
// the list of classes under it. A choice is posted to the parent (WM_RANK_CLASS_SELECTED).
#pragma once

#include <memory>
#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/CComboList.h"
#include "ui/CPngButton.h"

class CRankCombobox : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 513;
  CRankCombobox() : CDialogEx(kTemplateId) {}
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;
  void OnDestroy() override;

  void AddItem(const std::string& text, const std::string& value, bool makeCurrent);
  void DropDown();

  std::string m_strText;   // GBK
  std::string m_strValue;  // the chosen class id ("0" the school's class)
  CComboList m_list;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  std::unique_ptr<CPngButton> m_pDrop;
  std::string m_posted;  // the value text whose address the last choice posted
  MemDC m_memDC;
};
