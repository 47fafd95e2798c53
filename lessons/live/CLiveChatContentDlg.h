// The chat pane at the right of the live-lesson view: a title band (with the online count in a
// live room), the message list, the user's own questions, the edit box with its send button and
// four buttons to the customer-service chat. Live mode and replay mode change what shows.
#pragma once

#include <memory>

#include "comm/util/PaintUtil.h"
#include "lessons/live/CChatContentDlg.h"
#include "lessons/live/CMyQuestionDlg.h"
#include "platform/win/controls/edit.h"
#include "platform/win/dialog.h"
#include "ui/CMnStockBtn.h"
#include "ui/CPngButton.h"

struct ChatPaneLayout {
  CRect list, questions, edit, send;
  CRect buttons[4];  // 22228, 22229, 22226, 22227
};
ChatPaneLayout LayOutChatPane(int w, int h, bool replayMode);

class CLiveChatContentDlg : public CDialogEx {
 public:
  explicit CLiveChatContentDlg(CWnd* parent = nullptr);
  ~CLiveChatContentDlg() override;

  void SendQuestion();
  void SetLiveMode();
  void SetReplayMode();

  CPngButton m_btnAssistant1, m_btnAssistant2, m_btnService1, m_btnService2;
  CMnStockBtn m_btnSend;
  CRect m_rcInit;
  CChatContentDlg m_dlgContent;
  CMyQuestionDlg m_dlgQuestions;
  CEdit m_edit;
  int32_t m_nOnline = -1;
  int m_bLiveMode = 0;
  int m_bReplayMode = 0;
  int m_nEditWidth = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Place();
  MemDC m_memDC;
};
