// Module 1012 ("高级课"): the school's study-centre page in a browser dialog covering the view.
// Under it the view paints a frame of titled bands, seen only until the browser shows.
#pragma once

#include <ctime>
#include <string>

#include "lessons/courses/CMyCourseLeftTab.h"
#include "lessons/courses/CMyCourseListDlg.h"
#include "lessons/courses/CMyLiveCourseNoticeDlg.h"
#include "lessons/courses/CMyLiveDlg.h"
#include "platform/win/docview/view.h"
#include "session/CWebBroDlg.h"
#include "ui/SkinNames.h"

struct StudyCentreStyle {
  int titleWidth = 200;
  int bandHeight = 40;
  int textInset = 22;
  int monthInset = 44;  // the month text ends this far before the right edge
  int wheelStep = 30;   // what a wheel turn scrolls a panel
  COLORREF back = palette::rowLight;
  COLORREF title = palette::courseOrange;
  COLORREF notices = palette::noticeNavy;
  COLORREF classes = palette::liveOrange;
  const char* page = "/sy/pages/pcclient2.html";
};
inline const StudyCentreStyle& StudyCentreLook() {
  static const StudyCentreStyle style;
  return style;
}

// The bands of the painted frame in a client rectangle.
struct StudyCentreFrame {
  CRect title;    // "高级课学习中心"
  CRect notices;  // "我的直播预告" and the month
  CRect classes;  // "近期开班预告", from the middle down 40 px
  CRect titleText, noticesText, monthText, classesText;
};
StudyCentreFrame LayOutStudyCentreFrame(const CRect& client);

// "%d年%d月" of a local date (GBK).
std::string StudyCentreMonthText(const std::tm& local);

// The study-centre page: the picture host followed by "/sy/pages/pcclient2.html".
std::string StudyCentreAddress(const std::string& pictureHost);

class CVipCourseView : public CView {
 public:
  CVipCourseView();
  ~CVipCourseView() override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParams = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  CWebBroDlg m_webDlg;
  // The study centre's own panels. The view keeps them but does not make their windows: the page
  // shows the same. Whoever makes one gets the wheel (over it) and the month choice passed on.
  CMyLiveCourseNoticeDlg m_noticeDlg;
  CMyCourseLeftTab m_classTabs;
  CMyLiveDlg m_courseCard;
  CMyCourseListDlg m_lessonList;
  std::string m_strMonth;
  bool m_bShowPage = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
};
