#include "comm/broker/HelloWorldConsumer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <vector>

#include "comm/util/TextUtil.h"
#include "platform/cms/Library.h"

namespace {

constexpr char kButtonText[] = "查看详情";
constexpr char kCaption[] = "霁岚炒股消息";
constexpr COLORREF kTitleColour = 0x0000FF;

// A map entry in GBK; an entry of a kind that has no text (bytes, map, list) reads as empty, so
// the rest of the notice still shows. GBK never takes more bytes than UTF-8, so the text's own size
// is room enough.
std::string MapText(const cms::MapMessage& map, const char* key) {
  std::string text;
  if (map.itemExists(key)) {  // throws when the body itself cannot be read: then nothing is posted
    try {
      text = map.getString(key);
    } catch (const cms::CMSException&) {}
  }
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  Utf8ToAnsi(buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// Copies GBK text into a fixed field ("%s" cut to the field), never leaving half a character.
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& gbk) {
  const std::size_t n = GbkPrefixLength(gbk.data(), gbk.size(), N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, gbk.data(), n);
}

}  // namespace

HelloWorldConsumer::HelloWorldConsumer(bool transacted) : HelloWorldConsumer(transacted, BrokerSettings::Load()) {}

HelloWorldConsumer::HelloWorldConsumer(bool transacted, BrokerSettings settings)
    : settings_(std::move(settings)), sessionTransacted_(transacted) {
  cms::Library::initialize();
}

HelloWorldConsumer::~HelloWorldConsumer() { cleanup(); }

void HelloWorldConsumer::SetMainWindow(HWND mainWindow) {
  std::lock_guard l(mu_);
  mainWindow_ = mainWindow;
}

void HelloWorldConsumer::start() {
  std::lock_guard l(mu_);
  if (connectThread_ || closing_) return;
  connectThread_ = std::make_unique<cms::Thread>(this);
  connectThread_->start();
}

void HelloWorldConsumer::run() {
  {
    std::lock_guard l(mu_);
    if (closing_ || ran_) return;  // one attempt: no retry after a failure
    ran_ = true;
    running_ = true;
  }
  try {
    Connect();
  } catch (const cms::CMSException& e) {
    std::lock_guard l(mu_);
    if (!closing_) e.printStackTrace();  // an exit that cut the step short is no error
  }
  std::lock_guard l(mu_);
  running_ = false;
  runDone_.notify_all();
}

bool HelloWorldConsumer::Connect() {
  cms::ConnectionFactory factory(settings_.BrokerUri());
  factory.options().connectTimeoutMs = settings_.connectTimeoutMs;
  factory.options().requestTimeoutMs = settings_.requestTimeoutMs;
  factory.options().maxInactivityMs = settings_.maxInactivityMs;
  factory.options().maxInactivityInitialDelayMs = settings_.maxInactivityInitialDelayMs;
  factory.options().prefetch = settings_.prefetch;
  {
    std::lock_guard l(mu_);
    if (closing_) return false;
    factory_ = &factory;
  }
  std::unique_ptr<cms::Connection> connection;
  try {
    connection = factory.createConnection(settings_.user, settings_.password);
  } catch (...) {
    std::lock_guard l(mu_);
    factory_ = nullptr;
    throw;
  }
  {
    // Kept even when closing: cleanup closes and frees it after this step has ended.
    std::lock_guard l(mu_);
    factory_ = nullptr;
    connection_ = std::move(connection);
    if (closing_ || !connection_) return false;
  }
  connection_->start();
  connection_->setExceptionListener(this);
  session_ = connection_->createSession(sessionTransacted_ ? cms::Session::SESSION_TRANSACTED
                                                           : cms::Session::AUTO_ACKNOWLEDGE);
  destination_ = useTopic_ ? session_->createTopic(kTopic) : session_->createQueue(kTopic);
  consumer_ = session_->createConsumer(*destination_);
  consumer_->setMessageListener(this);
  return true;
}

void HelloWorldConsumer::Disconnect() {
  std::shared_ptr<cms::Connection> connection;
  {
    std::lock_guard l(mu_);
    connection = connection_;
  }
  // Closing stops the old session's deliveries, so nothing reads session_ while it is replaced.
  try {
    if (connection) connection->close();
  } catch (const cms::CMSException&) {}
  std::unique_ptr<cms::Destination> destination;
  std::unique_ptr<cms::MessageConsumer> consumer;
  std::unique_ptr<cms::Session> session;
  {
    std::lock_guard l(mu_);
    destination = std::move(destination_);
    consumer = std::move(consumer_);
    session = std::move(session_);
    connection = std::move(connection_);
  }
}

void HelloWorldConsumer::ReconnectLoop() {
  int delayMs = settings_.reconnectInitialDelayMs;
  bool failing = false;  // a failed try of this outage was printed
  std::unique_lock l(mu_);
  for (;;) {
    reconnectWake_.wait(l, [this] { return closing_ || lost_; });
    // Every try waits first: a broker that takes connections and drops them is not hammered.
    reconnectWake_.wait_for(l, std::chrono::milliseconds(delayMs), [this] { return closing_; });
    if (closing_) return;
    lost_ = false;
    l.unlock();
    Disconnect();
    bool back = false;
    std::string error;
    try {
      back = Connect();
    } catch (const cms::CMSException& e) {
      error = e.getStackTraceString();
    }
    l.lock();
    if (closing_) return;  // an exit that cut the try short is no error
    if (!error.empty() && !failing) std::cout << "The broker cannot be reached; trying again.\n" << error << std::flush;
    if (back) {
      std::cout << "Connected to the broker again; notices arrive again.\n" << std::flush;
      delayMs = settings_.reconnectInitialDelayMs;
      failing = false;
    } else {
      failing = true;
      lost_ = true;
      delayMs = std::min(delayMs * 2, settings_.reconnectMaxDelayMs);
    }
  }
}

void HelloWorldConsumer::onMessage(const cms::Message* message) {
  try {
    if (const auto* map = dynamic_cast<const cms::MapMessage*>(message)) {
      const std::string title = MapText(*map, "title");
      const std::string content = MapText(*map, "content");
      const std::string buttons = MapText(*map, "buttons");
      notice_.runs = {TextRun{title, 3, kTitleColour}, TextRun{content, 1, 0}};
      notice_.actionCode = 2;
      CopyField(notice_.actionText, buttons);
      CopyField(notice_.buttonText, kButtonText);
      CopyField(notice_.caption, kCaption);
      Post();
    }
  } catch (const cms::CMSException& e) {
    e.printStackTrace();
  }
  if (sessionTransacted_) {
    try {
      if (session_) session_->commit();
    } catch (const cms::CMSException& e) {
      std::lock_guard l(mu_);
      if (!closing_) e.printStackTrace();  // a commit cut short by the exit is no error
    }
  }
}

void HelloWorldConsumer::Post() {
  std::lock_guard l(mu_);
  if (closing_ || !mainWindow_) return;
  PostNotice(mainWindow_, notice_);
}

void HelloWorldConsumer::onException(const cms::CMSException& ex) {
  std::lock_guard l(mu_);
  if (closing_) return;
  std::cout << "CMS Exception occurred.  Connecting to the broker again.\n";
  ex.printStackTrace();
  lost_ = true;
  if (!reconnectThread_.joinable()) reconnectThread_ = std::thread([this] { ReconnectLoop(); });
  reconnectWake_.notify_all();
}

void HelloWorldConsumer::cleanup() {
  std::shared_ptr<cms::Connection> connection;
  {
    std::lock_guard l(mu_);
    if (cleanedUp_) return;
    cleanedUp_ = true;
    closing_ = true;
    mainWindow_ = nullptr;
    if (factory_) factory_->cancelPending();
    connection = connection_;
    reconnectWake_.notify_all();
  }
  // Closing ends a connect step still talking to the broker and waits for a listener call.
  if (connection) connection->close();
  {
    std::unique_lock l(mu_);
    runDone_.wait(l, [this] { return !running_; });
  }
  if (connectThread_) connectThread_->join();
  if (reconnectThread_.joinable()) reconnectThread_.join();
  try {
    if (connection_) connection_->close();
  } catch (const cms::CMSException& e) {
    e.printStackTrace();
  }
  destination_.reset();
  consumer_.reset();
  session_.reset();
  connection_.reset();
  connectThread_.reset();
  cms::Library::shutdown();
}
