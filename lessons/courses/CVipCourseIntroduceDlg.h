// The course-introduction pop-up of the study centre: a white modal window framed in grey, a blue
// title band "课程介绍" that drags it, a close button, and under the band the study-centre page in
// a browser dialog.
#pragma once

#include <memory>

#include "comm/util/PaintUtil.h"
#include "lessons/courses/CBandPopupDlg.h"
#include "session/CWebBroDlg.h"
#include "ui/SkinNames.h"

struct IntroductionStyle {
  int width = 765;
  int height = 416;
  int bandHeight = 36;
  int closeInset = 13;
  COLORREF back = palette::white;
  COLORREF frame = palette::frameLight;
  COLORREF band = palette::vipBlue;
  COLORREF title = palette::white;
  const char* caption = "课程介绍";
};
inline const IntroductionStyle& IntroductionLook() {
  static const IntroductionStyle style;
  return style;
}

class CVipCourseIntroduceDlg : public CBandPopupDlg {
 public:
  static constexpr UINT kTemplateId = 551;
  explicit CVipCourseIntroduceDlg(CWnd* parent = nullptr);
  ~CVipCourseIntroduceDlg() override;

  BOOL OnInitDialog() override;

  CWebBroDlg m_webDlg;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  MemDC m_memDC;
};
