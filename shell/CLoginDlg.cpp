/*
 * Runs the login dialog and a quick-registration dialog. CLoginDlg builds its controls in
 * OnInitDialog and defers the stored login, the shortcut scan and the first request to
 * FinishStart, reached through a posted kFinishStart message once the dialog has painted. OnLogin
 * checks the typed account and starts a chain of requests whose answers arrive as
 * WM_WEBDATA_READY: the login reply, then the live schedule, teachers, hot courses and the user's
 * classes, after which the dialog ends with IDOK. Failures call BackToIdle, and m_bLoginRunning
 * blocks a second chain while one runs. A rejected login may fall back to a local account and a
 * guest session.
 */
#include "shell/CLoginDlg.h"

#include <ctime>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "comm/util/LogFile.h"
#include "comm/util/RegistryUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/FixedText.h"
#include "platform/sys/codepage.h"
#include "platform/sys/profile.h"
#include "platform/win/app.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/shell_execute.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "session/ShellSettings.h"
#include "session/VideoPlayers.h"
#include "shell/ClientFolder.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginFiles.h"
#include "shell/LoginLogic.h"
#include "shell/LoginStore.h"
#include "ui/BufferedPaint.h"
#include "ui/CMbDlg.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

// Both templates are registered at static initialisation; each dialog then resizes itself in
// OnInitDialog.
static const bool kTemplate375 = RegisterKitTemplate(CLoginDlg::kTemplateId, RECT{0, 0, 527, 230}, WS_POPUP);
static const bool kTemplate592 = RegisterKitTemplate(CQuickRegisterDlg::kTemplateId, RECT{0, 0, 316, 183}, WS_POPUP);

// When set, this takes over every message either dialog shows, in place of a modal box.
std::function<void(const std::string&)> CLoginDlg::s_showMessage;

namespace {

// The login dialog and the quick registration: a dark band over a white form.
struct LoginLook {
  COLORREF back = palette::white, band = palette::darkBand, bandText = palette::white;
  COLORREF editFrame = palette::editGrey;
  COLORREF text = palette::black;
  EditStyle edit{
      .back = palette::white, .text = palette::black, .cueText = palette::cueGrey, .font = SkinFontOf(SkinFont::text)};
  COLORREF loginFace = palette::submitBlue, registerFace = palette::registerOrange;
  COLORREF quickRegisterFace = palette::azure, buttonText = palette::white;
  CFont* font = SkinFontOf(SkinFont::text);
  UINT logo = pic::login::logo, side = pic::login::side;
  ButtonPictures minimise{pic::titleBar::minimize::normal, pic::titleBar::minimize::hover,
                          pic::titleBar::minimize::hover, pic::titleBar::minimize::hover};
};
// Built on the first call and shared by both dialogs.
const LoginLook& Look() {
  static const LoginLook look;
  return look;
}
constexpr const char* kStatusVerifying = "正在验证登陆信息...";
constexpr const char* kStatusSchedule = "正在获取直播信息...";
constexpr const char* kNetworkFailed = "登陆失败,请检查网络!";
constexpr const char* kUnreadableReply = "登陆失败,服务器返回的信息无法识别!";

void ShowBox(CWnd* owner, const std::string& text) {
  CMbDlg box(owner, FALSE);
  box.SetText(text.c_str());
  box.DoModal();
}

void SetUpEdit(CMenuEdit& e, CWnd* parent, UINT id, const CRect& place, const char* cue, bool password) {
  e.m_style = Look().edit;
  e.m_nLeftInset = 5;
  e.m_rcPlace = place;
  // A null cue becomes empty, and the cue is put in as the edit's text. This lets ShowsCue spot an
  // untouched field by comparing its text with the cue.
  e.m_strCue = cue ? cue : "";
  e.m_bPassword = password ? 1 : 0;
  e.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), parent, id);
  e.SetFont(*Look().font);
  e.SetWindowText(e.m_strCue.c_str());
  e.MoveWindow(place);
}

// Also true for an empty edit whose cue is empty.
bool ShowsCue(const CMenuEdit& e) { return e.GetWindowTextString() == e.m_strCue; }

std::string WebHostUrl(const std::string& path) {
  std::string host = HasProcessObjects() ? TheThreadRequest().settings().webHost : std::string();
  if (host.find("://") == std::string::npos) host = "http://" + host;
  return host + path;
}

std::string RegistrationUrl() {
  char source[512] = {};
  // Reads the source key of config.ini, with 14 when it is absent, and appends it as read.
  GetPrivateProfileStringA("RegisterSource", "source", "14", source, sizeof source, ".\\config.ini");
  return WebHostUrl("/account/toRegisterPage.do?") + "reg_source=" + source;
}

// The cookie domain: the web host without scheme, port or path.
std::string CookieDomain(std::string host) {
  if (const size_t s = host.find("://"); s != std::string::npos) host = host.substr(s + 3);
  if (const size_t p = host.find_first_of(":/"); p != std::string::npos) host.resize(p);
  return host;
}

void FrameOutside(CDC& dc, CWnd& control, CWnd& dialog) {
  // Controls not yet created get no frame.
  if (!control.m_hWnd) return;
  CRect r;
  control.GetWindowRect(&r);
  dialog.ScreenToClient(&r);
  r.InflateRect(1, 1);
  CBrush frame(Look().editFrame);
  dc.FrameRect(&r, &frame);
}

}  // namespace

CLoginDlg::CLoginDlg(int enableMinimise) : CDialogEx(kTemplateId), m_bEnableMinimise(enableMinimise) {}

CLoginDlg::~CLoginDlg() {
  // A dialog still registered as a listener is removed, so later replies are not sent to its
  // handle.
  if (m_hWnd && HasProcessObjects()) TheThreadRequest().RemoveRequestListener(m_hWnd);
}

void CLoginDlg::Message(const std::string& text) {
  if (s_showMessage) s_showMessage(text);
  else ShowBox(this, text);
}

void CLoginDlg::SetStatus(const char* text) {
  // Status updates made before the label exists are dropped.
  if (m_status.m_hWnd) m_status.SetWindowText(text);
}

void CLoginDlg::BackToIdle(bool clearStatus) {
  // Re-enables the login button. With clearStatus false the current status stays, as it does for a
  // failed schedule.
  m_bLoginRunning = false;
  if (clearStatus) SetStatus("");
  if (m_btnLogin.m_hWnd) {
    m_btnLogin.EnableWindow(TRUE);
    m_btnLogin.Invalidate();
  }
}

BOOL CLoginDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (LoadPngResource(m_imgLogo, Look().logo)) PremultiplyAlpha(m_imgLogo);
  if (m_bmpSide.LoadBitmap(Look().side)) m_sizeSide = m_bmpSide.GetBitmapDimension();
  const int w = m_sizeSide.cx, h = m_sizeSide.cy;
  // The window's width is the field width plus both margins plus the side picture's width; its
  // height is the side picture's height plus the band. The fields start to the right of the
  // picture, at X.
  const int W = m_nFieldW + m_nLeft + w + m_nRight, H = h + m_nBand;
  SetWindowPos(nullptr, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  const int X = m_nLeft + w;
  m_rcBand = CRect(0, 0, W, m_nBand);
  // The side picture's area below the band acts as a link to the registration page (see
  // OnSetCursor and OnLButtonDown).
  m_rcRegister = CRect(0, m_nBand, w, H);

  // Creation order is the Tab order: user name, password, remember.
  SetUpEdit(m_editUser, this, kUserId, CRect(X, 92, X + m_nFieldW, 92 + m_nFieldH), kUserCue, false);
  SetUpEdit(m_editPassword, this, kPasswordId, CRect(X, 162, X + m_nFieldW, 162 + m_nFieldH), kPasswordCue, true);
  m_checkRemember.Create("记住密码", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(X, 217, X + 100, 237),
                         this, kRememberId);
  m_checkRemember.SetFont(*Look().font);
  m_checkRemember.SetCheck(BST_CHECKED);
  m_heading.Create("用户登录", WS_CHILD | WS_VISIBLE, CRect(X, 57, X + 100, 77), this, kHeadingId);
  m_heading.SetFont(*Look().font);
  m_rcForgot = CRect(W - m_nRight - 100, 217, W - m_nRight, 237);
  m_linkForgot.Create("找回密码", WS_CHILD | WS_VISIBLE | SS_RIGHT, m_rcForgot, this, kForgotId);
  m_linkForgot.SetFont(*Look().font);

  m_btnLogin.m_style.face = Look().loginFace;
  m_btnLogin.m_style.text = Look().buttonText;
  m_btnLogin.Create("登录", WS_CHILD | WS_VISIBLE, CRect(X, 252, X + m_nFieldW, 252 + m_nFieldH), this, kLoginId);
  m_status.Create("", WS_CHILD | WS_VISIBLE, CRect(X, 302, X + 200, 322), this, kStatusId);
  m_status.SetFont(*Look().font);

  m_btnRegister.m_style.face = Look().registerFace;
  m_btnRegister.m_style.text = Look().buttonText;
  m_btnRegister.Create("手机注册", WS_CHILD | WS_VISIBLE,
                       CRect(W - m_nRight - 90, H - m_nBottom - 30, W - m_nRight, H - m_nBottom), this, kRegisterId);
  m_btnQuickRegister.m_style.face = Look().quickRegisterFace;
  m_btnQuickRegister.m_style.text = Look().buttonText;
  // Quick registration is created without WS_VISIBLE and is also hidden explicitly.
  m_btnQuickRegister.Create("快速注册", WS_CHILD, CRect(W - m_nRight - 200, H - 45, W - m_nRight - 110, H - 15), this,
                            kQuickRegisterId);
  m_btnQuickRegister.ShowWindow(SW_HIDE);

  m_pCloseBtn = std::make_unique<CPngButton>(kClosePictures, 0);
  const CSize cs = m_pCloseBtn->m_sizeNormal;
  m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE, CRect(W - 13 - cs.cx, 10, W - 13, 10 + cs.cy), this, kCloseId);
  m_pMinBtn = std::make_unique<CPngButton>(Look().minimise, 0);
  const CSize ms = m_pMinBtn->m_sizeNormal;
  // The close button sits 13 pixels from the right edge, the minimise button 10 pixels left of it,
  // and both 10 pixels from the top.
  const int minRight = W - 13 - cs.cx - 10;
  m_pMinBtn->Create("", WS_CHILD | WS_VISIBLE, CRect(minRight - ms.cx, 10, minRight, 10 + ms.cy), this, kMinimiseId);

  HandleCommand(kPasswordId, EN_CHANGE, [this] {
    const std::string text = m_editPassword.GetWindowTextString();
    // Stars show only for real input, so the cue and an empty field stay readable.
    m_editPassword.SetPasswordChar(text != kPasswordCue && !text.empty() ? '*' : 0);
  });

  // The reply state starts empty; OnLoginReply fills both fields.
  m_strReply.clear();
  m_nReplyStatus = 0;
  // The stored login (its key may come from the desktop keyring), the shortcut scan and the first
  // request (which loads the HTTP library) wait until the dialog is on the screen.
  PostMessage(kFinishStart, 0, 0);
  return TRUE;  // the focus goes to the user name
}

void CLoginDlg::FinishStart() {
  // Runs once, whichever of the posted message, the first paint's message or OnLogin gets here
  // first.
  if (m_bStartFinished) return;
  m_bStartFinished = true;
  RememberedLogin remembered;
  if (ReadRememberedLogin("user.dat", remembered)) {
    // Only fields the user has not typed in yet.
    if (!remembered.userName.empty() && ShowsCue(m_editUser)) m_editUser.SetWindowText(remembered.userName.c_str());
    // A password is restored only when it was stored with remember set to 1, and the stars go on
    // before the text does.
    if (remembered.remember == 1 && !remembered.password.empty() && ShowsCue(m_editPassword)) {
      m_editPassword.SetPasswordChar('*');
      m_editPassword.SetWindowText(remembered.password.c_str());
    }
  }
  if (HasProcessObjects()) {
    StartShortcutScan();
    TheThreadRequest().RequestOpinions();
  }
}

// Enter goes down the same path as the login button.
void CLoginDlg::OnOK() { OnLogin(); }

BOOL CLoginDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The buttons report through WM_BUTTON_NOTIFY; their plain clicks are not commands here.
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kLoginId || id == kRegisterId || id == kQuickRegisterId)) return TRUE;
  return CDialogEx::OnCommand(wParam, lParam);
}

void CLoginDlg::OnLogin() {
  // Enter while a login runs would send a second one and race the first chain.
  if (m_bLoginRunning) return;
  FinishStart();  // a dialog that logs in unseen (the unattended start) has not painted
  // Kept in members because later steps use them: the local-account check, the remembered login
  // and the user id set when the chain ends.
  m_strUser = m_editUser.m_hWnd ? m_editUser.GetWindowTextString() : std::string();
  m_strPassword = m_editPassword.m_hWnd ? m_editPassword.GetWindowTextString() : std::string();
  const std::string problem = CheckTypedAccount(m_strUser, m_strPassword, kUserCue, kPasswordCue);
  if (!problem.empty()) {
    Message(problem);
    return;
  }
  // Without process objects the checks still run, but nothing is sent and the button stays
  // enabled.
  if (!HasProcessObjects()) return;
  m_bLoginRunning = true;
  m_btnLogin.EnableWindow(FALSE);
  m_btnLogin.Invalidate();
  SetStatus(kStatusVerifying);
  // The address carries the password: it goes to the request and nowhere else.
  TheThreadRequest().RequestLogin(LoginAddress(TheThreadRequest().settings(), m_strUser, m_strPassword), m_hWnd);
}

LRESULT CLoginDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WEBDATA_READY) return OnWebDataReady(wParam, lParam);
  if (message == kFinishStart) {
    // A shown dialog waits for its first paint, which posts this again; a hidden one goes on.
    if (!m_bPainted && IsWindowVisible()) return 0;
    FinishStart();
    return 0;
  }
  if (message == WM_BUTTON_NOTIFY) {
    switch (static_cast<UINT>(lParam)) {
      case kCloseId:
        // Dropping the listener first stops replies from arriving for a dialog that is ending, and
        // clears the running flag.
        if (HasProcessObjects()) TheThreadRequest().RemoveRequestListener(m_hWnd);
        m_bLoginRunning = false;
        EndDialog(IDCANCEL);
        break;
      case kMinimiseId:
        // Minimises only when the dialog was made with minimising enabled.
        if (m_bEnableMinimise) ShowWindow(SW_SHOWMINIMIZED);
        break;
      case kLoginId: OnLogin(); break;
      case kRegisterId: ShellExecuteA(nullptr, "open", RegistrationUrl().c_str(), nullptr, nullptr, SW_SHOW); break;
      case kQuickRegisterId: {
        CQuickRegisterDlg quick;
        quick.DoModal();
        break;
      }
      default: break;
    }
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

LRESULT CLoginDlg::OnWebDataReady(WPARAM code, LPARAM lParam) {
  if (!HasProcessObjects()) return 0;
  CThreadRequest& web = TheThreadRequest();
  switch (static_cast<int>(code)) {
    // Each reply starts the next request with this window as listener, so the chain advances one
    // message at a time.
    case REQ_LOGIN: OnLoginReply(); break;
    case REQ_LIVE_SCHEDULE:
      // The listener added by StartScheduleStep is dropped once the schedule answers. An lParam of
      // -1 marks a failed fetch and ends the chain, leaving the schedule status showing.
      web.RemoveRequestListener(m_hWnd);
      if (lParam == -1) {
        BackToIdle(false);  // the status text stays
        break;
      }
      web.RequestTeachers(m_hWnd);
      SetStatus("正在获取老师信息...");
      break;
    case REQ_TEACHERS:
      web.RequestHotCourses(m_hWnd);
      SetStatus("正在获取最新推荐课信息...");
      break;
    case REQ_TEACHERS_FAILED:
      Message("获取老师信息失败");
      BackToIdle(true);
      break;
    case REQ_HOT_COURSES:
      // The application counts as logged in from here on, before the user's classes arrive.
      theApp.m_bLoggedIn = 1;
      web.RequestUserClazzes();
      break;
    case REQ_USER_CLAZZES:
      // The chain ends here: the typed user name becomes the trading client's user id, and the
      // dialog closes with IDOK.
      TheNetAsk().SetUserId(m_strUser);
      m_bLoginRunning = false;
      EndDialog(IDOK);
      break;
    case REQ_GUEST_NUMBER: OnGuestReply(); break;
    default: break;
  }
  return 0;
}

void CLoginDlg::OnLoginReply() {
  m_strReply = TheThreadRequest().GetLoginReply(&m_nReplyStatus);
  // A nonzero transport status logs the raw reply, converted from UTF-8 to GBK, and reports a
  // network failure.
  if (m_nReplyStatus != 0) {
    WriteLog(sys::Utf8ToGbk(m_strReply).c_str());
    SetStatus("");
    Message(kNetworkFailed);
    BackToIdle(true);
    return;
  }
  LoginReply reply;
  if (!ReadLoginReply(m_strReply, reply)) {
    // A reply that is not JSON would otherwise leave the button disabled for good.
    SetStatus("");
    Message(kUnreadableReply);
    BackToIdle(true);
    return;
  }
  // Status 1 accepts the login; any other status goes on to the local-account check.
  if (reply.status == 1) {
    AcceptLogin(reply);
    return;
  }
  // Only a not-registered answer consults the local accounts. The same name and password enter as
  // a guest and are remembered; the same name alone reports a wrong password; anything else shows
  // the server's message.
  const LocalAccountMatch local =
      reply.msg == kNotRegistered ? MatchLocalAccount("", m_strUser, m_strPassword) : LocalAccountMatch::kNone;
  if (local == LocalAccountMatch::kSameNameAndPassword) {
    EnterAsGuest();
    WriteRememberedLogin("user.dat", m_checkRemember.GetCheck() == BST_CHECKED ? 1 : 0, m_strUser, m_strPassword);
  } else if (local == LocalAccountMatch::kSameName) {
    SetStatus("");
    Message("密码错误!");
    BackToIdle(true);
  } else {
    SetStatus("");
    Message(reply.msg);
    BackToIdle(true);
  }
}

void CLoginDlg::AcceptLogin(const LoginReply& reply) {
  // The reply's user number becomes the nickname with a "vq" prefix, so 42 gives "vq42". Each copy
  // goes into one of the application's fixed-size fields.
  web::CopyText(theApp.m_szNickName, "vq" + std::to_string(reply.userNo));
  web::CopyText(theApp.m_szDisplayName, reply.displayName);
  web::CopyText(theApp.m_szUserId, reply.userId);
  web::CopyText(theApp.m_szQQGroupLink, reply.groupLink);

  const std::string webHost = TheThreadRequest().settings().webHost;
  // Cookies need the URL with a scheme and the domain without one, so both are derived from the
  // same host.
  const std::string url = webHost.find("://") == std::string::npos ? "http://" + webHost : webHost;
  // The session's cookies in one write of the store, not one a cookie.
  SetWebCookies(url, SessionCookies(theApp, reply.latestLoginMills, CookieDomain(webHost), std::time(nullptr)));

  // The login is stored even when remember is off, with flag 0; FinishStart then restores only the
  // user name.
  WriteRememberedLogin("user.dat", m_checkRemember.GetCheck() == BST_CHECKED ? 1 : 0, m_strUser, m_strPassword);

  TheNetAsk().SetClassAccount(reply.stkAccountGroup, reply.stkAccount);
  // A trading view that is already open gets a session tick for the new account.
  if (const CRuntimeClass* trading = ModuleViewClass(ID_MODULE_SIMTRADE); trading && FindActiveViewOfClass(trading))
    TheNetAsk().SessionTick();

  SetAutoStart(AutoStartCommand(ProgramPath()).c_str());
  StartScheduleStep();

  // Leaving a guest session clears the flag, leaves the live room, tells an open live view to
  // reload its schedule and tells the main window that the login changed.
  if (g_bGuestSession) {
    g_bGuestSession = 0;
    LeaveLiveRoom();
    if (const CRuntimeClass* live = ModuleViewClass(ID_MODULE_LIVE))
      if (CView* view = FindActiveViewOfClass(live)) view->PostMessage(WM_REFRESH_SCHEDULE, 0, 0);
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_LOGIN_CHANGED, 0, 0);
  }
}

void CLoginDlg::StartScheduleStep() {
  // Registers this window so the schedule's REQ_LIVE_SCHEDULE reaches OnWebDataReady, where that
  // case removes it again.
  TheThreadRequest().AddRequestListener(m_hWnd, 0);
  TheThreadRequest().RequestLiveData();
  SetStatus(kStatusSchedule);
}

void CLoginDlg::OnGuestReply() {
  int status = 0;
  const std::string text = TheThreadRequest().GetGuestReply(&status);
  // Mirrors OnLoginReply: every failure clears the guest flag and returns the dialog to idle.
  if (status != 0) {
    g_bGuestSession = 0;
    WriteLog(sys::Utf8ToGbk(text).c_str());
    SetStatus("");
    Message(kNetworkFailed);
    BackToIdle(true);
    return;
  }
  GuestReply reply;
  if (!ReadGuestReply(text, reply)) {
    g_bGuestSession = 0;
    SetStatus("");
    Message(kUnreadableReply);
    BackToIdle(true);
    return;
  }
  if (reply.status == 1) {
    g_bGuestSession = 1;
    // The nickname is stored after the copy has cut it to fit, so the next guest entry reads back
    // the same text.
    web::CopyText(theApp.m_szNickName, reply.nickName);  // cut to its field
    WriteGuestNickName("", web::TextOf(theApp.m_szNickName));
    StartScheduleStep();
  } else {
    g_bGuestSession = 0;
    SetStatus("");
    Message(reply.msg);
    BackToIdle(true);
  }
}

void CLoginDlg::EnterAsGuest() {
  web::CopyText(theApp.m_szNickName, "");
  web::CopyText(theApp.m_szDisplayName, m_strUser);
  web::CopyText(theApp.m_szUserId, TheShellSettings().guestUserId);
  std::string nick;
  // A stored guest nickname skips the guest-number request. Without one, the reply arrives later
  // as REQ_GUEST_NUMBER and OnGuestReply continues from there.
  if (ReadGuestNickName("", nick)) {
    g_bGuestSession = 1;
    web::CopyText(theApp.m_szNickName, nick);
    StartScheduleStep();
  } else {
    TheThreadRequest().RequestGuestNumber(m_hWnd);
  }
  // Guests get class account group 0 and account -1.
  TheNetAsk().SetClassAccount(0, -1);
  Invalidate();
}

BOOL CLoginDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CLoginDlg::OnPaint() {
  // The first paint posts kFinishStart again, and WindowProc holds that message back until this
  // flag is set.
  if (!m_bPainted) {
    m_bPainted = true;
    PostMessage(kFinishStart, 0, 0);
  }
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().back);
  dc.FillSolidRect(0, 0, client.Width(), m_nBand, Look().band);
  dc.SetBkMode(TRANSPARENT);
  if (!m_imgLogo.IsNull()) m_imgLogo.Draw(dc, 24, 9);
  CFont* old = dc.SelectObject(Look().font);
  dc.SetTextColor(Look().bandText);
  const int lw = m_imgLogo.IsNull() ? 0 : m_imgLogo.GetWidth();
  // The title starts 10 pixels past the logo, which is drawn at x 24; without a logo the title
  // starts at x 34.
  dc.TextOut(lw + 34, 11, "在线投资者教育平台");
  FrameOutside(dc, m_editUser, *this);
  FrameOutside(dc, m_editPassword, *this);
  CBrush outline(Look().band);
  dc.FrameRect(&client, &outline);
  if (m_btnRegister.m_hWnd) {
    CRect b;
    m_btnRegister.GetWindowRect(&b);
    ScreenToClient(&b);
    // The prompt is right-aligned on the register button's row and ends 15 pixels left of the
    // button.
    CRect text(client.left, b.top, b.left - 15, b.bottom);
    dc.SetTextColor(Look().text);
    dc.DrawText("没有账号? 您可以", &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  if (m_bmpSide.GetSafeHandle()) {
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* previous = mem.SelectObject(&m_bmpSide);
    // The side picture is drawn at its own size at the left, just below the band.
    dc.BitBlt(0, m_nBand, m_sizeSide.cx, m_sizeSide.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(previous);
  }
  if (old) dc.SelectObject(old);
}

HBRUSH CLoginDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Static text, the checkbox and the buttons get band-coloured text over a hollow brush, so the
  // painted background shows through.
  if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) {
    if (dc) {
      dc->SetTextColor(Look().band);
      dc->SetBkMode(TRANSPARENT);
    }
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

LRESULT CLoginDlg::OnNcHitTest(CPoint screenPoint) {
  POINT p = screenPoint;
  ScreenToClient(&p);
  // Dragging the band moves the borderless dialog.
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

BOOL CLoginDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  // The hand cursor shows over the forgot-password link and the side picture, the two areas
  // OnLButtonDown opens in the browser.
  if (m_rcForgot.PtInRect(p) || m_rcRegister.PtInRect(p)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CLoginDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (m_rcForgot.PtInRect(point)) {
    ShellExecuteA(nullptr, "open", WebHostUrl("/account/toForgetPswd.do").c_str(), nullptr, nullptr, SW_SHOW);
  } else if (m_rcRegister.PtInRect(point)) {
    ShellExecuteA(nullptr, "open", RegistrationUrl().c_str(), nullptr, nullptr, SW_SHOW);
  }
  // The default handling still runs after a link opens.
  CDialogEx::OnLButtonDown(flags, point);
}

// -- quick registration ------------------------------------------------------------------------

CQuickRegisterDlg::CQuickRegisterDlg() : CDialogEx(kTemplateId) {}
CQuickRegisterDlg::~CQuickRegisterDlg() = default;

BOOL CQuickRegisterDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // The dialog is resized to 570 by 300 whatever its 316 by 183 template says, with a 40-pixel
  // band holding the close button 13 pixels from the right.
  SetWindowPos(nullptr, 0, 0, 570, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  CRect client;
  GetClientRect(&client);
  m_rcBand = CRect(0, 0, client.Width(), 40);
  m_pCloseBtn = std::make_unique<CPngButton>(kClosePictures, 0);
  const CSize cs = m_pCloseBtn->m_sizeNormal;
  const int top = (40 - cs.cy) / 2;
  m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE, CRect(client.right - 13 - cs.cx, top, client.right - 13, top + cs.cy),
                      this, kCloseId);
  SetUpEdit(m_editUser, this, kUserId, CRect(120, 100, 320, 130), "", false);
  // The password edit has no cue and is not masked, so the chosen password shows as typed.
  SetUpEdit(m_editPassword, this, kPasswordId, CRect(120, 140, 320, 170), "", false);
  m_btnSubmit.m_style.face = Look().quickRegisterFace;
  m_btnSubmit.m_style.text = Look().buttonText;
  // Centres the 90-pixel submit button between 80 and 50 pixels above the bottom.
  const int left = (client.Width() - 90) / 2;
  m_btnSubmit.Create("提交注册", WS_CHILD | WS_VISIBLE, CRect(left, client.bottom - 80, left + 90, client.bottom - 50),
                     this, kSubmitId);
  return TRUE;
}

void CQuickRegisterDlg::OnSubmit() {
  const std::string user = m_editUser.GetWindowTextString();
  const std::string password = m_editPassword.GetWindowTextString();
  // Uses the same message route as CLoginDlg::Message, with this dialog as the box's owner.
  auto message = [this](const char* text) {
    if (CLoginDlg::s_showMessage) CLoginDlg::s_showMessage(text);
    else ShowBox(this, text);
  };
  if (user.empty() || password.empty()) {
    message("账号或密码不能设置为空!");
    return;
  }
  // The files come first: success is reported only once they are written.
  if (!WriteQuickAccount("", user, password)) {
    message("快速注册失败,无法保存账号信息!");
    return;
  }
  message("快速注册成功！请牢记您的用户名和密码");
  // The dialog ends only after the success message has been shown.
  EndDialog(IDOK);
}

LRESULT CQuickRegisterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    // Every button notification is consumed; ids other than close and submit do nothing.
    if (lParam == kCloseId) EndDialog(IDCANCEL);
    else if (lParam == kSubmitId) OnSubmit();
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CQuickRegisterDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CQuickRegisterDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().back);
  dc.FillSolidRect(&m_rcBand, Look().band);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(Look().font);
  dc.SetTextColor(Look().bandText);
  CRect band(20, 0, m_rcBand.right, m_rcBand.bottom);
  dc.DrawText("快速注册", &band, DT_VCENTER | DT_SINGLELINE);
  FrameOutside(dc, m_editUser, *this);
  FrameOutside(dc, m_editPassword, *this);
  dc.SetTextColor(Look().text);
  // Each field gets its label right-aligned and ending 10 pixels to its left, and its length hint
  // starting 10 pixels to its right, on the same row.
  auto labels = [&](CMenuEdit& edit, const char* label, const char* hint) {
    const CRect r = edit.m_rcPlace;
    CRect left(0, r.top, r.left - 10, r.bottom);
    dc.DrawText(label, &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    CRect right(r.right + 10, r.top, client.right, r.bottom);
    dc.DrawText(hint, &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  };
  labels(m_editUser, "用户名：", "用户名的长度在6-16个字符之间");
  labels(m_editPassword, "设置密码：", "密码的长度在6-30个字符之间");
  if (old) dc.SelectObject(old);
}

LRESULT CQuickRegisterDlg::OnNcHitTest(CPoint screenPoint) {
  POINT p = screenPoint;
  ScreenToClient(&p);
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}
