/*
 * Builds listener-facing messages from decoded wire data and reads their bodies on demand.
 * MakeMessage wraps the wire data in a shared MessageBody and picks the message class from its
 * type. Each body accessor first calls Decode, which decodes the body once per MessageBody and
 * keeps either the decoded map, text or bytes, or the text of the wire error. A body that failed
 * to decode throws CMSException on that read and on every later one. MapMessage::getString turns
 * each primitive kind into text.
 */
#include "platform/cms/Message.h"

#include <charconv>

#include "platform/cms/detail/message_body.h"

namespace cms {

using openwire::PrimitiveValue;

namespace {

void Decode(detail::MessageBody& b) {
  // call_once runs the decode a single time even if several threads read the same body. A
  // WireError is kept as text instead of escaping, so later reads report the same failure without
  // decoding again.
  std::call_once(b.decoded, [&b] {
    const openwire::Bytes* content = b.data.content ? &*b.data.content : nullptr;
    try {
      switch (b.data.type) {
        case openwire::type::kMapMessage:
          b.map = openwire::DecodeMapBody(content, b.data.compressed, b.inflateLimit);
          break;
        case openwire::type::kTextMessage:
          b.text = openwire::DecodeTextBody(content, b.data.compressed, b.inflateLimit);
          break;
        case openwire::type::kBytesMessage:
          b.bytes = openwire::DecodeBytesBody(content, b.data.compressed, b.inflateLimit);
          break;
        default: break;
      }
    } catch (const openwire::WireError& e) {
      b.decodeError = e.what();
    }
  });
  if (b.decodeError) throw CMSException("message body cannot be read: " + *b.decodeError);
}

std::string DoubleText(double v) {
  char buf[64];
  // Without a format argument, to_chars writes the shortest text that reads back as the same
  // double, so 0.1 gives "0.1".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Utf8OfUnit(std::int64_t unit) {
  std::string s;
  // Only the low 16 bits are used, encoded as one to three UTF-8 bytes; for example 0xE9 gives
  // 0xC3 0xA9.
  const auto c = static_cast<char32_t>(unit & 0xFFFF);
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace

namespace detail {

std::unique_ptr<Message> MakeMessage(openwire::MessageData data, std::size_t inflateLimit) {
  auto body = std::make_shared<MessageBody>();
  body->data = std::move(data);
  body->inflateLimit = inflateLimit;
  switch (body->data.type) {
    case openwire::type::kMapMessage: return std::make_unique<MapMessage>(std::move(body));
    case openwire::type::kTextMessage: return std::make_unique<TextMessage>(std::move(body));
    case openwire::type::kBytesMessage: return std::make_unique<BytesMessage>(std::move(body));
    // Any other type becomes a plain Message, which has no body accessor, so Decode never runs for
    // it.
    default: return std::make_unique<Message>(std::move(body));
  }
}

}  // namespace detail

Message::Message(std::shared_ptr<detail::MessageBody> body) : body_(std::move(body)) {}
Message::~Message() = default;

bool Message::isCompressed() const { return body_->data.compressed; }

std::string MapMessage::getString(const std::string& name) const {
  Decode(*body_);
  const auto it = body_->map->find(name);
  if (it == body_->map->end()) return {};
  const PrimitiveValue& v = it->second;
  using K = PrimitiveValue::Kind;
  switch (v.kind) {
    case K::Null: return {};
    case K::String:
    case K::BigString: return v.text;
    // A boolean is held in the integer field; any non-zero value reads as "true".
    case K::Bool: return v.integer ? "true" : "false";
    case K::Char: return Utf8OfUnit(v.integer);
    case K::Byte:
    case K::Short:
    case K::Int:
    case K::Long: return std::to_string(v.integer);
    case K::Double:
    case K::Float: return DoubleText(v.real);
    default: throw CMSException("map entry \"" + name + "\" is not a string");
  }
}

bool MapMessage::itemExists(const std::string& name) const {
  Decode(*body_);
  return body_->map->count(name) != 0;
}

std::vector<std::string> MapMessage::getMapNames() const {
  Decode(*body_);
  std::vector<std::string> names;
  for (const auto& entry : *body_->map) names.push_back(entry.first);
  return names;
}

std::string TextMessage::getText() const {
  Decode(*body_);
  return *body_->text;
}

std::vector<unsigned char> BytesMessage::getBodyBytes() const {
  Decode(*body_);
  return *body_->bytes;
}

}  // namespace cms
