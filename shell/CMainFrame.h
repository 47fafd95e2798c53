// The client's main window: title bar, the active module, the tab bar and the index strip, one
// module open at a time; the tray icon and its menu, the notice pop-up and the window's usage
// events. It has no caption or border of its own and resizes from its edges.
#pragma once

#include <memory>
#include <string>

#include "comm/broker/NoticeRecord.h"
#include "platform/win/docview/frame.h"
#include "platform/win/tray.h"
#include "shell/CDownTabDlg.h"
#include "shell/CTitleDlg.h"
#include "ui/CMbDlg.h"

class CLoginDlg;

class CMainFrame : public CMDIFrameWndEx {
 public:
  static constexpr UINT kTrayIconId = 1;

  CMainFrame();
  ~CMainFrame() override;

  LRESULT OnOpenModule(int moduleId, LPARAM payload);
  LRESULT OnCloseModule(int moduleId);
  void OnSize(UINT type, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The usage event of the window's end, once, if its start was sent (at its destruction, or at an
  // exit without a display, which destroys no window).
  void ReportEnd();

  CTitleDlg m_wndTitle;
  CDownTabDlg m_wndTabs;
  std::unique_ptr<CLoginDlg> m_pAutoLogin;
  std::unique_ptr<CWnd> m_pIndexStrip;
  std::unique_ptr<CMbDlg> m_pNotice;
  BOOL m_bAcceptNotices = TRUE;
  NOTIFYICONDATA m_tray{};
  BOOL m_bStartReported = FALSE;
  int m_nZone = 0;

  // Show and hide notifications received by any main frame of the process.
  static int s_nShown;
  static int s_nHidden;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnDestroy() override;
  void OnMove(int x, int y) override;
  void OnPaint() override;
  void OnNcLButtonDown(UINT hitTest, CPoint screenPoint) override;

 private:
  static constexpr UINT kApplyHideRule = WM_USER + 300;
  // The web API worker tells of every course and every picture; a burst of them reaches the view
  // as one notice, posted behind the burst already queued, so each refresh reads the whole list once.
  static constexpr UINT kRelayCourses = WM_USER + 301;
  bool m_bCoursesRelayPending = false;
  void ApplyHideRule();
  LRESULT OnTrayNotify(LPARAM mouseMessage);
  LRESULT OnPushNotice(const NoticeRecord* notice);
  void ShowTrayMenu();
  CView* ActiveView() const;
  void PostToActiveViewOf(UINT message, std::initializer_list<int> modules);
};
