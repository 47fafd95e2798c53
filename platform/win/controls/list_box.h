// List box (CListBox): strings (GBK) with item data; LBN_SELCHANGE and LBN_DBLCLK to the parent
// for user actions when LBS_NOTIFY is set (SetCurSel notifies nothing, as on Windows). The list
// lays out and draws only the rows in view, so a long list costs what its visible rows cost.
#pragma once

#include <functional>
#include <string>

#include "platform/win/wnd.h"

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
 public:
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  // Replaces every row at once: `count` rows whose texts (GBK) `text` gives, asked only for the
  // rows shown or read; no row is selected. The function must answer until the rows change again.
  void SetRows(int count, std::function<std::string(int)> text);
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, std::string& text) const;
  int SetItemData(int index, UINT_PTR data);
  UINT_PTR GetItemData(int index) const;
  int FindStringExact(int startAfter, LPCSTR text) const;

 protected:
  WidgetKind GetWidgetKind(DWORD style) const override;
  int OnCreate(LPCREATESTRUCT cs) override;
};
