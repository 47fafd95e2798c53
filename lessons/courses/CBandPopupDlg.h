// A modal pop-up of the lessons with a title band across its top that drags it and a close button
// (pictures 425 and 424, id 1001) that ends it: the courseware download, the course introduction,
// and the feed's post page and picture viewer.
#pragma once

#include <memory>

#include "platform/win/dialog.h"
#include "ui/CPngButton.h"

class CDC;

// The courses' frame of such a pop-up: its colours and the band's title.
struct BandPopupFrame {
  COLORREF back, frame, band, text;
  const char* title;
};

class CBandPopupDlg : public CDialogEx {
 public:
  static constexpr UINT kCloseId = 1001;

  CBandPopupDlg(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) {}

  CRect m_rcBand;
  std::unique_ptr<CPngButton> m_pCloseBtn;

 protected:
  // The band, `height` tall across the top of the client, and the close button centred in it
  // `inset` from its right end; the button is made once.
  void PlaceBand(int height, int inset);
  // The client filled and framed, the band filled and its title centred on it (font 3); the pen,
  // brush and font are left as they were, the background mode transparent.
  void PaintFrame(CDC& dc, const BandPopupFrame& look);
  LRESULT OnNcHitTest(CPoint screenPoint) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
