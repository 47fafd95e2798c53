// The engine behind cms::Connection: one TCP connection on its own io thread (reads, writes and
// the inactivity timers), and a delivery thread per session that calls the listeners.
//
// Lock order: a session's lock, then the connection's. The io thread never calls a listener
// with a lock held, and never waits for another thread except inside the exception listener.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/cms/Connection.h"
#include "platform/cms/detail/openwire.h"

namespace cms::detail {

// One answer awaited by a caller thread.
struct Waiter {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::optional<std::string> error;
  std::string trace;

  void Complete(std::optional<std::string> err = std::nullopt, std::string brokerTrace = {});
  // False on time-out.
  bool Wait(int timeoutMs);
  // Throws CMSException for an error.
  void ThrowIfFailed();
};

class SessionCore;

struct ConsumerCore {
  std::shared_ptr<SessionCore> session;
  openwire::ConsumerId id;
  openwire::Destination destination;
  // Guarded by the session's lock.
  MessageListener* listener = nullptr;
  std::deque<openwire::MessageDispatch> early;  // arrived before a listener was set
  std::vector<openwire::MessageId> delivered;   // in the open transaction
  bool closed = false;
};

class ConnectionCore : public std::enable_shared_from_this<ConnectionCore> {
 public:
  explicit ConnectionCore(const ConnectionOptions& options);
  ~ConnectionCore();

  // Blocks the calling thread: TCP connect, negotiation, login. Throws CMSException.
  void Connect(const std::string& host, const std::string& port, const std::optional<std::string>& user,
               const std::optional<std::string>& password);
  // Any thread: the connection fails with `reason` (waiting callers get it).
  void Abort(const std::string& reason);
  void Start();
  void Close();
  void SetExceptionListener(ExceptionListener* listener);
  std::shared_ptr<SessionCore> CreateSession(bool transacted);

  const std::string& clientId() const { return clientId_; }
  const openwire::ConnectionId& connectionId() const { return connectionId_; }
  const ConnectionOptions& options() const { return options_; }
  std::size_t inflateLimit() const { return static_cast<std::size_t>(options_.maxFrameSize); }
  bool started() const { return started_.load(); }
  bool usable() const;

  // For sessions. Send queues a frame (dropped once the connection is down); Request also waits for
  // the broker's answer and throws CMSException for a refusal, a time-out or a failure.
  std::int32_t NextCommandId() { return nextCommandId_.fetch_add(1); }
  std::int64_t NextTransactionId() { return nextTransaction_.fetch_add(1); }
  void Send(openwire::Bytes frame);
  void Request(const std::function<openwire::Bytes(std::int32_t)>& build, int timeoutMs);
  void RemoveSession(std::int64_t id);

 private:
  enum class State { Connecting, Connected, Failed, Closed };

  // io thread only
  void QueueWrite(openwire::Bytes frame);
  void WriteNext();
  void ReadMore();
  // Handles the whole frames read so far; false once the connection has failed.
  bool HandleFrames();
  void HandleFrame(const std::uint8_t* body, std::size_t size);
  void OnWireFormat(const openwire::WireFormatInfo& info);
  void ScheduleWriteCheck();
  void ScheduleReadCheck(std::int64_t delayMs);
  void Fail(const std::string& reason, const std::string& trace = {});
  void Shutdown();

  bool Flush(int timeoutMs);
  // `goodbye`: the close's own request, the only one taken while closing.
  void Request(const std::function<openwire::Bytes(std::int32_t)>& build, int timeoutMs, bool goodbye);
  bool OnIoThread() const { return std::this_thread::get_id() == ioThreadId_; }

  ConnectionOptions options_;
  std::string clientId_;
  openwire::ConnectionId connectionId_;
  std::string peer_;

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  boost::asio::ip::tcp::resolver resolver_;
  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer writeTimer_;
  boost::asio::steady_timer readTimer_;
  std::thread ioThread_;
  std::thread::id ioThreadId_;

  // io thread only
  std::deque<openwire::Bytes> writeQueue_;
  bool writing_ = false;
  bool wroteSinceCheck_ = false;
  bool readSinceCheck_ = false;
  bool negotiatedDone_ = false;
  openwire::Negotiated negotiated_;
  static constexpr std::size_t kReadChunk = 64 * 1024;
  std::vector<std::uint8_t> inbox_;  // bytes read, [0, inboxEnd_) not yet handled
  std::size_t inboxEnd_ = 0;
  std::vector<std::shared_ptr<Waiter>> flushWaiters_;

  std::atomic<std::int32_t> nextCommandId_{1};
  std::atomic<std::int64_t> nextTransaction_{1};
  std::atomic<bool> started_{false};
  std::atomic<bool> closeCalled_{false};
  std::shared_ptr<Waiter> handshake_ = std::make_shared<Waiter>();

  mutable std::mutex mu_;
  std::condition_variable listenerIdle_;
  State state_ = State::Connecting;
  bool loggedIn_ = false;
  bool closing_ = false;
  bool listenerBusy_ = false;
  ExceptionListener* listener_ = nullptr;
  std::map<std::int32_t, std::shared_ptr<Waiter>> pending_;
  std::map<std::int64_t, std::weak_ptr<SessionCore>> sessions_;
  std::int64_t nextSession_ = 0;
};

class SessionCore : public std::enable_shared_from_this<SessionCore> {
 public:
  SessionCore(std::shared_ptr<ConnectionCore> connection, openwire::SessionId id, bool transacted);
  ~SessionCore();

  void StartThread();
  void Enqueue(openwire::MessageDispatch dispatch);  // io thread
  void Wake();
  // Ends delivery; waits for a listener that is running, unless called from it.
  void Stop();
  void Close();

  std::shared_ptr<ConsumerCore> CreateConsumer(const Destination& destination);
  void SetListener(ConsumerCore& consumer, MessageListener* listener);
  void CloseConsumer(ConsumerCore& consumer);
  void Commit();

  bool transacted() const { return transacted_; }
  const openwire::SessionId& id() const { return id_; }

 private:
  void Run();
  void WaitForListenerLocked(std::unique_lock<std::mutex>& lock);

  std::shared_ptr<ConnectionCore> connection_;
  openwire::SessionId id_;
  bool transacted_;

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<openwire::MessageDispatch> queue_;
  std::map<std::int64_t, std::shared_ptr<ConsumerCore>> consumers_;
  std::optional<openwire::LocalTransactionId> transaction_;
  std::int64_t nextConsumer_ = 0;
  bool stopping_ = false;
  bool closed_ = false;
  bool inCallback_ = false;

  std::mutex threadMu_;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace cms::detail
