// The study centre's lesson list: the lessons of the chosen month, each with its title, start
// ("直播时间 : 2015-07-11 12:15"), state ("正在直播" or "等待开课") and the buttons "观看录播" (the
// lesson's replay page in module 1015, its record by value to the main window) and "下载课件与作业"
// (the courseware download dialog, modal). Message 1049 refills it with the month named by
// wParam (a const std::string*, "7月"), or with every lesson for "全部".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/courses/CStudyPanelDlg.h"
#include "lessons/courses/StudyCentreSamples.h"
#include "ui/CMnStockBtn.h"
#include "ui/SkinNames.h"

class CVIPDownLoadDlg;

struct MyCourseListStyle {
  int rowHeight = 70;
  int textLeft = 20;
  int titleTop = 12;
  int timeTop = 40;
  int stateLeft = 300;
  int buttonTop = 20;
  int buttonHeight = 30;
  int replayWidth = 100;
  int replayRightInset = 250;
  int downloadWidth = 120;
  int downloadRightInset = 140;
  UINT firstReplayId = 2115;
  UINT lastReplayId = 12115;
  UINT firstDownloadId = 12116;
  COLORREF back = palette::white;
  COLORREF line = palette::rowLight;
  COLORREF title = palette::charcoal;
  COLORREF text = palette::textGrey;
  COLORREF live = palette::liveOrange;
  COLORREF waiting = palette::vipBlue;
  COLORREF replayBack = palette::vipBlue;
  COLORREF downloadBack = palette::liveOrange;
  COLORREF buttonText = palette::white;
  const char* replayCaption = "观看录播";
  const char* downloadCaption = "下载课件与作业";
  const char* all = "全部";
};
inline const MyCourseListStyle& MyCourseListLook() {
  static const MyCourseListStyle style;
  return style;
}

struct LessonRowPlace {
  CRect row, replay, download;
  CPoint title, time, state;
};
LessonRowPlace LayOutLessonRow(int width, int i, int offset, const MyCourseListStyle& style = MyCourseListLook());

// The lessons of a month text ("7月"), or all of them for "全部"; none for anything else.
std::vector<StudyLesson> LessonsOfMonth(const std::vector<StudyLesson>& all, const std::string& monthText);

class CMyCourseListDlg : public CStudyPanelDlg {
 public:
  static constexpr UINT kTemplateId = 539;
  explicit CMyCourseListDlg(CWnd* parent = nullptr);
  ~CMyCourseListDlg() override;

  std::vector<StudyLesson> m_allLessons = SampleLessons();
  std::vector<StudyLesson> m_lessons;  // shown
  struct RowButtons {
    std::unique_ptr<CMnStockBtn> replay, download;
  };
  std::vector<RowButtons> m_buttons;
  CVIPDownLoadDlg* m_pDownload = nullptr;  // while the download dialog is up

  // Shows these lessons (buttons made anew).
  void Fill(std::vector<StudyLesson> lessons);

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void PlaceChildren() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Replay(size_t row);
  void Download();

  MemDC m_memDC;
};
