// A window that only records what reaches it, for tests of code that posts or sends messages.
#pragma once

#include <functional>
#include <vector>

#include "platform/win/message_core.h"

namespace vqtest {

struct RecordedMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class RecorderWindow : public win::MessageTarget {
 public:
  RecorderWindow();
  ~RecorderWindow() override;

  HWND hwnd() const { return hwnd_; }
  void Destroy();  // the handle dies, later messages are dropped

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  const std::vector<RecordedMessage>& messages() const { return messages_; }
  std::vector<RecordedMessage> Of(UINT msg) const;
  // Called for each message while it is handled (to copy a payload out, or to reply).
  std::function<LRESULT(const RecordedMessage&)> onMessage;

 private:
  HWND hwnd_ = nullptr;
  std::vector<RecordedMessage> messages_;
};

}  // namespace vqtest
