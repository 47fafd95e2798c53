// The quotes pane's compact chat: two tabs over one area, "直播" with the day's live lesson in a
// video area above its replay bar, "提问" with the message list, an edit box and a send button.
// It follows the schedule: the first lesson live today is joined while quotes are shown.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/LiveInfo.h"
#include "lessons/live/CCLiveVideoDlg.h"
#include "lessons/live/CChatBottomDlg.h"
#include "lessons/live/CChatContentDlg.h"
#include "platform/win/controls/edit.h"
#include "platform/win/dialog.h"
#include "ui/CMnStockBtn.h"

struct ChatDlgLayout {
  CRect liveTab, questionTab, video, list, bar, edit, send;
};
ChatDlgLayout LayOutChatDlg(int w, int h);

// The first lesson of `day` that is live (status 2 or 3), or nullptr.
const LiveInfo* FirstLiveLesson(const std::vector<LiveInfo>& day);

class CChatDlg : public CDialogEx {
 public:
  explicit CChatDlg(CWnd* parent = nullptr);
  ~CChatDlg() override;

  void RefreshLesson();
  void SendQuestion();
  void SelectTab(bool live);
  void EnterFullScreen();
  void ExitFullScreen();
  bool IsFullScreen() const { return m_bFullScreen; }

  CEdit m_edit;
  CChatContentDlg m_dlgContent;
  CCLiveVideoDlg m_dlgVideo;
  CChatBottomDlg m_dlgBar;
  std::map<int, std::vector<LiveInfo>> m_schedule;
  int m_nToday = 0;
  std::string m_strRoomId;
  std::string m_strTitle;
  int m_bLiveTab = 1;
  int m_bQuestionTab = 0;
  int m_nEditWidth = 0;
  CMnStockBtn m_btnSend, m_btnLive, m_btnQuestion;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Enter in the edit box reaches the dialog as its OK command: it sends the question.
  void OnOK() override { SendQuestion(); }
  void OnCancel() override {}

 private:
  void Place();
  bool m_bFullScreen = false;
  CBrush m_brEdit;
  MemDC m_memDC;
};
