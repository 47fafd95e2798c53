// Edits (CEdit): single-line (password character, limit, selection, margins) and multi-line
// (ES_MULTILINE), Qt's own text widgets underneath. Text is GBK at this interface; EN_CHANGE,
// EN_SETFOCUS and EN_KILLFOCUS reach the parent as WM_COMMAND; WM_CTLCOLOREDIT colours them.
#pragma once

#include <string>

#include "platform/win/wnd.h"

constexpr WPARAM EC_LEFTMARGIN = 0x1;
constexpr WPARAM EC_RIGHTMARGIN = 0x2;

class CEdit : public CWnd {
 public:
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetPasswordChar(char ch);
  char GetPasswordChar() const;
  void SetLimitText(UINT maxChars);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
  void SetMargins(UINT left, UINT right);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  int GetLineCount() const;

 protected:
  WidgetKind GetWidgetKind(DWORD style) const override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
};
