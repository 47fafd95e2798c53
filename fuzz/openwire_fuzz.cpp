// libFuzzer target for the broker's bytes: one frame body through the command decoder (before and
// after negotiation), then a dispatched message's body through the public message getters, and
// the broker's options through negotiation. Any input either decodes or is refused with
// WireError (CMSException from the getters); nothing may crash or ask for unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz/FuzzSupport.h"
#include "platform/cms/CMSException.h"
#include "platform/cms/Message.h"
#include "platform/cms/detail/message_body.h"
#include "platform/cms/detail/openwire.h"
#include "platform/cms/detail/primitive_map.h"

namespace ow = cms::openwire;

namespace {

constexpr std::size_t kLimit = 1u << 20;

void ReadMessage(ow::MessageData data) {
  const std::unique_ptr<cms::Message> message = cms::detail::MakeMessage(std::move(data), kLimit);
  try {
    if (const auto* map = dynamic_cast<const cms::MapMessage*>(message.get())) {
      for (const std::string& name : map->getMapNames()) {
        try {
          map->getString(name);
        } catch (const cms::CMSException&) {
          // an entry of a kind without text
        }
      }
      map->getString("title");
    } else if (const auto* text = dynamic_cast<const cms::TextMessage*>(message.get())) {
      text->getText();
    } else if (const auto* bytes = dynamic_cast<const cms::BytesMessage*>(message.get())) {
      fuzz::Check(bytes->getBodyBytes().size() <= kLimit, "bytes body within the limit");
    }
  } catch (const cms::CMSException&) {
    // a body that cannot be read
  }
}

void Decode(const std::uint8_t* data, std::size_t size, bool stackTraces) {
  ow::Inbound cmd;
  try {
    cmd = ow::DecodeCommand(data, size, stackTraces);
  } catch (const ow::WireError&) {
    return;
  }
  if (auto* info = std::get_if<ow::WireFormatInfo>(&cmd.body)) {
    try {
      ow::NegotiateOptions(ow::WireOptions{}, *info);
    } catch (const ow::WireError&) {}
    // What was read writes back, and reads again to the same bytes.
    const ow::Bytes once = ow::MarshalPrimitiveMap(info->properties);
    ow::Reader in(once);
    const ow::Bytes twice = ow::MarshalPrimitiveMap(ow::UnmarshalPrimitiveMap(in, 1u << 26));
    fuzz::Check(once == twice, "options map round trip");
  }
  if (auto* dispatch = std::get_if<ow::MessageDispatch>(&cmd.body)) {
    if (dispatch->message) ReadMessage(std::move(*dispatch->message));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the stack-trace option and whether the rest is a bare map body.
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  if (mode & 2) {
    const ow::Bytes body(data, data + size);
    try {
      ow::DecodeMapBody(&body, (mode & 4) != 0, kLimit);
    } catch (const ow::WireError&) {}
    return 0;
  }
  Decode(data, size, (mode & 1) != 0);
  return 0;
}
