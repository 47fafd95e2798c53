// The quote host: starts (or finds) the quote program the user chose, hunts every 500 ms for its
// main window and takes it in as a child, sized to the host. Until then it shows a prompt with a
// link to the chooser.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/desktop.h"
#include "platform/win/dialog.h"

class CHQDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 531;
  CHQDlg();
  ~CHQDlg() override;

  BOOL OnInitDialog() override;
  void LaunchQuoteProgram(const std::string& path);
  void AdoptQuoteWindow();  // one tick of the hunt

  HWND m_hQuoteWnd = nullptr;   // the adopted window
  int m_nProcessId = 0;         // the program's process (0: none)
  bool m_bStartedByUs = false;  // we started it, so we end it
  int m_nHuntTicks = 0;
  std::string m_strExePath;  // "/" separated
  CRect m_rcLink;
  bool m_bCannotEmbed = false;  // no X display: the program runs beside the client

  // Seams for the tests: the hunt's period, the window list and the parent query (resolved once).
  UINT m_nHuntMs = 500;
  std::function<std::vector<win::TopLevelWindow>()> m_listWindows;
  std::function<int(int)> m_parentOf;
  // Opens the chooser (and the restart prompt after it); the link's action.
  std::function<void(CWnd*)> m_openChooser;

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  bool Adopt(HWND window);
  void LetGo();
};
