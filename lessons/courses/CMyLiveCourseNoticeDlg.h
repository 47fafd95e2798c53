// The study centre's live-lesson notices: the month's live lessons, each with the teacher's
// picture, course and lesson titles, its start ("直播时间 : %Y-%m-%d %H:%M") and a state button
// ("正在直播" or "等待开课"); a waiting lesson counts down in days, hours and minutes, redrawn every
// minute from the first paint on. "本月无高级课直播" when there is none. A state button opens the
// lesson's replay page in module 1015 (its record by value to the main window).
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/courses/CStudyPanelDlg.h"
#include "lessons/courses/StudyCentreSamples.h"
#include "platform/win/image/CImage.h"
#include "ui/CMnStockBtn.h"
#include "ui/SkinNames.h"

struct LiveNoticeStyle {
  int rowHeight = 110;
  int pictureSize = 80;
  int pictureLeft = 20;
  int pictureTop = 15;
  int textLeft = 120;
  int courseTop = 14;
  int titleTop = 40;
  int timeTop = 62;
  int countdownTop = 84;
  int buttonWidth = 100;
  int buttonHeight = 30;
  int buttonRightInset = 130;
  int buttonTop = 40;
  int wheelStep = 30;
  UINT timerId = 1;
  UINT timerMs = 60000;
  UINT firstButtonId = 2114;
  COLORREF back = palette::white;
  COLORREF line = palette::rowLight;
  COLORREF course = palette::charcoal;
  COLORREF text = palette::textGrey;
  COLORREF countdown = palette::liveOrange;
  COLORREF live = palette::liveOrange;
  COLORREF waiting = palette::vipBlue;
  COLORREF buttonText = palette::white;
  const char* liveCaption = "正在直播";
  const char* waitingCaption = "等待开课";
  const char* empty = "本月无高级课直播";
};
inline const LiveNoticeStyle& LiveNoticeLook() {
  static const LiveNoticeStyle style;
  return style;
}

// Row i (from 0) of the list at a scroll offset (<= 0).
struct LiveNoticeRowPlace {
  CRect row, picture, button;
  CPoint course, title, time, countdown;
};
LiveNoticeRowPlace LayOutLiveNoticeRow(int width, int i, int offset, const LiveNoticeStyle& style = LiveNoticeLook());

// "直播时间 : 2015-07-11 12:15"
std::string LiveTimeText(const StudyLesson& lesson);

class CMyLiveCourseNoticeDlg : public CStudyPanelDlg {
 public:
  static constexpr UINT kTemplateId = 545;
  explicit CMyLiveCourseNoticeDlg(CWnd* parent = nullptr);
  ~CMyLiveCourseNoticeDlg() override;

  std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
  std::vector<StudyLesson> m_lessons;
  bool m_bSamples = true;  // creation fills m_lessons with the samples around the clock's now
  std::vector<std::unique_ptr<CMnStockBtn>> m_buttons;
  std::vector<std::string> m_countdowns;  // what the last paint showed per row; empty for a live one
  bool m_bTimerStarted = false;
  CImage m_imgTeacher;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void PlaceChildren() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Open(size_t row);

  MemDC m_memDC;
};
