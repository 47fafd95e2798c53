// The dialog base of the framed panels: background, a 40-pixel title band (flat or the band
// bitmap's gradient), title, optional slanted tag at the band's right end, all double-buffered;
// then the derived panel draws its content (DrawContent) into the same memory image.
#pragma once

#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"

class CFrameDlg : public CDialogEx {
 public:
  explicit CFrameDlg(UINT templateId = 389, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // The panel's own content, drawn into MemDc() after the frame; the rectangle is the panel's
  // client rectangle, band included. Font 1 is selected, the background mode transparent.
  virtual void DrawContent(int left, int top, int right, int bottom) = 0;

  COLORREF m_clrBack;
  COLORREF m_clrBand;
  COLORREF m_clrTag;
  COLORREF m_clrTitle;
  COLORREF m_clrTagText;
  std::string m_strTitle;  // GBK
  std::string m_strTag;
  int m_nLeftInset = 0, m_nRightInset = 0, m_nTopInset = 0;
  int m_nBandHeight = 40;
  CRect m_rcBand;         // recomputed at every paint
  UINT m_nBandBitmap = 529;  // BITMAP resource whose first column is the band; 0 = flat band
  BOOL m_bShowTag = TRUE;
  UINT m_nTitleFormat = 0x24;  // DT_SINGLELINE | DT_VCENTER; 0x25 centres it too

 protected:
  // The memory context of the paint in progress (nullptr outside a paint).
  CDC* MemDc() const { return m_memDC.dc.get(); }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnMouseLeave() override;

  MemDC m_memDC;  // exists only during a paint

 private:
  void DrawBand(CDC& dc);
  void DrawTag(CDC& dc, const CRect& panel);
};
