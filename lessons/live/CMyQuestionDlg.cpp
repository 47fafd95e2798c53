/*
 * Stores each question line as one string and paints them newest at the bottom, with older ones
 * stacked above. Each paint adds up the boxes' heights and hands the total to the base pane, which
 * sets the scroll bar's range and moves m_nScrollOffset.
 */
#include "lessons/live/CMyQuestionDlg.h"

#include <algorithm>

#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate559 = RegisterKitTemplate(IDD_MY_QUESTION, RECT{0, 0, 200, 100}, WS_CHILD);

CMyQuestionDlg::CMyQuestionDlg(CWnd* parent) : CScrolledLinesDlg(IDD_MY_QUESTION, parent) {}
CMyQuestionDlg::~CMyQuestionDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMyQuestionDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Created with zero size; the base pane's OnSize puts it on the right edge.
  m_scroll.Create(CRect(0, 0, 0, 0), this, ID_LIVE_SCROLLBAR, WS_CHILD);
  m_scroll.m_style.back = LiveLook<LivePanesStyle>().questionsBack;
  return TRUE;
}

void CMyQuestionDlg::AddLine(const ChatLine& line) {
  m_texts.push_back(line.time + " " + line.name + " " + line.text);
  // Lines added before the window exists show on its first paint.
  if (m_hWnd) Invalidate();
}

void CMyQuestionDlg::ClearLines() {
  m_texts.clear();
  // Offset and height go back to zero so an emptied list is not painted scrolled.
  m_nScrollOffset = 0;
  m_nContentHeight = 0;
  if (m_hWnd) Invalidate();
}

void CMyQuestionDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const LivePanesStyle& s = LiveLook<LivePanesStyle>();
  dc.FillSolidRect(&client, s.questionsBack);
  dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.questionsText);
  // Width for the text, kept at least 1 so the row division below never divides by zero.
  const int W = std::max(1, client.Width() - 25);
  const int fontHeight = dc.GetTextExtent("国").cy;
  // A positive offset pushes the stack down, bringing older lines into view.
  int bottom = client.bottom + m_nScrollOffset;
  int content = 0;
  for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it) {
    const std::string& text = *it;
    int rows = 0;
    if (text.find('\n') != std::string::npos) {
      size_t start = 0, lf;
      while ((lf = text.find('\n', start)) != std::string::npos) {
        const int w = dc.GetTextExtent(text.substr(start, lf - start)).cx;
        // Rows by ceiling division, e.g. w 400 and W 175 give 3.
        rows += w > W ? (w + W - 1) / W : 1;
        start = lf + 1;
      }
      // The part after the last newline counts as one row.
      rows += 1;
    } else {
      const int w = dc.GetTextExtent(text).cx;
      rows = w > W ? (w + W - 1) / W : 1;
    }
    const int height = rows * fontHeight + 10;
    CRect box(client.left + 10, bottom - height, client.left + 10 + W, bottom);
    dc.DrawText(text, &box, DT_WORDBREAK | DT_END_ELLIPSIS);
    bottom -= height;
    content += height;
  }
  SetContentHeight(content, client.Height());
}
