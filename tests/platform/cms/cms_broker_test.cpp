// The broker library against the real ActiveMQ broker, with the broker's own Java client as the
// other side: connect and log in, the message kinds, acknowledgement and transactions, keep-alive,
// and the ways a connection fails or is ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cms/Connection.h"
#include "platform/cms/Library.h"
#include "tests/broker/broker_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One delivered message reduced to what the tests compare; only the field that matches `kind` is
// filled, and the rest keep their defaults.
struct Received {
  int kind = 0;  // 1 map, 2 text, 3 bytes, 0 other
  std::string title;
  std::string text;
  std::vector<unsigned char> bytes;
  // Read from every message, whatever its kind, so the tests can check that compression survives
  // decoding for map, text and bytes bodies alike.
  bool compressed = false;
};

// Collects what a consumer receives; optionally commits after each message.
class Collector : public cms::MessageListener {
 public:
  // Classifies the message by trying map, then text, then bytes; anything else stays kind 0 with
  // empty fields. The delay, the hook and the commit all run before the message is recorded, so a
  // caller of WaitFor sees a message only after its commit has been tried.
  void onMessage(const cms::Message* m) override {
    // Counted first, before any sleep or commit, so a test can tell that a call has begun while it
    // is still held inside the listener.
    ++entered;
    Received r;
    r.compressed = m->isCompressed();
    if (auto* map = dynamic_cast<const cms::MapMessage*>(m)) {
      r.kind = 1;
      r.title = map->getString("title");
    } else if (auto* text = dynamic_cast<const cms::TextMessage*>(m)) {
      r.kind = 2;
      r.text = text->getText();
    } else if (auto* bytes = dynamic_cast<const cms::BytesMessage*>(m)) {
      r.kind = 3;
      r.bytes = bytes->getBodyBytes();
    }
    // Keeps the call open for a while, so that close can be tested against a listener that is
    // still running.
    if (delay.count()) std::this_thread::sleep_for(delay);
    // Runs on every message, even when no session is set to commit to.
    if (beforeCommit) beforeCommit();
    // Commits only when a session is set. A limit of -1 commits every message; a limit of n
    // commits only the first n. With a limit of 1 and three messages, the first is committed and
    // the other two stay in the open transaction.
    if (commitTo && (commitLimit < 0 || commits < commitLimit)) {
      try {
        commitTo->commit();
        ++commits;
      } catch (const cms::CMSException&) {
        ++commitFailures;
      }
    }
    // The lock guards only the list and its condition variable; it is taken after the commit, so a
    // blocked commit never holds it.
    std::lock_guard l(m_);
    got_.push_back(std::move(r));
    cv_.notify_all();
  }
  // Returns true once at least n messages are recorded, and false at the time-out. The predicate
  // is checked under the lock, so a notify that came before the wait is not lost.
  bool WaitFor(std::size_t n, std::chrono::milliseconds timeout = 5000ms) {
    std::unique_lock l(m_);
    return cv_.wait_for(l, timeout, [&] { return got_.size() >= n; });
  }
  // Returns a copy, so callers can index it after the lock is released while deliveries go on.
  std::vector<Received> got() {
    std::lock_guard l(m_);
    return got_;
  }

  // Not owned; the session must outlive every delivery that commits to it.
  cms::Session* commitTo = nullptr;
  int commitLimit = -1;
  int commits = 0;
  std::atomic<int> commitFailures{0};
  std::chrono::milliseconds delay{0};
  std::function<void()> beforeCommit;
  std::atomic<int> entered{0};  // calls begun

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Received> got_;
};

// Counts the exceptions the connection reports and keeps the text of the last one for failure
// messages.
class CountingExceptions : public cms::ExceptionListener {
 public:
  void onException(const cms::CMSException& ex) override {
    std::lock_guard l(m);
    ++count;
    last = ex.getMessage();
    cv.notify_all();
  }
  // Same contract as Collector::WaitFor: true once n reports have arrived, false at the time-out.
  bool WaitFor(int n, std::chrono::milliseconds timeout) {
    std::unique_lock l(m);
    return cv.wait_for(l, timeout, [&] { return count >= n; });
  }
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
  std::string last;
};

// The library is initialised once for the whole suite and shut down after it. Each test first
// requires the shared broker to be running, and stops in SetUp if it is not.
class CmsBroker : public testing::Test {
 protected:
  static void SetUpTestSuite() { cms::Library::initialize(); }
  static void TearDownTestSuite() { cms::Library::shutdown(); }
  void SetUp() override { ASSERT_TRUE(vqtest::SharedBroker().ok()); }

  // Logs in with the fixture's account and returns a connection that is not yet started; tests
  // choose when to call start.
  std::unique_ptr<cms::Connection> Connect(const std::string& uri = vqtest::SharedBroker().uri()) {
    cms::ConnectionFactory factory(uri);
    return factory.createConnection(vqtest::kBrokerUser, vqtest::kBrokerPassword);
  }

  // A started connection whose consumer of `topic` hands its messages to `collector`, and the
  // shared publisher sending to that topic.
  struct Subscription {
    std::unique_ptr<cms::Connection> connection;
    std::unique_ptr<cms::Session> session;
    std::unique_ptr<cms::Destination> topic;
    std::unique_ptr<cms::MessageConsumer> consumer;
  };
  // The order matters: the listener is in place and the publisher is pointed at the topic before
  // this returns, so anything published afterwards reaches the collector.
  Subscription Subscribe(const std::string& topic, Collector& collector) {
    Subscription s;
    s.connection = Connect();
    s.connection->start();
    s.session = s.connection->createSession();
    s.topic = s.session->createTopic(topic);
    s.consumer = s.session->createConsumer(*s.topic);
    s.consumer->setMessageListener(&collector);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a value.
    EXPECT_TRUE(vqtest::SharedPublisher().To(topic));
    return s;
  }
};

// Sends each of the three kinds twice, once plain and once compressed, and checks kind, content
// and the compressed flag in the order they were sent.
TEST_F(CmsBroker, MapTextAndBytesMessagesArriveDecoded) {
  Collector collector;
  const Subscription subscription = Subscribe("cms.kinds", collector);
  auto& publisher = vqtest::SharedPublisher();
  const std::string chinese = "\xE9\x80\x9A\xE7\x9F\xA5";  // UTF-8
  const std::string big(20000, 'w');                       // a big string (type 13) that compresses
  ASSERT_TRUE(publisher.Map({{"title", chinese}}));
  // The second argument asks for a compressed body; the checks below expect the `compressed` flag
  // set on exactly these messages.
  ASSERT_TRUE(publisher.Map({{"title", big}}, true));
  ASSERT_TRUE(publisher.Text("plain \xF0\x9F\x98\x80"));
  ASSERT_TRUE(publisher.Text(big, true));
  ASSERT_TRUE(publisher.BytesBody(std::string("\x00\x01\xFF", 3)));
  ASSERT_TRUE(publisher.BytesBody(big, true));
  // The results are indexed directly, so all six must have arrived first.
  ASSERT_TRUE(collector.WaitFor(6));

  const auto got = collector.got();
  EXPECT_EQ(got[0].kind, 1);
  EXPECT_EQ(got[0].title, chinese);
  EXPECT_FALSE(got[0].compressed);
  EXPECT_EQ(got[1].kind, 1);
  EXPECT_EQ(got[1].title, big);
  EXPECT_TRUE(got[1].compressed);
  EXPECT_EQ(got[2].kind, 2);
  EXPECT_EQ(got[2].text, "plain \xF0\x9F\x98\x80");
  // The compressed text and bytes entries check only their content; their kind is covered by the
  // plain entries of the same kind.
  EXPECT_EQ(got[3].text, big);
  EXPECT_TRUE(got[3].compressed);
  EXPECT_EQ(got[4].kind, 3);
  EXPECT_EQ(got[4].bytes, (std::vector<unsigned char>{0, 1, 0xFF}));
  EXPECT_EQ(got[5].bytes, std::vector<unsigned char>(big.begin(), big.end()));
}

// Frames come off the socket as the reads find them: many in one read, one split over reads,
// one larger than a read's buffer; each still arrives whole and in its place.
TEST_F(CmsBroker, LargeFramesAmongABurstOfSmallOnesArriveWholeAndInOrder) {
  Collector collector;
  const Subscription subscription = Subscribe("cms.framing", collector);
  auto& publisher = vqtest::SharedPublisher();
  const std::string large(300000, 'x'), larger(700000, 'y');
  ASSERT_TRUE(publisher.Map({{"title", "first"}}));
  ASSERT_TRUE(publisher.Map({{"title", large}}));
  // The publisher's burst command sends maps titled "notice 0", "notice 1" and so on; here 500 of
  // them go between the two large frames.
  ASSERT_TRUE(publisher.Command("burst 500"));
  ASSERT_TRUE(publisher.Map({{"title", larger}}));
  ASSERT_TRUE(publisher.Map({{"title", "last"}}));
  // 504 is 2 before the burst, 500 in it and 2 after it. The longer wait allows for the large
  // frames.
  ASSERT_TRUE(collector.WaitFor(504, 20000ms));

  const auto got = collector.got();
  ASSERT_EQ(got.size(), 504u);
  EXPECT_EQ(got[0].title, "first");
  EXPECT_EQ(got[1].title, large);
  // ASSERT stops at the first message out of place instead of reporting up to 500 failures.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(got[2 + i].title, "notice " + std::to_string(i));
  EXPECT_EQ(got[502].title, larger);
  EXPECT_EQ(got[503].title, "last");
}

// Messages that reach a consumer before it has a listener are held, then handed over in order once
// a listener is set.
TEST_F(CmsBroker, MessagesBeforeTheListenerWaitForIt) {
  auto connection = Connect();
  connection->start();
  auto session = connection->createSession();
  auto topic = session->createTopic("cms.early");
  auto consumer = session->createConsumer(*topic);
  auto& publisher = vqtest::SharedPublisher();
  ASSERT_TRUE(publisher.To("cms.early"));
  ASSERT_TRUE(publisher.Command("burst 3"));
  // Gives the burst time to reach the consumer, so the listener really is set after the messages
  // arrived.
  std::this_thread::sleep_for(200ms);
  Collector collector;
  consumer->setMessageListener(&collector);
  ASSERT_TRUE(collector.WaitFor(3));
  EXPECT_EQ(collector.got()[0].title, "notice 0");
  EXPECT_EQ(collector.got()[2].title, "notice 2");
}

TEST_F(CmsBroker, AcknowledgedAndCommittedMessagesAreNotSentAgain) {
  // On a queue the broker sends again whatever was not acknowledged or committed.
  auto& publisher = vqtest::SharedPublisher();
  ASSERT_TRUE(publisher.To("queue://cms.acks"));
  // expectAgain is how many of the three messages the second connection should receive again.
  struct Mode {
    cms::Session::AcknowledgeMode mode;
    int commitLimit;  // transacted: commits made, the rest stays open
    std::size_t expectAgain;
  } modes[] = {
      {cms::Session::AUTO_ACKNOWLEDGE, -1, 0},
      {cms::Session::SESSION_TRANSACTED, -1, 0},
      {cms::Session::SESSION_TRANSACTED, 1, 2},
  };
  // Each mode sends a fresh burst of three to the same queue. Any message left over from the
  // previous mode is consumed by that mode's second connection.
  for (const auto& m : modes) {
    ASSERT_TRUE(publisher.Command("burst 3"));
    {
      auto connection = Connect();
      connection->start();
      auto session = connection->createSession(m.mode);
      EXPECT_EQ(session->isTransacted(), m.mode == cms::Session::SESSION_TRANSACTED);
      auto queue = session->createQueue("cms.acks");
      auto consumer = session->createConsumer(*queue);
      Collector collector;
      // Only a transacted session commits. With a limit of 1, the first message is committed and
      // the second and third are still open when the connection closes, so the broker sends those
      // two again, starting with "notice 1".
      if (session->isTransacted()) collector.commitTo = session.get();
      collector.commitLimit = m.commitLimit;
      consumer->setMessageListener(&collector);
      ASSERT_TRUE(collector.WaitFor(3));
      // Closing inside the scope ends the first consumer before the second connection asks for the
      // queue.
      connection->close();
    }
    auto again = Connect();
    again->start();
    auto session = again->createSession();
    auto consumer = session->createConsumer(*session->createQueue("cms.acks"));
    Collector collector;
    consumer->setMessageListener(&collector);
    if (m.expectAgain > 0) {
      ASSERT_TRUE(collector.WaitFor(m.expectAgain));
      EXPECT_EQ(collector.got()[0].title, "notice 1");
    } else {
      // For the fully acknowledged modes, nothing may arrive within 300 ms.
      EXPECT_FALSE(collector.WaitFor(1, 300ms));
    }
    again->close();
  }
}

// A wrong password, an unknown user, and an empty account are each refused at connect. The error
// must say "Security" and must not repeat the password.
TEST_F(CmsBroker, WrongCredentialsAreRefusedAtConnect) {
  for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
           {vqtest::kBrokerUser, "wrong"}, {"nobody", vqtest::kBrokerPassword}, {"", ""}}) {
    cms::ConnectionFactory factory(vqtest::SharedBroker().uri());
    try {
      factory.createConnection(user, password);
      ADD_FAILURE() << "logged in as " << user;
    } catch (const cms::CMSException& e) {
      EXPECT_NE(std::string(e.what()).find("Security"), std::string::npos) << e.what();
      // Searching for an empty string always matches at 0, so an empty password is replaced by a
      // byte that should not appear in the text.
      EXPECT_EQ(std::string(e.what()).find(password.empty() ? "\x01" : password), std::string::npos);
    }
  }
}

TEST_F(CmsBroker, UnreachableOrSilentBrokersFailWithinTheirTimeOut) {
  // The port was free when asked for, so nothing is listening on it and the connect is refused.
  const int closedPort = vqtest::FreeLoopbackPort();
  vqtest::SilentListener silent;
  ASSERT_TRUE(silent.ok());
  struct {
    std::string uri;
    // The upper bound for each case, measured from before the factory is built.
    int budgetMs;
  } cases[] = {
      {"tcp://127.0.0.1:" + std::to_string(closedPort), 2000},
      {"tcp://127.0.0.1:" + std::to_string(silent.port()) + "?connectTimeout=300", 2000},
      {"tcp://no.such.host.invalid:61616", 10000},
      // Refused before any connect: well inside the 10 s connect time-out, whatever the load.
      {"udp://127.0.0.1:1", 2000},
      {"tcp://127.0.0.1:99999", 2000},
  };
  for (const auto& c : cases) {
    const auto start = Clock::now();
    cms::ConnectionFactory factory(c.uri);
    // The URI is streamed so that a failure names its case.
    EXPECT_THROW(factory.createConnection(vqtest::kBrokerUser, vqtest::kBrokerPassword), cms::CMSException) << c.uri;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(c.budgetMs)) << c.uri;
  }
}

TEST_F(CmsBroker, AFrameAnnouncedPastTheSizeLimitEndsTheConnectionAtOnce) {
  // A frame header of 2 MB against a limit of 1 MB, and then nothing: the connect fails on the
  // header, neither reserving the frame nor waiting out the connect time-out for it.
  vqtest::SilentListener oversized(0, std::string("\x00\x20\x00\x00", 4));
  cms::ConnectionFactory factory("tcp://127.0.0.1:" + std::to_string(oversized.port()));
  factory.options().maxFrameSize = 1 << 20;
  // The connect time-out is well above the 2 s bound checked below, so passing shows the failure
  // came from the header and not from the time-out.
  factory.options().connectTimeoutMs = 5000;
  const auto start = Clock::now();
  try {
    factory.createConnection(vqtest::kBrokerUser, vqtest::kBrokerPassword);
    ADD_FAILURE() << "connected";
  } catch (const cms::CMSException& e) {
    // The error must name the size limit rather than a generic disconnect.
    EXPECT_NE(std::string(e.what()).find("outside the limit"), std::string::npos) << e.what();
  }
  EXPECT_LT(Clock::now() - start, 2s);
}

// cancelPending, called from another thread, ends a connect blocked on a listener that never
// answers, and leaves the factory unusable afterwards.
TEST_F(CmsBroker, CancelEndsAConnectInProgress) {
  vqtest::SilentListener silent;
  cms::ConnectionFactory factory("tcp://127.0.0.1:" + std::to_string(silent.port()));
  std::atomic<bool> failed{false};
  // The connect runs on its own thread because it blocks against the silent listener.
  std::thread attempt([&] {
    try {
      factory.createConnection(vqtest::kBrokerUser, vqtest::kBrokerPassword);
    } catch (const cms::CMSException&) {
      failed = true;
    }
  });
  while (silent.accepted() == 0) std::this_thread::sleep_for(5ms);
  const auto start = Clock::now();
  // Called only once the listener has accepted, so the attempt is already waiting for an answer.
  factory.cancelPending();
  attempt.join();
  EXPECT_TRUE(failed);
  EXPECT_LT(Clock::now() - start, 5s);  // not the 10 s connect time-out, on a loaded machine too
  // A later connect on the same factory fails too, even one without credentials.
  EXPECT_THROW(factory.createConnection(), cms::CMSException);  // cancelled for good
}

TEST_F(CmsBroker, KeepAlivesHoldAnIdleConnectionOpen) {
  // A 600 ms window: without keep-alives both sides would drop the connection after it.
  auto connection = Connect(vqtest::SharedBroker().uri() +
                            "?wireFormat.maxInactivityDuration=600&wireFormat.maxInactivityDurationInitalDelay=100");
  CountingExceptions errors;
  connection->setExceptionListener(&errors);
  connection->start();
  auto session = connection->createSession();
  auto consumer = session->createConsumer(*session->createTopic("cms.idle"));
  Collector collector;
  consumer->setMessageListener(&collector);
  // Two seconds is more than three 600 ms windows of silence.
  std::this_thread::sleep_for(2000ms);
  auto& publisher = vqtest::SharedPublisher();
  ASSERT_TRUE(publisher.To("cms.idle"));
  ASSERT_TRUE(publisher.Command("burst 1"));
  EXPECT_TRUE(collector.WaitFor(1));
  // The last message is printed if any exception arrived.
  EXPECT_EQ(errors.count, 0) << errors.last;
}

// Cutting the relayed TCP link is reported exactly once. Afterwards, creating a consumer throws,
// but a commit with nothing pending still returns.
TEST_F(CmsBroker, ALostConnectionIsReportedOnceAndClosesCleanly) {
  vqtest::TcpRelay relay(vqtest::SharedBroker().port());
  auto connection = Connect("tcp://127.0.0.1:" + std::to_string(relay.port()));
  CountingExceptions errors;
  connection->setExceptionListener(&errors);
  connection->start();
  auto session = connection->createSession(cms::Session::SESSION_TRANSACTED);
  auto consumer = session->createConsumer(*session->createTopic("cms.lost"));
  relay.Cut();
  ASSERT_TRUE(errors.WaitFor(1, 3000ms));
  // The grace period lets a second report arrive if one were going to, so a count of 1 means only
  // one was sent.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(errors.count, 1);
  EXPECT_THROW(session->createConsumer(*session->createTopic("x")), cms::CMSException);
  EXPECT_NO_THROW(session->commit());  // nothing delivered, nothing to commit
  connection->close();
}

// A commit blocked on a frozen broker must not keep close waiting for the 20 s request time-out;
// close is bounded by the 300 ms close time-out.
TEST_F(CmsBroker, CloseDoesNotWaitOutACommitToABrokerThatHangs) {
  vqtest::TcpRelay relay(vqtest::SharedBroker().port());
  cms::ConnectionFactory factory("tcp://127.0.0.1:" + std::to_string(relay.port()));
  factory.options().requestTimeoutMs = 20000;
  factory.options().closeTimeoutMs = 300;
  auto connection = factory.createConnection(vqtest::kBrokerUser, vqtest::kBrokerPassword);
  connection->start();
  auto session = connection->createSession(cms::Session::SESSION_TRANSACTED);
  auto consumer = session->createConsumer(*session->createTopic("cms.hang"));
  Collector collector;
  collector.commitTo = session.get();
  std::atomic<bool> inListener{false};
  // The hook runs inside the listener just before its commit, so the commit is sent into the
  // frozen relay.
  collector.beforeCommit = [&] {
    relay.Freeze();  // the broker stops answering just as the listener commits
    inListener = true;
  };
  consumer->setMessageListener(&collector);
  auto& publisher = vqtest::SharedPublisher();
  ASSERT_TRUE(publisher.To("cms.hang"));
  ASSERT_TRUE(publisher.Map({{"title", "t"}}));
  const auto deadline = Clock::now() + 5s;
  while (!inListener && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(inListener);
  // Gives the commit time to be sent and to block waiting for its answer before close starts.
  std::this_thread::sleep_for(100ms);  // the commit waits for its answer
  const auto start = Clock::now();
  connection->close();
  EXPECT_LT(Clock::now() - start, 5s) << "close waited for the commit's time-out";
  // The message is recorded only after the commit attempt, so its arrival shows the listener came
  // back out of the blocked commit.
  EXPECT_TRUE(collector.WaitFor(1, 10000ms)) << "the listener returned";
  // A commit cut short by close counts as a failure, not as a commit.
  EXPECT_EQ(collector.commitFailures, 1) << "its commit failed";
}

// close blocks until a listener call already running has returned, and no further call starts
// after that.
TEST_F(CmsBroker, CloseWaitsForARunningListener) {
  auto connection = Connect();
  connection->start();
  auto session = connection->createSession();
  auto consumer = session->createConsumer(*session->createTopic("cms.slow"));
  Collector collector;
  // Each call sleeps 300 ms, so close is sure to find the first call still inside the listener.
  collector.delay = 300ms;
  consumer->setMessageListener(&collector);
  auto& publisher = vqtest::SharedPublisher();
  ASSERT_TRUE(publisher.To("cms.slow"));
  ASSERT_TRUE(publisher.Command("burst 5"));
  const auto deadline = Clock::now() + 10s;
  while (collector.entered == 0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_GT(collector.entered, 0);  // the first call is asleep in the listener
  connection->close();
  const std::size_t after = collector.got().size();
  EXPECT_GE(after, 1u);  // the running call finished before close returned
  // 400 ms is longer than one call's delay, so any call started after close would have been
  // recorded by now.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(collector.got().size(), after);  // and no call came after it
}

}  // namespace
