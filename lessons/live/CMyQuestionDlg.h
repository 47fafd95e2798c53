// The list of the user's own questions and their answers under the chat's message list.
#pragma once

#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/live/CScrolledLinesDlg.h"
#include "lessons/live/ChatLine.h"

class CMyQuestionDlg : public CScrolledLinesDlg {
 public:
  explicit CMyQuestionDlg(CWnd* parent = nullptr);
  ~CMyQuestionDlg() override;

  // Appends "time name text".
  void AddLine(const ChatLine& line);
  void ClearLines();

  std::vector<std::string> m_texts;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  MemDC m_memDC;
};
