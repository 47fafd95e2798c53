// The simulated-trading view in a test frame against the stand-in exchange over loopback: the
// account login behind the loading box, the account switch, orders that fill, rest or are
// refused, the quote panel and the summary after a fill, and a reconnect in the middle of an order.
#include <gtest/gtest.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/trading/TradeDate.h"
#include "market/trading/CMnStockView.h"
#include "market/trading/TradingLayout.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/TradingReplies.h"
#include "platform/win/message_core.h"
#include "tests/comm/trading/trading_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/exchange_session.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"
#include "ui/CMbDlg.h"
#include "ui/SkinResources.h"

using namespace std::chrono_literals;
using trading_test::Packets;
using trading_test::Receiver;

namespace {

const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

constexpr int kLoggedIn = 1;

class SimTradeView : public vqtest::ExchangeTest {
 protected:
  // Both servers of the exchange (sharing their state), the session and, unless told not to, the view.
  void Start(const std::vector<std::string>& tradeArgs = {}, const std::vector<std::string>& recordArgs = {}) {
    ASSERT_TRUE(StartServers(tradeArgs, recordArgs));
    NetAskSettings s = vqtest::LoopbackSessionSettings(dir);
    s.httpGet = [this](const std::string& url, std::string& received) {
      bindUrls.push_back(url);
      received = "{\"code\":0}";
      return true;
    };
    s.usageEventSink = [this](const UsageEvent& e) { usageKinds.push_back(e.kind); };
    if (replyTime) s.channel.replyTime = *replyTime;
    ASSERT_TRUE(Connect(s));
  }
  std::optional<std::chrono::milliseconds> replyTime;  // the channels' own unless set before Start

  void OpenView(int width = 1500, int height = 900) {
    ASSERT_TRUE(frame.CreateTop(0, 0, width, height));
    frame.ShowWindow(SW_SHOW);
    view = std::make_unique<CMnStockView>();
    view->m_onLoadingText = [this](const std::string& t) { loadingTexts.push_back(t); };
    ASSERT_TRUE(
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &frame, AFX_IDW_PANE_FIRST));
    view->OnInitialUpdate();
    for (CSubBuyDlg* form : {&view->m_buyDlg.m_orderForm, &view->m_sellDlg.m_orderForm}) {
      form->m_showMessage = [this](const std::string& text) { messages.push_back(text); };
    }
  }

  // The first login: the loading box opens at the first tick and closes by itself.
  bool WaitLoadingBoxClosed(int timeoutMs = 12000) {
    return vqtest::PumpUntil([&] { return !loadingTexts.empty() && !view->m_pInitDlg; }, timeoutMs);
  }

  void TearDown() override {
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
    view.reset();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    ExchangeTest::TearDown();
  }

  CSubBuyDlg& BuyForm() { return view->m_buyDlg.m_orderForm; }
  CSubBuyDlg& SellForm() { return view->m_sellDlg.m_orderForm; }

  // Opens a page by its tab, as a click on the tab does.
  void Press(int id) {
    view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, id);
    vqtest::PumpUntilIdle(300);
  }

  // Types into the form and waits for the quote that the code brings.
  void Fill(CSubBuyDlg& form, const char* code, const char* price, const char* quantity) {
    form.CodeEdit().SetWindowText(code);
    ASSERT_TRUE(vqtest::PumpUntil([&] { return form.Quote().key != 0; }));
    if (price) form.PriceEdit().SetWindowText(price);
    if (quantity) form.QuantityEdit().SetWindowText(quantity);
  }

  bool WaitMessages(std::size_t n, int timeoutMs = 5000) {
    return vqtest::PumpUntil([&] { return messages.size() >= n; }, timeoutMs);
  }

  // Today's orders of the current account, read straight from the server.
  std::vector<OrderRecord> ServerOrders() {
    Receiver page;
    ask->QueryTodayOrders(page.Handler());
    if (!page.WaitCount(1)) return {};
    const auto replies = page.replies();
    return ReadOrdersReply(replies[0].body.data(), static_cast<int>(replies[0].body.size())).orders;
  }

  wintest::Recorder frame;
  std::unique_ptr<CMnStockView> view;
  std::vector<std::string> loadingTexts, messages, bindUrls;
  std::vector<int> usageKinds;
};

// -- the login behind the loading box -------------------------------------------------------

TEST_F(SimTradeView, WithoutAccountCreatesReportsBindsAndLogsIn) {
  Start();
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  EXPECT_EQ(loadingTexts.front(), "正在加载数据...");
  EXPECT_EQ(loadingTexts.back(), "加载数据成功");
  EXPECT_EQ(Packets(*record, CMD_CREATE_ACCOUNT).size(), 1u);
  EXPECT_EQ(ask->GetClassAccount().account, 800001);
  EXPECT_NE(std::find(usageKinds.begin(), usageKinds.end(), 10), usageKinds.end());
  ASSERT_FALSE(bindUrls.empty());
  EXPECT_NE(bindUrls[0].find("stkAccount=800001"), std::string::npos);
  const auto logins = Packets(*trade, CMD_TRADE_LOGIN);
  ASSERT_FALSE(logins.empty());
  EXPECT_EQ(logins[0]["body"].asString(), "01350c00");  // 800001
  EXPECT_TRUE(ask->IsLoggedIn());
  EXPECT_EQ(ask->GetMode(), 1);
}

TEST_F(SimTradeView, WithAccountLogsInAtOnce) {
  Start();
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  EXPECT_EQ(loadingTexts.back(), "加载数据成功");
  EXPECT_TRUE(Packets(*record, CMD_CREATE_ACCOUNT).empty());
  EXPECT_EQ(Packets(*trade, CMD_TRADE_LOGIN)[0]["body"].asString(), "7b350c00");
  EXPECT_EQ(view->VisiblePage(), &view->m_accountDlg);
  EXPECT_EQ(view->m_tabDlg.CheckedTab(), ID_TAB_ACCOUNT);
}

TEST_F(SimTradeView, RefusedLoginIsSentFiveTimesMoreThenShownAsFailure) {
  Start({"--fault", "refuse_logins=6"});
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  EXPECT_EQ(loadingTexts.back(), "加载数据失败，请检查网络!");
  EXPECT_EQ(Packets(*trade, CMD_TRADE_LOGIN).size(), 6u);
  EXPECT_FALSE(ask->IsLoggedIn());
}

// A success 4.5 s after the box opened is shown as a success: the time-out no longer follows it
// with the failure text. A success after the time-out replaces the failure text.
TEST_F(SimTradeView, SuccessBeforeTheTimeOutIsNotFollowedByFailure) {
  Start({"--fault", "late_cmd=200002", "--fault", "late_ms=4500"});
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed(15000));
  EXPECT_EQ(loadingTexts, (std::vector<std::string>{"正在加载数据...", "加载数据成功"}));
}

TEST_F(SimTradeView, SuccessAfterTheTimeOutReplacesTheFailure) {
  Start({"--fault", "late_cmd=200002", "--fault", "late_ms=6400"});
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed(15000));
  EXPECT_EQ(loadingTexts, (std::vector<std::string>{"正在加载数据...", "加载数据失败，请检查网络!", "加载数据成功"}));
}

TEST_F(SimTradeView, NoAnswerShowsTheFailureAfterSixSeconds) {
  Start({"--fault", "withhold_cmd=200002"});
  ask->SetClassAccount(3, 800123);
  // Taken before the view opens: the box's timer starts inside OpenView, never earlier.
  const auto opened = std::chrono::steady_clock::now();
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed(12000));
  const auto took = std::chrono::steady_clock::now() - opened;
  EXPECT_EQ(loadingTexts.back(), "加载数据失败，请检查网络!");
  EXPECT_GE(took, 6900ms);  // failure at 6 s, closed 1 s later
}

TEST_F(SimTradeView, AccountButtonsSwitchTheSessionAndTheStrip) {
  Start({}, {"--fault", "no_contest=1"});
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  Press(ID_TAB_BUY);
  EXPECT_EQ(view->VisiblePage(), &view->m_buyDlg);
  EXPECT_EQ(view->m_tabDlg.CheckedTab(), ID_TAB_BUY);

  // Contest without a joined contest: mode 2, the account page, no loading box.
  const std::size_t texts = loadingTexts.size();
  view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, ID_CONTEST_ACCOUNT);
  vqtest::PumpUntilIdle(500);
  EXPECT_EQ(ask->GetMode(), 2);
  EXPECT_EQ(view->VisiblePage(), &view->m_accountDlg);
  EXPECT_EQ(view->m_tabDlg.CheckedTab(), ID_TAB_ACCOUNT);
  EXPECT_EQ(view->m_tabDlg.CurrentAccountButton(), ID_CONTEST_ACCOUNT);
  EXPECT_EQ(loadingTexts.size(), texts);
  CRect r;
  view->m_tabDlg.ContestButton().GetWindowRect(&r);
  view->m_tabDlg.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, 40, 180, 80));

  // Pressing it again changes nothing.
  Press(ID_TAB_SELL);
  const std::size_t logins = Packets(*trade, CMD_TRADE_LOGIN).size();
  view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, ID_CONTEST_ACCOUNT);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(view->VisiblePage(), &view->m_sellDlg);
  EXPECT_EQ(view->m_tabDlg.CheckedTab(), ID_TAB_SELL);

  // Back to the class account: a login behind the loading box.
  view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, ID_CLASS_ACCOUNT);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return loadingTexts.size() > texts && !view->m_pInitDlg; }, 8000));
  EXPECT_EQ(ask->GetMode(), 1);
  EXPECT_GT(Packets(*trade, CMD_TRADE_LOGIN).size(), logins);
  EXPECT_EQ(loadingTexts.back(), "加载数据成功");
}

// The account buttons keep one picture in every state: the current account is the one whose
// header sits right over the tabs, so that header must look like the strip's title band (its
// colour, white caption) whichever account it is. Clicked as a user clicks them.
TEST_F(SimTradeView, TheCurrentAccountsHeaderOverTheTabsLooksSelected) {
  Start({}, {"--fault", "no_contest=1"});
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  CMnTabDlg& strip = view->m_tabDlg;
  const COLORREF b = TabStripLook().band;
  const std::string band = QColor(GetRValue(b), GetGValue(b), GetBValue(b)).name().toStdString();
  // The header just above the first tab: its face at the left, and how much of it is white text.
  auto header = [&] {
    const QImage shot = wintest::Grab(strip);
    CRect tab;
    strip.Tab(0).GetWindowRect(&tab);
    strip.ScreenToClient(&tab);
    int white = 0;
    for (int y = tab.top - 40; y < tab.top; ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y).lightness() > 240) ++white;
    return std::make_pair(shot.pixelColor(4, tab.top - 20).name().toStdString(), white);
  };
  const auto classHeader = header();
  EXPECT_EQ(classHeader.first, band);
  EXPECT_GT(classHeader.second, 20) << "a white caption";

  wintest::Click(frame, wintest::ScreenOf(strip.ContestButton(), 90, 20));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return strip.CurrentAccountButton() == ID_CONTEST_ACCOUNT; }, 3000));
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(strip.ContestButton().m_bChecked, 1);
  EXPECT_EQ(strip.ClassButton().m_bChecked, 0);
  const auto contestHeader = header();
  EXPECT_EQ(contestHeader.first, band);
  EXPECT_GT(contestHeader.second, 20) << "a white caption";
  QDir().mkpath(VQ_BINARY_DIR "/screenshots");
  EXPECT_TRUE(wintest::Grab(strip).save(VQ_BINARY_DIR "/screenshots/simtrade_contest_strip.png"));
}

// Each tab's caption starts 80 pixels from the tab's left edge, its picture before it.
TEST_F(SimTradeView, TabCaptionsStartEightyPixelsIn) {
  Start();
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  CMnStockBtn& tab = view->m_tabDlg.Tab(1);  // 买入, unchecked: a light caption on the dark face
  const QImage shot = wintest::Grab(tab);
  int picture = shot.width(), caption = shot.width();
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < shot.height(); ++y)
      if (shot.pixelColor(x, y).lightness() > 150) {
        if (x < 72) picture = std::min(picture, x);
        else caption = std::min(caption, x);
      }
  EXPECT_LT(picture, 72) << "the picture stands before the caption";
  EXPECT_NEAR(caption, 80, 2);
}

TEST_F(SimTradeView, ShortcutsUnknownTabsAndSellStock) {
  Start();
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  view->PostMessage(WM_BUTTON_NOTIFY, 1, ID_SHORTCUT_BUY);  // the account page's shortcut
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(view->VisiblePage(), &view->m_buyDlg);
  EXPECT_EQ(view->m_tabDlg.CheckedTab(), ID_TAB_BUY);
  view->PostMessage(WM_BUTTON_NOTIFY, 0, 1049);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(view->VisiblePage(), &view->m_accountDlg);
  const char code[] = "000001";
  view->SendMessage(WM_SELL_STOCK, reinterpret_cast<WPARAM>(code), 0);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(view->VisiblePage(), &view->m_sellDlg);
  EXPECT_EQ(view->m_tabDlg.CheckedTab(), ID_TAB_SELL);
  EXPECT_EQ(SellForm().CodeEdit().GetWindowTextString(), "000001");
  EXPECT_EQ(SellForm().NameText(), "平安银行");
}

// Before the account block has come, the capital is unknown: the total profit is 0, not the
// whole assets.
TEST(SimTradeSummary, ProfitWaitsForTheAccountBlock) {
  wintest::Recorder frame;
  ASSERT_TRUE(frame.CreateTop(0, 0, 400, 500));
  CMnStockInstruction summary;
  ASSERT_TRUE(summary.Create(389, &frame));
  FundsReply reply;
  reply.valid = true;
  reply.funds.availableCash = 5000;
  reply.funds.totalAssets = 8150;
  reply.marketValue = 3150;
  PostMessageOwned(summary.GetSafeHwnd(), WM_FUNDS_REPLY, 0, reply);
  vqtest::PumpUntilIdle(300);
  const auto lines = summary.Lines();
  EXPECT_EQ(lines[1].value, "5000.00");
  EXPECT_EQ(lines[2].value, "0.00");
  EXPECT_EQ(lines[2].colour, g_skin.colors[6]);
  EXPECT_EQ(lines[5].value, "38.65%");
  summary.DestroyWindow();
  frame.DestroyWindow();
}

// In contest mode the form checks the contest first: not begun, nothing is sent.
TEST_F(SimTradeView, ContestNotBegunRefusesTheOrder) {
  const auto day = [](int offset) { return std::to_string(ToYyyymmdd(std::time(nullptr) + offset * 86400)); };
  Start({"--fault", "quote=600000,10.00,10.00"},
        {"--fault", "contest=7," + day(2) + "," + day(30) + "," + day(-5) + "," + day(1)});
  ask->SetClassAccount(3, 800123);
  OpenView();
  ASSERT_TRUE(WaitLoadingBoxClosed());
  ASSERT_TRUE(vqtest::PumpUntil([&] { return ask->GetContestInfo().number == 7; }));
  ask->SetContestAccount(7, 900001);
  view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, ID_CONTEST_ACCOUNT);
  const std::size_t texts = loadingTexts.size();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return loadingTexts.size() > texts && !view->m_pInitDlg; }, 8000));
  EXPECT_EQ(ask->GetMode(), 2);
  EXPECT_EQ(Packets(*trade, CMD_TRADE_LOGIN).back()["body"].asString(), "a1bb0d00");  // 900001
  Press(ID_TAB_BUY);
  Fill(BuyForm(), "600000", "10.50", "100");
  BuyForm().SubmitOrder();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "比赛还没开始");
  EXPECT_TRUE(Packets(*trade, CMD_PLACE_ORDER).empty());
}

// -- orders ---------------------------------------------------------------------------------

class SimTradeOrders : public SimTradeView {
 protected:
  void SetUp() override {
    Start({"--fault", "quote=600000,10.00,10.00"});
    ask->SetClassAccount(3, 800123);
    OpenView();
    ASSERT_TRUE(WaitLoadingBoxClosed());
    Press(ID_TAB_BUY);
    // The summary's first funds reply fills the session's cache that the form reads.
    ASSERT_TRUE(vqtest::PumpUntil([&] { return BuyForm().CashText() == "1000000.00"; }, 5000));
  }
};

TEST_F(SimTradeOrders, CodeBringsNameQuoteAndMaximum) {
  Fill(BuyForm(), "600000", nullptr, nullptr);
  EXPECT_EQ(BuyForm().NameText(), "浦发银行");
  EXPECT_EQ(BuyForm().PriceEdit().GetWindowTextString(), "10.00");
  // 1000000 / (10.00 x 1.001 + 0.0006) = 99894.3: 99800 shares with costs.
  EXPECT_EQ(BuyForm().MaxQuantity(), 99800);
  EXPECT_EQ(BuyForm().MaxText(), "99800");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return view->m_buyDlg.m_quotePanel.Quote().key == MakeStockKey(1, 600000); }));
  // The refresh keeps the maximum with costs.
  vqtest::PumpFor(1700);
  EXPECT_EQ(BuyForm().MaxQuantity(), 99800);
  // All and the fractions.
  const struct {
    int id;
    const char* quantity;
  } buttons[] = {{IDC_ALL, "99800"}, {IDC_THIRD, "33200"}, {IDC_FIFTH, "19900"}};
  for (const auto& b : buttons) {
    BuyForm().PostMessage(WM_BUTTON_NOTIFY, 0, b.id);
    vqtest::PumpUntilIdle(200);
    EXPECT_EQ(BuyForm().QuantityEdit().GetWindowTextString(), b.quantity) << b.id;
  }
  // A code that is not six digits clears the form and the panel.
  BuyForm().CodeEdit().SetWindowText("60000");
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(BuyForm().NameText(), "");
  EXPECT_EQ(BuyForm().PriceEdit().GetWindowTextString(), "");
  EXPECT_EQ(view->m_buyDlg.m_quotePanel.CurrentStock(), 0u);
}

// A quote that comes in after the user typed a price (asked again after a reconnect) leaves the
// typed price; while the price is the quote's own, a newer quote still refreshes it.
TEST_F(SimTradeOrders, ALateQuoteLeavesATypedPrice) {
  Fill(BuyForm(), "600000", nullptr, nullptr);
  ASSERT_EQ(BuyForm().PriceEdit().GetWindowTextString(), "10.00");
  QuoteSnapshot newer = BuyForm().Quote();
  newer.lastPrice = 10.20f;
  PostMessageOwned(BuyForm().GetSafeHwnd(), WM_FORM_QUOTE_REPLY, 0, newer);
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(BuyForm().PriceEdit().GetWindowTextString(), "10.20");

  BuyForm().PriceEdit().SetWindowText("10.71");
  newer.lastPrice = 10.30f;
  PostMessageOwned(BuyForm().GetSafeHwnd(), WM_FORM_QUOTE_REPLY, 0, newer);
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(BuyForm().PriceEdit().GetWindowTextString(), "10.71");
  EXPECT_FLOAT_EQ(BuyForm().Quote().lastPrice, 10.30f) << "the quote itself is taken";
  // Another code brings its own price over the typed one.
  BuyForm().CodeEdit().SetWindowText("600519");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return StockCode(BuyForm().Quote().key) == 600519u; }));
  EXPECT_NE(BuyForm().PriceEdit().GetWindowTextString(), "10.71");
}

TEST_F(SimTradeOrders, RefusedInputSaysWhyAndSendsNothing) {
  const struct {
    const char *code, *price, *quantity, *text;
  } cases[] = {
      {"60000", "10", "100", "请输入正确的股票代码"}, {"60000a", "10", "100", "请输入正确的股票代码"},
      {"999999", "10", "100", "股票代码不存在"},      {"600000", "0.0009", "100", "请输入正确的价格信息"},
      {"600000", "10", "150", "请输入正确的数量"},
  };
  for (const auto& c : cases) {
    BuyForm().CodeEdit().SetWindowText("");
    vqtest::PumpUntilIdle(100);
    if (std::string(c.code) == "600000") {
      Fill(BuyForm(), c.code, c.price, c.quantity);  // after the quote, which writes the price
    } else {
      BuyForm().CodeEdit().SetWindowText(c.code);
      BuyForm().PriceEdit().SetWindowText(c.price);
      BuyForm().QuantityEdit().SetWindowText(c.quantity);
    }
    vqtest::PumpUntilIdle(200);
    messages.clear();
    BuyForm().SubmitOrder();
    ASSERT_EQ(messages.size(), 1u) << c.code;
    EXPECT_EQ(messages[0], c.text) << c.code;
  }
  vqtest::PumpFor(200);
  EXPECT_TRUE(Packets(*trade, CMD_PLACE_ORDER).empty());
}

TEST_F(SimTradeOrders, BuyThatFillsShowsSuccessAndTheSummaryFollows) {
  Fill(BuyForm(), "600000", "10.50", "100");
  BuyForm().SubmitOrder();
  ASSERT_TRUE(WaitMessages(1));
  EXPECT_EQ(messages[0], "委托成功");
  const auto orders = ServerOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(+orders[0].status, 8);
  // Filled at the ask, 10.01: 1001 + 1.001 commission + 0.06 fee.
  const double cash = 1000000.0 - 1001.0 - 1.001 - 0.06;
  CMnStockInstruction& summary = view->m_buyDlg.m_summary;
  ASSERT_TRUE(vqtest::PumpUntil([&] { return summary.MarketValue() > 0; }, 6000));
  EXPECT_NEAR(summary.Funds().availableCash, cash, 1e-6);
  EXPECT_NEAR(summary.MarketValue(), 1000.0, 1e-6);
  const auto lines = summary.Lines();
  EXPECT_STREQ(lines[0].label, "初始资金 : ");
  EXPECT_EQ(lines[0].value, "1000000.00");
  EXPECT_EQ(lines[1].value, "998997.94");
  EXPECT_EQ(lines[2].value, "-2.06");  // total profit
  EXPECT_EQ(lines[2].colour, g_skin.colors[2]);
  EXPECT_EQ(lines[4].value, "1000.00");
  EXPECT_EQ(lines[5].value, "0.10%");
  EXPECT_EQ(lines[8].value, "10");
  // The session's cache, which the form reads, has the holding: not sellable before tomorrow.
  std::vector<PositionRecord> positions;
  FundsSummary funds;
  ASSERT_TRUE(ask->GetPositions(positions, funds));
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(+positions[0].holding, 100);
  EXPECT_EQ(+positions[0].available, 0);

  // Selling it today is refused by the server, with its own text.
  Press(ID_TAB_SELL);
  Fill(SellForm(), "600000", "9.90", "100");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return SellForm().CashText() == "100"; }, 4000));
  EXPECT_EQ(SellForm().MaxText(), "0");
  SellForm().SubmitOrder();
  ASSERT_TRUE(WaitMessages(2));
  EXPECT_EQ(messages[1], "可用股份不足");
}

TEST_F(SimTradeOrders, BuyBelowTheAskRestsAndADuplicateSaysSo) {
  ASSERT_TRUE(trade->Set("delay_ms", "400"));
  Fill(BuyForm(), "600000", "9.50", "200");
  BuyForm().SubmitOrder();
  BuyForm().SubmitOrder();  // the same order while the first is unanswered
  ASSERT_TRUE(WaitMessages(2));
  EXPECT_EQ(messages[0], "该委托正在处理，请勿重复提交");
  EXPECT_EQ(messages[1], "委托成功");
  ASSERT_TRUE(trade->Clear("delay_ms"));
  EXPECT_EQ(Packets(*trade, CMD_PLACE_ORDER).size(), 1u);
  const auto orders = ServerOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(+orders[0].status, 2);
  EXPECT_STREQ(OrderStatusText(orders[0].status), "已报");
}

class SimTradeUnanswered : public SimTradeOrders {
 protected:
  void SetUp() override {
    replyTime = 1500ms;
    SimTradeOrders::SetUp();
  }
};

// An order the server swallows holds back the same order for the reply time only; after it the
// user is told the first may still be carried out, and a second goes out only when asked for.
TEST_F(SimTradeUnanswered, AnOrderNeverAnsweredNoLongerBlocksTheSameOrder) {
  std::vector<std::vector<std::string>> asked;
  bool answer = false;
  BuyForm().m_confirm = [&](const std::vector<std::string>& lines) {
    asked.push_back(lines);
    return answer;
  };
  ASSERT_TRUE(trade->Set("swallow_order", "1"));
  Fill(BuyForm(), "600000", "10.50", "100");
  BuyForm().SubmitOrder();
  ASSERT_FALSE(trade->WaitForRecords("swallowed", 1).empty());
  BuyForm().SubmitOrder();
  ASSERT_TRUE(WaitMessages(1));
  EXPECT_EQ(messages[0], "该委托正在处理，请勿重复提交");
  vqtest::PumpFor(1600);
  BuyForm().SubmitOrder();  // declined: nothing goes out
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], CSubBuyDlg::UnansweredOrderLines());
  vqtest::PumpFor(300);
  EXPECT_EQ(Packets(*trade, CMD_PLACE_ORDER).size(), 1u);
  EXPECT_EQ(messages.size(), 1u);
  answer = true;
  BuyForm().SubmitOrder();  // asked again, and sent
  ASSERT_EQ(asked.size(), 2u);
  ASSERT_TRUE(WaitMessages(2));
  EXPECT_EQ(messages[1], "委托成功");
  EXPECT_EQ(Packets(*trade, CMD_PLACE_ORDER).size(), 2u);
  EXPECT_EQ(ServerOrders().size(), 1u);
}

// The first order's answer comes late (past the reply time) and fills; the user repeats it
// meanwhile. Declining keeps it to the one order; asking for the second fills both, as chosen.
TEST_F(SimTradeUnanswered, ALateAnswerAndARepeatedOrderFillOnlyWhatTheUserAskedFor) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "sent again" : "declined");
    const std::size_t before = ServerOrders().size();
    messages.clear();
    int asked = 0;
    BuyForm().m_confirm = [&](const std::vector<std::string>&) {
      ++asked;
      return second;
    };
    ASSERT_TRUE(trade->Set("late_cmd", std::to_string(CMD_PLACE_ORDER)));
    ASSERT_TRUE(trade->Set("late_ms", "3000"));
    Fill(BuyForm(), "600000", second ? "10.60" : "10.55", "100");
    BuyForm().SubmitOrder();
    vqtest::PumpFor(2000);  // past the reply time, before the answer
    BuyForm().SubmitOrder();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(WaitMessages(second ? 2 : 1, 10000));
    vqtest::PumpFor(second ? 300 : 3500);
    ASSERT_TRUE(trade->Clear("late_cmd"));
    EXPECT_EQ(messages, std::vector<std::string>(second ? 2 : 1, "委托成功"));
    EXPECT_EQ(ServerOrders().size(), before + (second ? 2 : 1));
  }
}

// Each line of the question stays inside the 300-pixel box, none clipped at either end.
TEST_F(SimTradeOrders, TheUnansweredOrderQuestionFitsItsBox) {
  CMbDlg box(nullptr, TRUE);
  for (const std::string& line : CSubBuyDlg::UnansweredOrderLines()) box.SetText(line.c_str());
  ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
  box.ShowWindow(SW_SHOW);
  const QImage img = wintest::Grab(box);
  int left = img.width(), right = -1;
  for (int y = 40; y < img.height() - 52; ++y)
    for (int x = 1; x < img.width() - 1; ++x)
      if (img.pixelColor(x, y).lightness() < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_LT(left, right);
  EXPECT_GE(left, 10);
  EXPECT_LE(right, img.width() - 11);
  box.DestroyWindow();
}

TEST_F(SimTradeOrders, ReconnectInTheMiddleOfAnOrderExecutesItOnce) {
  Fill(BuyForm(), "600000", "10.50", "100");
  ASSERT_TRUE(trade->Set("drop_after", "200006"));
  BuyForm().SubmitOrder();
  ASSERT_TRUE(WaitMessages(1, 8000));
  EXPECT_EQ(messages[0], "委托成功");
  EXPECT_GE(Packets(*trade, CMD_PLACE_ORDER).size(), 2u);  // sent again after the reconnect
  EXPECT_EQ(ServerOrders().size(), 1u);
}

TEST_F(SimTradeOrders, QuotePanelShowsTheLevelsInTheirColours) {
  Fill(BuyForm(), "600000", nullptr, nullptr);
  CWdBuySell& panel = view->m_buyDlg.m_quotePanel;
  ASSERT_TRUE(vqtest::PumpUntil([&] { return panel.Quote().key == MakeStockKey(1, 600000); }));
  const QuoteSnapshot q = panel.Quote();
  EXPECT_FLOAT_EQ(q.lastPrice, 10.00f);
  EXPECT_FLOAT_EQ(q.askPrice[0], 10.01f);
  EXPECT_FLOAT_EQ(q.bidPrice[0], 10.00f);
  const QImage image = wintest::Grab(panel);
  CRect client;
  panel.GetClientRect(&client);
  const QuoteRowsLayout rows = LayOutQuoteRows(client, 40);
  // The bar of "卖一" (row 5, red family: slot 2) and of "买一" (row 7, slot 5), at their left end.
  const CRect ask1 = rows.Row(4, 0, client.right), bid1 = rows.Row(6, 0, client.right);
  EXPECT_EQ(
      image.pixelColor(112, ask1.top + rows.rowHeight / 2).rgb() & 0xFFFFFF,
      QColor(GetRValue(g_skin.colors[2]), GetGValue(g_skin.colors[2]), GetBValue(g_skin.colors[2])).rgb() & 0xFFFFFF);
  EXPECT_EQ(
      image.pixelColor(112, bid1.top + rows.rowHeight / 2).rgb() & 0xFFFFFF,
      QColor(GetRValue(g_skin.colors[5]), GetGValue(g_skin.colors[5]), GetBValue(g_skin.colors[5])).rgb() & 0xFFFFFF);
}

TEST_F(SimTradeOrders, AClosedViewGetsNoReply) {
  Fill(BuyForm(), "600000", "10.50", "100");
  ASSERT_TRUE(trade->Set("delay_ms", "300"));
  BuyForm().SubmitOrder();
  view->DestroyWindow();
  view.reset();
  vqtest::PumpFor(700);  // the reply comes and goes nowhere
  EXPECT_TRUE(messages.empty());
}

TEST_F(SimTradeOrders, Screenshot) {
  Fill(BuyForm(), "600000", "10.50", "100");
  BuyForm().SubmitOrder();
  ASSERT_TRUE(WaitMessages(1));
  CMnStockInstruction& summary = view->m_buyDlg.m_summary;
  ASSERT_TRUE(vqtest::PumpUntil([&] { return summary.MarketValue() > 0; }, 6000));
  vqtest::PumpFor(700);
  // A grab holds a window and its direct children: put the strip and the page on the view's.
  QImage image = wintest::Grab(*view);
  {
    QPainter p(&image);
    p.drawImage(0, 0, wintest::Grab(view->m_tabDlg));
    p.drawImage(180, 0, wintest::Grab(view->m_buyDlg));
  }
  QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
  EXPECT_TRUE(image.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/simtrade_buy.png")));
  // The summary's total profit after the fill, in the falling colour.
  const QColor fall(GetRValue(g_skin.colors[2]), GetGValue(g_skin.colors[2]), GetBValue(g_skin.colors[2]));
  const QImage figures = wintest::Grab(summary);
  bool found = false;
  for (int y = 40; y < figures.height() / 2 && !found; ++y) {
    for (int x = figures.width() / 2; x < figures.width() && !found; ++x) found = figures.pixelColor(x, y) == fall;
  }
  EXPECT_TRUE(found);
}

}  // namespace
