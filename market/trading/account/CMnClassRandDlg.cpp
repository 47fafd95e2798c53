/*
 * Shows one page of a ranking table in a frame dialog, with a pager, a class chooser and a header
 * strip holding the user's own rank. Every ranking query is stamped with the next value of
 * m_nRequest. OnRankReply parses the reply on the network thread and posts it to the GUI thread,
 * where TakeReply keeps ranking rows only if the stamp is still the latest. OnSize derives the
 * page size from the client height, and page changes arrive as WM_PAGE_CHANGED. When LocalRanking
 * holds, all rows are re-ranked and sliced here rather than fetched one page at a time.
 */
#include "market/trading/account/CMnClassRandDlg.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "comm/util/TextUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/RequestTypes.h"
#include "comm/web/WebMessages.h"
#include "market/trading/TradingFigures.h"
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
static const bool kTemplate516 = RegisterKitTemplate(CMnClassRandDlg::kTemplateId, RECT{0, 0, 300, 300}, WS_CHILD);

namespace {
// Pixel layout: the table's left inset, the strip under the band that holds the own rank, the
// column-title row and each data row; DrawContent makes every cell 100 pixels wide.
constexpr int kTableLeft = 20, kHeaderStrip = 51, kTitleRow = 44, kRowHeight = 36;
// Same order as m_rankPictures, which RankPictureSlot relies on.
constexpr UINT kRankPictureIds[4] = {pic::ranking::top3, pic::ranking::top6, pic::ranking::top9, pic::ranking::top99};
// Same order as m_changePictures: DrawContent picks 0 for a positive change, 1 for a negative one
// and 2 for zero.
constexpr UINT kChangePictureIds[3] = {pic::indexStrip::rise, pic::indexStrip::fall, pic::indexStrip::flat};

// The slot of m_rankPictures that holds `picture`, one of kRankPictureIds (the last one else).
std::size_t RankPictureSlot(UINT picture) {
  // For example top6 is found at index 1; an id that is not in the table falls to slot 3, the
  // top99 picture.
  const auto* at = std::find(std::begin(kRankPictureIds), std::end(kRankPictureIds), picture);
  return at == std::end(kRankPictureIds) ? 3 : static_cast<std::size_t>(at - std::begin(kRankPictureIds));
}
// Titles in drawing order; DrawContent draws only as many as whole 100-pixel cells fit, at most 8.
constexpr const char* kColumns[8] = {"排名",     "选手",     "总收益率", "总资产(万)",
                                     "日收益率", "周收益率", "月收益率", "排名变化"};

COLORREF SignColour(int sign) { return sign > 0 ? palette::rise : sign < 0 ? palette::fall : palette::black; }

// The table's height for a page of that client height.
int TableHeight(int clientHeight, int band) { return (clientHeight - 60) - (band + kHeaderStrip); }
}  // namespace

// The default title belongs to class mode, which matches the initial m_nMode of 1.
CMnClassRandDlg::CMnClassRandDlg() : CFrameDlg(AccountPanelFrame(), kTemplateId) { m_strTitle = "训练班排行榜"; }

// The guard that every reply handler here is built with is disconnected here as well as in
// OnDestroy.
CMnClassRandDlg::~CMnClassRandDlg() { m_replyGuard.Disconnect(); }

BOOL CMnClassRandDlg::OnInitDialog() {
  CFrameDlg::OnInitDialog();
  m_pageDlg.Create(this);
  m_pageDlg.ShowWindow(SW_SHOW);
  m_comboBox.Create(this);
  m_comboBox.ShowWindow(SW_SHOW);
  // Polls the account block every 500 ms; OnTimer stops the timer once the block's status is
  // nonzero.
  win::SetShownTimer(GetSafeHwnd(), ACCOUNT_SYNC_TIMER, 500);
  FillChooser();
  for (int i = 0; i < 4; ++i) {
    LoadPngResource(m_rankPictures[i], kRankPictureIds[i]);
    PremultiplyAlpha(m_rankPictures[i]);
  }
  for (int i = 0; i < 3; ++i) {
    LoadPngResource(m_changePictures[i], kChangePictureIds[i]);
    PremultiplyAlpha(m_changePictures[i]);
  }
  CRect client;
  GetClientRect(&client);
  // Lays the page out once at its real size. This sets m_nPageSize and, because the pager now
  // exists, raises it above the last page size of 0, which sends the first page request.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CMnClassRandDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  KillTimer(ACCOUNT_SYNC_TIMER);
  CFrameDlg::OnDestroy();
}

// The first entry, with value "0", is the default ranking and is the only one added with true.
// Each class of the user follows, labelled by course and class name and valued by class id.
// Without process objects, only the first entry is added.
void CMnClassRandDlg::FillChooser() {
  m_comboBox.AddItem("霁岚普通训练班", "0", true);
  if (!HasProcessObjects()) return;
  for (const ClazzInfo& c : TheThreadRequest().GetUserClazzes()) {
    // The fields are fixed-size char arrays that may lack a terminator, so strnlen bounds each
    // copy to its array's size.
    const auto field = [](const char* s, std::size_t n) { return std::string(s, strnlen(s, n)); };
    m_comboBox.AddItem(field(c.courseName, sizeof c.courseName) + field(c.className, sizeof c.className) + "班",
                       field(c.classId, sizeof c.classId), false);
  }
}

// Resets paging, shows the chooser only in mode 1, restarts the account poll and asks for the
// first page. m_strClass is kept, so LocalRanking in mode 2 depends on the class chosen earlier.
// The chooser's window may not exist yet, hence the checks.
void CMnClassRandDlg::SetMode(int mode) {
  m_nPage = 0;
  m_nLastPage = 0;
  m_nMode = mode;
  m_pageDlg.m_state.current = 0;
  m_pageDlg.m_state.first = 0;
  if (mode == 1) {
    m_strTitle = "训练班排行榜";
    m_strLabel = "选择排行榜 ：";
    if (m_comboBox.GetSafeHwnd()) m_comboBox.ShowWindow(SW_SHOW);
  } else {
    m_strTitle = "大赛排行榜";
    m_strLabel.clear();
    if (m_comboBox.GetSafeHwnd()) m_comboBox.ShowWindow(SW_HIDE);
  }
  // Clearing the block makes the header wait for the restarted timer to fetch a fresh one.
  m_block = {};
  win::SetShownTimer(GetSafeHwnd(), ACCOUNT_SYNC_TIMER, 500);
  QueryRanking({});
  Invalidate(FALSE);
}

void CMnClassRandDlg::QueryRanking(const std::vector<std::int32_t>& accounts) {
  // The counter is raised even when nothing is sent, so TakeReply drops any earlier reply that is
  // still in flight.
  const std::uint64_t request = ++m_nRequest;
  if (!HasProcessObjects()) return;
  // Each request has a handler of its own, so that a reply can be matched to it.
  NetReplyHandler handler(
      [this, request](_tag_pag_NET_HEAD* head, char* body, int length) { OnRankReply(request, head, body, length); },
      m_replyGuard);
  // The server is sent m_nLastPage and m_nLastPageSize, not the current values;
  // RequestPageIfChanged updates both before it calls here.
  TheNetAsk().QueryRanking(m_nLastPage, m_nLastPageSize, std::move(handler), accounts);
}

// Runs on the network thread, so it only parses and posts; the page's rows are changed only in
// TakeReply on the GUI thread. OnTimer's class-info handler passes request 0. Replies with any
// other command are ignored.
void CMnClassRandDlg::OnRankReply(std::uint64_t request, _tag_pag_NET_HEAD* head, char* body, int length) {
  if (head == nullptr) return;
  const int n = ReplyBodyLength(head, length);
  PostedReply reply;
  reply.request = request;
  reply.command = head->command;
  switch (head->command) {
    case CMD_QUERY_RANKING: reply.ranking = ReadRankReply(body, n); break;
    case CMD_QUERY_CLASS_INFO: reply.classInfo = ReadClassInfoReply(body, n); break;
    // Command 100014 carries a whole row list; TakeReply takes it without checking the request.
    case 100014: reply.list = ReadRankListReply(body, n); break;
    default: return;
  }
  // WindowProc receives this as a PostedReply pointer in lParam.
  m_replyGuard.PostOwned(WM_RANK_REPLY, std::move(reply));
}

void CMnClassRandDlg::TakeReply(const PostedReply& reply) {
  // Class-info and list replies skip the request check and apply whichever ranking is current.
  if (reply.command == CMD_QUERY_CLASS_INFO) {
    // An invalid class info keeps the previous one.
    if (reply.classInfo.valid) m_classInfo = reply.classInfo;
    Invalidate(FALSE);
    return;
  }
  if (reply.command == 100014) {
    // An empty list keeps the old m_full. m_shown still takes all of m_full, replacing any page
    // slice; DrawContent caps the rows it draws at the page size.
    if (!reply.list.empty()) m_full = reply.list;
    m_shown = m_full;
    Invalidate(FALSE);
    return;
  }
  // A reply to an earlier request (another class, mode or page) is late: it is dropped.
  if (reply.request != m_nRequest) return;
  const RankReply& r = reply.ranking;
  // A failed reply leaves the rows and total as they were and only repaints.
  if (!r.head.ok()) {
    Invalidate(FALSE);
    return;
  }
  m_shown.clear();
  // When ranking locally, every returned row is kept in m_full and re-ranked here, and the page
  // for m_nPage of m_nPageSize rows is sliced out of it.
  if (LocalRanking()) {
    m_full = r.rows;
    LocalRerank(m_full);
    m_shown = SliceRows(m_full, m_nPage, m_nPageSize);
  } else {
    m_shown = r.rows;
  }
  m_nTotal = r.total;
  // Accounts whose name lookup returns 0 are gathered and requested in one batch. The
  // REQ_STOCK_ACCOUNTS notice in WindowProc then repaints, so DisplayName can find the names.
  if (HasProcessObjects()) {
    std::vector<std::int32_t> unknown;
    std::string name;
    for (const RankRow& row : m_shown) {
      // A nonzero nameAccount is the account whose name is shown, as in DisplayName.
      const std::int32_t account = row.nameAccount != 0 ? row.nameAccount : row.account;
      if (TheThreadRequest().GetAccountDisplayName(account, name) == 0) unknown.push_back(account);
    }
    if (!unknown.empty()) TheThreadRequest().RequestStockAccounts(GetSafeHwnd(), unknown);
  }
  // Runs after m_nTotal is set, because the page count is derived from it.
  UpdatePager();
  Invalidate(FALSE);
}

// The value is stored even when it is empty, but an empty value changes nothing else. For "0" the
// default ranking is queried at once. Any other value first fetches the class's accounts, and
// WM_WEBDATA_READY turns them into a ranking query.
void CMnClassRandDlg::OnClassSelected(const std::string& value) {
  m_strClass = value;
  if (value.empty()) return;
  m_pageDlg.m_state.current = 0;
  m_pageDlg.m_state.first = 0;
  m_nPage = 0;
  m_nLastPage = 0;
  if (value == "0") {
    QueryRanking({});
  } else if (HasProcessObjects()) {
    ++m_nRequest;  // a reply to the previous class is no longer wanted
    TheThreadRequest().RequestClazzStockAccounts(value, GetSafeHwnd());
  }
}

void CMnClassRandDlg::RequestPageIfChanged() {
  if (LocalRanking()) return;  // ranked here: a page change re-slices at the next reply
  // A larger page size needs a query, but a smaller one does not, because the last reply already
  // covers it; m_nLastPageSize only grows. For example, shrinking from 12 rows to 8 on the same
  // page sends nothing, and growing back to 15 queries with 15.
  if (m_nPageSize > m_nLastPageSize || m_nPage != m_nLastPage) {
    m_nLastPageSize = std::max(m_nLastPageSize, m_nPageSize);
    m_nLastPage = m_nPage;
    // The table stays empty until the new page arrives, rather than showing the old rows.
    m_shown.clear();
    QueryRanking({});
  }
}

// If the current page is now past the last one (fewer rows or a bigger page size), it jumps to the
// last page, and the posted WM_PAGE_CHANGED requests that page later. With 0 pages the state
// becomes -1, and OnPageChanged clamps it to 0.
void CMnClassRandDlg::UpdatePager() {
  const int pages = RankPageCount(m_nTotal, m_nPageSize);
  PagerState& s = m_pageDlg.m_state;
  s.pageCount = pages;
  if (s.current > pages - 1) {
    s.current = s.first = s.last = pages - 1;
    PostMessage(WM_PAGE_CHANGED, s.current, 0);
  }
  if (m_pageDlg.GetSafeHwnd()) m_pageDlg.Refresh();
}

void CMnClassRandDlg::OnPageChanged(int page) {
  // Negative pages, such as the -1 that UpdatePager posts when there are no pages, become 0.
  m_nPage = std::max(0, page);
  RequestPageIfChanged();
  Invalidate(FALSE);
}

LRESULT CMnClassRandDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RANK_REPLY:
      // Posted data arrives as pointers: the reply in lParam and the chosen class string in
      // wParam; null pointers are skipped.
      if (const auto* reply = reinterpret_cast<const PostedReply*>(lParam)) TakeReply(*reply);
      return 0;
    case WM_PAGE_CHANGED: OnPageChanged(static_cast<int>(wParam)); return 0;
    case WM_RANK_CLASS_SELECTED:
      if (const auto* value = reinterpret_cast<const std::string*>(wParam)) OnClassSelected(*value);
      return 0;
    case WM_WEBDATA_READY:
      // The class's accounts are kept and their ids ranked. REQ_STOCK_ACCOUNTS only means that
      // names have arrived, so a repaint is enough.
      if (wParam == REQ_CLAZZ_ACCOUNTS && HasProcessObjects()) {
        m_classAccounts = TheThreadRequest().GetClazzStockAccounts();
        std::vector<std::int32_t> accounts;
        for (const StockAccountInfo& a : m_classAccounts) accounts.push_back(a.stkAccount);
        QueryRanking(accounts);
      } else if (wParam == REQ_STOCK_ACCOUNTS) {
        Invalidate(FALSE);
      }
      return 0;
    default: return CFrameDlg::WindowProc(message, wParam, lParam);
  }
}

void CMnClassRandDlg::OnTimer(UINT_PTR id) {
  if (id != ACCOUNT_SYNC_TIMER) {
    CFrameDlg::OnTimer(id);
    return;
  }
  // Polls until the block's status is nonzero, then stops. If NetAsk's mode is not 1 and the rank
  // is positive, class info is asked for once, and its reply goes through OnRankReply with request
  // 0.
  if (HasProcessObjects()) m_block = TheNetAsk().GetAccountBlock();
  if (m_block.status != 0) {
    KillTimer(ACCOUNT_SYNC_TIMER);
    if (HasProcessObjects() && TheNetAsk().GetMode() != 1 && m_block.rank > 0) {
      TheNetAsk().QueryClassInfo(NetReplyHandler(
          [this](_tag_pag_NET_HEAD* head, char* body, int length) { OnRankReply(0, head, body, length); },
          m_replyGuard));
    }
  }
  // Repaints on every tick so that the header follows the block.
  Invalidate(FALSE);
}

void CMnClassRandDlg::OnSize(UINT type, int cx, int cy) {
  CFrameDlg::OnSize(type, cx, cy);
  // The pager sits 60 pixels in from the sides and bottom. The chooser is a quarter of the width
  // at the band's right, 30 pixels from the edge and centred in the band.
  if (m_pageDlg.GetSafeHwnd()) m_pageDlg.MoveWindow(60, cy - 60, std::max(0, cx - 120), 40);
  if (m_comboBox.GetSafeHwnd()) m_comboBox.MoveWindow(cx - cx / 4 - 30, (Style().bandHeight - 30) / 2, cx / 4, 30);
  // The table height is the client height less 60 for the pager, less the band and the header
  // strip. For example, cy 600 with band 40 gives 600-60-(40+51)=449.
  m_nPageSize = RankPageSize(TableHeight(cy, Style().bandHeight));
  // Until OnInitDialog creates the pager, only the page size is stored.
  if (!m_pageDlg.GetSafeHwnd()) return;
  UpdatePager();
  RequestPageIfChanged();
}

void CMnClassRandDlg::OnMove(int x, int y) {
  CFrameDlg::OnMove(x, y);
  if (m_comboBox.GetSafeHwnd()) m_comboBox.PostMessage(WM_MOVE, 0, MAKELPARAM(x, y));
}

void CMnClassRandDlg::OnShowWindow(BOOL show, UINT status) {
  CFrameDlg::OnShowWindow(show, status);
  // The chooser's visibility follows the page's.
  if (m_comboBox.GetSafeHwnd()) m_comboBox.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CMnClassRandDlg::OwnRank() const {
  // When ranking locally, the own rank is looked up by the current account in the full row list.
  // If the account is not found, or the ranking is not local, the account block's rank is used.
  if (LocalRanking() && HasProcessObjects()) {
    const std::int32_t me = TheNetAsk().GetCurrentAccount().account;
    for (const RankRow& row : m_full) {
      if (row.account == me) return row.rank;
    }
  }
  return m_block.rank;
}

std::string CMnClassRandDlg::DisplayName(const RankRow& row) const {
  const std::int32_t account = row.nameAccount != 0 ? row.nameAccount : row.account;
  // The account number is the text used when no display name is known.
  std::string name = std::to_string(account);
  if (HasProcessObjects()) TheThreadRequest().GetAccountDisplayName(account, name);
  return name;
}

// Paints into the memory DC below the band: the grey background, the own-rank strip, the chooser's
// label inside the band, the column titles and the page's rows.
void CMnClassRandDlg::DrawContent(int left, int top, int right, int bottom) {
  CDC& dc = *MemDc();
  const int band = Style().bandHeight;
  dc.FillSolidRect(left, top + band, right - left, bottom - top - band, palette::pageGrey);
  dc.SelectObject(SkinFontOf(SkinFont::heading));
  dc.SetTextColor(palette::black);
  const CRect table(left + kTableLeft, top + band + kHeaderStrip, right - 50, bottom - 60);
  const CRect strip(left, top + band, right, top + band + kHeaderStrip);

  // The own rank and its change, or the week and month ranks.
  const int own = OwnRank();
  const std::string ownText = Printf("我的排名 : %d", own);
  const int ownWidth = dc.GetTextExtent(ownText).cx;
  CRect r(left + kTableLeft, strip.top, right, strip.bottom);
  dc.DrawText(ownText, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // Only the default class ranking shows a change from previousRank, with its colour and arrow;
  // mode 2 shows the month and week ranks instead.
  if (m_nMode == 1 && m_strClass == "0") {
    const std::optional<int> change = RankDifference(m_block.previousRank, own);
    const std::string label = "升降 : ";
    int x = left + kTableLeft + (right - left) / 10 + ownWidth;
    r = CRect(x, strip.top, right, strip.bottom);
    dc.DrawText(label, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    x += dc.GetTextExtent(label).cx;
    const std::string changeText = HeaderChangeText(change);
    const int sign = change.value_or(0);
    dc.SetTextColor(sign >= 1 ? palette::rise : sign < 0 ? palette::fall : palette::white);
    r = CRect(x, strip.top, right, strip.bottom);
    dc.DrawText(changeText, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const CImage& arrow = m_changePictures[sign >= 1 ? 0 : sign < 0 ? 1 : 2];
    // The arrow is drawn only when a change is known.
    if (change && !arrow.IsNull()) {
      arrow.Draw(dc, x + dc.GetTextExtent(changeText).cx + 10, strip.top + (strip.Height() - arrow.GetHeight()) / 2);
    }
  } else if (m_nMode == 2) {
    int x = left + kTableLeft + ownWidth + 10;
    r = CRect(x, strip.top, right, strip.bottom);
    dc.DrawText(Printf("本月排名:%d", m_classInfo.monthRank), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The week rank is placed by the own-rank text's width.
    x += ownWidth + 10;
    r = CRect(x, strip.top, right, strip.bottom);
    dc.DrawText(Printf("本周排名:%d", m_classInfo.weekRank), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }

  // The chooser's label, ending at the chooser.
  if (!m_strLabel.empty()) {
    dc.SelectObject(SkinFontOf(SkinFont::text));
    dc.SetTextColor(palette::white);
    const int width = right - left;
    const int labelWidth = dc.GetTextExtent(m_strLabel).cx;
    // Places the label so it ends at the chooser's left edge, width - width/4 - 30, the same
    // figure OnSize uses.
    const int x = left + width - width / 4 - 30 - labelWidth;
    CRect lr(x, top, x + labelWidth, top + band);
    dc.DrawText(m_strLabel, &lr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(SkinFontOf(SkinFont::heading));
  }

  // Column titles and the rows.
  const int columns = std::clamp(table.Width() / 100, 0, 8);
  CPen pen(PS_SOLID, 1, palette::rankGrey);
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(left, table.top);
  dc.LineTo(right, table.top);
  dc.SelectObject(oldPen);
  dc.SetTextColor(palette::black);
  // Columns start at table.left, 100 pixels each, and only whole ones are drawn; a 650-pixel table
  // shows the first 6.
  for (int c = 0; c < columns; ++c) {
    CRect cell(table.left + 100 * c, table.top, table.left + 100 * (c + 1), table.top + kHeaderStrip);
    dc.DrawText(kColumns[c], &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Rows are capped at the page size, so a longer list, such as a 100014 reply, shows only its
  // first page's worth.
  const int rows = std::min<int>(static_cast<int>(m_shown.size()), std::max(0, m_nPageSize));
  for (int i = 0; i < rows; ++i) {
    const RankRow& row = m_shown[i];
    const int y = table.top + kTitleRow + kRowHeight * i;
    for (int c = 0; c < columns; ++c) {
      CRect cell(table.left + 100 * c, y, table.left + 100 * (c + 1), y + kRowHeight);
      std::string text;
      COLORREF colour = palette::black;
      switch (c) {
        case 0: {
          text = Printf("%d", row.rank);
          const UINT picture = RankPicture(row.rank);
          // A rank with a picture has that picture centred behind a white number; RankPicture
          // returns 0 for ranks without one.
          if (picture != 0) {
            const CImage& image = m_rankPictures[RankPictureSlot(picture)];
            if (!image.IsNull()) {
              image.Draw(dc, cell.left + (cell.Width() - image.GetWidth()) / 2,
                         cell.top + (cell.Height() - image.GetHeight()) / 2);
            }
            colour = palette::white;
          }
          break;
        }
        case 1: text = DisplayName(row); break;
        case 3: {
          char t[48];
          // Divided by 10000 to match the column's unit.
          std::snprintf(t, sizeof t, "%.4f", row.totalAssets / 10000);
          text = t;
          break;
        }
        case 7: {
          // When RankDifference yields nothing, the cell stays empty.
          const std::optional<int> change = RankDifference(row.rank, row.previousRank);
          if (change) text = Printf("%d", *change);
          break;
        }
        default: {
          // The default case serves columns 2, 4, 5 and 6, the yields; column 6 falls through to
          // the month yield.
          const double y2 = c == 2 ? row.totalYield : c == 4 ? row.dayYield : c == 5 ? row.weekYield : row.monthYield;
          const StatisticsFigure f = YieldFigure(y2);
          text = f.text;
          colour = SignColour(f.sign);
          break;
        }
      }
      dc.SetTextColor(colour);
      dc.DrawText(text, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
}
