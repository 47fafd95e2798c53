/*
 * Runs one broker connection and its sessions over OpenWire. ConnectionCore drives a single asio
 * io_context on its own thread; the socket, timers, write queue and inbox are touched only there,
 * while mu_ guards the state, the pending requests and the session table shared with caller
 * threads. Connect resolves and connects, exchanges WireFormatInfo, then logs in with a
 * ConnectionInfo request. Request pairs a command id with a Waiter in pending_, completed by a
 * broker response in HandleFrame or by Fail or Close. Each SessionCore runs a delivery thread that
 * takes dispatches queued by the IO thread and calls listeners, acknowledging each message or,
 * when transacted, batching acknowledgements into Commit.
 */
#include "platform/cms/detail/connection_core.h"

#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

#include "platform/cms/detail/message_body.h"
#include "platform/sys/debug_output.h"

namespace cms::detail {

namespace asio = boost::asio;
using asio::ip::tcp;
namespace ow = openwire;

namespace {

// Merges several lambdas into one visitor so HandleFrame can switch on the inbound command's
// variant.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// "ID:<host>-<pid>-<start time>-<n>:1", unique across processes as the broker requires.
std::string NewConnectionName() {
  // Distinguishes connections made by one process within the same millisecond.
  static std::atomic<int> counter{0};
  char host[128] = {};
  // The zeroed buffer and size minus one keep the name terminated even when gethostname truncates;
  // a failure or empty name falls back to "localhost".
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == 0) std::snprintf(host, sizeof host, "localhost");
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return "ID:" + std::string(host) + "-" + std::to_string(getpid()) + "-" + std::to_string(now) + "-" +
         std::to_string(counter.fetch_add(1)) + ":1";
}

std::string BrokerText(const std::optional<ow::BrokerError>& e) {
  if (!e) return "the broker refused the request";
  // With an empty message only the class name is used; with className "E" and message "m" the text
  // is "E: m".
  return e->message.empty() ? e->className : e->className + ": " + e->message;
}

void Debug(const std::string& text) { OutputDebugStringA(("cms: " + text + "\n").c_str()); }

}  // namespace

// ---- Waiter ----

void Waiter::Complete(std::optional<std::string> err, std::string brokerTrace) {
  std::lock_guard l(m);
  // Only the first completion counts, so a late broker answer cannot overwrite a failure or a
  // close, nor the reverse. An empty error means success.
  if (done) return;
  done = true;
  error = std::move(err);
  trace = std::move(brokerTrace);
  cv.notify_all();
}

bool Waiter::Wait(int timeoutMs) {
  std::unique_lock l(m);
  // Returns false on time-out; the waiter may still be completed afterwards.
  return cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [this] { return done; });
}

void Waiter::ThrowIfFailed() {
  std::lock_guard l(m);
  // Throws only for a waiter completed with an error; a successful or unfinished one returns
  // quietly.
  if (error) throw CMSException(*error, trace);
}

// ---- ConnectionCore ----

ConnectionCore::ConnectionCore(const ConnectionOptions& options)
    : options_(options),
      clientId_(NewConnectionName()),
      work_(asio::make_work_guard(io_)),
      resolver_(io_),
      socket_(io_),
      writeTimer_(io_),
      readTimer_(io_) {
  // The connection id carries the same generated name as the client id.
  connectionId_.value = clientId_;
}

ConnectionCore::~ConnectionCore() {
  if (ioThread_.joinable()) {
    // The last reference can be dropped inside a handler on the IO thread, which cannot join
    // itself, so it detaches; any other thread stops the loop and joins.
    if (std::this_thread::get_id() == ioThread_.get_id()) {
      ioThread_.detach();
    } else {
      io_.stop();
      ioThread_.join();
    }
  }
}

bool ConnectionCore::usable() const {
  std::lock_guard l(mu_);
  return state_ == State::Connected && !closing_;
}

void ConnectionCore::Connect(const std::string& host, const std::string& port, const std::optional<std::string>& user,
                             const std::optional<std::string>& password) {
  peer_ = host + ":" + port;
  // Every handler holds self, so the core stays alive while IO work is outstanding.
  auto self = shared_from_this();
  // The loop keeps running with no work queued because work_ holds it until Close resets it.
  ioThread_ = std::thread([self] { self->io_.run(); });
  ioThreadId_ = ioThread_.get_id();

  // Resolution starts on the IO thread because the resolver and socket are used only there.
  asio::post(io_, [this, self, host, port] {
    resolver_.async_resolve(
        host, port, [this, self](const boost::system::error_code& ec, const tcp::resolver::results_type& results) {
          if (ec) {
            Fail("cannot resolve the broker address " + peer_ + ": " + ec.message());
            return;
          }
          asio::async_connect(socket_, results,
                              [this, self](const boost::system::error_code& ec2, const tcp::endpoint&) {
                                if (ec2) {
                                  Fail("cannot connect to the broker at " + peer_ + ": " + ec2.message());
                                  return;
                                }
                                boost::system::error_code ignored;
                                socket_.set_option(tcp::no_delay(true), ignored);
                                ow::WireOptions wire;
                                wire.maxInactivityMs = options_.maxInactivityMs;
                                wire.maxInactivityInitialDelayMs = options_.maxInactivityInitialDelayMs;
                                wire.maxFrameSize = options_.maxFrameSize;
                                // The client's WireFormatInfo goes out first, then reading starts;
                                // the broker's own WireFormatInfo reaches OnWireFormat, which
                                // completes handshake_.
                                QueueWrite(ow::EncodeWireFormatInfo(ow::ClientWireFormat(wire)));
                                ReadMore();
                              });
        });
  });

  // On time-out, Abort posts Fail to the IO thread so the socket is closed there; the second wait
  // gives that Fail the chance to complete handshake_ with the reason before ThrowIfFailed.
  if (!handshake_->Wait(options_.connectTimeoutMs)) {
    Abort("no answer from the broker at " + peer_ + " within " + std::to_string(options_.connectTimeoutMs) + " ms");
    handshake_->Wait(options_.connectTimeoutMs);
  }
  handshake_->ThrowIfFailed();

  // The login throws on a broker refusal or a time-out. loggedIn_ is set only after it succeeds,
  // and it gates both the exception listener in Fail and the goodbye in Close.
  Request([&](std::int32_t id) { return ow::EncodeConnectionInfo(id, connectionId_, clientId_, user, password); },
          options_.requestTimeoutMs);
  std::lock_guard l(mu_);
  loggedIn_ = true;
}

void ConnectionCore::Abort(const std::string& reason) {
  auto self = shared_from_this();
  // Fail has to run on the IO thread, so a caller thread posts it instead of calling it.
  asio::post(io_, [self, reason] { self->Fail(reason); });
}

void ConnectionCore::Start() {
  // started_ is set before the wake, so each session's wait condition sees it; dispatches received
  // earlier stay queued until now.
  started_ = true;
  std::vector<std::shared_ptr<SessionCore>> sessions;
  {
    std::lock_guard l(mu_);
    for (auto& [id, weak] : sessions_) {
      if (auto s = weak.lock()) sessions.push_back(std::move(s));
    }
  }
  for (auto& s : sessions) s->Wake();
}

void ConnectionCore::SetExceptionListener(ExceptionListener* listener) {
  std::lock_guard l(mu_);
  listener_ = listener;
}

void ConnectionCore::Send(ow::Bytes frame) {
  auto self = shared_from_this();
  // The frame moves into the handler because the write queue is touched only on the IO thread.
  asio::post(io_, [self, f = std::move(frame)]() mutable { self->QueueWrite(std::move(f)); });
}

void ConnectionCore::Request(const std::function<ow::Bytes(std::int32_t)>& build, int timeoutMs) {
  Request(build, timeoutMs, false);
}

void ConnectionCore::Request(const std::function<ow::Bytes(std::int32_t)>& build, int timeoutMs, bool goodbye) {
  // The answer is handled on the IO thread, so waiting there would block it until the time-out.
  if (OnIoThread()) throw CMSException("a request cannot wait on the connection's own thread");
  auto waiter = std::make_shared<Waiter>();
  const std::int32_t id = NextCommandId();
  {
    std::lock_guard l(mu_);
    // Once closing, only the goodbye waits for the broker: nothing may hold up the close.
    if (state_ != State::Connected || (closing_ && !goodbye))
      throw CMSException("the connection to the broker is closed");
    // The waiter is registered before the frame is sent, so even a fast answer finds it.
    pending_[id] = waiter;
  }
  Send(build(id));
  if (!waiter->Wait(timeoutMs)) {
    std::lock_guard l(mu_);
    // Removing the entry makes a late answer find nothing and be ignored.
    pending_.erase(id);
    throw CMSException("no answer from the broker within " + std::to_string(timeoutMs) + " ms");
  }
  waiter->ThrowIfFailed();
}

std::shared_ptr<SessionCore> ConnectionCore::CreateSession(bool transacted) {
  ow::SessionId id;
  id.connectionId = connectionId_.value;
  std::shared_ptr<SessionCore> session;
  {
    std::lock_guard l(mu_);
    if (state_ != State::Connected || closing_) throw CMSException("the connection to the broker is closed");
    // Session ids count up from 1 within each connection.
    id.value = ++nextSession_;
    session = std::make_shared<SessionCore>(shared_from_this(), id, transacted);
    // sessions_ holds only weak references; the session is listed before the request, so any early
    // dispatch for it can be routed, and removed again if the broker refuses.
    sessions_[id.value] = session;
  }
  try {
    Request([&](std::int32_t cid) { return ow::EncodeSessionInfo(cid, id); }, options_.requestTimeoutMs);
  } catch (...) {
    RemoveSession(id.value);
    throw;
  }
  // The delivery thread starts only after the broker has accepted the session.
  session->StartThread();
  return session;
}

void ConnectionCore::RemoveSession(std::int64_t id) {
  std::lock_guard l(mu_);
  sessions_.erase(id);
}

bool ConnectionCore::Flush(int timeoutMs) {
  auto waiter = std::make_shared<Waiter>();
  auto self = shared_from_this();
  asio::post(io_, [self, waiter] {
    // With nothing queued, or the socket closed, the flush is done at once; otherwise WriteNext,
    // Fail or Shutdown completes the waiter once the queue empties or the socket goes.
    if (self->writeQueue_.empty() || !self->socket_.is_open()) {
      waiter->Complete();
    } else {
      self->flushWaiters_.push_back(waiter);
    }
  });
  return waiter->Wait(timeoutMs);
}

void ConnectionCore::Close() {
  // exchange lets only the first Close proceed; every later call returns at once.
  if (closeCalled_.exchange(true)) return;
  {
    std::unique_lock l(mu_);
    // closing_ refuses new sessions and all requests but the goodbye, and keeps Fail from calling
    // the exception listener.
    closing_ = true;
    // An exception listener that is running finishes before anything goes away.
    if (!OnIoThread()) listenerIdle_.wait(l, [this] { return !listenerBusy_; });
  }
  // Requests in flight fail first: a listener waiting in commit() for a broker that hangs would
  // otherwise hold up the sessions' stop for the whole request time-out.
  std::map<std::int32_t, std::shared_ptr<Waiter>> waiting;
  {
    std::lock_guard l(mu_);
    waiting.swap(pending_);
  }
  for (auto& [id, w] : waiting) w->Complete("the connection to the broker is closed");

  std::vector<std::shared_ptr<SessionCore>> sessions;
  bool goodbye = false;
  {
    std::lock_guard l(mu_);
    for (auto& [id, weak] : sessions_) {
      if (auto s = weak.lock()) sessions.push_back(std::move(s));
    }
    // The goodbye needs a finished login and a running IO thread, and it cannot be sent from the
    // IO thread, where Request would throw.
    goodbye = state_ == State::Connected && loggedIn_ && ioThread_.joinable() && !OnIoThread();
  }
  // Stop joins each delivery thread, so no message listener is running when the goodbye goes out.
  for (auto& s : sessions) s->Stop();

  if (goodbye) {
    try {
      // The broker gets closeTimeoutMs to confirm removal of the connection; a refusal or time-out
      // is only logged, and closing goes on.
      Request([&](std::int32_t id) { return ow::EncodeRemoveInfo(id, true, connectionId_); }, options_.closeTimeoutMs,
              true);
    } catch (const CMSException& e) {
      Debug(std::string("close: ") + e.what());
    }
    Send(ow::EncodeShutdownInfo(NextCommandId()));
    // ShutdownInfo expects no reply; the flush gives queued frames up to closeTimeoutMs to reach
    // the socket.
    Flush(options_.closeTimeoutMs);
  }

  std::map<std::int32_t, std::shared_ptr<Waiter>> pending;
  {
    std::lock_guard l(mu_);
    // The Closed state makes QueueWrite drop frames and Fail return at once from here on.
    state_ = State::Closed;
    pending.swap(pending_);
  }
  // This sweep catches any request that registered after the first one.
  for (auto& [id, w] : pending) w->Complete("the connection to the broker is closed");
  // Completing the handshake lets a Connect that is still waiting return with an error.
  handshake_->Complete("the connection to the broker is closed");

  if (ioThread_.joinable()) {
    auto self = shared_from_this();
    // Shutdown runs on the IO thread; resetting the work guard lets io_.run return, and the join
    // waits for it unless Close is running on that thread.
    asio::post(io_, [self] { self->Shutdown(); });
    work_.reset();
    if (!OnIoThread()) ioThread_.join();
  }
}

void ConnectionCore::Shutdown() {
  boost::system::error_code ignored;
  // Cancelling makes the outstanding handlers finish with operation_aborted, which they treat as
  // no failure.
  resolver_.cancel();
  writeTimer_.cancel();
  readTimer_.cancel();
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  for (auto& w : flushWaiters_) w->Complete();
  flushWaiters_.clear();
  // Stopping the loop drops any handlers still queued.
  io_.stop();
}

void ConnectionCore::Fail(const std::string& reason, const std::string& trace) {
  ExceptionListener* listener = nullptr;
  std::map<std::int32_t, std::shared_ptr<Waiter>> pending;
  {
    std::lock_guard l(mu_);
    // Only the first failure acts; a closed connection reports nothing.
    if (state_ == State::Failed || state_ == State::Closed) return;
    // The listener hears only of a logged-in connection that is not closing.
    if (state_ == State::Connected && loggedIn_ && !closing_) listener = listener_;
    state_ = State::Failed;
    pending.swap(pending_);
    // listenerBusy_ is set under the same lock as the state change, so a Close that starts now
    // waits for the listener to finish.
    listenerBusy_ = listener != nullptr;
  }
  Debug(reason);
  boost::system::error_code ignored;
  resolver_.cancel();
  writeTimer_.cancel();
  readTimer_.cancel();
  // Closing the socket ends the pending read and write with operation_aborted, so neither calls
  // Fail again.
  socket_.close(ignored);
  writeQueue_.clear();
  for (auto& w : flushWaiters_) w->Complete();
  flushWaiters_.clear();
  // Waiting requests and a waiting Connect all see the same reason and broker trace.
  handshake_->Complete(reason, trace);
  for (auto& [id, w] : pending) w->Complete(reason, trace);

  if (listener) {
    try {
      // The listener is called on the IO thread with mu_ released; an exception from it is only
      // logged.
      listener->onException(CMSException(reason, trace));
    } catch (...) {
      Debug("an exception listener threw");
    }
    std::lock_guard l(mu_);
    listenerBusy_ = false;
    listenerIdle_.notify_all();
  }
}

void ConnectionCore::QueueWrite(ow::Bytes frame) {
  {
    std::lock_guard l(mu_);
    // Frames queued after a failure or close are dropped.
    if (state_ == State::Failed || state_ == State::Closed) return;
  }
  writeQueue_.push_back(std::move(frame));
  // At most one async_write is in flight; frames queued during it go out in the next round.
  if (!writing_) WriteNext();
}

void ConnectionCore::WriteNext() {
  if (writeQueue_.empty()) {
    for (auto& w : flushWaiters_) w->Complete();
    flushWaiters_.clear();
    return;
  }
  // Everything queued goes out in one write: acknowledgements come one per message.
  writing_ = true;
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(writeQueue_.size());
  for (const auto& frame : writeQueue_) buffers.emplace_back(asio::buffer(frame));
  // The count taken now is what the handler erases, so frames queued during the write stay; min
  // keeps the erase within the queue.
  const std::size_t frames = writeQueue_.size();
  auto self = shared_from_this();
  asio::async_write(socket_, buffers, [this, self, frames](const boost::system::error_code& ec, std::size_t) {
    writing_ = false;
    if (ec) {
      // operation_aborted comes from a close that Fail or Shutdown already handles.
      if (ec != asio::error::operation_aborted) Fail("write to the broker failed: " + ec.message());
      return;
    }
    writeQueue_.erase(writeQueue_.begin(),
                      writeQueue_.begin() + static_cast<long>(std::min(frames, writeQueue_.size())));
    // Tells the write-check timer that traffic went out, so no keep-alive is needed.
    wroteSinceCheck_ = true;
    WriteNext();
  });
}

void ConnectionCore::ReadMore() {
  // Whatever the socket holds is taken in one read and every whole frame in it handled: a burst
  // of small dispatches costs a read call per buffer, not two per frame.
  if (inbox_.size() - inboxEnd_ < kReadChunk) inbox_.resize(inboxEnd_ + kReadChunk);
  auto self = shared_from_this();
  socket_.async_read_some(asio::buffer(inbox_.data() + inboxEnd_, inbox_.size() - inboxEnd_),
                          [this, self](const boost::system::error_code& ec, std::size_t n) {
                            if (ec) {
                              if (ec != asio::error::operation_aborted) {
                                Fail(ec == asio::error::eof ? "the broker closed the connection"
                                                            : "read from the broker failed: " + ec.message());
                              }
                              return;
                            }
                            readSinceCheck_ = true;
                            inboxEnd_ += n;
                            // Reading stops when a frame broke the stream or a handler closed the
                            // socket.
                            if (HandleFrames() && socket_.is_open()) ReadMore();
                          });
}

bool ConnectionCore::HandleFrames() {
  // Frames are a 4-byte big-endian length then the body. For example, header 00 00 01 00 means a
  // 256-byte body; with only 100 body bytes buffered, whole becomes 260 and the loop stops.
  std::size_t at = 0;
  std::size_t whole = 0;  // the size of a frame read in part
  while (inboxEnd_ - at >= 4) {
    const std::uint8_t* h = inbox_.data() + at;
    const std::uint32_t size =
        (std::uint32_t{h[0]} << 24) | (std::uint32_t{h[1]} << 16) | (std::uint32_t{h[2]} << 8) | h[3];
    // Before negotiation the client's own frame limit applies.
    const std::int64_t limit = negotiatedDone_ ? negotiated_.maxFrameSize : options_.maxFrameSize;
    // A zero or oversized length cannot be trusted to find the next frame, so the connection
    // fails.
    if (size == 0 || size > static_cast<std::uint64_t>(limit)) {
      Fail("the broker sent a frame of " + std::to_string(size) + " bytes, outside the limit");
      return false;
    }
    if (inboxEnd_ - at - 4 < size) {
      whole = 4 + std::size_t{size};
      break;
    }
    HandleFrame(inbox_.data() + at + 4, size);
    at += 4 + std::size_t{size};
    // A handler may have failed the connection and closed the socket.
    if (!socket_.is_open()) return false;
  }
  // The part of a frame not yet read moves to the front.
  if (at > 0) {
    std::copy(inbox_.begin() + static_cast<long>(at), inbox_.begin() + static_cast<long>(inboxEnd_), inbox_.begin());
    inboxEnd_ -= at;
  }
  // Room for all of a frame read in part; a large frame's room goes once it has been handled.
  if (inbox_.size() < whole) inbox_.resize(whole + kReadChunk);
  if (inboxEnd_ == 0 && inbox_.size() > 4 * kReadChunk) inbox_ = std::vector<std::uint8_t>(kReadChunk);
  return true;
}

void ConnectionCore::HandleFrame(const std::uint8_t* body, std::size_t size) {
  ow::Inbound cmd;
  try {
    // Whether stack traces are expected comes from the negotiated options.
    cmd = ow::DecodeCommand(body, size, negotiated_.stackTraces);
  } catch (const ow::WireError& e) {
    if (!negotiatedDone_) {
      Fail(std::string("the broker's greeting cannot be read: ") + e.what());
    } else {
      // The frame's size is known, so the stream stays in step; only this command is lost.
      Debug("dropped a command of type " + std::to_string(size == 0 ? 0 : body[0]) + ": " + e.what());
    }
    return;
  }
  // The first command must be the broker's WireFormatInfo.
  if (!negotiatedDone_ && cmd.type != ow::type::kWireFormatInfo) {
    Fail("the peer at " + peer_ + " does not speak OpenWire");
    return;
  }
  auto complete = [this](std::int32_t correlation, std::optional<std::string> error, std::string trace) {
    std::shared_ptr<Waiter> w;
    {
      std::lock_guard l(mu_);
      auto it = pending_.find(correlation);
      // An id with no waiter, timed out or swept by a close, is ignored.
      if (it == pending_.end()) return;
      w = std::move(it->second);
      pending_.erase(it);
    }
    w->Complete(std::move(error), std::move(trace));
  };
  std::visit(Overloaded{
                 [&](const ow::WireFormatInfo& info) { OnWireFormat(info); },
                 [&](const ow::Response& r) { complete(r.correlationId, std::nullopt, {}); },
                 [&](const ow::ExceptionResponse& r) {
                   complete(r.correlationId, BrokerText(r.error), r.error ? r.error->stackTrace : std::string());
                 },
                 [&](const ow::ConnectionError& e) {
                   Fail("the broker ended the connection: " + BrokerText(e.error), e.error ? e.error->stackTrace : "");
                 },
                 [&](ow::MessageDispatch& d) {
                   // A dispatch without a consumer id is dropped, and so is one whose session is
                   // gone; sessions are found by the consumer's session id.
                   if (!d.consumerId) return;
                   std::shared_ptr<SessionCore> session;
                   {
                     std::lock_guard l(mu_);
                     auto it = sessions_.find(d.consumerId->sessionId);
                     if (it != sessions_.end()) session = it->second.lock();
                   }
                   if (session) session->Enqueue(std::move(d));
                 },
                 [&](const ow::KeepAliveInfo&) {
                   // A keep-alive is answered only when the broker asks for a response.
                   if (cmd.responseRequired) QueueWrite(ow::EncodeKeepAliveInfo(NextCommandId()));
                 },
                 [&](const ow::ShutdownInfo&) { Fail("the broker is shutting down"); },
                 [&](const ow::OtherCommand&) {},
             },
             cmd.body);
}

void ConnectionCore::OnWireFormat(const ow::WireFormatInfo& info) {
  // A second WireFormatInfo is ignored.
  if (negotiatedDone_) return;
  ow::WireOptions ours;
  ours.maxInactivityMs = options_.maxInactivityMs;
  ours.maxInactivityInitialDelayMs = options_.maxInactivityInitialDelayMs;
  ours.maxFrameSize = options_.maxFrameSize;
  try {
    // Negotiation throws WireError when the two sides' options cannot be reconciled.
    negotiated_ = ow::NegotiateOptions(ours, info);
  } catch (const ow::WireError& e) {
    Fail(e.what());
    return;
  }
  negotiatedDone_ = true;
  {
    std::lock_guard l(mu_);
    // Only a connection still Connecting becomes Connected; Failed or Closed stays.
    if (state_ == State::Connecting) state_ = State::Connected;
  }
  if (negotiated_.maxInactivityMs > 0) {
    ScheduleWriteCheck();
    // The first read check waits the longer of the initial delay and the window.
    ScheduleReadCheck(std::max(options_.maxInactivityInitialDelayMs, negotiated_.maxInactivityMs));
  }
  handshake_->Complete();
}

// Something goes out at least every third of the window, as the broker's own monitor does it.
void ConnectionCore::ScheduleWriteCheck() {
  // A 30000 ms window gives a check every 10000 ms; a window of 3 ms or less is used as it is.
  const std::int64_t every =
      negotiated_.maxInactivityMs > 3 ? negotiated_.maxInactivityMs / 3 : negotiated_.maxInactivityMs;
  writeTimer_.expires_after(std::chrono::milliseconds(every));
  auto self = shared_from_this();
  writeTimer_.async_wait([this, self](const boost::system::error_code& ec) {
    if (ec || !socket_.is_open()) return;
    // A keep-alive goes out only when nothing was written since the last check and no write is in
    // progress.
    if (!wroteSinceCheck_ && !writing_) QueueWrite(ow::EncodeKeepAliveInfo(NextCommandId()));
    wroteSinceCheck_ = false;
    ScheduleWriteCheck();
  });
}

void ConnectionCore::ScheduleReadCheck(std::int64_t delayMs) {
  readTimer_.expires_after(std::chrono::milliseconds(delayMs));
  auto self = shared_from_this();
  readTimer_.async_wait([this, self](const boost::system::error_code& ec) {
    if (ec || !socket_.is_open()) return;
    // Silence for a whole window fails the connection.
    if (!readSinceCheck_) {
      Fail("the broker sent nothing for " + std::to_string(negotiated_.maxInactivityMs) + " ms");
      return;
    }
    readSinceCheck_ = false;
    ScheduleReadCheck(negotiated_.maxInactivityMs);
  });
}

// ---- SessionCore ----

SessionCore::SessionCore(std::shared_ptr<ConnectionCore> connection, ow::SessionId id, bool transacted)
    : connection_(std::move(connection)), id_(std::move(id)), transacted_(transacted) {}

SessionCore::~SessionCore() {
  // As in ConnectionCore, the delivery thread cannot join itself, so it detaches when it drops the
  // last reference.
  if (thread_.joinable()) {
    if (std::this_thread::get_id() == thread_.get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

void SessionCore::StartThread() {
  // threadMu_ orders this with Stop, so Stop sees thread_ once it is set.
  std::lock_guard t(threadMu_);
  auto self = shared_from_this();
  thread_ = std::thread([self] { self->Run(); });
  threadId_ = thread_.get_id();
}

void SessionCore::Enqueue(ow::MessageDispatch dispatch) {
  std::lock_guard l(mu_);
  // Once stopping, new dispatches are dropped.
  if (stopping_) return;
  queue_.push_back(std::move(dispatch));
  cv_.notify_all();
}

void SessionCore::Wake() {
  std::lock_guard l(mu_);
  cv_.notify_all();
}

void SessionCore::WaitForListenerLocked(std::unique_lock<std::mutex>& lock) {
  // The delivery thread itself does not wait, since a listener calling this would otherwise wait
  // for its own callback to end.
  if (std::this_thread::get_id() != threadId_) cv_.wait(lock, [this] { return !inCallback_; });
}

void SessionCore::Stop() {
  std::lock_guard t(threadMu_);
  {
    std::unique_lock l(mu_);
    stopping_ = true;
    // Dispatches not yet delivered are dropped.
    queue_.clear();
    cv_.notify_all();
    WaitForListenerLocked(l);
  }
  if (thread_.joinable()) {
    // When Stop is reached from a listener on the delivery thread, that thread detaches itself.
    if (std::this_thread::get_id() == thread_.get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

void SessionCore::Close() {
  {
    std::lock_guard l(mu_);
    // closed_ makes the rest run once.
    if (closed_) return;
    closed_ = true;
  }
  Stop();
  // Removal is sent without waiting for an answer, and only while the connection is usable.
  if (connection_->usable()) {
    connection_->Send(ow::EncodeRemoveInfo(connection_->NextCommandId(), false, id_));
  }
  connection_->RemoveSession(id_.value);
  std::lock_guard l(mu_);
  // Marking each consumer closed makes later CloseConsumer calls return at once.
  for (auto& [id, c] : consumers_) c->closed = true;
  consumers_.clear();  // the consumers' back references keep nothing alive now
}

void SessionCore::Run() {
  std::unique_lock l(mu_);
  for (;;) {
    // The thread sleeps until it is stopping, or the connection is started and a dispatch is
    // queued.
    cv_.wait(l, [this] { return stopping_ || (connection_->started() && !queue_.empty()); });
    if (stopping_) return;
    ow::MessageDispatch d = std::move(queue_.front());
    queue_.pop_front();
    auto it = consumers_.find(d.consumerId->value);
    // Dispatches for an unknown consumer, or without a message, are skipped.
    if (it == consumers_.end() || !d.message) continue;
    std::shared_ptr<ConsumerCore> consumer = it->second;
    // With no listener yet, dispatches wait in early until SetListener puts them back at the
    // front.
    if (!consumer->listener) {
      consumer->early.push_back(std::move(d));
      continue;
    }
    MessageListener* listener = consumer->listener;
    const ow::MessageId messageId = d.message->messageId;
    // The first delivery in a transacted session begins a local transaction; each message id is
    // kept for the acknowledgement Commit sends.
    if (transacted_) {
      if (!transaction_) {
        transaction_ = ow::LocalTransactionId{connection_->NextTransactionId(), connection_->connectionId()};
        connection_->Send(ow::EncodeTransactionInfo(connection_->NextCommandId(), false, connection_->connectionId(),
                                                    *transaction_, ow::transaction::kBegin));
      }
      consumer->delivered.push_back(messageId);
    }
    // The body is decoded only when the listener reads it, within the inflate limit.
    std::unique_ptr<Message> message = MakeMessage(std::move(*d.message), connection_->inflateLimit());
    // inCallback_ is set and the lock released so Enqueue and SetListener can proceed while Stop
    // and CloseConsumer wait for the callback to end.
    inCallback_ = true;
    l.unlock();
    try {
      listener->onMessage(message.get());
    } catch (const std::exception& e) {
      Debug(std::string("a message listener threw: ") + e.what());
    } catch (...) {
      Debug("a message listener threw");
    }
    message.reset();
    l.lock();
    inCallback_ = false;
    cv_.notify_all();
    // Outside a transaction, each message is acknowledged after its listener returns, even if the
    // listener threw, but not once its consumer has closed.
    if (!transacted_ && !consumer->closed) {
      connection_->Send(ow::EncodeMessageAck(connection_->NextCommandId(), consumer->destination, std::nullopt,
                                             consumer->id, ow::ack::kStandard, std::nullopt, messageId, 1));
    }
  }
}

std::shared_ptr<ConsumerCore> SessionCore::CreateConsumer(const Destination& destination) {
  auto consumer = std::make_shared<ConsumerCore>();
  consumer->session = shared_from_this();
  consumer->destination.type = destination.kind() == Destination::Kind::Topic ? ow::type::kTopic : ow::type::kQueue;
  consumer->destination.physicalName = destination.name();
  {
    std::lock_guard l(mu_);
    if (closed_) throw CMSException("the session is closed");
    consumer->id = ow::ConsumerId{id_.connectionId, id_.value, ++nextConsumer_};
    consumers_[consumer->id.value] = consumer;  // dispatches may arrive before the answer
  }
  try {
    // The consumer's prefetch comes from the connection options; a refusal or time-out unregisters
    // and closes the consumer.
    connection_->Request(
        [&](std::int32_t cid) {
          return ow::EncodeConsumerInfo(cid, consumer->id, consumer->destination, connection_->options().prefetch);
        },
        connection_->options().requestTimeoutMs);
  } catch (...) {
    std::lock_guard l(mu_);
    consumers_.erase(consumer->id.value);
    consumer->closed = true;
    throw;
  }
  return consumer;
}

void SessionCore::SetListener(ConsumerCore& consumer, MessageListener* listener) {
  std::lock_guard l(mu_);
  consumer.listener = listener;
  if (listener && !consumer.early.empty()) {
    // Parked dispatches go to the front in arrival order, ahead of those received later.
    queue_.insert(queue_.begin(), std::make_move_iterator(consumer.early.begin()),
                  std::make_move_iterator(consumer.early.end()));
    consumer.early.clear();
    cv_.notify_all();
  }
}

void SessionCore::CloseConsumer(ConsumerCore& consumer) {
  {
    std::unique_lock l(mu_);
    // closed makes the rest run once.
    if (consumer.closed) return;
    consumer.closed = true;
    consumer.listener = nullptr;
    consumer.early.clear();
    consumers_.erase(consumer.id.value);
    // Waits for a running listener unless called from inside one.
    WaitForListenerLocked(l);
  }
  if (connection_->usable()) {
    connection_->Send(ow::EncodeRemoveInfo(connection_->NextCommandId(), false, consumer.id));
  }
}

void SessionCore::Commit() {
  if (!transacted_) throw CMSException("the session is not transacted");
  std::optional<ow::LocalTransactionId> transaction;
  std::vector<ow::Bytes> acks;
  {
    std::lock_guard l(mu_);
    // With no delivery since the last commit there is no transaction, so nothing is sent.
    if (!transaction_) return;
    transaction.swap(transaction_);
    for (auto& [id, c] : consumers_) {
      if (c->delivered.empty()) continue;
      std::optional<ow::MessageId> first;
      // One acknowledgement covers the whole range; delivered [a, b, c] gives first a, last c and
      // count 3, and a single message gives no first id.
      if (c->delivered.size() > 1) first = c->delivered.front();
      acks.push_back(ow::EncodeMessageAck(connection_->NextCommandId(), c->destination, transaction, c->id,
                                          ow::ack::kStandard, first, c->delivered.back(),
                                          static_cast<std::int32_t>(c->delivered.size())));
      c->delivered.clear();
    }
  }
  // The acknowledgements share the write queue with the commit, so they reach the broker before
  // it.
  for (auto& a : acks) connection_->Send(std::move(a));
  // The commit waits for the broker and throws on refusal or time-out; transaction_ is already
  // cleared, so the next delivery begins a new transaction.
  connection_->Request(
      [&](std::int32_t cid) {
        return ow::EncodeTransactionInfo(cid, true, connection_->connectionId(), *transaction,
                                         ow::transaction::kCommitOnePhase);
      },
      connection_->options().requestTimeoutMs);
}

}  // namespace cms::detail
