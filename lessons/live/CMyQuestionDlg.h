// The list of the user's own questions and their answers under the chat's message list.
#pragma once

#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/live/ChatLine.h"
#include "platform/win/dialog.h"
#include "ui/CMyScrollWnd.h"

class CMyQuestionDlg : public CDialogEx {
 public:
  explicit CMyQuestionDlg(CWnd* parent = nullptr);
  ~CMyQuestionDlg() override;

  // Appends "time name text".
  void AddLine(const ChatLine& line);
  void ClearLines();

  std::vector<std::string> m_texts;
  CMyScrollWnd m_scroll;
  int m_nScrollOffset = 0;
  int m_nContentHeight = 0;
  int m_nViewHeight = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  MemDC m_memDC;
};
