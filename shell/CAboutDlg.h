// The modeless About box: the program's picture, its version and the school's web site.
#pragma once

#include <memory>
#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/CGdiObject.h"
#include "ui/CPngButton.h"

class CAboutDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 100;
  static constexpr UINT kCloseId = 1001;

  CAboutDlg();
  ~CAboutDlg() override;
  BOOL OnInitDialog() override;
  // Creates the window the first time, then shows and centres it when hidden.
  void Show();
  // The http address of the web site, the fourth line.
  std::string SiteAddress() const;

  std::unique_ptr<CPngButton> m_pCloseBtn;
  CRect m_rcBand;
  CRect m_rcLink;
  char m_szVersion[64] = {};
  CBitmap m_bmpPicture;
  CSize m_sizePicture;
  int m_nBandHeight = 45;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  MemDC m_memDC;
};

// The version text of version.data in the current folder: its first 32 bytes, at most 31
// characters, always terminated. false when the file cannot be opened.
bool ReadVersionText(const char* path, char (&version)[32]);
