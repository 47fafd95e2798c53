// The pop-up list under a drop-down chooser: rows of 30 pixels in key order, the row under the
// pointer highlighted; a click chooses it (WM_COMBO_CHOSEN to the notify window) and hides the
// list, and so does the pointer leaving it.
#pragma once

#include <map>
#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/SkinNames.h"

struct ComboListStyle {
  COLORREF back = palette::white, currentRow = palette::currentRow, lines = palette::comboLines;
  CFont* font = SkinFontOf(SkinFont::small);
};

class CComboList : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 518;
  static constexpr int kRowHeight = 30;

  explicit CComboList(CWnd* parent = nullptr);

  // The entry of row m_nCurSel in key order; both outputs unchanged when there is no such row.
  void GetSelectedItem(std::string& key, std::string& text) const;

  std::map<std::string, std::string> m_items;  // key -> display text, byte-wise key order (GBK)
  int m_nCurSel = 0;
  ComboListStyle m_style;
  HWND m_hNotifyWnd = nullptr;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  int RowCount() const { return static_cast<int>(m_items.size()); }
  MemDC m_memDC;
};
