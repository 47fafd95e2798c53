/*
 * Builds and paints the modeless About box: a band at the top that drags the window, the program
 * picture below it, then four text lines ending with the site link. OnInitDialog sizes the window
 * to the picture, places the OK picture button and reads the version. OnPaint draws into a
 * buffered DC and records the link's box, which OnSetCursor and OnLButtonDown then test. The
 * button's notice, OK and Cancel all end the dialog.
 */
#include "shell/CAboutDlg.h"

#include <cstdio>
#include <cstring>

#include "PictureIds.h"
#include "comm/web/CThreadRequest.h"
#include "platform/sys/own_file.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/shell_execute.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

namespace {
struct AboutLook {
  COLORREF back = palette::aboutBack, text = palette::white, link = palette::accentBlue;
  CFont* font = SkinFontOf(SkinFont::text);
  UINT picture = pic::about::picture;
  ButtonPictures ok{pic::about::ok::normal, pic::about::ok::hover, pic::about::ok::hover, pic::about::ok::hover};
  PictureButtonStyle okCaption{.text = palette::white};
};
const AboutLook& Look() {
  static const AboutLook look;
  return look;
}
}  // namespace

// Registers template 100 at static initialisation as a 300 by 200 popup; OnInitDialog replaces
// that size.
static const bool kTemplate100 = RegisterKitTemplate(CAboutDlg::kTemplateId, RECT{0, 0, 300, 200}, WS_POPUP);

bool ReadVersionText(const char* path, char (&version)[32]) {
  // Cleared first, so a short or empty file leaves zeros after what was read.
  std::memset(version, 0, sizeof version);
  std::FILE* f = sys::OpenOwnStream(path, "rb");
  if (!f) return false;
  const size_t n = std::fread(version, 1, sizeof version, f);
  std::fclose(f);
  (void)n;
  version[sizeof version - 1] = '\0';  // a full 32-byte field would otherwise run on
  return true;
}

CAboutDlg::CAboutDlg() : CDialogEx(kTemplateId) {}
CAboutDlg::~CAboutDlg() = default;

std::string CAboutDlg::SiteAddress() const {
  std::string host = HasProcessObjects() ? TheThreadRequest().settings().webHost : WebApiSettings{}.webHost;
  if (host.find("://") == std::string::npos) host = "http://" + host;
  return host;
}

void CAboutDlg::Show() {
  // The window is created on the first call only; if creating fails nothing is shown and a later
  // call tries again. An already visible box is only brought to the front, not re-centred.
  if (!m_hWnd && !Create(kTemplateId, nullptr)) return;
  if (!IsWindowVisible()) {
    ShowWindow(SW_SHOW);
    CenterWindow();
  }
  SetForegroundWindow();
}

BOOL CAboutDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  std::memset(m_szVersion, 0, sizeof m_szVersion);
  if (m_bmpPicture.LoadBitmap(Look().picture)) m_sizePicture = m_bmpPicture.GetBitmapDimension();
  m_nBandHeight = 45;
  // The height is the picture's plus 185: the 45-pixel band above it, and room for the text lines
  // and the button below.
  SetWindowPos(nullptr, 0, 0, m_sizePicture.cx, m_sizePicture.cy + 185, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  // OnNcHitTest treats this band as a caption.
  m_rcBand = CRect(0, 0, client.Width(), m_nBandHeight);
  if (!m_pCloseBtn) {
    m_pCloseBtn = std::make_unique<CPngButton>(Look().ok, 0, Look().okCaption);
    const CSize s = m_pCloseBtn->m_sizeNormal;
    // The button sits 20 pixels from the right and 25 from the bottom, at its normal picture's
    // size.
    m_pCloseBtn->Create(
        "确定", WS_CHILD | WS_VISIBLE,
        CRect(client.right - 20 - s.cx, client.bottom - 25 - s.cy, client.right - 20, client.bottom - 25), this,
        kCloseId);
  }
  char version[32];
  // Without a readable version.data the version shows as 1.0.
  const std::string text = ReadVersionText("version.data", version) ? std::string(version) : std::string("1.0");
  std::snprintf(m_szVersion, sizeof m_szVersion, "当前版本号 : %s", text.c_str());
  return TRUE;
}

// OnPaint fills the whole client area itself, so there is nothing to erase first.
BOOL CAboutDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CAboutDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().back);
  CFont* old = dc.SelectObject(Look().font);
  dc.SetTextColor(Look().text);
  dc.SetBkMode(TRANSPARENT);
  CRect band(15, 0, client.right, m_nBandHeight);
  dc.DrawText("霁岚炒股", &band, DT_SINGLELINE | DT_VCENTER);
  if (m_bmpPicture.GetSafeHandle()) {
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* previous = mem.SelectObject(&m_bmpPicture);
    // The picture is copied just below the band, at the client's width and its own height.
    dc.BitBlt(0, m_nBandHeight, client.Width(), m_sizePicture.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(previous);
  }
  // Read at every paint, so the link follows whichever web API client is installed.
  const std::string site = SiteAddress();
  const std::string lines[] = {m_szVersion, "霁岚炒股在线投资者教育平台，陪您稳健成长。",
                               "本软件仅供学习交流，模拟交易不构成投资建议。", site};
  // Lines start 4 pixels under the picture. Each box is its text's extent plus 4 pixels of height
  // and begins where the last one ended, so a 16-pixel line takes 20.
  int y = m_nBandHeight + m_sizePicture.cy + 4;
  for (int i = 0; i < 4; ++i) {
    const CSize s = dc.GetTextExtent(lines[i]);
    CRect box(15, y, 15 + s.cx, y + s.cy + 4);
    // Only the fourth line, the site, takes the link colour, and its box is kept for the cursor
    // and click tests.
    if (i == 3) {
      dc.SetTextColor(Look().link);
      m_rcLink = box;
    }
    dc.DrawText(lines[i], &box, DT_SINGLELINE | DT_VCENTER);
    y = box.bottom;
  }
  if (old) dc.SelectObject(old);
}

LRESULT CAboutDlg::OnNcHitTest(CPoint screenPoint) {
  POINT p = screenPoint;
  ScreenToClient(&p);
  // Points in the band report HTCAPTION, so pressing there drags the borderless box.
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

BOOL CAboutDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  if (m_rcLink.PtInRect(p)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CAboutDlg::OnLButtonDown(UINT flags, CPoint point) {
  // A click inside the link's box opens the site through the shell. The click is passed on to the
  // base handler in every case.
  if (m_rcLink.PtInRect(point)) ShellExecuteA(nullptr, "open", SiteAddress().c_str(), nullptr, nullptr, SW_SHOW);
  CDialogEx::OnLButtonDown(flags, point);
}

LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Every button notice is consumed here, but only the OK button's id ends the dialog.
  if (message == WM_BUTTON_NOTIFY) {
    if (lParam == kCloseId) EndDialog(IDOK);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

// Enter and Escape end the box the same way.
void CAboutDlg::OnOK() { EndDialog(IDOK); }
void CAboutDlg::OnCancel() { EndDialog(IDCANCEL); }
