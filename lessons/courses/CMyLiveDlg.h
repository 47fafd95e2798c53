// The study centre's course card: the teacher's picture, the course name, the card's labelled
// lines, a banner, six month tabs ("7月" to "12月", the current month checked) and the link
// "课程介绍", which opens the introduction pop-up. A month tab is checked alone and posted to the
// target window (the parent unless set) as message 1049, wParam the month text (owned by the
// message), lParam the tab id. Message 1048 with wParam 1-4 puts that class's course on the card.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureIds.h"
#include "comm/util/PaintUtil.h"
#include "lessons/courses/StudyCentreSamples.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "ui/CMnStockBtn.h"
#include "ui/SkinNames.h"

class CVipCourseIntroduceDlg;

struct CourseCardStyle {
  CRect picture{20, 20, 120, 120};
  CPoint courseName{140, 20};
  int linesTop = 62;
  int lineHeight = 22;
  int labelLeft = 140;
  CRect link{0, 20, 0, 44};  // right-aligned: left and right are insets from the right edge
  int linkLeftInset = 110;
  int linkRightInset = 20;
  CPoint banner{20, 230};
  int monthTabsTop = 300;
  int monthTabLeft = 20;
  int monthTabWidth = 70;
  int monthTabHeight = 30;
  int monthTabGap = 10;
  UINT firstMonthId = 1201;
  UINT bannerPicture = pic::study::courseBanner;
  UINT wechatPicture = pic::study::wechat;
  COLORREF back = palette::white;
  COLORREF name = palette::charcoal;
  COLORREF label = palette::textGrey;
  COLORREF linkText = palette::vipBlue;
  COLORREF tab = palette::chartBand;
  COLORREF tabText = palette::dimGrey;
  COLORREF checkedTab = palette::vipBlue;
  COLORREF checkedTabText = palette::white;
  const char* linkCaption = "课程介绍";
};
inline const CourseCardStyle& CourseCardLook() {
  static const CourseCardStyle style;
  return style;
}

// The labelled lines of a card, in order ("课程卡 : VQ...", "有效期 : a~b", ...).
std::vector<std::string> CourseCardLines(const StudyCourseCard& card);
// "7月" to "12月".
std::vector<std::string> CourseCardMonths();
// The link's rectangle in a client of `width`.
CRect CourseCardLinkRect(int width, const CourseCardStyle& style = CourseCardLook());

class CMyLiveDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 530;
  explicit CMyLiveDlg(CWnd* parent = nullptr);
  ~CMyLiveDlg() override;

  std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
  StudyCourseCard m_card = SampleCourseCard();
  std::string m_strCourse;   // the course the card shows
  HWND m_hTarget = nullptr;  // where 1049 goes; the parent when null
  struct MonthTab {
    std::string text;
    UINT id = 0;
    std::unique_ptr<CMnStockBtn> button;
  };
  std::vector<MonthTab> m_months;
  CImage m_imgTeacher, m_imgBanner, m_imgWechat;
  CVipCourseIntroduceDlg* m_pIntroduction = nullptr;  // while the pop-up is up

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void ChooseMonth(UINT id);

  MemDC m_memDC;
};
