/*
 * Draws and drives the title bar dialog. OnInitDialog loads the logo, the user picture and the
 * background bitmap and creates the four system buttons; AddModuleButton adds sticky module
 * buttons, and LayOut places them rightwards from the logo and the system buttons leftwards from
 * the right edge. OnPaint records the hit rectangles of the user-centre, register and login links,
 * which OverLink, OnSetCursor and OnLButtonDown then test, so a link only reacts once a paint has
 * placed it. Clicks elsewhere go to the main window as caption or mouse messages. Button
 * notifications arrive as WM_BUTTON_NOTIFY and are routed by id through OnButton.
 */
#include "shell/CTitleDlg.h"

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/FixedText.h"
#include "platform/sys/profile.h"
#include "platform/win/app.h"
#include "platform/win/controls/menu.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/shell_execute.h"
#include "platform/win/tray.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "session/ShellSettings.h"
#include "shell/CMainFrame.h"
#include "shell/CvqClientApp.h"
#include "ui/BufferedPaint.h"
#include "ui/InvalidateInParent.h"
#include "ui/KitTemplates.h"
#include "ui/MeasureText.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

// Runs during static initialisation, before any CTitleDlg exists, and registers the template id
// with a 400 by 63 rectangle and the child, visible style; the bool only exists to hold the call.
static const bool kTemplate310 =
    RegisterKitTemplate(CTitleDlg::kTemplateId, RECT{0, 0, 400, 63}, WS_CHILD | WS_VISIBLE);

namespace {

// The title bar: its background bitmap, the logo and user pictures, the links and the system
// buttons.
struct TitleBarLook {
  COLORREF back = palette::white, text = palette::white;
  COLORREF link = palette::titleLink, service = palette::serviceOrange;
  CFont* font = SkinFontOf(SkinFont::text);
  UINT background = pic::titleBar::background, logo = pic::titleBar::logo, user = pic::titleBar::user;
  // The hide button reuses kClosePictures rather than pictures of its own.
  ButtonPictures hide = kClosePictures;
  // The maximise and minimise buttons show the hover picture for every state but the first; the
  // settings button uses its normal picture for every state but the second.
  ButtonPictures maximise{pic::titleBar::maximize::normal, pic::titleBar::maximize::hover,
                          pic::titleBar::maximize::hover, pic::titleBar::maximize::hover};
  ButtonPictures minimise{pic::titleBar::minimize::normal, pic::titleBar::minimize::hover,
                          pic::titleBar::minimize::hover, pic::titleBar::minimize::hover};
  ButtonPictures settings{pic::titleBar::menu::normal, pic::titleBar::menu::hover, pic::titleBar::menu::normal,
                          pic::titleBar::menu::normal};
};
// A function-local static, so the colours, font and pictures are built on the first call rather
// than at static initialisation, and every later call shares that one object.
const TitleBarLook& Look() {
  static const TitleBarLook look;
  return look;
}

std::string WebHostAddress(const char* path) {
  std::string host = HasProcessObjects() ? TheThreadRequest().settings().webHost : std::string();
  if (host.find("://") == std::string::npos) host = "http://" + host;
  return host + path;
}

// Clears both the checked flag and the state, then repaints the button through its parent.
void Uncheck(CPngButton& b) {
  b.m_bChecked = 0;
  b.m_nState = 0;
  InvalidateInParent(&b);
}

}  // namespace

CTitleDlg::CTitleDlg() : CDialogEx(kTemplateId) {}
CTitleDlg::~CTitleDlg() = default;

BOOL CTitleDlg::Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }

// Each picture loads on its own. A failed logo or user load leaves that image null, and LayOut and
// OnPaint then skip it; a failed background leaves no bitmap handle, and OnPaint then draws only
// the solid fill.
BOOL CTitleDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (LoadPngResource(m_imgLogo, Look().logo)) PremultiplyAlpha(m_imgLogo);
  if (LoadPngResource(m_imgUser, Look().user)) PremultiplyAlpha(m_imgUser);
  if (m_bmpBack.LoadBitmap(Look().background)) m_sizeBack = m_bmpBack.GetBitmapDimension();
  // Buttons are created at the origin at their normal picture size; LayOut moves them to their
  // places later.
  auto make = [this](std::unique_ptr<CPngButton>& b, const ButtonPictures& pictures, UINT id) {
    b = std::make_unique<CPngButton>(pictures, 0);
    b->Create("", WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), b->m_sizeNormal), this, id);
  };
  make(m_pHideBtn, Look().hide, kHideId);
  make(m_pMaxBtn, Look().maximise, kMaximiseId);
  make(m_pMinBtn, Look().minimise, kMinimiseId);
  make(m_pSettingsBtn, Look().settings, kSettingsId);
  // Emptying the map means the next module button added starts checked.
  m_moduleButtons.clear();
  return TRUE;
}

// The button's window id is the module id, so a click reaches OnButton's default branch with that
// id. The map is keyed by id: adding an id twice replaces the earlier button, and LayOut orders
// buttons by ascending id, not by the order they were added.
void CTitleDlg::AddModuleButton(UINT normalId, UINT checkedId, int moduleId) {
  auto b = std::make_unique<CPngButton>(normalId, normalId, checkedId, checkedId, 1);
  b->Create("", WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), b->m_sizeNormal), this, static_cast<UINT>(moduleId));
  if (m_moduleButtons.empty()) {
    b->m_bChecked = 1;
    b->m_nState = 3;
  }
  // The layout runs at once, so a new button is placed without waiting for a resize.
  m_moduleButtons[moduleId] = std::move(b);
  CRect client;
  GetClientRect(&client);
  LayOut(client.Width(), client.Height());
}

// An id that has no button leaves every module button unchecked.
void CTitleDlg::SelectModuleButton(int moduleId) {
  for (auto& [id, b] : m_moduleButtons) {
    if (id == moduleId) {
      b->m_bChecked = 1;
      b->m_nState = 3;
      InvalidateInParent(b.get());
    } else {
      Uncheck(*b);
    }
  }
}

void CTitleDlg::OnModuleButton(int moduleId) {
  SelectModuleButton(moduleId);
  // SendMessage, so the parent handles the module before this returns.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_OPEN_MODULE, static_cast<WPARAM>(moduleId), 0);
}

// Module buttons start 40 px past the logo's width (at 40 with no logo), centred vertically and
// m_nGap apart: a 120 px logo and 80 px buttons give x = 160, 250, 340. The system buttons run
// right to left from 2 px inside the right edge, 10 px from the top: W = 1000 with hide, maximise
// and minimise 30 px wide and settings 40 px gives 968, 933, 898 and 858. Settings has no gap
// after minimise.
void CTitleDlg::LayOut(int W, int H) {
  int x = m_imgLogo.IsNull() ? 40 : m_imgLogo.GetWidth() + 40;
  for (auto& [id, b] : m_moduleButtons) {
    const CSize s = b->m_sizeNormal;
    b->MoveWindow(x, (H - s.cy) / 2, s.cx, s.cy);
    x += s.cx + m_nGap;
  }
  // The system buttons exist only after OnInitDialog, so a size during creation places only the
  // module buttons.
  if (!m_pHideBtn) return;
  const CSize hide = m_pHideBtn->m_sizeNormal, max = m_pMaxBtn->m_sizeNormal;
  const CSize min = m_pMinBtn->m_sizeNormal, set = m_pSettingsBtn->m_sizeNormal;
  const int hx = W - 2 - hide.cx;
  const int mx = hx - 5 - max.cx;
  const int nx = mx - 5 - min.cx;
  const int sx = nx - set.cx;
  m_pHideBtn->MoveWindow(hx, 10, hide.cx, hide.cy);
  m_pMaxBtn->MoveWindow(mx, 10, max.cx, max.cy);
  m_pMinBtn->MoveWindow(nx, 10, min.cx, min.cy);
  m_pSettingsBtn->MoveWindow(sx, 10, set.cx, set.cy);
}

void CTitleDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  LayOut(cx, cy);
  Invalidate();
}

// Returning TRUE skips the background erase; OnPaint fills the whole client area itself.
BOOL CTitleDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CTitleDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  // Nothing is drawn when the buffered paint could not be set up.
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const int W = client.Width(), H = client.Height();
  dc.FillSolidRect(&client, Look().back);
  if (m_bmpBack.GetSafeHandle()) {
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_bmpBack);
    // Only the bitmap's first column is copied, stretched to the full width and height.
    dc.StretchBlt(0, 0, W, H, &mem, 0, 0, 1, m_sizeBack.cy, SRCCOPY);
    mem.SelectObject(old);
  }
  dc.SetBkMode(TRANSPARENT);
  if (!m_imgLogo.IsNull()) m_imgLogo.Draw(dc, 10, (H - m_imgLogo.GetHeight()) / 2);

  CFont* oldFont = dc.SelectObject(Look().font);
  dc.SetTextColor(Look().text);
  // Text is laid out right to left, starting 20 px from the right edge: the user-centre link (not
  // in a guest session) with its top at H/2, then the name 15 px to its left, then the user
  // picture 15 px further left, centred on the name's height.
  int c = W - 20;
  m_rcUserCentre.SetRectEmpty();
  if (!g_bGuestSession) {
    const CSize s = dc.GetTextExtent("个人中心");
    m_rcUserCentre = CRect(c - s.cx, H / 2, c, H / 2 + s.cy);
    dc.DrawText("个人中心", &m_rcUserCentre, DT_SINGLELINE | DT_NOCLIP);
    c = m_rcUserCentre.left;
  }
  const std::string name = web::TextOf(theApp.m_szDisplayName);
  // An empty name is measured as a space only to get a line height; its box then has zero width.
  const CSize ns = dc.GetTextExtent(name.empty() ? std::string(" ") : name);
  CRect nameBox(c - (name.empty() ? 0 : ns.cx) - 15, H / 2, c - 15, H / 2 + ns.cy);
  dc.DrawText(name, &nameBox, DT_SINGLELINE | DT_NOCLIP);
  if (!m_imgUser.IsNull()) {
    const int ux = nameBox.left - 15 - m_imgUser.GetWidth();
    const int uy = nameBox.top + ns.cy / 2 - m_imgUser.GetHeight() / 2;
    m_imgUser.Draw(dc, ux, uy);
  }

  // The service line and the guest links line up with the settings button's rectangle, taken in
  // client coordinates.
  CRect settings;
  if (m_pSettingsBtn && m_pSettingsBtn->m_hWnd) {
    m_pSettingsBtn->GetWindowRect(&settings);
    ScreenToClient(&settings);
  }
  const std::string service = "客服热线 : " + TheShellSettings().servicePhone;
  const CSize ss = dc.GetTextExtent(service);
  int serviceRight = settings.left - 10;
  // Reset on every paint, so once a guest session ends the old register and login areas stop
  // taking clicks.
  m_rcRegister.SetRectEmpty();
  m_rcLogin.SetRectEmpty();
  if (g_bGuestSession) {
    const CSize rs = dc.GetTextExtent("注册"), ls = dc.GetTextExtent("登录");
    m_rcRegister = CRect(settings.left - 10 - rs.cx, settings.top, settings.left - 10, settings.bottom);
    dc.SetTextColor(Look().link);
    dc.DrawText("注册", &m_rcRegister, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CPen pen(PS_SOLID, 1, Look().link);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(m_rcRegister.left - 5, m_rcRegister.top + 4);
    dc.LineTo(m_rcRegister.left - 5, m_rcRegister.bottom - 4);
    dc.SelectObject(oldPen);
    m_rcLogin = CRect(m_rcRegister.left - 10 - ls.cx, settings.top, m_rcRegister.left - 10, settings.bottom);
    dc.DrawText("登录", &m_rcLogin, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    serviceRight = m_rcLogin.left - 10;
  }
  CRect serviceBox(serviceRight - ss.cx, settings.top, serviceRight, settings.bottom);
  dc.SetTextColor(Look().service);
  dc.DrawText(service, &serviceBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) dc.SelectObject(oldFont);
}

// Tests the rectangles of the last paint.
bool CTitleDlg::OverLink(CPoint p) const {
  return m_rcUserCentre.PtInRect(p) || m_rcRegister.PtInRect(p) || m_rcLogin.PtInRect(p);
}

BOOL CTitleDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  if (OverLink(p)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

// While the cursor is not over a link, the main window gets a WM_MOUSEMOVE with no position.
void CTitleDlg::OnMouseMove(UINT flags, CPoint point) {
  if (!OverLink(point)) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_MOUSEMOVE, 0, 0);
  }
  CDialogEx::OnMouseMove(flags, point);
}

// The user-centre link opens the web page and sends a usage event, then still falls through to the
// click handling below. A press more than 10 px inside the edge goes to the main window as a
// caption press and release; a press in the 10 px border is posted as WM_LBUTTONDOWN. A guest
// click on login sends WM_SHOW_LOGIN and returns without the base handler.
void CTitleDlg::OnLButtonDown(UINT flags, CPoint point) {
  CWnd* main = AfxGetMainWnd();
  if (m_rcUserCentre.PtInRect(point)) {
    const std::string url = WebHostAddress("/usercenter/toMyVipCourseListPage.do");
    ShellExecuteA(nullptr, "open", "iexplore.exe", url.c_str(), nullptr, SW_SHOWNORMAL);
    if (HasProcessObjects()) TheNetAsk().SendUsageEvent(USAGE_EVENT, 5, "个人中心", "");
  }
  CRect client;
  GetClientRect(&client);
  CRect inner = client;
  inner.DeflateRect(10, 10);
  if (main) {
    if (inner.PtInRect(point)) {
      const LPARAM pos = MAKELPARAM(point.x, point.y);
      main->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, pos);
      main->SendMessage(WM_NCLBUTTONUP, HTCAPTION, pos);
    } else {
      POINT screen;
      GetCursorPos(&screen);
      // Unlike the caption case, this message carries screen coordinates, not the dialog's client
      // coordinates.
      main->PostMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(screen.x, screen.y));
    }
  }
  if (g_bGuestSession) {
    if (m_rcRegister.PtInRect(point)) {
      char source[512] = {};
      // reg_source comes from config.ini in the current folder, with the given default when the
      // key is missing.
      GetPrivateProfileStringA("RegisterSource", "source", "14", source, sizeof source, ".\\config.ini");
      const std::string url = WebHostAddress("/account/toRegisterPage.do?") + "reg_source=" + source;
      ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOW);
    } else if (m_rcLogin.PtInRect(point)) {
      if (main) main->SendMessage(WM_SHOW_LOGIN, 0, 0);
      return;
    }
  }
  CDialogEx::OnLButtonDown(flags, point);
}

void CTitleDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_LBUTTONUP, 0, 0);
  CDialogEx::OnLButtonUp(flags, point);
}

// Toggles between maximised and normal; the maximise button posts WM_LBUTTONDBLCLK to reach this
// same path.
void CTitleDlg::OnLButtonDblClk(UINT, CPoint) {
  CWnd* main = AfxGetMainWnd();
  if (!main) return;
  main->ShowWindow(main->IsZoomed() ? SW_SHOWNORMAL : SW_MAXIMIZE);
}

LRESULT CTitleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY: OnButton(static_cast<UINT>(lParam)); return 0;
    // Unchecks every module button; WM_LOGIN_CHANGED repaints so the link rectangles are worked
    // out again.
    case WM_CLEAR_MODULE_SELECTION:
      for (auto& [id, b] : m_moduleButtons) Uncheck(*b);
      return 0;
    case WM_LOGIN_CHANGED: Invalidate(); return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}

void CTitleDlg::OnButton(UINT id) {
  CWnd* main = AfxGetMainWnd();
  switch (id) {
    case kHideId:
      // Hidden, the window comes back from its tray icon; a desktop without a notification area
      // would have nothing to bring it back, so there it is minimised to the task bar.
      if (main) main->ShowWindow(win::HaveNotificationArea() ? SW_HIDE : SW_SHOWMINIMIZED);
      return;
    case kMaximiseId: PostMessage(WM_LBUTTONDBLCLK, 0, 0); return;
    case kMinimiseId:
      if (main) main->ShowWindow(SW_SHOWMINIMIZED);
      return;
    case kSettingsId: ShowSettingsMenu(); return;
    default: OnModuleButton(static_cast<int>(id));
  }
}

// TPM_RETURNCMD returns the choice here instead of posting WM_COMMAND, and a dismissed menu
// returns 0, which hits the default case. When the main window is not a CMainFrame, the notice
// item shows unchecked and toggling it does nothing.
void CTitleDlg::ShowSettingsMenu() {
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_MENU_QUOTE_SETTINGS, "行情设置");
  menu.AppendMenu(MF_STRING | (frame && frame->m_bAcceptNotices ? MF_CHECKED : 0), ID_MENU_ACCEPT_NOTICES, "接受消息");
  menu.AppendMenu(MF_STRING, ID_MENU_ABOUT, "关于");
  menu.AppendMenu(MF_STRING, ID_MENU_EXIT, "退出");
  POINT p;
  GetCursorPos(&p);
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, p.x, p.y, this));
  switch (chosen) {
    case ID_MENU_ACCEPT_NOTICES:
      if (frame) frame->m_bAcceptNotices = !frame->m_bAcceptNotices;
      break;
    case ID_MENU_ABOUT: theApp.ShowAbout(); break;
    case ID_MENU_EXIT:
      if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
      break;
    case ID_MENU_QUOTE_SETTINGS:
      // The quote-program hook is optional and is called only when it is set.
      if (TheProgramParts().chooseQuoteProgram) TheProgramParts().chooseQuoteProgram(this);
      break;
    default: break;
  }
}

void CTitleDlg::OnDestroy() {
  for (auto* b : {&m_pHideBtn, &m_pMaxBtn, &m_pMinBtn, &m_pSettingsBtn})
    if (*b && (*b)->m_hWnd) (*b)->DestroyWindow();
  CDialogEx::OnDestroy();
}
