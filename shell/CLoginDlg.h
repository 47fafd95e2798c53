// The login window: checks the typed account, sends the signed login, fills the session, sets the
// web site's cookies, rewrites user.dat, hands the class account to the trading session and runs
// the fetch chain (schedule, teachers, hot courses, classes) before it ends with OK. A typed
// account that the server does not know but that matches the local quick registration starts a
// guest session instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/static.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/image/CImage.h"
#include "ui/CMenuButton.h"
#include "ui/CMenuEdit.h"
#include "ui/CPngButton.h"

class CLoginDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 375;
  static constexpr UINT kUserId = 1012;
  static constexpr UINT kPasswordId = 1013;
  static constexpr UINT kHeadingId = 1023;
  static constexpr UINT kLoginId = 1006;
  static constexpr UINT kRememberId = 1014;
  static constexpr UINT kRegisterId = 1015;
  static constexpr UINT kQuickRegisterId = 1019;
  static constexpr UINT kForgotId = 1022;
  static constexpr UINT kStatusId = 1042;
  static constexpr UINT kCloseId = 1001;
  static constexpr UINT kMinimiseId = 1003;

  static constexpr const char* kUserCue = "请输入您的手机号码/用户名";
  static constexpr const char* kPasswordCue = "请输入密码";
  static constexpr const char* kNotRegistered = "该手机号或是账号还未注册!";

  explicit CLoginDlg(int enableMinimise);
  ~CLoginDlg() override;

  BOOL OnInitDialog() override;
  // Button 1006, Enter, and the unattended start: checks and sends the login.
  void OnLogin();
  LRESULT OnWebDataReady(WPARAM code, LPARAM lParam);
  void EnterAsGuest();

  // Where the dialog's messages go; a modal message box when empty (tests catch them here).
  static std::function<void(const std::string&)> s_showMessage;

  int m_bEnableMinimise;
  CImage m_imgLogo;
  CBitmap m_bmpSide;
  CSize m_sizeSide;
  int m_nBand = 42, m_nLeft = 40, m_nRight = 20, m_nGap = 15, m_nBottom = 15, m_nFieldW = 300, m_nFieldH = 45;
  CRect m_rcBand, m_rcForgot, m_rcRegister;
  std::string m_strUser, m_strPassword;
  std::string m_strReply;
  int m_nReplyStatus = 0;
  bool m_bLoginRunning = false;   // from the login's send to the end or failure of its chain
  bool m_bPainted = false;        // the first paint has run
  bool m_bStartFinished = false;  // FinishStart has run

  CMenuEdit m_editUser, m_editPassword;
  CStatic m_heading, m_linkForgot, m_status;
  CButton m_checkRemember;
  CMenuButton m_btnLogin{0}, m_btnRegister{0}, m_btnQuickRegister{0};
  std::unique_ptr<CPngButton> m_pCloseBtn, m_pMinBtn;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Posted by OnInitDialog and the first paint: FinishStart once the dialog shows.
  static constexpr UINT kFinishStart = WM_APP + 375;
  // Fills the stored login and starts the shortcut scan and the opinions request; once.
  void FinishStart();
  void Message(const std::string& text);
  void BackToIdle(bool clearStatus);
  void SetStatus(const char* text);
  void OnLoginReply();
  void OnGuestReply();
  void AcceptLogin(const struct LoginReply& reply);
  void StartScheduleStep();
  MemDC m_memDC;
};

// The local quick registration: writes the account a guest session starts from.
class CQuickRegisterDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 592;
  static constexpr UINT kUserId = 1023;
  static constexpr UINT kPasswordId = 1013;
  static constexpr UINT kSubmitId = 1052;
  static constexpr UINT kCloseId = 1001;

  CQuickRegisterDlg();
  ~CQuickRegisterDlg() override;
  BOOL OnInitDialog() override;
  void OnSubmit();

  CRect m_rcBand;
  CMenuEdit m_editUser, m_editPassword;
  CMenuButton m_btnSubmit{0};
  std::unique_ptr<CPngButton> m_pCloseBtn;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;

 private:
  MemDC m_memDC;
};
