/*
 * Builds the installer's window with its three pages. The dialog templates are registered during
 * static initialisation. The main dialog creates the folder, progress and finish pages as children
 * below its title band, and switches between them only by showing and hiding. The folder page
 * checks and prepares the folder, then sends WM_START_INSTALL. The main dialog then shows the
 * progress page and starts its two timers. The progress page runs the installation on a worker
 * thread and advances the bar. Once both the bar and the work are done, it either starts the
 * updater or posts WM_INSTALL_DONE, and the finish page then shows the result.
 */
#include "installer/lib/InstallerWindows.h"

#include <cstring>

#include "installer/lib/InstallPackage.h"
#include "installer/lib/InstallerMessages.h"
#include "installer/lib/InstallerTexts.h"
#include "platform/sys/codepage.h"
#include "platform/win/dialog_template.h"
#include "platform/win/folder_picker.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/message_core.h"
#include "platform/win/resource/resource.h"
#include "ui/BufferedPaint.h"
#include "ui/CMbDlg.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

namespace {

// The installer's window and pages: a dark band, the banner over a dark page, white texts.
struct InstallerLook {
  COLORREF back = palette::white, page = palette::installerPage;
  COLORREF band = palette::aboutBack, title = palette::installerTitle;
  COLORREF text = palette::white;
  COLORREF blueFace = palette::installerBlue, greyFace = palette::installerGrey, buttonText = palette::white;
  EditStyle folder{.back = palette::white, .text = palette::black, .cueText = palette::black};
};
// A function-local static, built once on first use.
const InstallerLook& Look() {
  static const InstallerLook look;
  return look;
}

win::DialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, RECT r) {
  win::DialogItemTemplate item;
  item.className = cls;
  item.text = text;
  item.id = id;
  // Every item is created as a visible child. The rectangles here are mostly replaced by each
  // page's OnSize.
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.rect = r;
  return item;
}

bool RegisterTemplates() {
  win::DialogTemplate main;
  main.rect = RECT{0, 0, 459, 226};
  main.style = WS_POPUP | WS_SYSMENU;
  main.caption = "vq_Install";
  win::RegisterDialogTemplate(kTemplateMain, main);

  win::DialogTemplate folder;
  folder.rect = RECT{0, 0, 459, 198};
  folder.style = WS_CHILD;
  folder.items = {
      Item("BUTTON", "创建桌面图标", IDC_DESKTOP_ICON, BS_AUTOCHECKBOX | WS_TABSTOP, RECT{20, 156, 100, 168}),
      Item("STATIC", "安装位置:", IDC_FOLDER_LABEL, SS_LEFT, RECT{20, 119, 87, 131}),
      Item("EDIT", "", IDC_INSTALL_FOLDER, ES_AUTOHSCROLL | WS_TABSTOP, RECT{20, 131, 360, 153}),
      Item("BUTTON", "运行软件", IDC_RUN_AFTER, BS_AUTOCHECKBOX | WS_TABSTOP, RECT{113, 156, 193, 168})};
  win::RegisterDialogTemplate(kTemplateFolderPage, folder);

  win::DialogTemplate progress;
  progress.rect = RECT{0, 0, 459, 198};
  progress.style = WS_CHILD;
  progress.items = {Item("STATIC", "正在安装...", IDC_PROGRESS_TEXT, SS_LEFT, RECT{13, 128, 73, 140}),
                    Item("msctls_progress32", "", IDC_INSTALL_PROGRESS, WS_BORDER, RECT{13, 146, 445, 152})};
  win::RegisterDialogTemplate(kTemplateProgressPage, progress);

  win::DialogTemplate finish;
  finish.rect = RECT{0, 0, 459, 198};
  finish.style = WS_CHILD;
  finish.items = {Item("STATIC", "安装成功!", IDC_FINISH_TEXT, SS_LEFT, RECT{17, 140, 84, 152})};
  win::RegisterDialogTemplate(kTemplateFinishPage, finish);
  return true;
}

// This initializer runs at static initialisation, so the templates exist before any dialog is
// created from them.
const bool kTemplates = RegisterTemplates();

// Empty by default, in which case InstallerMessageBox shows a CMbDlg instead.
std::function<void(CWnd*, const std::string&)>& MessageBoxFn() {
  static std::function<void(CWnd*, const std::string&)> box;
  return box;
}

// Trailing blanks, then every trailing separator.
std::string TrimFolder(std::string text) {
  // Example: "/opt/x/ \n" becomes "/opt/x". "/" becomes "", which PrepareInstallFolder then
  // reports as no folder chosen. Both '/' and '\' are stripped.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

// The edit box and the stored state hold GBK text; UTF-8 paths are converted only for display.
std::string ShownFolder(const std::string& utf8) { return sys::Utf8ToGbk(utf8); }

}  // namespace

void SetInstallerMessageBox(std::function<void(CWnd*, const std::string&)> box) { MessageBoxFn() = std::move(box); }

void InstallerMessageBox(CWnd* parent, const std::string& text) {
  if (MessageBoxFn()) {
    MessageBoxFn()(parent, text);
    return;
  }
  CMbDlg box(parent, FALSE);
  box.SetText(text.c_str());
  box.DoModal();
}

// ---- pages -----------------------------------------------------------------------------------

CInstallPage::CInstallPage(UINT templateId, UINT bitmapId, Cvq_InstallDlg& main)
    : CDialogEx(templateId, nullptr), main_(main), bitmapId_(bitmapId) {}

// m_nPicHeight marks where the banner ends: painting and every page's layout start below it.
BOOL CInstallPage::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (m_bitmap.LoadBitmap(bitmapId_)) {
    BITMAP info{};
    m_bitmap.GetBitmap(&info);
    m_sizePic = CSize(info.bmWidth, info.bmHeight);
    m_nPicHeight = info.bmHeight;
  }
  return TRUE;
}

// The background is not erased here because OnPaint fills the whole client area through a buffer.
BOOL CInstallPage::OnEraseBkgnd(CDC*) { return TRUE; }

void CInstallPage::OnPaint() {
  BufferedPaint paint(*this, memDC_);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().back);
  if (m_bitmap.GetSafeHandle()) {
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* old = source.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, m_sizePic.cx, m_sizePic.cy, &source, 0, 0, SRCCOPY);
    source.SelectObject(old);
  }
  // The area below the banner gets the dark page colour.
  CRect below(client.left, m_nPicHeight, client.right, client.bottom);
  dc.FillSolidRect(&below, Look().page);
}

HBRUSH CInstallPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // A transparent mode and a hollow brush let labels and check boxes show white text over the dark
  // fill.
  if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(Look().text);
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

LRESULT CInstallPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The custom buttons report clicks with WM_BUTTON_NOTIFY, carrying the control id in lParam.
  if (message == WM_BUTTON_NOTIFY) {
    OnButtonNotify(static_cast<UINT>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

// The button is made at the origin; the page's OnSize places it. Both colours are the same, so the
// face does not change when pressed.
std::unique_ptr<CArcBtn> CInstallPage::MakeButton(const char* caption, UINT id, COLORREF face, int w, int h) {
  auto b = std::make_unique<CArcBtn>();
  b->Create(caption, WS_CHILD | WS_VISIBLE, CRect(0, 0, w, h), this, id);
  b->SetColors(face, face);
  b->m_style.text = b->m_style.pressedText = Look().buttonText;
  return b;
}

BOOL CSelDirDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  m_editFolder.SubclassDlgItem(IDC_INSTALL_FOLDER, this);
  m_editFolder.m_style = Look().folder;
  // A trailing '/' is shown; TrimFolder strips it before the text is used.
  m_editFolder.SetWindowText((ShownFolder(DefaultInstallFolder()) + "/").c_str());
  static_cast<CButton*>(GetDlgItem(IDC_DESKTOP_ICON))->SetCheck(BST_CHECKED);
  static_cast<CButton*>(GetDlgItem(IDC_RUN_AFTER))->SetCheck(BST_CHECKED);
  m_pBrowseBtn = MakeButton("浏览...", IDC_BROWSE, Look().blueFace, 88, 35);
  m_pInstallBtn = MakeButton("立即安装", IDOK, Look().blueFace, 100, 35);
  m_pCancelBtn = MakeButton("取消", IDCANCEL, Look().greyFace, 100, 35);
  CRect client;
  GetClientRect(&client);
  // Lays out the controls now, using the current client size, since OnSize skips layout until the
  // buttons exist.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CSelDirDlg::OnSize(UINT type, int cx, int cy) {
  CInstallPage::OnSize(type, cx, cy);
  // WM_SIZE can arrive before OnInitDialog has made the buttons.
  if (!m_pCancelBtn) return;
  const int a = m_nPicHeight;
  if (CWnd* label = GetDlgItem(IDC_FOLDER_LABEL)) label->MoveWindow(30, a + 5, 100, 20);
  m_editFolder.m_rcPlace = CRect(0, 0, cx - 37, 35);
  // The edit box spans 30 to cx-118, which is where the Browse button starts; Browse ends at
  // cx-30. Install and Cancel sit side by side with a 10-pixel gap.
  m_editFolder.MoveWindow(30, a + 25, cx - 148, 35);
  m_pBrowseBtn->MoveWindow(cx - 118, a + 25, 88, 35);
  if (CWnd* c = GetDlgItem(IDC_DESKTOP_ICON)) c->MoveWindow(30, a + 65, 120, 20);
  if (CWnd* c = GetDlgItem(IDC_RUN_AFTER)) c->MoveWindow(170, a + 65, 120, 20);
  m_pCancelBtn->MoveWindow(cx - 130, a + 80, 100, 35);
  m_pInstallBtn->MoveWindow(cx - 240, a + 80, 100, 35);
}

void CSelDirDlg::OnButtonNotify(UINT id) {
  if (id == IDC_BROWSE) Browse();
  else if (id == IDOK) Install();
  else if (id == IDCANCEL) main_.Quit();
}

void CSelDirDlg::Browse() {
  std::string chosen;
  // The picker takes UTF-8, but the edit box holds GBK.
  const std::string start = sys::GbkToUtf8(TrimFolder(m_editFolder.GetWindowTextString()));
  if (!win::BrowseForFolder(this, "请选择目录", start, chosen)) return;
  while (!chosen.empty() && chosen.back() == '\\') chosen.pop_back();
  while (!chosen.empty() && chosen.back() == '/') chosen.pop_back();
  // Appends the product folder name. Example: picking "/" strips to "" and shows "/<product>/".
  // Both parts are GBK, so the joined text is consistent.
  m_editFolder.SetWindowText((ShownFolder(chosen) + "/" + kProductName + "/").c_str());
}

void CSelDirDlg::Install() {
  const std::string folder = TrimFolder(m_editFolder.GetWindowTextString());
  std::string normal, why;
  // PrepareInstallFolder also makes the missing folders. On failure the GBK reason is shown and
  // the page stays up.
  if (!PrepareInstallFolder(sys::GbkToUtf8(folder), normal, why)) {
    InstallerMessageBox(&main_, why);
    return;
  }
  // Stored as GBK; InstallFolderPath converts it back to UTF-8 for the job.
  main_.m_state.m_szInstallFolder = ShownFolder(normal);
  main_.m_state.m_bDesktopIcon = static_cast<CButton*>(GetDlgItem(IDC_DESKTOP_ICON))->GetCheck() == BST_CHECKED;
  main_.m_state.m_bRunAfter = static_cast<CButton*>(GetDlgItem(IDC_RUN_AFTER))->GetCheck() == BST_CHECKED;
  // SendMessage is synchronous, so the page switch is done before Install returns.
  main_.SendMessage(WM_START_INSTALL);
}

CProgressDlg::CProgressDlg(Cvq_InstallDlg& main) : CInstallPage(131, pic::installer::progressBanner, main) {}

// Joining here means the worker, which writes result_ and m_bDone through `this`, never outlives
// the page.
CProgressDlg::~CProgressDlg() { Join(); }

void CProgressDlg::Join() {
  if (worker_.joinable()) worker_.join();
}

BOOL CProgressDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  m_progress.SubclassDlgItem(IDC_INSTALL_PROGRESS, this);
  // With range 0–100 and step 33, the bar reads 33, 66, then 99 after three one-second ticks. It
  // then stops there, so the bar takes at least about three seconds.
  m_progress.SetRange(0, 100);
  m_progress.SetStep(33);
  m_progress.ModifyStyle(WS_BORDER, 0);
  m_progress.ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0);
  // Reset so that a fresh page waits for its own worker.
  m_bDone = 0;
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CProgressDlg::OnSize(UINT type, int cx, int cy) {
  CInstallPage::OnSize(type, cx, cy);
  CWnd* text = GetDlgItem(IDC_PROGRESS_TEXT);
  if (!text || !m_progress.m_hWnd) return;
  CRect r;
  text->GetClientRect(&r);
  text->MoveWindow(20, m_nPicHeight + 20, r.Width(), r.Height());
  // The bar is 10 pixels high and sits 10 pixels below the text.
  m_progress.MoveWindow(20, m_nPicHeight + r.Height() + 30, cx - 40, 10);
}

void CProgressDlg::OnTimer(UINT_PTR id) {
  // The run timer fires only once: RunInstallation kills it first.
  if (id == INSTALL_RUN_TIMER) {
    RunInstallation();
    return;
  }
  if (id != INSTALL_STEP_TIMER) return CInstallPage::OnTimer(id);
  // The bar climbs to 99 and waits there for the work to end.
  if (m_progress.GetPos() < 99) m_progress.StepIt();
  // The acquire load pairs with the worker's release store, so result_ is fully visible once
  // m_bDone reads 1.
  if (m_progress.GetPos() != 99 || !m_bDone.load(std::memory_order_acquire)) return;
  KillTimer(INSTALL_STEP_TIMER);
  Join();
  // In auto mode, with run-after unchecked, or after a failure, WM_INSTALL_DONE is posted instead.
  // Posting lets the page switch happen after this timer handler returns.
  if (!main_.m_state.m_bAutoMode && main_.m_state.m_bRunAfter && result_.ok()) main_.StartUpdaterAndQuit();
  else main_.PostMessage(WM_INSTALL_DONE);
}

void CProgressDlg::RunInstallation() {
  KillTimer(INSTALL_RUN_TIMER);
  // A repeated timer tick or a second WM_START_INSTALL cannot start a second worker.
  if (worker_.joinable()) return;
  InstallJob job;
  // The job is filled on the window thread and copied into the lambda, so the worker never reads
  // the dialog's state.
  job.folder = main_.InstallFolderPath();
  job.desktopIcon = main_.m_state.m_bDesktopIcon != 0;
  job.system = IsSystemInstall();
  job.identity = main_.m_identity;
  job.downloadSource = main_.m_szDownloadSource;
  job.payload = InstallerPayload();
  // Off the window thread: the page keeps painting while the files are written.
  worker_ = std::thread([this, job] {
    // The :: qualifier picks the free function; otherwise the member with the same name would be
    // found.
    result_ = ::RunInstallation(job);
    m_bDone.store(1, std::memory_order_release);
  });
}

BOOL CFinishDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  m_pStartBtn = MakeButton("立即体验", IDOK, Look().blueFace, 100, 35);
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CFinishDlg::OnSize(UINT type, int cx, int cy) {
  CInstallPage::OnSize(type, cx, cy);
  if (!m_pStartBtn) return;
  CWnd* text = GetDlgItem(IDC_FINISH_TEXT);
  CRect r;
  if (text) text->GetClientRect(&r);
  // The text gets at least 100 by 20 pixels, whatever the static's current size is.
  if (text) text->MoveWindow(25, m_nPicHeight + 40, std::max(100, r.Width()), std::max(20, r.Height()));
  // Anchored 25 pixels from the right edge and 70 from the bottom.
  m_pStartBtn->MoveWindow(cx - 125, cy - 70, 100, 35);
}

void CFinishDlg::ShowResult(const InstallResult& result) {
  CWnd* text = GetDlgItem(IDC_FINISH_TEXT);
  CRect client;
  GetClientRect(&client);
  if (result.ok()) {
    text->SetWindowText("安装成功!");
    text->MoveWindow(25, m_nPicHeight + 40, 100, 20);
    m_pStartBtn->ShowWindow(SW_SHOW);
    return;
  }
  // Nothing is started from an incomplete installation; the page says what went wrong.
  const std::vector<std::string> problems = result.Problems();
  std::string shown = "安装未完成，以下项目失败:";
  // At most four problems are listed. Example: with six problems, four lines follow and then "...
  // 共 6 项".
  const std::size_t most = 4;
  for (std::size_t i = 0; i < problems.size() && i < most; ++i) shown += "\n" + problems[i];
  if (problems.size() > most) shown += "\n... 共 " + std::to_string(problems.size()) + " 项";
  text->SetWindowText(shown.c_str());
  // The text grows to fill the page below the banner, with 25-pixel side margins, so that several
  // lines fit.
  text->MoveWindow(25, m_nPicHeight + 10, client.Width() - 50, client.Height() - m_nPicHeight - 20);
  m_pStartBtn->ShowWindow(SW_HIDE);
  Invalidate();
}

void CFinishDlg::OnButtonNotify(UINT id) {
  // The finish page reacts only to its start button.
  if (id == IDOK) main_.StartUpdaterAndQuit();
}

// ---- main window -----------------------------------------------------------------------------

Cvq_InstallDlg::Cvq_InstallDlg(InstallState& state, CWnd* parent)
    : CDialogEx(kTemplateMain, parent), m_state(state), m_dlgSelDir(*this), m_dlgProgress(*this), m_dlgFinish(*this) {
  // The identity and download source are read once here; the progress page copies them into each
  // job.
  ReadInstallerConfig(m_identity, m_szDownloadSource);
}

// The progress page's destructor joins as well; a second Join does nothing, because the thread is
// no longer joinable.
Cvq_InstallDlg::~Cvq_InstallDlg() { m_dlgProgress.Join(); }

std::string Cvq_InstallDlg::InstallFolderPath() const { return sys::GbkToUtf8(m_state.m_szInstallFolder); }

// Ends the message loop with WM_QUIT rather than by ending the dialog.
void Cvq_InstallDlg::Quit() { PostQuitMessage(0); }

void Cvq_InstallDlg::StartUpdaterAndQuit() {
  StartUpdater(InstallFolderPath());  // a failed start is not reported
  Quit();
}

BOOL Cvq_InstallDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_nBandHeight = 43;
  // 688 by 367 pixels; the height includes the 43-pixel band.
  SetWindowPos(nullptr, 0, 0, 688, 189 + 43 + 135, SWP_NOMOVE | SWP_NOZORDER);
  CRect client;
  GetClientRect(&client);
  const CRect page(0, m_nBandHeight, client.Width(), client.Height());
  for (CDialog* p : {static_cast<CDialog*>(&m_dlgSelDir), static_cast<CDialog*>(&m_dlgProgress),
                     static_cast<CDialog*>(&m_dlgFinish)}) {
    // All three pages exist from the start, each built from its own template; only their
    // visibility changes later.
    p->Create(p == &m_dlgSelDir     ? kTemplateFolderPage
              : p == &m_dlgProgress ? kTemplateProgressPage
                                    : kTemplateFinishPage,
              this);
    p->MoveWindow(page.left, page.top, page.Width(), page.Height());
  }
  m_dlgSelDir.ShowWindow(SW_SHOW);
  m_dlgProgress.ShowWindow(SW_HIDE);
  m_dlgFinish.ShowWindow(SW_HIDE);
  m_rcBand = CRect(0, 0, client.Width(), m_nBandHeight);
  m_pCloseBtn = std::make_unique<CPngButton>();
  const CSize size = m_pCloseBtn->m_sizeNormal;
  // The close button sits 13 pixels from the right edge, centred in the band. Example: a
  // 20-pixel-high image gives top = (43 − 20) / 2 = 11.
  const int left = client.Width() - 13 - size.cx, top = (m_nBandHeight - size.cy) / 2;
  m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE, CRect(left, top, left + size.cx, top + size.cy), this,
                      IDC_CLOSE_BUTTON);
  titleFont_.CreateFont(20, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "微软雅黑");
  // Auto mode starts the installation at once into the default folder, using the same two timers
  // as WM_START_INSTALL.
  if (m_state.m_bAutoMode) {
    m_state.m_szInstallFolder = ShownFolder(DefaultInstallFolder());
    m_dlgProgress.SetTimer(INSTALL_RUN_TIMER, 100);
    m_dlgProgress.SetTimer(INSTALL_STEP_TIMER, 1000);
  }
  return TRUE;
}

BOOL Cvq_InstallDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void Cvq_InstallDlg::OnPaint() {
  BufferedPaint paint(*this, memDC_);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().page);
  // The band is recomputed on each paint, so the hit test follows the current client width.
  m_rcBand = CRect(0, 0, client.Width(), m_nBandHeight);
  dc.FillSolidRect(&m_rcBand, Look().band);
  CFont* old = dc.SelectObject(&titleFont_);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(Look().title);
  CRect title(20, 0, client.Width(), m_nBandHeight);
  dc.DrawText(kProductName, &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (old) dc.SelectObject(old);
}

LRESULT Cvq_InstallDlg::OnNcHitTest(CPoint screenPoint) {
  POINT p = screenPoint;
  ScreenToClient(&p);
  // Reporting HTCAPTION lets a drag on the band move the window, which as a popup has no title bar
  // of its own.
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

LRESULT Cvq_InstallDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_START_INSTALL:
      m_dlgSelDir.ShowWindow(SW_HIDE);
      m_dlgProgress.ShowWindow(SW_SHOW);
      // The 100-ms run timer lets the progress page appear before the work begins.
      m_dlgProgress.SetTimer(INSTALL_RUN_TIMER, 100);
      m_dlgProgress.SetTimer(INSTALL_STEP_TIMER, 1000);
      m_dlgFinish.ShowWindow(SW_HIDE);
      return 0;
    case WM_INSTALL_DONE:
      if (m_state.m_bAutoMode) {
        DestroyWindow();
        return 0;
      }
      m_dlgSelDir.ShowWindow(SW_HIDE);
      m_dlgProgress.ShowWindow(SW_HIDE);
      // Safe to read here: the progress page has joined its worker before posting WM_INSTALL_DONE.
      m_dlgFinish.ShowResult(m_dlgProgress.Result());
      m_dlgFinish.ShowWindow(SW_SHOW);
      return 0;
    case WM_BUTTON_NOTIFY:
      if (static_cast<UINT>(lParam) == IDC_CLOSE_BUTTON) {
        // Closing is refused while the progress page is visible, so the window stays up while the
        // worker writes files.
        if (m_dlgProgress.IsWindowVisible()) InstallerMessageBox(this, "安装进行中，请稍等");
        else EndDialog(IDOK);
      }
      return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
