// Module 1009 ("直播"), the module the client opens first: the day's lesson schedule, the live
// window with the video, and the chat pane. Every event of the video SDK reaches it as a message;
// it hands each on to the pane it concerns.
#pragma once

#include "lessons/live/CLiveChatContentDlg.h"
#include "lessons/live/CLiveWidowDlg.h"
#include "lessons/live/CZbFrameDlg.h"
#include "platform/win/docview/view.h"

struct LiveViewLayout {
  CRect schedule, window, chat;
};
LiveViewLayout LayOutLiveView(int cx, int cy);

class CLiveView : public CView {
 public:
  CLiveView();
  ~CLiveView() override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParams = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  CZbFrameDlg m_dlgSchedule;
  CLiveChatContentDlg m_dlgChat;
  CLiveWidowDlg m_dlgWindow;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  void OnLiveVolume(int step);
};
