/*
 * A child window that shows one contest: the title, dates, state, rules and prizes on the left,
 * and a picture, the entrant count and a sign-up button in a right column, all moved together by
 * one scroll offset. It takes its contest from the session's CNetAsk at creation and again
 * whenever the session's contest number differs from the shown one, splitting rules and prizes
 * into lines and re-measuring the content. A sign-up click asks the server. The reply updates the
 * session in its callback and is posted back as WM_SIGN_UP_REPLY, so the button and count change
 * on the window's own thread. m_replyGuard ties these callbacks to the window.
 */
#include "market/trading/account/CMatchInfo.h"

#include <algorithm>
#include <cstdio>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/CMbDlg.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
// Pixel heights of the title band and of each text line, and the left column's margin.
constexpr int kTitleHeight = 50, kLineHeight = 30, kLeft = 20;
}

CMatchInfo::CMatchInfo() = default;

// The guard is disconnected both here and in OnDestroy, whichever runs first.
CMatchInfo::~CMatchInfo() { m_replyGuard.Disconnect(); }

BOOL CMatchInfo::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("VQMATCHINFO", "", WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

int CMatchInfo::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The scroll bar is made here; OnSize returns early until it has a window handle.
  m_scroll.Create(RECT{0, 0, 10, 10}, this, ID_CONTEST_SCROLL);
  // HasProcessObjects is checked before every TheNetAsk call in this window.
  if (HasProcessObjects()) TakeContest(TheNetAsk().GetContestInfo());
  LoadPngResource(m_picture, pic::account::contest);
  PremultiplyAlpha(m_picture);
  m_pSignUp = std::make_unique<CMenuButton>(0);
  m_pSignUp->m_style.face = palette::accentBlue;
  m_pSignUp->m_style.checkedFace = palette::accentBlue;
  m_pSignUp->m_style.text = palette::white;
  m_pSignUp->m_style.checkedText = palette::white;
  m_pSignUp->Create("我要参赛", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 30}, this, ID_SIGN_UP);
  return 0;
}

// A contest number of 0 or less leaves rules and prizes empty. The entrant count restarts from the
// contest's signedUp, dropping any local increment from TakeSignUp.
void CMatchInfo::TakeContest(const ContestInfo& contest) {
  m_contest = contest;
  m_rules.clear();
  m_prizes.clear();
  if (m_contest.number > 0) {
    m_rules = SplitContestLines(m_contest.rules, sizeof m_contest.rules);
    m_prizes = SplitContestLines(m_contest.prizes, sizeof m_contest.prizes);
  }
  m_nEntrants = m_contest.signedUp;
}

void CMatchInfo::OnDestroy() {
  m_replyGuard.Disconnect();
  CWnd::OnDestroy();
}

void CMatchInfo::RefreshState() {
  if (!HasProcessObjects()) return;
  CNetAsk& ask = TheNetAsk();
  // The page is made before the session has asked for the contest: it takes the contest when
  // it first arrives (or changes), and keeps its texts otherwise.
  const ContestInfo contest = ask.GetContestInfo();
  if (contest.number != m_contest.number) {
    TakeContest(contest);
    CRect client;
    GetClientRect(&client);
    // OnSize re-measures the new lines and resets the scroll range.
    OnSize(0, client.Width(), client.Height());
  }
  // The joined, sign-up and contest states are re-read on every refresh, that is, each time the
  // window is shown.
  m_bJoined = ask.IsContestJoined();
  m_nSignUpState = ask.GetSignUpState();
  m_nContestState = ask.GetContestState();
  const ::SignUpButton b = SignUpButtonState(m_bJoined, m_nSignUpState);
  if (m_pSignUp) {
    m_pSignUp->SetWindowText(b.text);
    m_pSignUp->EnableWindow(b.enabled);
    m_pSignUp->Invalidate(FALSE);
  }
  Invalidate(FALSE);
}

void CMatchInfo::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) RefreshState();
}

void CMatchInfo::SignUp() {
  if (!HasProcessObjects()) return;
  TheNetAsk().JoinContest(m_contest.number, NetReplyHandler(this, &CMatchInfo::OnSignUpReply, m_replyGuard));
}

void CMatchInfo::OnSignUpReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  // Only the session is touched here and a copy is posted, and the window's controls change later
  // in TakeSignUp.
  if (head == nullptr || head->command != CMD_JOIN_CONTEST) return;
  const SignUpReply reply = ReadSignUpReply(body, ReplyBodyLength(head, length));
  if (reply.head.ok() && HasProcessObjects()) {
    // The session's pair and current identity are written under its lock, then it logs in.
    TheNetAsk().SetContestAccount(reply.contest, reply.account);
    TheNetAsk().SessionTick();
  }
  // The reply is posted whether or not it succeeded, so a failure's message is shown too.
  m_replyGuard.PostOwned(WM_SIGN_UP_REPLY, reply);
}

// On success the button is disabled with the joined text and the count rises by one locally. In
// either case the success text or the server's message is shown, through m_showMessage when it is
// set, else through a modal box.
void CMatchInfo::TakeSignUp(const SignUpReply& reply) {
  if (reply.head.ok()) {
    if (m_pSignUp) {
      m_pSignUp->SetWindowText("已报名");
      m_pSignUp->EnableWindow(FALSE);
    }
    m_bJoined = true;
    ++m_nEntrants;
    Invalidate(FALSE);
  }
  const std::string text = reply.head.ok() ? std::string("报名成功") : reply.head.message;
  if (m_showMessage) {
    m_showMessage(text);
    return;
  }
  CMbDlg box(this);
  box.SetText(text.c_str());
  box.DoModal();
}

LRESULT CMatchInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY:
      if (lParam == ID_SIGN_UP) SignUp();
      return 0;
    case WM_SCROLL_CONTENT:
      // Only lParam 0 is taken, and wParam carries a signed delta through INT_PTR.
      if (lParam == 0) Scroll(static_cast<int>(static_cast<INT_PTR>(wParam)));
      return 0;
    case WM_SIGN_UP_REPLY:
      if (const auto* reply = reinterpret_cast<const SignUpReply*>(lParam)) TakeSignUp(*reply);
      return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CMatchInfo::Scroll(int delta) {
  CRect client;
  GetClientRect(&client);
  m_nScroll += delta;
  // The offset is clamped between 0 (top shown) and client height minus content height (bottom
  // shown). A client 400 high with content 1000 high keeps it within -600..0.
  m_nScroll = std::max(std::min(m_nScroll, 0), std::min(0, client.Height() - m_nContentHeight));
  Invalidate(FALSE);
}

BOOL CMatchInfo::OnMouseWheel(UINT, short delta, CPoint) {
  // The wheel moves the scroll bar one step, backwards for a positive delta, and only while the
  // bar is visible.
  if (m_scroll.GetSafeHwnd() && m_scroll.IsWindowVisible()) m_scroll.Step(delta > 0 ? -1 : 1);
  return TRUE;
}

void CMatchInfo::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  CWnd::OnLButtonDown(flags, point);
}

// Adds the title and six fixed lines (two date lines, the state, a blank line and two headings) to
// the measured height of every rule and prize line. Lines are wrapped at width - kLeft - 10, as
// OnPaint wraps prizes, and each wrapped line counts kLineHeight.
int CMatchInfo::MeasureContent(int width) {
  CClientDC dc(GetSafeHwnd());
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::text));
  const int textHeight = std::max(1, static_cast<int>(dc.GetTextExtent("国").cy));
  int height = kTitleHeight + 6 * kLineHeight;
  for (const auto* lines : {&m_rules, &m_prizes}) {
    for (const std::string& line : *lines) {
      CRect r(0, 0, std::max(1, width - kLeft - 10), 0);
      // An empty line is measured as a space so that it still counts one line. h / textHeight
      // gives the wrapped lines: 54 px of 18 px text counts 3.
      const int h = dc.DrawText(line.empty() ? std::string(" ") : line, &r, DT_WORDBREAK | DT_CALCRECT);
      height += kLineHeight * std::max(1, h / textHeight);
    }
  }
  dc.SelectObject(old);
  return height;
}

// Narrow windows put the right column 150 px from the right edge; from 501 px it starts 100 px
// right of the centre, so a width of 800 gives 500.
int CMatchInfo::RightColumn(int width) const { return width < 501 ? width - 150 : width / 2 + 100; }

void CMatchInfo::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (!m_scroll.GetSafeHwnd()) return;
  m_nContentHeight = MeasureContent(cx);
  m_scroll.MoveWindow(cx - 12, 0, 10, cy);
  m_scroll.SetRange(m_nContentHeight, cy);
  // Content that fits hides the bar and resets the offset; otherwise Scroll(0) re-clamps the
  // current offset to the new height.
  if (m_nContentHeight <= cy) {
    m_nScroll = 0;
    m_scroll.ShowWindow(SW_HIDE);
  } else {
    Scroll(0);
  }
}

void CMatchInfo::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, palette::matchBack);
  dc.SetBkMode(TRANSPARENT);
  // Every y below starts from top, so all content moves with the scroll offset.
  const int top = client.top + m_nScroll;
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::heavy));
  dc.SetTextColor(palette::tealBlue);
  CRect title(kLeft, top, client.right, top + kTitleHeight);
  dc.DrawText(ContestTitle(m_contest), &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(SkinFontOf(SkinFont::text));
  int y = top + kTitleHeight;
  // Draws one single-line text at the running y and returns the x just after it, so a coloured
  // value can follow its label.
  const auto line = [&](const std::string& text, COLORREF colour, int x = kLeft) {
    dc.SetTextColor(colour);
    CRect r(x, y, client.right, y + kLineHeight);
    dc.DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    return x + dc.GetTextExtent(text).cx;
  };
  const COLORREF text = palette::black;
  line(ContestDateRange("报名时间: ", m_contest.signUpStart, m_contest.signUpEnd), text);
  y += kLineHeight;
  line(ContestDateRange("比赛时间: ", m_contest.startDate, m_contest.endDate), text);
  y += kLineHeight;
  const int x = line("比赛状态: ", text);
  const StateText state = ContestStateText(m_nContestState, m_nSignUpState);
  line(state.text, g_skin.colors[state.colourSlot], x);
  y += 2 * kLineHeight;
  dc.SelectObject(SkinFontOf(SkinFont::bold));
  line("大赛规则:", text);
  y += kLineHeight;
  dc.SelectObject(SkinFontOf(SkinFont::text));
  for (const std::string& rule : m_rules) {
    line(rule, text);
    y += kLineHeight;
  }
  dc.SelectObject(SkinFontOf(SkinFont::bold));
  line("奖项设置:", text);
  y += kLineHeight;
  dc.SelectObject(SkinFontOf(SkinFont::text));
  const int textHeight = std::max(1, static_cast<int>(dc.GetTextExtent("国").cy));
  for (const std::string& prize : m_prizes) {
    // Each prize is measured first, then drawn over as many line heights as it wraps into, with
    // its first line placed as a single line would be.
    CRect measure(0, 0, std::max(1, client.Width() - kLeft - 10), 0);
    const int lines = std::max(1, dc.DrawText(prize, &measure, DT_WORDBREAK | DT_CALCRECT) / textHeight);
    dc.SetTextColor(text);
    CRect r(kLeft, y + (kLineHeight - textHeight) / 2, client.right - 10, y + kLineHeight * lines);
    dc.DrawText(prize, &r, DT_LEFT | DT_WORDBREAK);
    y += kLineHeight * lines;
  }
  // The right column: picture, entrants, sign-up button.
  const int x0 = RightColumn(client.Width());
  int py = top + 20;
  if (!m_picture.IsNull()) {
    // The picture is centred in the 100 px column that the button also fills.
    m_picture.Draw(dc, x0 + (100 - m_picture.GetWidth()) / 2, py);
    py += m_picture.GetHeight();
  }
  py += 10;
  // line draws at y, so y is moved to the column's running top for the entrant text.
  y = py;
  int ex = line("已有", text, x0 + 10);
  char count[16];
  std::snprintf(count, sizeof count, "%d", m_nEntrants);
  ex = line(count, palette::rise, ex);
  line("人报名", text, ex);
  // The button goes one line plus 10 px under the entrant text. It is moved on every paint, so it
  // scrolls with the content.
  if (m_pSignUp) m_pSignUp->MoveWindow(x0, py + kLineHeight + 20 - 10, 100, 30);
  dc.SelectObject(old);
}
