/*
 * A window registered with the message core when it is made. Every message it gets is kept in
 * order and passed to onMessage when set. Destroy or the destructor unregisters it once.
 */
#include "tests/support/recorder_window.h"

namespace vqtest {

RecorderWindow::RecorderWindow() : hwnd_(win::RegisterWindowHandle(*this)) {}
RecorderWindow::~RecorderWindow() { Destroy(); }

void RecorderWindow::Destroy() {
  if (hwnd_) win::UnregisterWindowHandle(hwnd_);
  hwnd_ = nullptr;
}

LRESULT RecorderWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  RecordedMessage m{msg, wParam, lParam};
  messages_.push_back(m);
  return onMessage ? onMessage(m) : 0;
}

std::vector<RecordedMessage> RecorderWindow::Of(UINT msg) const {
  std::vector<RecordedMessage> out;
  for (const auto& m : messages_)
    if (m.msg == msg) out.push_back(m);
  return out;
}

}  // namespace vqtest
