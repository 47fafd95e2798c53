// The notice consumer against the real broker: map messages from the broker's own Java client
// become WM_PUSH_NOTICE posts to the main window, each with its own copy of the notice.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <thread>

#include "comm/broker/HelloWorldConsumer.h"
#include "tests/broker/broker_fixture.h"
#include "tests/support/pump.h"
#include "tests/support/recorder_window.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// UTF-8 as the school's server sends it; the expectations below are GBK literals.
const std::string kTongZhiUtf8 = "\xE9\x80\x9A\xE7\x9F\xA5";  // 通知
// Used to build the 300-character buttons entry in MapMessagesBecomeNotices.
const std::string kZhongUtf8 = "\xE4\xB8\xAD";                // 中

// Port 0 selects the shared broker's port, and that call starts the shared broker on first use;
// the 3000 ms connect time-out keeps failing connections short, and the password parameter lets a
// test supply a wrong one.
BrokerSettings TestSettings(int port = 0, const std::string& password = vqtest::kBrokerPassword) {
  BrokerSettings s;
  s.host = "127.0.0.1";
  s.port = port ? port : vqtest::SharedBroker().port();
  s.user = vqtest::kBrokerUser;
  s.password = password;
  s.connectTimeoutMs = 3000;
  return s;
}

class NoticeConsumer : public testing::Test {
 protected:
  // The handler copies the NoticeRecord that wParam points to while the post is handled, so each
  // entry in notices is the test's own copy; every post is expected to carry lParam 0.
  void SetUp() override {
    ASSERT_TRUE(vqtest::SharedBroker().ok());
    window.onMessage = [this](const vqtest::RecordedMessage& m) -> LRESULT {
      if (m.msg == WM_PUSH_NOTICE) {
        EXPECT_EQ(m.lParam, 0);
        notices.push_back(*reinterpret_cast<const NoticeRecord*>(m.wParam));
      }
      return 0;
    };
  }

  // A consumer that has subscribed (run returns once it has).
  std::unique_ptr<HelloWorldConsumer> Subscribed(bool transacted = false,
                                                 const BrokerSettings& settings = TestSettings()) {
    // The main window is set before run, because a notice that arrives while no main window is set
    // is dropped; run returns once subscribed, so anything published after it returns reaches this
    // consumer.
    auto c = std::make_unique<HelloWorldConsumer>(transacted, settings);
    c->SetMainWindow(window.hwnd());
    c->run();
    return c;
  }

  // PumpUntil pumps the window's messages so the posts are delivered, and returns false when fewer
  // than n notices have come by the time-out.
  bool WaitForNotices(std::size_t n, int timeoutMs = 5000) {
    return vqtest::PumpUntil([&] { return notices.size() >= n; }, timeoutMs);
  }

  vqtest::JavaPublisher& Publisher() { return vqtest::SharedPublisher(); }

  vqtest::RecorderWindow window;
  std::vector<NoticeRecord> notices;
};

TEST_F(NoticeConsumer, MapMessagesBecomeNotices) {
  auto consumer = Subscribed();
  struct Case {
    std::vector<std::pair<std::string, std::string>> entries;
    bool compressed;
    std::string title, content, action;  // GBK
  } cases[] = {
      {{{"title", "A"}, {"content", "B"}, {"buttons", "http://127.0.0.1/n/1"}},
       false,
       "A",
       "B",
       "http://127.0.0.1/n/1"},
      {{{"title", kTongZhiUtf8}, {"content", kTongZhiUtf8 + "!"}}, false, "通知", "通知!", ""},
      {{{"title", "zipped"}, {"content", std::string(3000, 'c')}, {"buttons", "u"}},
       true,
       "zipped",
       std::string(3000, 'c'),
       "u"},
      {{{"content", "only content"}}, false, "", "only content", ""},
      {{}, false, "", "", ""},
      {{{"buttons", std::string(600, 'x')}}, false, "", "", std::string(511, 'x')},
      // 300 two-byte characters: the cut keeps whole characters, 255 of them
      {{{"buttons",
         [] {
           std::string s;
           for (int i = 0; i < 300; ++i) s += kZhongUtf8;
           return s;
         }()}},
       false,
       "",
       "",
       [] {
         // The expected action is 255 two-byte GBK characters, 510 bytes; a 511-byte cut would
         // have split the 256th character.
         std::string s;
         for (int i = 0; i < 255; ++i) s += "中";
         return s;
       }()},
  };
  // Every case is published before any wait, so the notices must arrive in publish order; notice i
  // is compared with case i.
  for (const auto& c : cases) ASSERT_TRUE(Publisher().Map(c.entries, c.compressed));
  ASSERT_TRUE(WaitForNotices(std::size(cases)));
  ASSERT_EQ(notices.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const NoticeRecord& n = notices[i];
    SCOPED_TRACE(i);
    // Each notice has exactly two runs, the title and then the content, each with its own fixed
    // style and colour; the buttons entry becomes actionText with actionCode 2.
    ASSERT_EQ(n.runs.size(), 2u);
    EXPECT_EQ(n.runs[0].text, cases[i].title);
    EXPECT_EQ(n.runs[0].style, 3);
    EXPECT_EQ(n.runs[0].colour, 0x0000FFu);
    EXPECT_EQ(n.runs[1].text, cases[i].content);
    EXPECT_EQ(n.runs[1].style, 1);
    EXPECT_EQ(n.runs[1].colour, 0u);
    EXPECT_EQ(n.actionCode, 2);
    EXPECT_EQ(std::string(n.actionText), cases[i].action);
    EXPECT_STREQ(n.buttonText, "查看详情");
    EXPECT_STREQ(n.caption, "霁岚炒股消息");
    EXPECT_STREQ(n.lessonId, "");
  }
}

// The ":kind" suffix gives an entry another type: bytes, map and list entries read as empty, an
// int entry reads as its text "12", and the entries that remain are still posted.
TEST_F(NoticeConsumer, EntriesOfKindsWithoutTextReadAsEmptyAndTheRestIsPosted) {
  auto consumer = Subscribed();
  struct Case {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string title, content, action;
  } cases[] = {
      {{{"title:bytes", "ab"}, {"content", "kept"}, {"buttons", "u"}}, "", "kept", "u"},
      {{{"title", "t"}, {"content:map", "x"}, {"buttons:list", "y"}}, "t", "", ""},
      {{{"title:list", "x"}, {"content:int", "12"}, {"buttons:bytes", "z"}}, "", "12", ""},
  };
  for (const auto& c : cases) ASSERT_TRUE(Publisher().Map(c.entries));
  ASSERT_TRUE(WaitForNotices(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notices[i].runs[0].text, cases[i].title);
    EXPECT_EQ(notices[i].runs[1].text, cases[i].content);
    EXPECT_EQ(std::string(notices[i].actionText), cases[i].action);
  }
}

// The map message sent after the text and bytes messages shows the consumer got past them; the
// extra 200 ms of pumping gives any stray post from them time to show up before the count is
// checked.
TEST_F(NoticeConsumer, TextAndBytesMessagesPostNothing) {
  auto consumer = Subscribed();
  ASSERT_TRUE(Publisher().Text("a text notice"));
  ASSERT_TRUE(Publisher().BytesBody("bytes", true));
  ASSERT_TRUE(Publisher().Map({{"title", "after"}}));
  ASSERT_TRUE(WaitForNotices(1));
  vqtest::PumpFor(200);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].runs[0].text, "after");
}

TEST_F(NoticeConsumer, ABurstArrivesInOrderEachWithItsOwnText) {
  auto consumer = Subscribed();
  // The publisher sends 100 maps numbered from 0; each notice must hold its own number in title,
  // body and link, so the copies cannot share a buffer that later messages overwrite.
  ASSERT_TRUE(Publisher().Command("burst 100"));
  ASSERT_TRUE(WaitForNotices(100, 10000));
  ASSERT_EQ(notices.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(notices[i].runs[0].text, "notice " + std::to_string(i));
    EXPECT_EQ(notices[i].runs[1].text, "body " + std::to_string(i));
    EXPECT_EQ(std::string(notices[i].actionText), "http://127.0.0.1/notice/" + std::to_string(i));
  }
}

TEST_F(NoticeConsumer, TransactedModeCommitsIgnoredMessagesToo) {
  // With one message ahead of its acknowledgement the broker sends the next only after the
  // commit of the one before: a message left uncommitted would stop every later notice.
  BrokerSettings settings = TestSettings();
  settings.prefetch = 1;
  auto consumer = Subscribed(true, settings);
  // Captures what the consumer prints, so a failed commit would show up as a CMSException.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Publisher().Text("ignored"));
  ASSERT_TRUE(Publisher().Map({{"title", "one"}}));
  ASSERT_TRUE(Publisher().BytesBody("ignored"));
  ASSERT_TRUE(Publisher().Map({{"title", "two"}}));
  EXPECT_TRUE(WaitForNotices(2)) << "a message was left uncommitted";
  // cleanup comes before the capture is read, so output printed by the consumer up to its shutdown
  // is included.
  consumer->cleanup();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("CMSException"), std::string::npos) << out;  // every commit was answered
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].runs[0].text, "two");
}

TEST_F(NoticeConsumer, NoticesBeforeTheMainWindowExistsAreDropped) {
  // run without a main window: the notice published then is never posted, and it is not delivered
  // later either, since the first notice after SetMainWindow is "in time".
  auto consumer = std::make_unique<HelloWorldConsumer>(false, TestSettings());
  consumer->run();
  ASSERT_TRUE(Publisher().Map({{"title", "too early"}}));
  vqtest::PumpFor(300);
  EXPECT_TRUE(notices.empty());
  consumer->SetMainWindow(window.hwnd());
  ASSERT_TRUE(Publisher().Map({{"title", "in time"}}));
  ASSERT_TRUE(WaitForNotices(1));
  EXPECT_EQ(notices[0].runs[0].text, "in time");
}

TEST_F(NoticeConsumer, BadCredentialsOrNoBrokerEndTheConnectStepQuietly) {
  // A free loopback port that nothing listens on; the loop covers a refused login on the shared
  // broker and a connection refused on this port.
  const int closedPort = vqtest::FreeLoopbackPort();
  for (const auto& settings : {TestSettings(0, "wrong password"), TestSettings(closedPort)}) {
    HelloWorldConsumer consumer(false, settings);
    consumer.SetMainWindow(window.hwnd());
    testing::internal::CaptureStdout();
    const auto start = Clock::now();
    consumer.run();
    // find equal to rfind means the exception text appears exactly once, so the second run made no
    // new attempt; the password must not appear in the output.
    consumer.run();  // a second call does not try again
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_NE(out.find("cms::CMSException"), std::string::npos) << out;  // printed, as the original does
    EXPECT_EQ(out.find("cms::CMSException"), out.rfind("cms::CMSException")) << out;
    EXPECT_EQ(out.find("wrong password"), std::string::npos) << "the password was printed";
    consumer.cleanup();
  }
  // With both consumers cleaned up, a published notice must reach no one.
  ASSERT_TRUE(Publisher().Map({{"title", "nobody listens"}}));
  vqtest::PumpFor(200);
  EXPECT_TRUE(notices.empty());
}

TEST_F(NoticeConsumer, ExitWhileConnectingToTheDefaultPort) {
  vqtest::TempDir dir;
  std::ofstream(dir.File("config.ini")) << "[arp]\nhost=127.0.0.1\n";
  BrokerSettings settings = BrokerSettings::Load(dir.File("config.ini"));
  // A config with only a host gives the default port, which is why the silent listener must take
  // 62622 itself.
  ASSERT_EQ(settings.port, 62622);
  vqtest::SilentListener hanging(62622);  // a broker that takes the connection and says nothing
  ASSERT_TRUE(hanging.ok()) << "port 62622 is taken on this machine";

  HelloWorldConsumer consumer(false, settings);
  // The loop below waits, after start returns, for the silent listener to accept, so cleanup is
  // timed while the connect is still waiting for an answer.
  consumer.start();
  const auto deadline = Clock::now() + 5s;
  while (hanging.accepted() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(hanging.accepted(), 1);
  testing::internal::CaptureStdout();
  const auto start = Clock::now();
  consumer.cleanup();
  testing::internal::GetCapturedStdout();
  EXPECT_LT(Clock::now() - start, 5s);  // not the 10 s connect time-out (with room for a loaded machine)
}

TEST_F(NoticeConsumer, ExitWhileNoticesArriveDropsTheRest) {
  auto consumer = Subscribed();
  auto& publisher = Publisher();
  // Command blocks until the publisher answers, so the burst runs on its own thread while this one
  // pumps, and cleanup lands while notices are still arriving.
  std::thread burst([&] { publisher.Command("burst 100"); });
  ASSERT_TRUE(WaitForNotices(1));
  consumer->cleanup();
  burst.join();
  vqtest::PumpFor(100);
  const std::size_t shown = notices.size();
  EXPECT_LE(shown, 100u);
  ASSERT_TRUE(Publisher().Map({{"title", "after exit"}}));
  vqtest::PumpFor(200);
  // Nothing more may be posted after cleanup, whether left over from the burst or published later.
  EXPECT_EQ(notices.size(), shown);
}

// Publishes one probe notice after another until one arrives: the consumer is back.
bool NoticesArriveAgain(vqtest::JavaPublisher& publisher, std::vector<NoticeRecord>& notices, int timeoutMs) {
  // Publishes a probe and pumps for up to 300 ms, repeating until the count grows; returns false
  // when a publish fails or the deadline passes first.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    const std::size_t before = notices.size();
    if (!publisher.Map({{"title", "probe"}})) return false;
    if (vqtest::PumpUntil([&] { return notices.size() > before; }, 300)) return true;
  }
  return false;
}

// Delays between tries of 50 ms, up to 400 ms, let a lost connection be made again well within the
// tests' waits.
BrokerSettings RetrySettings(int port) {
  BrokerSettings s = TestSettings(port);
  s.reconnectInitialDelayMs = 50;
  s.reconnectMaxDelayMs = 400;
  return s;
}

TEST_F(NoticeConsumer, ACutConnectionIsPrintedAndMadeAgain) {
  // The consumer reaches the broker only through the relay, so its accepted count counts the
  // consumer's connections: 2 means exactly one reconnection after the Cut.
  vqtest::TcpRelay relay(vqtest::SharedBroker().port());
  HelloWorldConsumer consumer(false, RetrySettings(relay.port()));
  consumer.SetMainWindow(window.hwnd());
  consumer.run();
  testing::internal::CaptureStdout();
  relay.Cut();
  const auto deadline = Clock::now() + 15s;  // the consumer connects through the relay again
  while (relay.accepted() < 2 && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  const bool back = relay.accepted() == 2 && NoticesArriveAgain(Publisher(), notices, 15000);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(back) << out;
  EXPECT_NE(out.find("CMS Exception occurred."), std::string::npos) << out;
  EXPECT_NE(out.find("Connected to the broker again"), std::string::npos) << out;
  EXPECT_EQ(relay.accepted(), 2);
  consumer.cleanup();
}

// The broker killed and started again on its port, twice: after each return every notice arrives
// exactly once, in order; those sent while it was down are lost with it.
TEST_F(NoticeConsumer, NoticesArriveAgainAfterEachBrokerRestart) {
  // A broker of its own, because Kill and Start here must not disturb the shared broker the other
  // tests use.
  vqtest::Broker broker;
  ASSERT_TRUE(broker.ok());
  HelloWorldConsumer consumer(false, RetrySettings(broker.port()));
  consumer.SetMainWindow(window.hwnd());
  consumer.run();
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    {
      // The publisher lives in its own block, so its connection is closed before the broker is
      // killed.
      vqtest::JavaPublisher before(broker.uri());
      ASSERT_TRUE(before.ok());
      ASSERT_TRUE(before.Map({{"title", "before"}}));
      ASSERT_TRUE(WaitForNotices(notices.size() + 1, 10000));
    }
    testing::internal::CaptureStdout();
    broker.Kill();
    // With retry delays of 50 to 400 ms, 1500 ms down lets several attempts fail, so the "cannot
    // be reached" message is printed.
    std::this_thread::sleep_for(1500ms);  // several failed tries while it is down
    broker.Start();
    // A new publisher after Start, since the old connections ended with the killed broker.
    vqtest::JavaPublisher after(broker.uri());
    const bool arrive = broker.ok() && after.ok() && NoticesArriveAgain(after, notices, 30000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(arrive) << out;
    EXPECT_NE(out.find("The broker cannot be reached"), std::string::npos) << out;
    // Counted after the probes got through; the burst must then add exactly 20 notices, 0 to 19 in
    // order, with the extra pumping giving any duplicate time to appear.
    const std::size_t back = notices.size();
    ASSERT_TRUE(after.Command("burst 20"));
    ASSERT_TRUE(WaitForNotices(back + 20, 10000));
    vqtest::PumpFor(200);
    ASSERT_EQ(notices.size(), back + 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(notices[back + i].runs[0].text, "notice " + std::to_string(i));
  }

  // Exit while the broker is away and the consumer waits between tries: prompt, nothing printed.
  broker.Kill();
  // 800 ms down puts the consumer in its wait between tries, so cleanup is measured during that
  // wait and must print no exception.
  std::this_thread::sleep_for(800ms);
  testing::internal::CaptureStdout();
  const auto start = Clock::now();
  consumer.cleanup();
  const std::string exitOut = testing::internal::GetCapturedStdout();
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_EQ(exitOut.find("cms::CMSException"), std::string::npos) << exitOut;
}

}  // namespace
