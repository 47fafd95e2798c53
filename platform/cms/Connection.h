// A CMS-style client of an ActiveMQ broker: factory, connection, session, destination, consumer.
//
//   cms::ConnectionFactory factory("tcp://127.0.0.1:61616");
//   auto connection = factory.createConnection(user, password);   // connects and logs in
//   connection->start();
//   auto session = connection->createSession(cms::Session::AUTO_ACKNOWLEDGE);
//   auto topic = session->createTopic("name");
//   auto consumer = session->createConsumer(*topic);
//   consumer->setMessageListener(&listener);                       // called on the delivery thread
//
// Every call that talks to the broker waits for its answer and throws CMSException on a refusal,
// a time-out or a broken connection. Objects may be deleted in any order; close() on a connection
// returns only when no listener of it is running any more (unless called from one).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cms/CMSException.h"
#include "platform/cms/Message.h"

namespace cms {

namespace detail {
class ConnectionCore;
class SessionCore;
struct ConsumerCore;
}  // namespace detail

// Timings and limits of a connection; the defaults are the broker's own.
struct ConnectionOptions {
  int connectTimeoutMs = 10000;          // TCP connect and protocol negotiation
  int requestTimeoutMs = 15000;          // each command that waits for the broker's answer
  int closeTimeoutMs = 2000;             // the goodbye on close
  std::int64_t maxInactivityMs = 30000;  // offered to the broker; the smaller of the two is used
  std::int64_t maxInactivityInitialDelayMs = 10000;
  int prefetch = 1000;                             // messages the broker may send ahead of acknowledgements
  std::int64_t maxFrameSize = 64ll * 1024 * 1024;  // larger frames from the broker end the connection
};

class Destination {
 public:
  enum class Kind { Topic, Queue };
  Destination(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }

 private:
  Kind kind_;
  std::string name_;
};

class MessageConsumer {
 public:
  ~MessageConsumer();
  MessageConsumer(const MessageConsumer&) = delete;
  MessageConsumer& operator=(const MessageConsumer&) = delete;

  // Messages that arrived before a listener was set are delivered to it then.
  void setMessageListener(MessageListener* listener);
  void close();

  explicit MessageConsumer(std::shared_ptr<detail::ConsumerCore> core);

 private:
  std::shared_ptr<detail::ConsumerCore> core_;
};

class Session {
 public:
  enum AcknowledgeMode { AUTO_ACKNOWLEDGE, SESSION_TRANSACTED };

  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::unique_ptr<Destination> createTopic(const std::string& name);
  std::unique_ptr<Destination> createQueue(const std::string& name);
  std::unique_ptr<MessageConsumer> createConsumer(const Destination& destination);
  // Acknowledges every message delivered since the last commit, in one transaction.
  void commit();
  bool isTransacted() const;
  void close();

  explicit Session(std::shared_ptr<detail::SessionCore> core);

 private:
  std::shared_ptr<detail::SessionCore> core_;
};

class Connection {
 public:
  ~Connection();  // closes
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Messages reach listeners only after start.
  void start();
  void close();
  void setExceptionListener(ExceptionListener* listener);
  std::unique_ptr<Session> createSession(Session::AcknowledgeMode mode = Session::AUTO_ACKNOWLEDGE);

  explicit Connection(std::shared_ptr<detail::ConnectionCore> core);

 private:
  std::shared_ptr<detail::ConnectionCore> core_;
};

class ConnectionFactory {
 public:
  // "tcp://host:port", optionally with "?wireFormat.maxInactivityDuration=ms",
  // "wireFormat.maxInactivityDurationInitalDelay=ms" and "connectTimeout=ms".
  explicit ConnectionFactory(const std::string& brokerURI);
  ~ConnectionFactory();

  ConnectionOptions& options() { return options_; }
  // Connects, negotiates the protocol and logs in. Throws CMSException (bad address, refused,
  // wrong credentials, time-out, cancelled).
  std::unique_ptr<Connection> createConnection();
  std::unique_ptr<Connection> createConnection(const std::string& user, const std::string& password);
  // Any thread: makes attempts in progress, and later ones, fail at once.
  void cancelPending();

 private:
  struct Pending;
  std::string host_;
  std::string port_;
  std::string uriError_;
  ConnectionOptions options_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace cms
