/*
 * The public consumer, session and connection classes are thin handles over shared core objects,
 * and their destructors call close(). ConnectionFactory parses the broker address once in its
 * constructor and keeps any error for createConnection to throw. Each connection attempt is
 * registered in a shared Pending record while it connects. This lets cancelPending, on another
 * thread, abort the attempt and make later ones fail.
 */
#include "platform/cms/Connection.h"

#include <charconv>
#include <mutex>
#include <vector>

#include "platform/cms/Library.h"
#include "platform/cms/detail/connection_core.h"

namespace cms {

// ---- MessageConsumer ----

MessageConsumer::MessageConsumer(std::shared_ptr<detail::ConsumerCore> core) : core_(std::move(core)) {}
MessageConsumer::~MessageConsumer() { close(); }

void MessageConsumer::setMessageListener(MessageListener* listener) { core_->session->SetListener(*core_, listener); }
void MessageConsumer::close() { core_->session->CloseConsumer(*core_); }

// ---- Session ----

Session::Session(std::shared_ptr<detail::SessionCore> core) : core_(std::move(core)) {}
Session::~Session() { close(); }

// Creating a destination only builds a local value; no core or broker call is made here.
std::unique_ptr<Destination> Session::createTopic(const std::string& name) {
  return std::make_unique<Destination>(Destination::Kind::Topic, name);
}

std::unique_ptr<Destination> Session::createQueue(const std::string& name) {
  return std::make_unique<Destination>(Destination::Kind::Queue, name);
}

std::unique_ptr<MessageConsumer> Session::createConsumer(const Destination& destination) {
  return std::make_unique<MessageConsumer>(core_->CreateConsumer(destination));
}

void Session::commit() { core_->Commit(); }
bool Session::isTransacted() const { return core_->transacted(); }
void Session::close() { core_->Close(); }

// ---- Connection ----

Connection::Connection(std::shared_ptr<detail::ConnectionCore> core) : core_(std::move(core)) {}
Connection::~Connection() { close(); }

void Connection::start() { core_->Start(); }
void Connection::close() { core_->Close(); }
void Connection::setExceptionListener(ExceptionListener* listener) { core_->SetExceptionListener(listener); }

std::unique_ptr<Session> Connection::createSession(Session::AcknowledgeMode mode) {
  // Any mode other than SESSION_TRANSACTED opens a non-transacted session.
  return std::make_unique<Session>(core_->CreateSession(mode == Session::SESSION_TRANSACTED));
}

// ---- ConnectionFactory ----

struct ConnectionFactory::Pending {
  // Guards cancelled and attempts between connecting threads and cancelPending.
  std::mutex m;
  bool cancelled = false;
  // Weak references, so this list never keeps a finished or failed attempt's core alive.
  std::vector<std::weak_ptr<detail::ConnectionCore>> attempts;
};

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  T v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number: "", "12x" and out-of-range values fail and leave out
  // unchanged.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

}  // namespace

ConnectionFactory::ConnectionFactory(const std::string& brokerURI) : pending_(std::make_shared<Pending>()) {
  const std::string scheme = "tcp://";
  // Address errors are stored, not thrown, so construction succeeds and createConnection reports
  // them.
  if (brokerURI.compare(0, scheme.size(), scheme) != 0) {
    uriError_ = "only tcp:// broker addresses are supported: " + brokerURI;
    return;
  }
  std::string rest = brokerURI.substr(scheme.size());
  std::string query;
  if (const auto q = rest.find('?'); q != std::string::npos) {
    query = rest.substr(q + 1);
    rest.resize(q);
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::size_t colon = std::string::npos;
  // A bracketed host takes the port after "]:", so "[::1]:61616" gives host "::1"; otherwise the
  // last colon splits host and port.
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':') {
      host_ = rest.substr(1, close - 1);
      colon = close + 1;
    }
  } else {
    colon = rest.rfind(':');
    if (colon != std::string::npos) host_ = rest.substr(0, colon);
  }
  int port = 0;
  // A missing colon, an empty host, a non-numeric port or one outside 1 to 65535 each leave host_
  // empty and skip the query options, which keep their defaults.
  if (colon == std::string::npos || host_.empty() || !ParseNumber(rest.substr(colon + 1), port) || port < 1 ||
      port > 65535) {
    uriError_ = "bad broker address " + brokerURI;
    host_.clear();
    return;
  }
  port_ = std::to_string(port);

  std::size_t start = 0;
  while (start < query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string item = query.substr(start, end - start);
    start = end + 1;
    const auto eq = item.find('=');
    // Items without "=" and unknown keys are ignored; a bad value sets uriError_, and the last
    // such key names the message.
    if (eq == std::string::npos) continue;
    const std::string key = item.substr(0, eq);
    const std::string value = item.substr(eq + 1);
    bool ok = true;
    if (key == "wireFormat.maxInactivityDuration") {
      ok = ParseNumber(value, options_.maxInactivityMs);
    } else if (key == "wireFormat.maxInactivityDurationInitalDelay") {
      ok = ParseNumber(value, options_.maxInactivityInitialDelayMs);
    } else if (key == "connectTimeout") {
      ok = ParseNumber(value, options_.connectTimeoutMs);
    }
    if (!ok) uriError_ = "bad value of " + key + " in the broker address";
  }
}

ConnectionFactory::~ConnectionFactory() = default;

std::unique_ptr<Connection> ConnectionFactory::createConnection() {
  return createConnection(std::string(), std::string());
}

std::unique_ptr<Connection> ConnectionFactory::createConnection(const std::string& user, const std::string& password) {
  if (!uriError_.empty()) throw CMSException(uriError_);
  if (!Library::isInitialized()) throw CMSException("the broker library is not initialised");
  auto core = std::make_shared<detail::ConnectionCore>(options_);
  {
    std::lock_guard l(pending_->m);
    // The check and the registration share one lock. A concurrent cancelPending either finds this
    // attempt to abort, or this call sees cancelled and throws.
    if (pending_->cancelled) throw CMSException("the connection attempt was cancelled");
    pending_->attempts.push_back(core);
  }
  auto forget = [&] {
    std::lock_guard l(pending_->m);
    // Also drops entries whose cores are gone, so the list does not grow across attempts.
    std::erase_if(pending_->attempts, [&](const auto& w) { return w.expired() || w.lock() == core; });
  };
  try {
    std::optional<std::string> u, p;
    // An empty user or password is passed as absent rather than as empty text.
    if (!user.empty()) u = user;
    if (!password.empty()) p = password;
    core->Connect(host_, port_, u, p);
  } catch (...) {
    forget();
    // A failed attempt is unregistered and closed before its exception propagates to the caller.
    core->Close();
    throw;
  }
  forget();
  return std::make_unique<Connection>(core);
}

void ConnectionFactory::cancelPending() {
  std::vector<std::shared_ptr<detail::ConnectionCore>> attempts;
  {
    std::lock_guard l(pending_->m);
    // cancelled is never reset, so every later createConnection on this factory throws.
    pending_->cancelled = true;
    for (auto& w : pending_->attempts) {
      if (auto c = w.lock()) attempts.push_back(std::move(c));
    }
  }
  // Abort runs after the lock is released, so an aborted attempt's forget step, which takes the
  // same mutex, is not blocked.
  for (auto& c : attempts) c->Abort("the connection attempt was cancelled");
}

}  // namespace cms
