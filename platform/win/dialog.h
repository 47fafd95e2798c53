// Dialogs (CDialog, CDialogEx): made from a template, modal in a nested loop (DoModal, EndDialog)
// that keeps timers and posted messages running, or modeless; Enter, Escape and Tab behave as
// dialog keys.
#pragma once

#include <string>

#include "platform/win/dialog_template.h"
#include "platform/win/wnd.h"

using INT_PTR = std::intptr_t;

class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dlg) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds a member control to the template's control of that id (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Check(CDataExchange* dx, int id, int& value);

namespace win::detail {
struct ModalLoop;
}

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modal: runs until EndDialog; returns its result, or -1 when the window cannot be made.
  virtual INT_PTR DoModal();
  // Modeless.
  using CWnd::Create;  // the window-class form stays callable beside this one
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Modal: leaves the loop. Modeless: hides the dialog (it keeps its window).
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  BOOL PreTranslateMessage(MSG* msg) override;
  bool IsModal() const { return loop_ != nullptr; }

  UINT m_nIDHelp = 0;  // the template id
  CWnd* m_pParentWnd = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Background of the dialog, erased by the default WM_ERASEBKGND.
  COLORREF backgroundColor_ = 0xF0F0F0;

 private:
  BOOL Initialise();
  win::detail::ModalLoop* loop_ = nullptr;
  int result_ = 0;
  bool ended_ = false;
  UINT defId_ = IDOK;
};

class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;
  void SetBackgroundColor(COLORREF color, BOOL repaint = TRUE);
};
