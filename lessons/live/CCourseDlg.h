// The lesson list of the schedule panel: one 60-pixel row per lesson of the shown day with its
// button (wait, live, replay), and an extra row for the previous evening's short market review.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/LiveInfo.h"
#include "lessons/live/LessonPageRecord.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "ui/CMenuButton.h"
#include "ui/CMyScrollWnd.h"

// The extra row of a day: none, waiting (title only, not drawn) or a replay page.
struct ExtraRow {
  bool exists = false;
  bool enabled = false;
  LessonPageRecord record;
};
// What the extra row of a list whose first lesson begins at `firstBeginMs` shows on local day
// `today` (yyyymmdd) with the short videos `pages`.
ExtraRow ExtraRowFor(int64_t firstBeginMs, int today, const VideoMap& pages);
// The lesson the list announces, as {index, opens}: opens true for WM_OPEN_LIVE_LESSON to the
// parent, false for WM_LESSON_STATE to the view; index -1 when none.
struct Announcement {
  int index = -1;
  bool opens = false;
};
Announcement AnnounceLessons(const std::vector<LiveInfo>& lessons, bool autoOpen);

class CCourseDlg : public CDialogEx {
 public:
  explicit CCourseDlg(CWnd* parent = nullptr);
  ~CCourseDlg() override;

  void SetLessons(int autoOpen, const std::vector<LiveInfo>& lessons);
  void SelectLesson(const LiveInfo& lesson);
  void ClearExtraSelection();
  // Rows drawn (the extra row counts once it has a page).
  int RowCount() const;

  CMyScrollWnd m_scroll;
  std::vector<LiveInfo> m_lessons;
  std::map<int, CRect> m_rows;
  VideoMap m_pages;
  LiveInfo m_selected{};
  ExtraRow m_extra;
  int m_bExtraSelected = 0;
  CImage m_imgReview;
  int m_nScrollOffset = 0;
  int m_nContentHeight = 0;
  // The cell buttons by row (the extra row's index is the lesson count).
  std::map<int, std::unique_ptr<CMenuButton>> m_buttons;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void MakeButton(int index, const char* caption, bool enabled, COLORREF face, COLORREF text);
  void PlaceScrollBar(int cy);
  MemDC m_memDC;
};
