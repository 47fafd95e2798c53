/*
 * A text box that keeps its cue text in the control while empty; clicks, keys and focus loss swap
 * the cue out and in. CtlColor colours the text, and OnNcCalcSize shrinks the client area so one
 * line sits centred in m_rcPlace.
 */
#include "ui/CMenuEdit.h"

#include "platform/win/gdi/CDC.h"
#include "ui/MeasureText.h"

CMenuEdit::CMenuEdit(const EditStyle& style) : m_style(style) { RefreshBrush(); }

bool CMenuEdit::ShowsCue() const { return GetWindowTextString() == m_strCue; }

// The brush follows the style's background, which owners may change after creating the box.
void CMenuEdit::RefreshBrush() {
  // The brush is rebuilt only when the colour differs from the brush's or there is no brush yet.
  if (brushColor_ == m_style.back && m_brushBack.GetSafeHandle()) return;
  m_brushBack.CreateSolidBrush(m_style.back);
  brushColor_ = m_style.back;
}

void CMenuEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  const int h = m_style.font ? MeasureText(*m_style.font, "Ky").cy : 0;
  const int W = m_rcPlace.Width(), H = m_rcPlace.Height();
  // Equal bands go above and below the line: a 30-pixel box and a 16-pixel font give 7 each.
  const int pad = (H - h) / 2;
  m_rcTopBand = CRect(0, 0, W, pad);
  m_rcBottomBand = CRect(0, H - pad, W, H);
  if (params) {
    params->rgrc[0].top += pad;
    params->rgrc[0].bottom -= pad;
    params->rgrc[0].left += m_nLeftInset;
  }
  CEdit::OnNcCalcSize(calcValidRects, params);
}

HBRUSH CMenuEdit::CtlColor(CDC* dc, UINT) {
  RefreshBrush();
  if (dc) {
    dc->SetTextColor(ShowsCue() ? m_style.cueText : m_style.text);
    dc->SetBkMode(TRANSPARENT);
  }
  return static_cast<HBRUSH>(m_brushBack.GetSafeHandle());
}

void CMenuEdit::OnLButtonDown(UINT flags, CPoint point) {
  if (ShowsCue()) SetWindowText("");
  CEdit::OnLButtonDown(flags, point);
}

BOOL CMenuEdit::PreTranslateMessage(MSG* msg) {
  // The cue is cleared before the key reaches the control, so the key's character replaces it.
  if (msg && msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd && ShowsCue()) SetWindowText("");
  return CEdit::PreTranslateMessage(msg);
}

void CMenuEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_bPassword) SetPasswordChar('*');
  CEdit::OnKeyDown(key, repeat, flags);
}

void CMenuEdit::OnKillFocus(CWnd* newWnd) {
  // Refilled only when left empty; masking is turned off so the cue reads plainly.
  if (GetWindowTextLength() == 0) {
    SetPasswordChar(0);
    SetWindowText(m_strCue.c_str());
  }
  CEdit::OnKillFocus(newWnd);
}
