/*
 * The quote-program chooser. A static initialiser registers template 567 holding the status line,
 * the list box and the hand-pick caption. OnInitDialog reads the saved choice, subclasses the
 * list, places four buttons relative to those controls and starts a one-second timer. The first
 * tick stops the timer, gathers the installed programs, builds m_entries with ChooserEntries and
 * fills the list, selecting the current default. Button notifications arrive as WM_BUTTON_NOTIFY
 * and go to OnButton, where setting a default or picking a file saves the choice with
 * WriteQuoteChoice. Done and a hand pick end with IDOK, Later with IDCANCEL.
 */
#include "market/quotes/CSelHqDlg.h"

#include "comm/web/CThreadRequest.h"
#include "market/quotes/QuotesLook.h"
#include "market/quotes/QuotesMessages.h"
#include "platform/win/file_picker.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/gdi.h"
#include "session/ProcessObjects.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

constexpr const char* kTitle = "外部行情嵌入设置";
constexpr const char* kScanning = "正在检测您电脑上所安装的行情软件...";
constexpr const char* kFound = "您的电脑上安装了以下行情软件";
constexpr const char* kFilter = "Describe Files (*.exe)|*.exe|";

// Template 567 (dialog units): the status line, the list, the caption of the hand pick.
bool RegisterChooserTemplate() {
  win::DialogTemplate t;
  t.rect = RECT{0, 0, 300, 200};
  t.style = WS_POPUP;
  win::DialogItemTemplate status;
  status.className = "STATIC";
  status.text = kScanning;
  status.id = IDC_HQ_STATUS;
  status.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
  status.rect = RECT{14, 26, 214, 36};
  win::DialogItemTemplate list;
  list.className = "LISTBOX";
  list.id = IDC_HQ_LIST;
  list.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  list.rect = RECT{14, 40, 194, 110};
  win::DialogItemTemplate caption;
  caption.className = "STATIC";
  caption.text = "您也可以选择其他外部行情程序:";
  caption.id = IDC_HQ_CAPTION;
  caption.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
  caption.rect = RECT{14, 118, 214, 128};
  t.items = {status, list, caption};
  win::RegisterDialogTemplate(CSelHqDlg::IDD, std::move(t));
  return true;
}
// Registration runs during static initialisation, so the template exists before any chooser is
// created.
const bool kTemplate567 = RegisterChooserTemplate();

}  // namespace

CSelHqDlg::CSelHqDlg(CWnd* parent) : CDialogEx(IDD, parent) {}

CSelHqDlg::~CSelHqDlg() = default;

BOOL CSelHqDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  const QuoteChoice choice = ReadQuoteChoice();
  m_strDefaultExe = choice.exe;
  m_strDefaultName = choice.name;
  // Without a source from a test, the list comes from the shared web request object, or is empty
  // when the process objects are not set up.
  if (!m_installed)
    m_installed = [] {
      return HasProcessObjects() ? TheThreadRequest().GetInstalledPrograms() : std::vector<QuoteProgramEntry>{};
    };
  // Subclassing binds m_list to the template's list box, so its calls act on that control.
  m_list.SubclassDlgItem(IDC_HQ_LIST, this);

  CRect list, caption, client;
  m_list.GetWindowRect(&list);
  ScreenToClient(&list);
  if (CWnd* c = GetDlgItem(IDC_HQ_CAPTION)) {
    c->GetWindowRect(&caption);
    ScreenToClient(&caption);
  }
  GetClientRect(&client);
  m_btnSetDefault.m_style = QuotesLook().primary;
  // Set default sits 40 pixels right of the list, level with its top; Pick file goes 10 pixels
  // below the caption.
  m_btnSetDefault.Create("设为默认", WS_CHILD | WS_VISIBLE,
                         CRect(list.right + 40, list.top, list.right + 120, list.top + 30), this, IDC_HQ_SET_DEFAULT);
  m_btnPickFile.m_style = QuotesLook().primary;
  m_btnPickFile.Create("选择文件", WS_CHILD | WS_VISIBLE,
                       CRect(caption.left, caption.bottom + 10, caption.left + 70, caption.bottom + 30), this,
                       IDC_HQ_PICK_FILE);
  // Done and Later form a row 190 wide (two buttons 80 wide, 30 apart), centred 50 pixels above
  // the bottom; a client 400 wide puts them at x=105 and x=215.
  const int rowLeft = (client.Width() - 190) / 2, top = client.bottom - 50;
  m_btnDone.m_style = QuotesLook().secondary;
  m_btnDone.Create("设置完毕", WS_CHILD | WS_VISIBLE, CRect(rowLeft, top, rowLeft + 80, top + 30), this, IDC_HQ_DONE);
  m_btnLater.m_style = QuotesLook().secondary;
  m_btnLater.Create("以后设置", WS_CHILD | WS_VISIBLE, CRect(rowLeft + 110, top, rowLeft + 190, top + 30), this,
                    IDC_HQ_LATER);
  // The list is gathered on the first tick, one second after setup, while the status line shows
  // the scanning text.
  SetTimer(QUOTE_SOFTWARE_SCAN_TIMER, 1000);
  return TRUE;
}

void CSelHqDlg::OnTimer(UINT_PTR id) {
  if (id != QUOTE_SOFTWARE_SCAN_TIMER) return CDialogEx::OnTimer(id);
  LoadQuoteSoftwareList();
}

void CSelHqDlg::LoadQuoteSoftwareList() {
  // The timer is killed first, so the scan runs only once.
  KillTimer(QUOTE_SOFTWARE_SCAN_TIMER);
  const std::vector<QuoteProgramEntry> installed = m_installed ? m_installed() : std::vector<QuoteProgramEntry>{};
  m_entries = ChooserEntries(installed, QuoteChoice{m_strDefaultExe, m_strDefaultName}, RecognisedProgramNames());
  FillQuoteSoftwareList();
}

void CSelHqDlg::FillQuoteSoftwareList() {
  m_list.ResetContent();
  const QuoteChoice current{m_strDefaultExe, m_strDefaultName};
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const int row = m_list.InsertString(static_cast<int>(i), ChooserRowText(m_entries[i], current).c_str());
    // The row whose target matches the current default under SamePath is selected; with no
    // default, nothing is selected.
    if (!current.exe.empty() && SamePath(m_entries[i].target, current.exe)) m_list.SetCurSel(row);
  }
  // Marks the scan as done, so OnCtlColor switches the status line from the scanning colour to the
  // found colour.
  m_nListFilled = 1;
  if (CWnd* status = GetDlgItem(IDC_HQ_STATUS)) status->SetWindowText(kFound);
  Invalidate(FALSE);
}

bool CSelHqDlg::SetSelectedAsDefault() {
  const int row = m_list.GetCurSel();
  // No selection (-1) or a row past the entries leaves the saved choice alone and returns false,
  // so Done then does nothing.
  if (row < 0 || static_cast<size_t>(row) >= m_entries.size()) return false;
  m_strDefaultExe = m_entries[static_cast<size_t>(row)].target;
  m_strDefaultName = m_entries[static_cast<size_t>(row)].name;
  // The list is refilled so the row texts, which depend on the current default, show the new one.
  FillQuoteSoftwareList();
  WriteQuoteChoice(QuoteChoice{m_strDefaultExe, m_strDefaultName});
  return true;
}

void CSelHqDlg::OnButton(int id) {
  switch (id) {
    case IDC_HQ_SET_DEFAULT: SetSelectedAsDefault(); break;
    case IDC_HQ_PICK_FILE: {
      std::string path;
      // A cancelled picker leaves everything unchanged.
      if (!win::OpenFileDialog(this, kFilter, path)) break;
      m_strPickedFile = path;
      m_strDefaultExe = path;
      // A hand pick is saved under kHandPickedName and ends the dialog at once, without the Done
      // step.
      m_strDefaultName = kHandPickedName;
      WriteQuoteChoice(QuoteChoice{m_strDefaultExe, m_strDefaultName});
      EndDialog(IDOK);
      break;
    }
    case IDC_HQ_DONE:
      if (SetSelectedAsDefault()) EndDialog(IDOK);
      break;
    // Later ends with IDCANCEL even when Set default has already saved a choice.
    case IDC_HQ_LATER: EndDialog(IDCANCEL); break;
    default: break;
  }
}

LRESULT CSelHqDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    OnButton(static_cast<int>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CSelHqDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  const QuotesStyle& s = QuotesLook();
  dc.FillSolidRect(&client, s.formBack);
  CRect band(client.left, client.top, client.right, client.top + m_nBandHeight);
  dc.FillSolidRect(&band, s.band);
  CFont* old = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.bandText);
  CRect title(band.left + 20, band.top, band.right, band.bottom);
  dc.DrawText(kTitle, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The 1-pixel border one pixel inside the client edge.
  CRect edge(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
  dc.FillSolidRect(edge.left, edge.top, edge.Width(), 1, s.band);
  dc.FillSolidRect(edge.left, edge.bottom - 1, edge.Width(), 1, s.band);
  dc.FillSolidRect(edge.left, edge.top, 1, edge.Height(), s.band);
  dc.FillSolidRect(edge.right - 1, edge.top, 1, edge.Height(), s.band);
  if (old) dc.SelectObject(old);
}

HBRUSH CSelHqDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC && dc) {
    const bool status = wnd && wnd->GetDlgCtrlID() == IDC_HQ_STATUS;
    // Only the status line, and only before the list is filled, uses the scanning colour; every
    // other static uses the found colour.
    dc->SetTextColor(status && !m_nListFilled ? QuotesLook().scanning : QuotesLook().found);
    dc->SetBkMode(TRANSPARENT);
    // A hollow brush on a transparent background lets the painted form show through the statics.
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

LRESULT CSelHqDlg::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  // Dragging the top band moves the dialog.
  if (p.y >= 0 && p.y < m_nBandHeight) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}
