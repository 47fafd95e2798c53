// The single-line text box of the forms: flat, own background and text colours, a cue text
// shown while it is empty, password masking that starts with the first key, and its line
// centred vertically in a box taller than the font.
#pragma once

#include <string>

#include "platform/win/controls/edit.h"
#include "platform/win/gdi/CGdiObject.h"
#include "ui/SkinNames.h"

struct EditStyle {
  COLORREF back = palette::editGrey, text = palette::white, cueText = palette::black;
  CFont* font = SkinFontOf(SkinFont::small);
};

class CMenuEdit : public CEdit {
 public:
  explicit CMenuEdit(const EditStyle& style = {});

  std::string GetCueText() const { return m_strCue; }

  int m_nLeftInset = 0;
  EditStyle m_style;
  CBrush m_brushBack;  // of the style's background, answered to the colour request
  CRect m_rcPlace;     // where the owner puts the box; at least one line of the style's font tall
  // Non-client bands under and above the text line (box coordinates); the edit paints them in its
  // background, the brush's colour.
  CRect m_rcBottomBand;
  CRect m_rcTopBand;
  std::string m_strCue;  // GBK
  int m_bPassword = 0;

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
