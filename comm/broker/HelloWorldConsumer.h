// The broker consumer: subscribes to the school's notice topic and turns every map message into a
// NoticeRecord posted to the main window with WM_PUSH_NOTICE.
//
// Threads: the constructor, SetMainWindow and cleanup run on the main thread; `run` on the connect
// thread (`start` makes it); onMessage and onException on the broker library's threads; after a
// lost connection, the reconnect thread connects and subscribes again. cleanup stops the connect
// step, the reconnect thread and the deliveries before anything is freed.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "comm/broker/BrokerSettings.h"
#include "comm/broker/NoticeRecord.h"
#include "platform/cms/CMSException.h"
#include "platform/cms/Connection.h"
#include "platform/cms/Message.h"
#include "platform/cms/Thread.h"

class HelloWorldConsumer : public cms::ExceptionListener, public cms::MessageListener, public cms::Runnable {
 public:
  static constexpr char kTopic[] = "TarsenMessageDefaultTopic";

  // Reads the broker settings of .\config.ini; the application passes false (automatic
  // acknowledgement).
  explicit HelloWorldConsumer(bool transacted);
  HelloWorldConsumer(bool transacted, BrokerSettings settings);
  ~HelloWorldConsumer() override;
  HelloWorldConsumer(const HelloWorldConsumer&) = delete;
  HelloWorldConsumer& operator=(const HelloWorldConsumer&) = delete;

  // The window notices go to; none (the default) drops them.
  void SetMainWindow(HWND mainWindow);

  // Starts the connect thread, which runs `run` once.
  void start();

  // Connects and subscribes, once; a failure is printed and ends the step for good (no retry).
  void run() override;
  void onMessage(const cms::Message* message) override;
  // A lost connection: printed, and the reconnect thread connects and subscribes again, waiting
  // between tries from reconnectInitialDelayMs, doubled up to reconnectMaxDelayMs, until it is back
  // or the consumer is cleaned up. Notices sent while it was away are lost (a topic keeps none).
  void onException(const cms::CMSException& ex) override;
  // Closes and frees everything and shuts the library down; a notice arriving meanwhile is dropped.
  void cleanup();

  const BrokerSettings& settings() const { return settings_; }

 private:
  void Post();
  // One connect and subscribe; throws the broker's error. False when cleanup cut it short.
  bool Connect();
  // Closes and frees the connection and what hangs on it (the reconnect thread, before a retry).
  void Disconnect();
  void ReconnectLoop();

  BrokerSettings settings_;
  bool useTopic_ = true;
  bool sessionTransacted_;

  std::shared_ptr<cms::Connection> connection_;  // shared: cleanup closes it while a retry may drop it
  std::unique_ptr<cms::Session> session_;
  std::unique_ptr<cms::Destination> destination_;
  std::unique_ptr<cms::MessageConsumer> consumer_;
  NoticeRecord notice_;  // refilled on the delivery thread; each post carries its own copy

  std::mutex mu_;
  std::condition_variable runDone_;
  HWND mainWindow_ = nullptr;
  cms::ConnectionFactory* factory_ = nullptr;  // while `run` connects
  bool ran_ = false;
  bool running_ = false;
  bool closing_ = false;
  bool cleanedUp_ = false;
  bool lost_ = false;  // the connection failed; the reconnect thread has not yet taken it up
  std::condition_variable reconnectWake_;
  std::unique_ptr<cms::Thread> connectThread_;
  std::thread reconnectThread_;  // made at the first lost connection, joined by cleanup
};
