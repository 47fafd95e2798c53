// The live window: a top band with the lesson title and its tag, the video area, the replay bar
// and the community feed. It opens lessons by their state, joins rooms, starts replays, shows
// lesson pages, and takes the video area full screen and back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/web/LiveInfo.h"
#include "lessons/live/CCLiveVideoDlg.h"
#include "lessons/live/CChatBottomDlg.h"
#include "lessons/live/LiveFeed.h"
#include "platform/win/dialog.h"

struct LessonPageRecord;

struct LiveWindowLayout {
  CRect area, bar, feed;
};
// The window's parts for a client of cx x cy; the area is lower by the bar's height while the
// bar is hidden (a replay page).
LiveWindowLayout LayOutLiveWindow(int cx, int cy, bool barShown);

// The day of a schedule to show: the latest one not after `today` (0 when none).
int LatestDayNotAfter(const std::map<int, std::vector<LiveInfo>>& schedule, int today);
// "begin-end title" as the area shows a lesson.
std::string LessonCaption(const LiveInfo& lesson);

class CLiveWidowDlg : public CDialogEx {
 public:
  explicit CLiveWidowDlg(CWnd* parent = nullptr);
  ~CLiveWidowDlg() override;

  void OpenLesson(LiveInfo lesson);
  void JoinRoom(const std::string& room);
  void ShowLessonState(const LiveInfo& lesson);
  // Messages the view hands on.
  void OnJoinResult(bool joined);
  void OnRoomLeft();
  void OpenReplayPage(const LiveInfo& lesson);
  void OpenLessonPage(const LessonPageRecord& record);
  void StopPlayers();
  void EnterFullScreen();
  void ExitFullScreen();
  bool IsFullScreen() const { return m_bFullScreen; }

  std::unique_ptr<CCLiveVideoDlg> m_pArea;
  CChatBottomDlg m_dlgBar;
  LiveFeedPane m_dlgFeed;
  std::map<int, std::vector<LiveInfo>> m_schedule;
  int m_nShownDay = 0;
  std::string m_strRoomId;
  std::string m_strVodId;
  std::string m_strTitle;
  CRect m_rcBand;
  int m_bLive = 0;
  int m_bReplay = 0;
  LiveInfo m_current{};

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
  void RecreateArea();
  void PlaceArea();
  void ResetBarForPage();
  void ReadSchedule();
  bool m_bFullScreen = false;
  MemDC m_memDC;
};
