/*
 * Shows the account's statistics: three rows of label and value pairs, a band of four yields, and
 * a button that sends the parent to the positions tab. Funds are asked for each time the page is
 * shown and every 4 s while it is visible. OnFundsReply parses on the network thread and posts,
 * and WindowProc stores the figures, re-lays out the button and repaints. Figures() supplies the
 * texts for both the paint and the button's layout, so the button follows the last value's width.
 */
#include "market/trading/account/CMnStaticsDlg.h"

#include <algorithm>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingLook.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "platform/win/timers.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

// Runs during static initialisation; the bool only holds the call's result.
static const bool kTemplate512 = RegisterKitTemplate(CMnStaticsDlg::kTemplateId, RECT{0, 0, 200, 120}, WS_CHILD);

namespace {
// The button's own width; it is narrowed only while the row leaves it less room.
constexpr int kViewPositionsWidth = 80;
COLORREF SignColour(int sign) { return sign > 0 ? palette::rise : sign < 0 ? palette::fall : palette::black; }
}  // namespace

CMnStaticsDlg::CMnStaticsDlg() : CFrameDlg(AccountPanelFrame(), kTemplateId) { m_strTitle = "操盘统计"; }

CMnStaticsDlg::~CMnStaticsDlg() { m_replyGuard.Disconnect(); }

BOOL CMnStaticsDlg::OnInitDialog() {
  CFrameDlg::OnInitDialog();
  m_pViewPositions = std::make_unique<CPngButton>(ButtonPictures::All(pic::account::viewPositions), 0);
  m_pViewPositions->Create("查看持仓", WS_CHILD | WS_VISIBLE, RECT{0, 0, kViewPositionsWidth, 24}, this,
                           ID_VIEW_POSITIONS);
  m_pViewPositions->m_style.text = palette::white;
  // Until the button exists, LayOutViewPositions returns early, so the button is placed here once.
  LayOutViewPositions();
  // One timer polls funds and the other polls the account block until its status is nonzero.
  win::SetShownTimer(GetSafeHwnd(), STATISTICS_POLL_TIMER, 4000);
  win::SetShownTimer(GetSafeHwnd(), ACCOUNT_SYNC_TIMER, 500);
  return TRUE;
}

void CMnStaticsDlg::OnDestroy() {
  // Cuts off the handlers that QueryFunds builds with this guard.
  m_replyGuard.Disconnect();
  CFrameDlg::OnDestroy();
}

void CMnStaticsDlg::QueryFunds() {
  // Without an account (the contest tab before sign-up) there are no figures: the server would
  // answer for account 0, a total beside no initial capital.
  if (!HasProcessObjects() || TheNetAsk().GetCurrentAccount().account <= 0) return;
  TheNetAsk().QueryFunds(NetReplyHandler(this, &CMnStaticsDlg::OnFundsReply, m_replyGuard));
}

void CMnStaticsDlg::OnShowWindow(BOOL show, UINT status) {
  CFrameDlg::OnShowWindow(show, status);
  // Asks for funds at once instead of waiting up to 4 s for the poll.
  if (show) QueryFunds();
}

void CMnStaticsDlg::OnTimer(UINT_PTR id) {
  if (id == STATISTICS_POLL_TIMER) {
    if (IsWindowVisible()) QueryFunds();
    return;
  }
  if (id == ACCOUNT_SYNC_TIMER) {
    if (HasProcessObjects()) m_block = TheNetAsk().GetAccountBlock();
    // Once the status is nonzero the poll stops, and the layout and paint are redone for the new
    // block.
    if (m_block.status != 0) {
      KillTimer(ACCOUNT_SYNC_TIMER);
      LayOutViewPositions();
      Invalidate(FALSE);
    }
    return;
  }
  CFrameDlg::OnTimer(id);
}

// Clears every figure and the block, then restarts the account poll; the button is re-laid out to
// the emptied texts.
void CMnStaticsDlg::ResetFigures() {
  m_positions.clear();
  m_dMarketValue = 0;
  m_funds = {};
  m_block = {};
  win::SetShownTimer(GetSafeHwnd(), ACCOUNT_SYNC_TIMER, 500);
  LayOutViewPositions();
  Invalidate(FALSE);
}

void CMnStaticsDlg::OnFundsReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  // Only funds replies are parsed; an invalid one is dropped, leaving the last figures shown.
  if (head == nullptr || head->command != CMD_QUERY_FUNDS) return;
  FundsReply reply = ReadFundsReply(body, ReplyBodyLength(head, length));
  if (!reply.valid) return;
  m_replyGuard.PostOwned(WM_STATISTICS_FUNDS_REPLY, std::move(reply));
}

LRESULT CMnStaticsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_STATISTICS_FUNDS_REPLY) {
    if (const auto* reply = reinterpret_cast<const FundsReply*>(lParam)) {
      m_positions = reply->positions;
      m_funds = reply->funds;
      m_dMarketValue = reply->marketValue;
      LayOutViewPositions();
      Invalidate(FALSE);
    }
    return 0;
  }
  // The button's click arrives with its id in lParam and is passed to the parent as a request for
  // the positions tab.
  if (message == WM_BUTTON_NOTIFY && lParam == ID_VIEW_POSITIONS) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_BUTTON_NOTIFY, 0, ID_TAB_POSITIONS);
    return 0;
  }
  return CFrameDlg::WindowProc(message, wParam, lParam);
}

void CMnStaticsDlg::OnSize(UINT type, int cx, int cy) {
  CFrameDlg::OnSize(type, cx, cy);
  LayOutViewPositions();
}

// The button follows the last row's text, so it moves whenever a figure's text or the panel's size
// changes; it moves there, never inside a paint (a child moved by its parent's paint is painted
// only where it was).
void CMnStaticsDlg::LayOutViewPositions() {
  if (!m_pViewPositions || !m_pViewPositions->GetSafeHwnd()) return;
  const CRect panel = PanelRect();
  CClientDC dc(GetSafeHwnd());
  CFont* oldFont = dc.SelectObject(SkinFontOf(SkinFont::text));
  // The height of a digit in the text font serves as the row text height, as in DrawContent.
  const int t = dc.GetTextExtent("0").cy;
  const int quarter = panel.Width() / 4;
  // The row's last text: value 2 of row 3, left-aligned in the fourth quarter.
  const int rowEnd = panel.left + 3 * quarter + dc.GetTextExtent(Figures().values[5].text).cx;
  if (oldFont) dc.SelectObject(oldFont);
  // The third row's top, computed the same way as in DrawContent.
  const int rowTop = StatisticsRowTops(panel.top + Style().bandHeight, panel.bottom, t)[2];
  CRect b;
  m_pViewPositions->GetWindowRect(&b);
  const int bh = b.Height();
  // With more than 90 pixels past rowEnd+10, the button keeps its 80-pixel width, 10 pixels after
  // the text. Otherwise it starts at the text and spans to the panel's right edge, at least 0
  // wide. For example, right 500 and rowEnd 400 leave exactly 90, so it spans 400 to 500.
  const CRect place = panel.right - (rowEnd + 10) > kViewPositionsWidth + 10
                          ? CRect(rowEnd + 10, rowTop, rowEnd + 10 + kViewPositionsWidth, rowTop + bh)
                          : CRect(rowEnd, rowTop, rowEnd + std::max(0, int(panel.right) - rowEnd), rowTop + bh);
  // Compared in client coordinates, so an unchanged place costs no move.
  ScreenToClient(&b);
  if (place != b) m_pViewPositions->MoveWindow(place);
}

void CMnStaticsDlg::DrawContent(int left, int top, int right, int bottom) {
  CDC& dc = *MemDc();
  const int C = top + Style().bandHeight;
  // The area under the band is split into fifths; lines are drawn at the first and third fifth.
  const int h = (bottom - C) / 5;
  dc.FillSolidRect(left, C, right - left, bottom - C, palette::pageGrey);
  CPen pen(PS_SOLID, 1, palette::rankGrey);
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(left, C + h);
  dc.LineTo(right, C + h);
  dc.MoveTo(left, C + 3 * h);
  dc.LineTo(right, C + 3 * h);
  dc.SelectObject(SkinFontOf(SkinFont::text));
  const int t = dc.GetTextExtent("0").cy;
  const StatisticsFigures f = Figures();
  const int quarter = (right - left) / 4;
  const std::array<int, 3> rowTops = StatisticsRowTops(C, bottom, t);
  // Pair index row*2+half: the label is right-aligned in quarter 0 or 2, and its value
  // left-aligned in the next quarter. values[5] is the third row's second value, the text the
  // button follows.
  for (int row = 0; row < 3; ++row) {
    for (int half = 0; half < 2; ++half) {
      const int i = row * 2 + half;
      const int x = left + half * 2 * quarter;
      CRect label(x, rowTops[row], x + quarter, rowTops[row] + t);
      dc.SetTextColor(palette::black);
      dc.DrawText(f.labels[i], &label, DT_RIGHT | DT_SINGLELINE);
      CRect value(x + quarter, rowTops[row], x + 2 * quarter, rowTops[row] + t);
      dc.SetTextColor(SignColour(f.values[i].sign));
      dc.DrawText(f.values[i].text, &value, DT_LEFT | DT_SINGLELINE);
    }
  }
  // The yields' band below the second line.
  const int bandTop = C + 3 * h;
  const int bandHeight = bottom - bandTop;
  const int mid = bandTop + bandHeight / 2;
  const int column = (right - left) / 4;
  for (int i = 0; i < 4; ++i) {
    const int x = left + i * column;
    // Dividers sit between the columns, inset by a fifth of the band's height at the top and
    // bottom.
    if (i > 0) {
      dc.MoveTo(x, bandTop + bandHeight / 5);
      dc.LineTo(x, bottom - bandHeight / 5);
    }
    // Each yield sits just above the band's middle and its label just below it.
    CRect value(x, bandTop, x + column, mid - 2);
    dc.SetTextColor(SignColour(f.yields[i].sign));
    dc.DrawText(f.yields[i].text, &value, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    CRect label(x, mid + 2, x + column, bottom);
    dc.SetTextColor(palette::black);
    dc.DrawText(f.yieldLabels[i], &label, DT_CENTER | DT_TOP | DT_SINGLELINE);
  }
  // Only the pen is restored; the text font stays selected.
  dc.SelectObject(oldPen);
}
