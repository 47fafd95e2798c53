/*
 * Runs the courseware download dialog. OnInitDialog fills m_rows with hidden buttons and sets the
 * download address. OnPaint draws each row's dotted line and file name, then moves and shows that
 * row's button. A press arrives as WM_BUTTON_NOTIFY and goes to OnRowPressed, which asks for a
 * folder and starts one worker thread. The worker posts WM_COURSEWARE_DONE with its Outcome;
 * WindowProc then clears m_bDownloading, joins the thread and passes the outcome to Report, so
 * presses made while a download runs are ignored.
 */
#include "lessons/courses/CVIPDownLoadDlg.h"

#include "comm/util/HttpUtil.h"
#include "comm/web/CThreadRequest.h"
#include "platform/inet/http_client.h"
#include "platform/sys/codepage.h"
#include "platform/win/folder_picker.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/CMbDlg.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

// Registration runs during static initialisation, so the template for kTemplateId exists before
// any dialog is made from it.
const bool kTemplate550 = RegisterKitTemplate(CVIPDownLoadDlg::kTemplateId, RECT{0, 0, 510, 270}, WS_POPUP);

// The worker's outcome, to the dialog (by value).
constexpr UINT WM_COURSEWARE_DONE = WM_USER + 102;

}  // namespace

CoursewareRowPlace LayOutCoursewareRow(const CRect& c, int i, int textHeight) {
  const CoursewareStyle& s = CoursewareLook();
  CoursewareRowPlace p;
  // Row i's line lies i pitches below the band: with the default look and a client 765 wide at top
  // 0, row 1 gives y 74, a line from x 29 to 607, and a text top of 56 for text 16 high.
  const int y = c.top + s.bandHeight + s.rowPitch * i;
  p.lineFrom = CPoint(c.left + s.lineLeft, y);
  p.lineTo = CPoint(c.right - s.lineRightInset, y);
  p.textTop = y - 2 - textHeight;
  // The button is measured from the client top rather than from y: for row 1 it spans y 46 to 74,
  // so its bottom meets the row's line, and x 636 to 736.
  const int top = c.top + s.buttonTop + s.rowPitch * i;
  p.button =
      CRect(c.right - s.buttonRightInset, top, c.right - s.buttonRightInset + s.buttonWidth, top + s.buttonHeight);
  return p;
}

std::string CoursewareFolder(const std::string& picked) {
  std::string folder = picked;
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  folder.push_back('/');
  folder.append(sys::GbkToUtf8(CoursewareLook().folderName));
  return folder;
}

const char* CoursewareOutcomeText(int code) { return code == 0 ? "下载完成" : "下载失败，请稍后重试"; }

CVIPDownLoadDlg::CVIPDownLoadDlg(CWnd* parent) : CBandPopupDlg(kTemplateId, parent) {
  (void)kTemplate550;
  m_dotPen.CreatePen(PS_DOT, 1, CoursewareLook().dots);
}

CVIPDownLoadDlg::~CVIPDownLoadDlg() {
  if (m_hWnd) DestroyWindow();
  // A std::thread that is still joinable when destroyed ends the program, so a worker not yet
  // joined is left to run by itself.
  if (m_worker.joinable()) m_worker.detach();
}

BOOL CVIPDownLoadDlg::OnInitDialog() {
  CBandPopupDlg::OnInitDialog();
  const CoursewareStyle& s = CoursewareLook();
  SetWindowPos(nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBand(s.bandHeight, s.closeInset);
  // Rows put into m_rows before the dialog is created are kept; the three sample rows get ids
  // 22117 to 22119.
  if (m_rows.empty()) {
    // The lesson's files: sample rows, all of the same sample file.
    for (int i = 0; i < 3; ++i) {
      Row row;
      row.fileName = "0111第一周 QA.jpg";
      row.id = kFirstRowId + i;
      row.button = std::make_unique<CMnStockBtn>(0, 0, 0, 0);
      row.button->m_style.back = row.button->m_style.checkedBack = palette::vipBlue;
      row.button->m_style.text = row.button->m_style.checkedText = palette::white;
      // The button has no WS_VISIBLE and sits at zero position, so it stays hidden until OnPaint
      // places and shows it.
      row.button->Create("下载", WS_CHILD, CRect(0, 0, s.buttonWidth, s.buttonHeight), this, row.id);
      m_rows.push_back(std::move(row));
    }
  }
  if (m_strSource.empty() && HasProcessObjects())
    m_strSource = inet::UrlForHost(TheThreadRequest().settings().pictureHost, s.source);
  return TRUE;
}

void CVIPDownLoadDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CoursewareStyle& s = CoursewareLook();
  CRect client;
  GetClientRect(&client);
  PaintFrame(dc, {s.back, s.frame, s.band, palette::white, s.title});
  CFont* oldFont = dc.SelectObject(SkinFontOf(SkinFont::text));
  CPen* oldPen = dc.SelectObject(&m_dotPen);
  dc.SetTextColor(s.name);
  for (size_t k = 0; k < m_rows.size(); ++k) {
    const Row& row = m_rows[k];
    const CSize text = dc.GetTextExtent(row.fileName);
    const CoursewareRowPlace p = LayOutCoursewareRow(client, static_cast<int>(k) + 1, text.cy);
    dc.MoveTo(p.lineFrom);
    dc.LineTo(p.lineTo);
    dc.TextOut(p.lineFrom.x, p.textTop, row.fileName.c_str(), static_cast<int>(row.fileName.size()));
    // Rows that have no button, or whose button has no window, are drawn without one.
    if (row.button && row.button->m_hWnd) {
      CRect now;
      row.button->GetWindowRect(&now);
      ScreenToClient(&now);
      // Moving a button only when its rectangle differs means a paint does not reposition buttons
      // already in place.
      if (now != p.button) row.button->MoveWindow(p.button);
      if (!row.button->IsWindowVisible()) row.button->ShowWindow(SW_SHOW);
    }
  }
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
}

void CVIPDownLoadDlg::OnRowPressed(const Row& row) {
  if (m_bDownloading) return;  // one download at a time
  std::string picked;
  if (!win::BrowseForFolder(this, CoursewareLook().pickerTitle, "", picked)) return;
  const std::string folder = CoursewareFolder(picked);
  m_bDownloading = true;
  // Assigning to a joinable std::thread ends the program, so any earlier worker is joined first.
  if (m_worker.joinable()) m_worker.join();
  // The lambda captures copies of the handle, the address, the folder and the UTF-8 name, so it
  // reads nothing of the dialog once it runs.
  m_worker = std::thread([self = m_hWnd, url = m_strSource, folder, name = sys::GbkToUtf8(row.fileName)] {
    Outcome outcome;
    outcome.path = std::string(1, '/');
    outcome.path.append(name);
    outcome.code = DownloadFile(url, folder, outcome.path);
    PostMessageOwned(self, WM_COURSEWARE_DONE, 0, outcome);
  });
}

void CVIPDownLoadDlg::Report(const Outcome& outcome) {
  // Each outcome is recorded before it is shown, including when m_report replaces the message box.
  m_outcomes.push_back(outcome);
  if (m_report) {
    m_report(outcome);
    return;
  }
  CMbDlg box(this, FALSE);
  box.SetText(CoursewareOutcomeText(outcome.code));
  box.DoModal();
}

void CVIPDownLoadDlg::OnDestroy() {
  // The close does not wait for a transfer under way: it finishes on its own, with its own copies,
  // and its outcome goes to this window's handle, which is never given to another window, so it
  // is dropped.
  if (m_worker.joinable()) m_worker.detach();
  m_bDownloading = false;
  CBandPopupDlg::OnDestroy();
}

LRESULT CVIPDownLoadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY: {
      const UINT id = static_cast<UINT>(lParam);
      // The close id falls through to CBandPopupDlg; other ids are matched against the rows, and
      // an id of no row is swallowed.
      if (id == kCloseId) break;
      for (const Row& row : m_rows)
        if (row.id == id) {
          OnRowPressed(row);
          break;
        }
      return 0;
    }
    case WM_COURSEWARE_DONE:
      m_bDownloading = false;
      // Posting the message is the worker's last step, so this join waits only for the thread to
      // return.
      if (m_worker.joinable()) m_worker.join();
      // A zero lParam carries no outcome and is not reported.
      if (lParam) Report(*reinterpret_cast<const Outcome*>(lParam));
      return 0;
  }
  return CBandPopupDlg::WindowProc(message, wParam, lParam);
}
