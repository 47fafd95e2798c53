// libFuzzer target for the broker's notices as the client's consumer takes them: one OpenWire
// frame body (the first byte: whether stack traces were negotiated) decoded, and a dispatched
// message handed to HelloWorldConsumer::onMessage, which reads the map's title, content and
// buttons into a notice. Nothing may crash, throw out of the listener or read past a body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>

#include "comm/broker/HelloWorldConsumer.h"
#include "fuzz/FuzzSupport.h"
#include "platform/cms/Message.h"
#include "platform/cms/detail/message_body.h"
#include "platform/cms/detail/openwire.h"

namespace ow = cms::openwire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  // Never started: no connection, and no window to post to.
  static HelloWorldConsumer consumer(false, BrokerSettings{});
  ow::Inbound cmd;
  try {
    cmd = ow::DecodeCommand(data + 1, size - 1, (data[0] & 1) != 0);
  } catch (const ow::WireError&) {
    return 0;
  }
  auto* dispatch = std::get_if<ow::MessageDispatch>(&cmd.body);
  if (dispatch == nullptr || !dispatch->message) return 0;
  const std::unique_ptr<cms::Message> message = cms::detail::MakeMessage(std::move(*dispatch->message), 1u << 20);
  consumer.onMessage(message.get());
  return 0;
}
