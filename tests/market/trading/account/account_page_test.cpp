// The account page in the simulated-trading view against the stand-in exchange and the web API
// stand-in over loopback: the statistics, the ranking and its pager, a late reply, the class
// chooser, the profit curve's ranges, the contest page's sign-up; screenshots of the page.
#include <gtest/gtest.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/trading/TradeDate.h"
#include "comm/web/CThreadRequest.h"
#include "market/trading/CMnStockView.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/message_core.h"
#include "platform/win/timers.h"
#include "session/ProcessObjects.h"
#include "tests/comm/trading/trading_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/exchange_session.h"
#include "tests/support/machine_zone.h"
#include "tests/support/pump.h"
#include "tests/support/temp_dir.h"
#include "ui/SkinResources.h"

using trading_test::Packets;

namespace {

class Environment : public ::testing::Environment {
 public:
  // The machine runs in New York: the page keeps the exchange's Shanghai days all the same.
  void SetUp() override {
    setenv("TZ", "America/New_York", 1);
    tzset();
    CreateSkinResources();
  }
  void TearDown() override { DeleteSkinResources(); }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::string Le(std::int32_t v) {
  char t[16];
  const auto u = static_cast<std::uint32_t>(v);
  std::snprintf(t, sizeof t, "%02x%02x%02x%02x", u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF, u >> 24);
  return t;
}

class AccountPage : public testing::Test {
 protected:
  void Start(std::vector<std::string> recordArgs = {}) {
    trade.emplace("trading_server.py", std::vector<std::string>{"--mode", "trade"});
    recordArgs.insert(recordArgs.begin(), {"--mode", "record"});
    record.emplace("trading_server.py", recordArgs);
    ASSERT_TRUE(trade->ok() && record->ok() && webapi.ok());
    WebApiSettings ws;
    const std::string host = "127.0.0.1:" + std::to_string(webapi.port());
    ws.webHost = ws.courseHost = ws.communityHost = ws.openApiHost = ws.messageHost = ws.pictureHost = host;
    ws.timeoutMs = 1500;
    WebApiHooks hooks;
    hooks.userId = [] { return std::string("U20260001"); };
    hooks.nickName = [] { return std::string("vq10086"); };
    hooks.currentFolder = [this] { return dir.path(); };
    hooks.download = [](const std::string&, const std::string& folder, std::string& path) {
      path = folder + path;
      return 404;
    };
    web = std::make_unique<CThreadRequest>(ws, hooks);
    ask = std::make_unique<CNetAsk>(vqtest::LoopbackSessionSettings(dir));
    ask->SetUserId("U20260001");
    ask->AddTradeServer("127.0.0.1", static_cast<std::uint16_t>(trade->port()));
    ask->AddRecordServer("127.0.0.1", static_cast<std::uint16_t>(record->port()));
    ask->SetClassAccount(3, 800123);
    InstallProcessObjects(ask.get(), web.get());
    web->RequestUserClazzes();
    ASSERT_TRUE(vqtest::PumpUntil([&] { return web->GetUserClazzes().size() == 2; }));
  }

  void OpenView(int width = 1400, int height = 860) {
    ASSERT_TRUE(frame.CreateTop(0, 0, width, height));
    frame.ShowWindow(SW_SHOW);
    view = std::make_unique<CMnStockView>();
    ASSERT_TRUE(
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &frame, AFX_IDW_PANE_FIRST));
    view->OnInitialUpdate();
    Page().m_ykLineDlg.m_matchInfo.m_showMessage = [this](const std::string& t) { messages.push_back(t); };
    ASSERT_TRUE(vqtest::PumpUntil([&] { return ask->IsLoggedIn() && !view->m_pInitDlg; }, 12000));
  }

  void TearDown() override {
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
    view.reset();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    InstallProcessObjects(nullptr, nullptr);
    ask.reset();
    if (web) web->Shutdown();
    web.reset();
  }

  CMyAccountDlg& Page() { return view->m_accountDlg; }

  // What the window shows where `child` is now is the child itself, whole (the window saved as
  // `name`): a child moved or given new pictures inside its parent's paint is not.
  ::testing::AssertionResult ShownWhole(CWnd& child, const char* name) {
    vqtest::PumpFor(100);
    QWidget* top = frame.Core()->widget;
    const QImage shown = top->screen()->grabWindow(top->winId()).toImage();
    const QImage own = child.Core()->widget->grab().toImage().convertToFormat(shown.format());
    const QPoint at = child.Core()->widget->mapTo(top, QPoint(0, 0));
    QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
    shown.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/") + name + ".png");
    if (shown.copy(QRect(at, own.size())) == own) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window shows something else than the child at " << at.x() << ","
                                         << at.y() << " (" << own.width() << " wide)";
  }
  ::testing::AssertionResult ViewPositionsShownWhole(const char* name) {
    return ShownWhole(Page().m_staticsDlg.ViewPositionsButton(), name);
  }
  // The ranking pager's arrows, on the screen as they paint themselves.
  void ExpectArrowsShown(const char* name) {
    CPageDlg& pager = Ranking().m_pageDlg;
    EXPECT_TRUE(ShownWhole(*pager.PreviousButton(), name)) << "‹";
    EXPECT_TRUE(ShownWhole(*pager.NextButton(), name)) << "›";
  }
  CMnClassRandDlg& Ranking() { return Page().m_rankDlg; }
  CYkLineDlg& Curve() { return Page().m_ykLineDlg; }

  // The ranking shows the rows of that page (ranks from page x size + 1 on).
  bool WaitRankPage(int page, int timeoutMs = 5000) {
    return vqtest::PumpUntil(
        [&] {
          const auto& rows = Ranking().ShownRows();
          return !rows.empty() && rows[0].rank == page * Ranking().PageSize() + 1;
        },
        timeoutMs);
  }

  void SwitchAccountTab(int tab, CWnd* page) {
    view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, tab);
    ASSERT_TRUE(vqtest::PumpUntil([&] { return view->VisiblePage() == page; }, 3000)) << tab;
  }

  void SwitchAccount(int id) {
    view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, id);
    vqtest::PumpUntilIdle(300);
  }

  vqtest::TempDir dir;
  vqtest::StandIn webapi{"webapi_server.py"};
  std::optional<vqtest::StandIn> trade, record;
  std::unique_ptr<CThreadRequest> web;
  std::unique_ptr<CNetAsk> ask;
  wintest::Recorder frame;
  std::unique_ptr<CMnStockView> view;
  std::vector<std::string> messages;
};

// -- the page and its statistics -------------------------------------------------------------

TEST_F(AccountPage, OpensFirstWithTheStatisticsOfTheAccount) {
  Start();
  ASSERT_TRUE(record->Set("cash", "800123,400000"));
  OpenView();
  EXPECT_EQ(view->VisiblePage(), &Page());
  CMnStaticsDlg& stats = Page().m_staticsDlg;
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] { return stats.Block().status == 1 && stats.Figures().values[2].text != "0.00 元"; }, 8000));
  const StatisticsFigures f = stats.Figures();
  EXPECT_EQ(f.values[0].text, "1000000.00 元");
  EXPECT_EQ(f.values[2].text, "400000.00 元");
  EXPECT_EQ(f.values[4].text, "-600000.00 元");  // assets 400000 against a capital of 1000000
  EXPECT_EQ(f.values[4].sign, -1);
  EXPECT_EQ(f.values[5].text, "0.00%");
  // The funds request of the current account.
  const auto funds = Packets(*trade, CMD_QUERY_FUNDS);
  ASSERT_FALSE(funds.empty());
  EXPECT_EQ(funds.back()["body"].asString(), Le(800123));
  // The page's geometry in the view.
  CRect page;
  Page().GetClientRect(&page);
  const AccountPageLayout l = LayOutAccountPage(page.Width(), page.Height());
  CRect r;
  stats.GetWindowRect(&r);
  Page().ScreenToClient(&r);
  EXPECT_EQ(r, l.statistics);
  Ranking().GetWindowRect(&r);
  Page().ScreenToClient(&r);
  EXPECT_EQ(r, l.ranking);
}

TEST_F(AccountPage, ShortcutsAndViewPositionsOpenTheirPagesAndMarkTheTab) {
  Start();
  OpenView();
  struct Case {
    CWnd* button;
    CWnd* page;
    int tab;
  } cases[] = {
      {Page().m_buttons[2].get(), &view->m_cancelDlg, ID_TAB_CANCEL},
      {Page().m_buttons[0].get(), &view->m_buyDlg, ID_TAB_BUY},
      {&Page().m_staticsDlg.ViewPositionsButton(), &view->m_positionDlg, ID_TAB_POSITIONS},
  };
  for (const Case& c : cases) {
    // Back to the account page by its tab, as a user goes.
    view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, ID_TAB_ACCOUNT);
    ASSERT_TRUE(vqtest::PumpUntil(
        [&] { return view->VisiblePage() == &Page() && view->m_tabDlg.CheckedTab() == ID_TAB_ACCOUNT; }, 3000));
    vqtest::PumpUntilIdle(200);
    CRect r;
    c.button->GetClientRect(&r);
    wintest::Click(frame, wintest::ScreenOf(*c.button, r.Width() / 2, r.Height() / 2));
    ASSERT_TRUE(vqtest::PumpUntil([&] { return view->VisiblePage() == c.page; }, 3000)) << c.tab;
    EXPECT_TRUE(vqtest::PumpUntil([&] { return view->m_tabDlg.CheckedTab() == c.tab; }, 3000)) << c.tab;
  }
}

// The panels' polls and redraws run only on the page that shows: the account page's stand still
// while the buy page shows and the other way round, and the statistics ask for fresh figures as
// soon as their page is back (their poll is four seconds).
TEST_F(AccountPage, PollsStandStillOnThePageThatIsNotShown) {
  Start();
  OpenView();
  CMnStaticsDlg& stats = Page().m_staticsDlg;
  ASSERT_TRUE(vqtest::PumpUntil([&] { return stats.Block().status == 1; }, 8000));
  CTradePageDlg& buy = view->m_buyDlg;
  const std::pair<CWnd*, UINT_PTR> accountTimers[] = {{&stats, STATISTICS_POLL_TIMER}};
  const std::pair<CWnd*, UINT_PTR> buyTimers[] = {{&buy.m_orderForm, ORDER_FORM_REFRESH_TIMER},
                                                  {&buy.m_summary, FUNDS_POLL_TIMER},
                                                  {&buy.m_quotePanel, QUOTE_REFRESH_TIMER}};
  auto expectRunning = [](const auto& timers, bool running) {
    for (const auto& [wnd, id] : timers) EXPECT_EQ(win::TimerRunning(wnd->GetSafeHwnd(), id), running) << id;
  };
  expectRunning(accountTimers, true);
  expectRunning(buyTimers, false);

  SwitchAccountTab(ID_TAB_BUY, &buy);
  expectRunning(accountTimers, false);
  expectRunning(buyTimers, true);

  const std::size_t before = Packets(*trade, CMD_QUERY_FUNDS).size();
  SwitchAccountTab(ID_TAB_ACCOUNT, &Page());
  expectRunning(accountTimers, true);
  expectRunning(buyTimers, false);
  EXPECT_TRUE(vqtest::PumpUntil([&] { return Packets(*trade, CMD_QUERY_FUNDS).size() > before; }, 1500))
      << "the statistics came back with the figures of before";
}

// The statistics' last row narrows 查看持仓 while it leaves the button less than its width (the
// contest account's longer figures do); with the room back, the button is whole again.
TEST_F(AccountPage, ViewPositionsIsWholeAgainWhenTheRowHasRoomAgain) {
  Start();
  OpenView();
  CMnStaticsDlg& stats = Page().m_staticsDlg;
  CPngButton& button = stats.ViewPositionsButton();
  auto width = [&] {
    CRect r;
    button.GetWindowRect(&r);
    return r.Width();
  };
  auto repaint = [&] { stats.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };
  repaint();
  CRect place;
  stats.GetWindowRect(&place);
  Page().ScreenToClient(&place);
  ASSERT_EQ(width(), 80);
  for (int w = place.Width(); w > 150 && width() >= 80; w -= 10) {
    stats.MoveWindow(place.left, place.top, w, place.Height());
    repaint();
  }
  ASSERT_LT(width(), 80) << "the row never ran short of room";
  EXPECT_TRUE(ViewPositionsShownWhole("account_view_positions_narrowed"));
  stats.MoveWindow(place);
  repaint();
  EXPECT_EQ(width(), 80) << "the button stays cut";
  EXPECT_TRUE(ViewPositionsShownWhole("account_view_positions_widened"));
}

// -- ranking ---------------------------------------------------------------------------------

TEST_F(AccountPage, RankingAsksForAPageThatFitsAndPages) {
  Start();
  OpenView();
  ASSERT_TRUE(WaitRankPage(0));
  const int size = Ranking().PageSize();
  ASSERT_GT(size, 0);
  EXPECT_EQ(static_cast<int>(Ranking().ShownRows().size()), size);
  EXPECT_EQ(Ranking().Total(), 45);
  EXPECT_EQ(Ranking().m_pageDlg.m_state.pageCount, (45 + size - 1) / size);
  // The request of the first page: board 1, page 0, the page size, no accounts.
  const auto asked = Packets(*record, CMD_QUERY_RANKING);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["body"].asString(), Le(1) + Le(0) + Le(size) + Le(0) + Le(0));

  const std::size_t before = Packets(*record, CMD_QUERY_RANKING).size();
  Ranking().m_pageDlg.OnArrow(ID_PAGER_PREVIOUS);  // on the first page: nothing
  vqtest::PumpFor(300);
  EXPECT_EQ(Packets(*record, CMD_QUERY_RANKING).size(), before);
  Ranking().m_pageDlg.OnArrow(ID_PAGER_NEXT);
  ASSERT_TRUE(WaitRankPage(1));
  EXPECT_EQ(Packets(*record, CMD_QUERY_RANKING).back()["body"].asString(), Le(1) + Le(1) + Le(size) + Le(0) + Le(0));
  ExpectArrowsShown("account_pager_class");  // ‹ no longer at the start
}

TEST_F(AccountPage, ALateRankingReplyOfAnEarlierPageIsDropped) {
  Start();
  OpenView();
  ASSERT_TRUE(WaitRankPage(0));
  ASSERT_TRUE(record->Set("late_cmd", "100019"));
  ASSERT_TRUE(record->Set("late_ms", "1200"));
  Ranking().m_pageDlg.OnArrow(ID_PAGER_NEXT);  // page 1, answered late
  vqtest::PumpFor(200);
  ASSERT_TRUE(record->Clear("late_cmd"));
  Ranking().m_pageDlg.OnArrow(ID_PAGER_NEXT);  // page 2, answered at once
  ASSERT_TRUE(WaitRankPage(2));
  vqtest::PumpFor(1800);  // the late reply of page 1 has come meanwhile
  ASSERT_FALSE(Ranking().ShownRows().empty());
  EXPECT_EQ(Ranking().ShownRows()[0].rank, 2 * Ranking().PageSize() + 1);
}

TEST_F(AccountPage, AChosenClassIsRankedAsTheServerOrdersItInClassMode) {
  Start();
  OpenView();
  ASSERT_TRUE(WaitRankPage(0));
  // The chooser holds the school's class and the user's two classes.
  EXPECT_EQ(Ranking().m_comboBox.m_list.m_items.size(), 3u);
  EXPECT_EQ(Ranking().m_comboBox.m_list.m_items["C2026W01"], "短线擒龙冬季一期班");
  Ranking().OnClassSelected("C2026W01");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Ranking().ShownRows().size() == 4; }, 5000));
  const auto last = Packets(*record, CMD_QUERY_RANKING).back()["body"].asString();
  EXPECT_EQ(last.substr(24, 8), Le(4));  // four accounts
  EXPECT_EQ(last.substr(32), Le(500123) + Le(500131) + Le(500132) + Le(500133));
  EXPECT_FALSE(Ranking().LocalRanking());
  // Rows in the server's order, ranks as received.
  EXPECT_EQ(Ranking().ShownRows()[0].account, 500123);
  // The names come from the web API.
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] {
        std::string name;
        return web->GetAccountDisplayName(500131, name) == 1;
      },
      5000));
}

TEST_F(AccountPage, ContestModeRanksAChosenClassLocally) {
  Start();
  OpenView();
  ASSERT_TRUE(WaitRankPage(0));
  SwitchAccount(ID_CONTEST_ACCOUNT);
  EXPECT_EQ(Ranking().Mode(), 2);
  Ranking().OnClassSelected("C2026W01");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Ranking().FullRows().size() == 4; }, 5000));
  EXPECT_TRUE(Ranking().LocalRanking());
  std::vector<int> ranks;
  for (const RankRow& r : Ranking().FullRows()) ranks.push_back(r.rank);
  EXPECT_EQ(ranks.front(), 1);
  EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
  EXPECT_EQ(Ranking().ShownRows().size(), 4u);
}

// -- profit curve ----------------------------------------------------------------------------

TEST_F(AccountPage, CurveRangesAskForTheirDatesAndFillTheirOwnMaps) {
  Start();
  OpenView();
  CYkLineDlg& curve = Curve();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !curve.IndexMap(0).empty() && !curve.AccountMap(0).empty(); }, 5000));
  // A clock at 01:00 in Shanghai on 2026-12-16 (17:00 UTC the day before).
  const auto now = static_cast<std::time_t>(vqtest::ShanghaiSeconds(2026, 12, 16, 1));
  curve.m_clock = [now] { return now; };
  curve.SendMessage(WM_COMMAND, ID_CURVE_YEAR, 0);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return curve.IndexMap(2).size() > 200 && !curve.AccountMap(2).empty(); }, 5000));
  EXPECT_EQ(curve.Range(), 2);
  EXPECT_EQ(curve.m_radios[2].GetCheck(), 1);
  EXPECT_EQ(curve.m_radios[0].GetCheck(), 0);
  EXPECT_EQ(Packets(*trade, CMD_QUERY_INDEX_KLINE).back()["body"].asString(), "2c010001" + Le(20251216) + Le(20261216));
  EXPECT_EQ(Packets(*record, CMD_QUERY_PROFIT_CURVE).back()["body"].asString(),
            Le(800123) + Le(0) + Le(20251216) + Le(20261216));
  EXPECT_EQ(curve.IndexMap(2).begin()->first, "2025-12-16");  // Shanghai midnight keys
  // A late 90-day reply goes into the 90-day maps, not into the range chosen meanwhile.
  ASSERT_TRUE(trade->Set("late_cmd", "200011"));
  ASSERT_TRUE(trade->Set("late_ms", "800"));
  curve.SendMessage(WM_COMMAND, ID_CURVE_QUARTER, 0);
  vqtest::PumpFor(100);
  ASSERT_TRUE(trade->Clear("late_cmd"));
  curve.SendMessage(WM_COMMAND, ID_CURVE_MONTH, 0);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !curve.IndexMap(1).empty(); }, 5000));
  vqtest::PumpFor(200);
  EXPECT_EQ(curve.Range(), 0);
  EXPECT_LT(curve.IndexMap(0).size(), 25u);  // a month of weekdays
  EXPECT_GT(curve.IndexMap(1).size(), 60u);  // three months
}

TEST_F(AccountPage, CrosshairShowsTheDayUnderTheMouse) {
  Start();
  OpenView();
  CYkLineDlg& curve = Curve();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !curve.IndexMap(0).empty() && !curve.AccountMap(0).empty(); }, 5000));
  vqtest::PumpUntilIdle(200);
  const CurvePlot p = curve.Plot();
  ASSERT_TRUE(p.drawable);
  wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(curve, p.plot.right - 2, p.plot.top + 10), Qt::NoButton);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return curve.CrosshairState().shown; }, 2000));
  EXPECT_EQ(curve.CrosshairState().date, p.axis.back());
  wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(curve, 5, 5), Qt::NoButton);
  EXPECT_TRUE(vqtest::PumpUntil([&] { return !curve.CrosshairState().shown; }, 2000));
}

// -- contest ---------------------------------------------------------------------------------

TEST_F(AccountPage, SignUpGivesTheContestAccountAndLogsIn) {
  Start();
  OpenView();
  SwitchAccount(ID_CONTEST_ACCOUNT);
  CMatchInfo& contest = Curve().m_matchInfo;
  ASSERT_TRUE(vqtest::PumpUntil([&] { return contest.IsWindowVisible() && contest.Contest().number == 7; }, 5000));
  EXPECT_EQ(contest.RulesLines(), (std::vector<std::string>{"每日结算", "不得透支"}));
  EXPECT_EQ(contest.PrizeLines(), (std::vector<std::string>{"一等奖", "二等奖"}));
  EXPECT_EQ(contest.Entrants(), 42);
  EXPECT_TRUE(contest.SignUpButton().IsWindowEnabled());
  // No contest account yet: no figures are asked for, none are shown (a funds reply for account 0
  // would show a total beside no initial capital). The panel polls every 4 s.
  CMnStaticsDlg& stats = Page().m_staticsDlg;
  vqtest::PumpFor(4500);
  for (const auto& p : Packets(*trade, CMD_QUERY_FUNDS)) EXPECT_NE(p["body"].asString(), Le(0));
  EXPECT_EQ(stats.Figures().values[0].text, "0.00 元");
  EXPECT_EQ(stats.Figures().values[1].text, "0.00 元");
  contest.SignUp();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !messages.empty(); }, 5000));
  EXPECT_EQ(messages[0], "报名成功");
  EXPECT_EQ(Packets(*record, CMD_JOIN_CONTEST).back()["body"].asString(), Le(7) + Le(800123));
  EXPECT_EQ(contest.Entrants(), 43);
  EXPECT_FALSE(contest.SignUpButton().IsWindowEnabled());
  const AccountIdentity joined = ask->GetContestAccount();
  EXPECT_EQ(joined.group, 7);
  EXPECT_GT(joined.account, 0);
  EXPECT_EQ(ask->GetCurrentAccount().account, joined.account);
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] {
        const auto logins = Packets(*trade, CMD_TRADE_LOGIN);
        return !logins.empty() && logins.back()["body"].asString() == Le(joined.account);
      },
      5000));
  // The statistics show the contest account's figures: its block's initial capital (100012 after
  // its login) beside its assets (200005).
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] { return stats.Block().status == 1 && stats.Figures().values[1].text != "0.00 元"; }, 8000));
  EXPECT_EQ(stats.Figures().values[0].text, "1000000.00 元");
  EXPECT_EQ(stats.Figures().values[1].text, "1000000.00 元");
  // With the contest account's block: the week and month ranks.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Ranking().ClassInfo().valid; }, 6000));
  EXPECT_EQ(Ranking().ClassInfo().weekRank, 5);
  EXPECT_EQ(Ranking().ClassInfo().monthRank, 9);
  EXPECT_EQ(Packets(*record, CMD_QUERY_CLASS_INFO).back()["body"].asString(),
            Le(7) + Le(0) + Le(0) + Le(joined.account));
  // 仓位 went from "0%" to "0.00%" with the contest account's figures: 查看持仓 moved with it.
  EXPECT_EQ(stats.Figures().values[5].text, "0.00%");
  EXPECT_TRUE(ViewPositionsShownWhole("account_view_positions_contest"));
  ExpectArrowsShown("account_pager_contest");
}

// The session asks for the contest when it starts; a reply that comes after the page was made is
// taken when the page is shown.
TEST_F(AccountPage, AContestThatComesAfterThePageIsTakenWhenShown) {
  Start({"--fault", "late_cmd=100017", "--fault", "late_ms=2500"});
  OpenView();
  CMatchInfo& contest = Curve().m_matchInfo;
  EXPECT_EQ(contest.Contest().number, 0);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return ask->GetContestInfo().number == 7; }, 6000));
  SwitchAccount(ID_CONTEST_ACCOUNT);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return contest.IsWindowVisible(); }, 3000));
  EXPECT_EQ(contest.Contest().number, 7);
  EXPECT_EQ(contest.RulesLines().size(), 2u);
  EXPECT_EQ(contest.Entrants(), 42);
}

TEST_F(AccountPage, RefusedSignUpShowsTheServersText) {
  Start({"--fault", "fail_cmd=100016"});
  OpenView();
  SwitchAccount(ID_CONTEST_ACCOUNT);
  CMatchInfo& contest = Curve().m_matchInfo;
  ASSERT_TRUE(vqtest::PumpUntil([&] { return contest.IsWindowVisible() && contest.Contest().number == 7; }, 5000));
  contest.SignUp();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !messages.empty(); }, 5000));
  EXPECT_EQ(messages[0], "系统繁忙，请稍后再试");
  EXPECT_EQ(contest.Entrants(), 42);
  EXPECT_TRUE(contest.SignUpButton().IsWindowEnabled());
  EXPECT_EQ(ask->GetContestAccount().account, 0);
}

// -- screenshots -----------------------------------------------------------------------------

// A grab holds a window and its direct children: draw the grandchildren on it too.
void DrawInto(QPainter& p, CWnd& top, CWnd& w) {
  CRect r;
  w.GetWindowRect(&r);
  top.ScreenToClient(&r);
  p.drawImage(r.left, r.top, wintest::Grab(w));
}

QImage PageImage(CMyAccountDlg& page) {
  QImage image = wintest::Grab(page);
  QPainter p(&image);
  DrawInto(p, page, page.m_rankDlg);
  DrawInto(p, page, page.m_rankDlg.m_pageDlg);
  DrawInto(p, page, page.m_rankDlg.m_comboBox);
  DrawInto(p, page, page.m_ykLineDlg);
  if (page.m_ykLineDlg.m_matchInfo.IsWindowVisible()) DrawInto(p, page, page.m_ykLineDlg.m_matchInfo);
  DrawInto(p, page, page.m_staticsDlg);
  return image;
}

TEST_F(AccountPage, Screenshots) {
  Start();
  OpenView();
  ASSERT_TRUE(WaitRankPage(0));
  ASSERT_TRUE(
      vqtest::PumpUntil([&] { return !Curve().AccountMap(0).empty() && Page().m_staticsDlg.Block().status; }, 6000));
  vqtest::PumpFor(600);
  QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
  const QImage classPage = PageImage(Page());
  EXPECT_TRUE(classPage.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/account_class.png")));
  // Both curve colours are on the class page.
  bool index = false, account = false;
  for (int y = 0; y < classPage.height(); ++y) {
    for (int x = 0; x < classPage.width(); ++x) {
      const QColor c = classPage.pixelColor(x, y);
      index = index || c == QColor(5, 118, 199);
      account = account || c == QColor(175, 29, 126);
    }
  }
  EXPECT_TRUE(index && account);
  SwitchAccount(ID_CONTEST_ACCOUNT);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Curve().m_matchInfo.IsWindowVisible(); }, 3000));
  ASSERT_TRUE(WaitRankPage(0));
  vqtest::PumpFor(600);
  EXPECT_TRUE(PageImage(Page()).save(QStringLiteral(VQ_BINARY_DIR "/screenshots/account_contest.png")));
  Curve().SendMessage(WM_BUTTON_NOTIFY, 0, ID_CURVE_TAB);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !Curve().m_matchInfo.IsWindowVisible(); }, 3000));
  Curve().SendMessage(WM_BUTTON_NOTIFY, 0, ID_CONTEST_TAB);
  EXPECT_TRUE(Curve().m_matchInfo.IsWindowVisible());
}

}  // namespace
