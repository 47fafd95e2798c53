// What a cms::Message holds: the dispatched fields and, once read, the decoded body.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/cms/Message.h"
#include "platform/cms/detail/openwire.h"

namespace cms::detail {

struct MessageBody {
  openwire::MessageData data;
  std::size_t inflateLimit = 0;

  std::once_flag decoded;
  std::optional<openwire::PrimitiveMap> map;
  std::optional<std::string> text;
  std::optional<openwire::Bytes> bytes;
  std::optional<std::string> decodeError;
};

// A MapMessage, TextMessage or BytesMessage by the wire type, else a plain Message.
std::unique_ptr<Message> MakeMessage(openwire::MessageData data, std::size_t inflateLimit);

}  // namespace cms::detail
