// The client's message box ("操作提示", OK or OK and Cancel, lines set with SetText) and, as one
// modeless instance owned by the main frame, the notice pop-up that shows a NoticeRecord and
// opens its lesson or web page from its OK button.
#pragma once

#include <memory>

#include "comm/broker/NoticeRecord.h"
#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/CArcBtn.h"
#include "ui/CPngButton.h"
#include "ui/SkinNames.h"

struct MessageBoxStyle {
  COLORREF back = palette::white, band = palette::darkBand, caption = palette::white;
  COLORREF runText = palette::black;                                               // the lines SetText adds
  COLORREF okFace = palette::buttonBlue, okPressedFace = palette::accentBlue;      // OK alone
  COLORREF confirmFace = palette::accentBlue, cancelFace = palette::disabledGrey;  // OK and Cancel
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* titleFont = SkinFontOf(SkinFont::large);
  ButtonPictures close = kClosePictures;
};

class CMbDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 487;
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 200;
  static constexpr UINT kCloseId = 1001;
  static constexpr UINT kOkId = 1002;
  static constexpr UINT kCancelId = 1003;

  explicit CMbDlg(CWnd* parent = nullptr, BOOL confirm = FALSE);
  ~CMbDlg() override;

  // One more line of the box: {text, style 2, black}, shown centred.
  void SetText(const char* text);
  // The box shows a copy of `notice` from now on; a non-empty button text becomes the OK
  // button's caption when the button exists.
  void SetNotice(const NoticeRecord& notice);
  const NoticeRecord& GetNotice() const { return m_notice; }

  BOOL OnInitDialog() override;

  int m_nBandHeight = 35;
  CRect m_rcBand;
  std::unique_ptr<CPngButton> m_pCloseBtn;
  BOOL m_bConfirm;
  std::unique_ptr<CArcBtn> m_pOkBtn;
  std::unique_ptr<CArcBtn> m_pCancelBtn;
  int m_nTextTop = 0;
  int m_nRunGap = 6;
  NoticeRecord m_notice;
  MessageBoxStyle m_style;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;

 private:
  void CreateButtons();
  void OnButtonNotify(UINT id);
  void RunNoticeAction();
  void DrawRuns(CDC& dc, const CRect& client);

  MemDC m_memDC;  // exists only during a paint
};
