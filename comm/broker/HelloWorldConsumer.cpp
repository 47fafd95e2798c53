#include "comm/broker/HelloWorldConsumer.h"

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
    cms::ConnectionFactory factory(settings_.BrokerUri());
    factory.options().connectTimeoutMs = settings_.connectTimeoutMs;
    factory.options().requestTimeoutMs = settings_.requestTimeoutMs;
    factory.options().maxInactivityMs = settings_.maxInactivityMs;
    factory.options().maxInactivityInitialDelayMs = settings_.maxInactivityInitialDelayMs;
    factory.options().prefetch = settings_.prefetch;
    bool stop = false;
    {
      std::lock_guard l(mu_);
      factory_ = &factory;
      stop = closing_;
    }
    std::unique_ptr<cms::Connection> connection;
    if (!stop) {
      try {
        connection = factory.createConnection(settings_.user, settings_.password);
      } catch (...) {
        std::lock_guard l(mu_);
        factory_ = nullptr;
        throw;
      }
    }
    {
      std::lock_guard l(mu_);
      factory_ = nullptr;
      connection_ = std::move(connection);
      stop = closing_ || !connection_;
    }
    if (!stop) {
      connection_->start();
      connection_->setExceptionListener(this);
      session_ = connection_->createSession(sessionTransacted_ ? cms::Session::SESSION_TRANSACTED
                                                               : cms::Session::AUTO_ACKNOWLEDGE);
      destination_ = useTopic_ ? session_->createTopic(kTopic) : session_->createQueue(kTopic);
      consumer_ = session_->createConsumer(*destination_);
      consumer_->setMessageListener(this);
    }
  } catch (const cms::CMSException& e) {
    std::lock_guard l(mu_);
    if (!closing_) e.printStackTrace();  // an exit that cut the step short is no error
  }
  std::lock_guard l(mu_);
  running_ = false;
  runDone_.notify_all();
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
  std::cout << "CMS Exception occurred.  Shutting down client.\n";
  ex.printStackTrace();
}

void HelloWorldConsumer::cleanup() {
  cms::Connection* connection = nullptr;
  {
    std::lock_guard l(mu_);
    if (cleanedUp_) return;
    cleanedUp_ = true;
    closing_ = true;
    mainWindow_ = nullptr;
    if (factory_) factory_->cancelPending();
    connection = connection_.get();
  }
  // Closing ends a connect step still talking to the broker and waits for a listener call.
  if (connection) connection->close();
  {
    std::unique_lock l(mu_);
    runDone_.wait(l, [this] { return !running_; });
  }
  if (connectThread_) connectThread_->join();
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
