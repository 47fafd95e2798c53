// The single-line text box of the forms: flat, own background and text colours, a cue text
// shown while it is empty, password masking that starts with the first key, and its line
// centred vertically in a box taller than the font.
#pragma once

#include <string>

#include "platform/win/controls/edit.h"
#include "platform/win/gdi/CGdiObject.h"

class CMenuEdit : public CEdit {
 public:
  CMenuEdit();

  std::string GetCueText() const { return m_strCue; }

  int m_nLeftInset = 0;
  COLORREF m_clrBack;
  COLORREF m_clrText;
  COLORREF m_clrCueText = 0;
  CBrush m_brushBack;  // of m_clrBack, answered to the colour request
  CRect m_rcPlace;     // where the owner puts the box; at least one line of m_pFont tall
  // Non-client bands under and above the text line (box coordinates); the edit paints them in its
  // background, the brush's colour.
  CRect m_rcBottomBand;
  CRect m_rcTopBand;
  std::string m_strCue;  // GBK
  int m_bPassword = 0;
  CFont* m_pFont;

 protected:
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;

 private:
  bool ShowsCue() const;
  void RefreshBrush();
  COLORREF brushColor_ = CLR_INVALID;
};
