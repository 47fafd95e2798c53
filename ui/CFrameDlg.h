// The dialog base of the framed panels: background, a 40-pixel title band (flat or the band
// bitmap's gradient), title, optional slanted tag at the band's right end, all double-buffered;
// then the derived panel draws its content (DrawContent) into the same memory image.
#pragma once

#include <string>

#include "PictureIds.h"
#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/SkinNames.h"

// How a framed panel looks; each panel kind passes its own to the constructor.
struct FrameStyle {
  COLORREF back = palette::black;
  COLORREF band = palette::black;
  COLORREF tag = palette::black;
  COLORREF title = palette::white;
  COLORREF tagText = palette::white;
  int leftInset = 0, rightInset = 0, topInset = 0;
  int bandHeight = 40;
  UINT bandBitmap = pic::frame::band;  // BITMAP resource whose first column is the band; 0 = flat band
  bool showTag = true;
  UINT titleFormat = DT_SINGLELINE | DT_VCENTER;  // DT_CENTER too centres it
  CFont* font = SkinFontOf(SkinFont::text);
  CBrush* outline = SkinBrushOf(SkinBrush::frameGrey);
  CBrush* bitmapOutline = SkinBrushOf(SkinBrush::white);  // drawn over the content under a band bitmap
};

class CFrameDlg : public CDialogEx {
 public:
  explicit CFrameDlg(const FrameStyle& style = {}, UINT templateId = 389, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // The panel's own content, drawn into MemDc() after the frame; the rectangle is the panel's
  // client rectangle, band included. Font 1 is selected, the background mode transparent.
  virtual void DrawContent(int left, int top, int right, int bottom) = 0;

  const FrameStyle& Style() const { return m_style; }

  std::string m_strTitle;  // GBK
  std::string m_strTag;
  CRect m_rcBand;  // recomputed at every paint

 protected:
  // The panel's client rectangle as DrawContent gets it.
  CRect PanelRect() const;
  // The memory context of the paint in progress (nullptr outside a paint).
  CDC* MemDc() const { return m_memDC.dc.get(); }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnMouseLeave() override;

  MemDC m_memDC;  // exists only during a paint

 private:
  FrameStyle m_style;

  void DrawBand(CDC& dc);
  void DrawTag(CDC& dc, const CRect& panel);
};
