// The schedule panel at the left of the live-lesson view: the day strip with its paging arrows,
// the chosen day's lesson list and the teacher of the chosen lesson at the bottom. Its first
// schedule opens the lesson that is live then.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/web/LiveInfo.h"
#include "lessons/live/CCourseDlg.h"
#include "platform/win/image/CImage.h"
#include "ui/CFrameDlg.h"

struct DayStrip {
  int x0 = 0;     // the first cell's left edge
  int cells = 0;  // how many fit
};
// Cells of 64 pixels every 68 across a strip `width` wide.
DayStrip LayOutDayStrip(int width);
// The shown window of days [first, last] once `selected` must be inside it.
std::pair<int, int> ShownDays(const std::vector<int>& days, int selected, int cells, int first, int last);

class CZbFrameDlg : public CFrameDlg {
 public:
  explicit CZbFrameDlg(const FrameStyle& style, UINT templateId = 556, CWnd* parent = nullptr);
  ~CZbFrameDlg() override;

  void RefreshSchedule(int force);
  void ShowDay(int autoOpen);
  void DrawContent(int left, int top, int right, int bottom) override;

  std::map<int, std::vector<LiveInfo>> m_schedule;
  std::map<int, CRect> m_dayCells;
  std::vector<LiveTeacherInfo> m_teachers;
  CRect m_rcLeftArrow, m_rcRightArrow;
  CRect m_rcTeacher;
  CCourseDlg m_dlgLessons;
  int m_nSelectedDay = 0;
  int m_nSelectedLesson = 0;
  int m_nFirstDay = 0, m_nLastDay = 0;
  int m_nToday = 0;
  int m_bFirstRefresh = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  const CImage* TeacherPicture(const std::string& path);
  std::vector<int> Days() const;
  // Decoded once per path; a path that is not a plain file name, or does not decode, stays empty.
  std::map<std::string, std::unique_ptr<CImage>> m_pictures;
};
