// The contest page of the profit panel: the contest's title, dates, state, rules and prizes, the
// number of entrants and the sign-up button. Scrolls when its texts are taller than the window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/trading/ContestInfo.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/util/PaintUtil.h"
#include "market/trading/account/AccountFigures.h"
#include "platform/win/image/CImage.h"
#include "platform/win/wnd.h"
#include "ui/CMenuButton.h"
#include "ui/CMyScrollWnd.h"

class CMatchInfo : public CWnd {
 public:
  CMatchInfo();
  ~CMatchInfo() override;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);

  void OnSignUpReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  void SignUp();
  // Refreshes the joined flag, the states and the button from the trading session.
  void RefreshState();

  const ContestInfo& Contest() const { return m_contest; }
  const std::vector<std::string>& RulesLines() const { return m_rules; }
  const std::vector<std::string>& PrizeLines() const { return m_prizes; }
  int Entrants() const { return m_nEntrants; }
  int ScrollOffset() const { return m_nScroll; }
  int ContentHeight() const { return m_nContentHeight; }
  CMenuButton& SignUpButton() { return *m_pSignUp; }
  CMyScrollWnd& ScrollBar() { return m_scroll; }
  // Shows a message (a message box by default; tests replace it).
  std::function<void(const std::string&)> m_showMessage;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnDestroy() override;

 private:
  void TakeContest(const ContestInfo& contest);
  void Scroll(int delta);
  void TakeSignUp(const SignUpReply& reply);
  int MeasureContent(int width);
  int RightColumn(int width) const;

  ContestInfo m_contest;
  std::vector<std::string> m_rules, m_prizes;
  CImage m_picture;  // 607
  std::unique_ptr<CMenuButton> m_pSignUp;
  CMyScrollWnd m_scroll;
  bool m_bJoined = false;
  int m_nSignUpState = 1, m_nContestState = 1;
  int m_nEntrants = 0;
  int m_nScroll = 0;
  int m_nContentHeight = 0;
  MemDC m_memDC;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
