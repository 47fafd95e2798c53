// The class column of the study centre: a dark column with the checked tab "我的直播预告" on top,
// then for each teacher a picture with the name and the teacher's class tabs; "无高级课记录" when
// there is no class. A chosen tab is checked alone and posted to the target window (the parent
// unless set) as message 1048: wParam the tab's running number from 1 (0 for "我的直播预告"),
// lParam its id. Content taller than the column scrolls (its own bar, WM_SCROLL_CONTENT).
#pragma once

#include <memory>
#include <vector>

#include "PictureIds.h"
#include "comm/util/PaintUtil.h"
#include "lessons/courses/CStudyPanelDlg.h"
#include "lessons/courses/StudyCentreSamples.h"
#include "platform/win/image/CImage.h"
#include "ui/CMnStockBtn.h"
#include "ui/CMyScrollWnd.h"
#include "ui/SkinNames.h"

constexpr UINT WM_STUDY_CLASS_CHOSEN = WM_USER + 24;  // 1048
constexpr UINT WM_STUDY_MONTH_CHOSEN = WM_USER + 25;  // 1049: wParam const std::string* month text

struct ClassTabStyle {
  int noticeTabHeight = 50;
  int teacherHeight = 80;
  int pictureSize = 60;
  int pictureInset = 20;
  int classTabHeight = 40;
  int textOffset = 40;        // captions from a tab's left edge
  int noticeTextOffset = 64;  // the first tab's caption, right of its picture
  int scrollBarWidth = 6;
  int wheelStep = 30;
  COLORREF back = palette::panelDark;
  COLORREF tabBack = palette::panelDark;
  COLORREF checkedBack = palette::courseOrange;
  COLORREF tabText = palette::tabLightGrey;
  COLORREF checkedText = palette::white;
  COLORREF teacherText = palette::white;
  COLORREF emptyText = palette::emptyGrey;
  COLORREF thumb = palette::thumbDark;
  UINT noticePicture = pic::study::liveNoticeTab;
  UINT noticeTabId = 1113;
  UINT firstClassId = 1114;
  UINT scrollBarId = 1042;
  const char* noticeCaption = "我的直播预告";
  const char* empty = "无高级课记录";
};
inline const ClassTabStyle& ClassTabLook() {
  static const ClassTabStyle style;
  return style;
}

// Where everything of the column goes, for `classesPerTeacher` and a scroll offset (<= 0).
struct ClassTabPlaces {
  CRect noticeTab;
  std::vector<CRect> pictures, names;  // per teacher
  std::vector<CRect> classTabs;        // running order
  CRect empty;                         // "无高级课记录"
  int contentHeight = 0;
};
ClassTabPlaces LayOutClassTabs(const std::vector<int>& classesPerTeacher, int width, int offset,
                               const ClassTabStyle& style = ClassTabLook());

class CMyCourseLeftTab : public CStudyPanelDlg {
 public:
  static constexpr UINT kTemplateId = 491;
  explicit CMyCourseLeftTab(CWnd* parent = nullptr);
  ~CMyCourseLeftTab() override;

  std::vector<StudyTeacher> m_teachers = SampleTeachers();  // read at creation
  HWND m_hTarget = nullptr;                                 // where 1048 goes; the parent when null
  std::unique_ptr<CMnStockBtn> m_pNoticeTab;
  struct ClassTab {
    int number = 0;
    UINT id = 0;
    std::unique_ptr<CMnStockBtn> button;
  };
  std::vector<ClassTab> m_classTabs;
  CMyScrollWnd m_scroll;
  CImage m_imgTeacher;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void PlaceChildren() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ClassTabPlaces Places() const;
  void Choose(UINT id);
  void StyleTab(CMnStockBtn& tab) const;

  MemDC m_memDC;
};
