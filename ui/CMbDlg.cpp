/*
 * A box with a draggable title band, centred lines of text and one or two rounded buttons.
 * OnInitDialog sizes it, resets the notice texts and has CreateButtons place the buttons. Their
 * WM_BUTTON_NOTIFY arrives through WindowProc and ends the dialog, and OK also runs the notice's
 * action. The NoticeRecord's text fields are fixed char arrays, read through Field and written
 * through SetField.
 */
#include "ui/CMbDlg.h"

#include <cstring>

#include "platform/win/app.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/shell_execute.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/UiMessages.h"

// Template 487: a pop-up without controls; the box makes itself 300 x 200 pixels.
static const bool kTemplate487 = RegisterKitTemplate(CMbDlg::kTemplateId, RECT{0, 0, 200, 123}, WS_POPUP);

namespace {

constexpr int kRowGap = 50;  // the button row's top lies this far above the client bottom
constexpr int kTitleStyle = 3;

// A text field of the notice; a sender that filled the whole array leaves no terminator.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

template <size_t N>
void SetField(char (&field)[N], const char* text) {
  // At most N-1 bytes are copied and the last byte is forced to 0, so a longer text is cut rather
  // than left unterminated.
  std::strncpy(field, text, N - 1);
  field[N - 1] = '\0';
}

}  // namespace

CMbDlg::CMbDlg(CWnd* parent, BOOL confirm) : CDialogEx(kTemplateId, parent), m_bConfirm(confirm) {
  SetField(m_notice.caption, "操作提示");
  SetField(m_notice.buttonText, "确定");
  // Action 3 matches neither branch of RunNoticeAction, so OK only closes the box.
  m_notice.actionCode = 3;
}

CMbDlg::~CMbDlg() = default;

void CMbDlg::SetText(const char* text) { m_notice.runs.push_back(TextRun{text ? text : "", 2, m_style.runText}); }

void CMbDlg::SetNotice(const NoticeRecord& notice) {
  m_notice = notice;
  const std::string button = Field(notice.buttonText);
  // The caption is set only on a live button; the stored record changes either way.
  if (m_pOkBtn && m_pOkBtn->m_hWnd && !button.empty()) m_pOkBtn->SetWindowText(button.c_str());
}

BOOL CMbDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The texts start afresh; lines added before DoModal stay.
  SetField(m_notice.caption, "操作提示");
  SetField(m_notice.buttonText, "确定");
  m_notice.actionText[0] = '\0';
  m_notice.actionCode = 3;
  m_nBandHeight = 35;
  CRect client;
  GetClientRect(&client);
  // Set here as well as in OnPaint so dragging by the band works before the first paint.
  m_rcBand = CRect(client.left, client.top, client.right, client.top + m_nBandHeight);
  CreateButtons();
  return TRUE;
}

void CMbDlg::CreateButtons() {
  CRect client;
  GetClientRect(&client);
  // The close button is made once and kept. OK and Cancel are rebuilt on each call, and the reset
  // destroys the old ones.
  if (!m_pCloseBtn || !m_pCloseBtn->m_hWnd) {
    m_pCloseBtn = std::make_unique<CPngButton>(m_style.close, 0);
    const CSize size = m_pCloseBtn->m_sizeNormal;
    const int top = (m_nBandHeight - size.cy) / 2;
    m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE, CRect(client.right - size.cx, top, client.right, top + size.cy),
                        this, kCloseId);
  }
  const int top = client.bottom - kRowGap, bottom = top + 30;
  m_pOkBtn = std::make_unique<CArcBtn>();
  m_pCancelBtn.reset();
  const std::string okText = Field(m_notice.buttonText);
  if (!m_bConfirm) {
    // One 80-pixel button, centred: in the 300-pixel box it spans 110-190.
    const int left = (client.Width() - 80) / 2;
    m_pOkBtn->Create(okText.c_str(), WS_CHILD | WS_VISIBLE, CRect(left, top, left + 80, bottom), this, kOkId);
    m_pOkBtn->SetColors(m_style.okFace, m_style.okPressedFace);
    return;
  }
  // Two 80-pixel buttons 20 apart, 180 in all: a is 60, so OK spans 60-140 and Cancel 160-240.
  const int a = (client.Width() - 180) / 2;
  m_pOkBtn->Create(okText.c_str(), WS_CHILD | WS_VISIBLE, CRect(a, top, a + 80, bottom), this, kOkId);
  m_pOkBtn->SetColors(m_style.confirmFace, m_style.confirmFace);
  m_pCancelBtn = std::make_unique<CArcBtn>();
  m_pCancelBtn->Create("取消", WS_CHILD | WS_VISIBLE, CRect(a + 100, top, a + 180, bottom), this, kCancelId);
  m_pCancelBtn->SetColors(m_style.cancelFace, m_style.cancelFace);
}

LRESULT CMbDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    OnButtonNotify(static_cast<UINT>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CMbDlg::OnButtonNotify(UINT id) {
  if (id == kCloseId || id == kCancelId) {
    EndDialog(IDCANCEL);
  } else if (id == kOkId) {
    EndDialog(IDOK);
    RunNoticeAction();
  }
}

void CMbDlg::RunNoticeAction() {
  if (m_notice.actionCode == 1) {
    // Action 1 asks the main window to open the live module at the notice's lesson.
    if (CWnd* main = AfxGetMainWnd())
      main->SendMessage(WM_OPEN_MODULE, ID_MODULE_LIVE, reinterpret_cast<LPARAM>(m_notice.lessonId));
  } else if (m_notice.actionCode == 2) {
    // The address comes from the broker: only web pages are opened, never files or programs.
    const std::string url = Field(m_notice.actionText);
    if (win::IsWebAddress(url)) ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOW);
  }
}

BOOL CMbDlg::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CMbDlg::OnNcHitTest(CPoint screenPoint) {
  POINT p = screenPoint;
  ScreenToClient(&p);
  // Points in the band report as caption, so the box is dragged by it.
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

void CMbDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const MessageBoxStyle& s = m_style;
  dc.FillSolidRect(&client, s.back);
  m_rcBand = CRect(client.left, client.top, client.right, client.top + m_nBandHeight);
  dc.FillSolidRect(&m_rcBand, s.band);
  CFont* oldFont = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.caption);
  CRect caption(m_rcBand.left + 12, m_rcBand.top, m_rcBand.right, m_rcBand.bottom);
  dc.DrawText(Field(m_notice.caption), &caption, DT_SINGLELINE | DT_VCENTER);
  DrawRuns(dc, client);
  CBrush outline(s.band);
  dc.FrameRect(&client, &outline);
  if (oldFont) dc.SelectObject(oldFont);
}

void CMbDlg::DrawRuns(CDC& dc, const CRect& client) {
  const auto& runs = m_notice.runs;
  const int n = static_cast<int>(runs.size());
  dc.SelectObject(m_style.font);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  const int h = tm.tmHeight;
  // The text area lies between the band and the button row; with a client height of 200 it is 150
  // - 35 = 115.
  const int area = (client.bottom - kRowGap) - m_rcBand.bottom;
  // Centres n lines of height h with gaps between them: for n 2, h 16 and gap 6 the block is 38,
  // so m_nTextTop is 57 - 19 = 38 and the first line starts at y 73.
  m_nTextTop = area / 2 - (n * h + (n - 1) * m_nRunGap) / 2;
  const bool web = m_notice.actionCode == 2;
  // A web notice starts right under the band and ignores the centring.
  int y = web ? m_nBandHeight : m_nBandHeight + m_nTextTop;
  for (const TextRun& run : runs) {
    const bool title = run.style == kTitleStyle;
    dc.SelectObject(title ? m_style.titleFont : m_style.font);
    dc.SetTextColor(run.colour);
    const int cy = dc.GetTextExtent(run.text).cy;
    if (!web) {
      CRect r(client.left, y, client.right, y + cy);
      dc.DrawText(run.text, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    } else if (title) {
      // In web notices the title line is inset 20 on each side and cut with an ellipsis; other
      // lines get a two-line box that wraps.
      CRect r(client.left + 20, y + 20, client.right - 20, y + 20 + cy);
      dc.DrawText(run.text, &r, DT_END_ELLIPSIS | DT_SINGLELINE | DT_WORDBREAK | DT_CENTER);
    } else {
      CRect r(client.left + 20, y + 20, client.right - 20, y + 20 + 2 * cy);
      dc.DrawText(run.text, &r, DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER);
    }
    // Each line advances by its own font's height plus the gap.
    y += cy + m_nRunGap;
  }
}
