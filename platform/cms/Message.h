// Messages as a listener receives them: the common header, and map, text and bytes bodies. Bodies
// are decoded when first read; a body that cannot be decoded throws CMSException there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cms/CMSException.h"

namespace cms {

namespace detail {
struct MessageBody;
}

class Message {
 public:
  virtual ~Message();
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  bool isCompressed() const;

  // For the library: the body a message was built from.
  explicit Message(std::shared_ptr<detail::MessageBody> body);

 protected:
  std::shared_ptr<detail::MessageBody> body_;
};

class MapMessage : public Message {
 public:
  using Message::Message;
  // The entry as text: strings as they are (UTF-8), numbers and booleans in decimal and
  // "true"/"false". A missing or null entry gives an empty text; a byte array, map or list throws.
  std::string getString(const std::string& name) const;
  bool itemExists(const std::string& name) const;
  std::vector<std::string> getMapNames() const;
};

class TextMessage : public Message {
 public:
  using Message::Message;
  std::string getText() const;  // UTF-8
};

class BytesMessage : public Message {
 public:
  using Message::Message;
  std::vector<unsigned char> getBodyBytes() const;
};

class MessageListener {
 public:
  virtual ~MessageListener() = default;
  // Called on the session's delivery thread, one message at a time, in the order of arrival.
  virtual void onMessage(const Message* message) = 0;
};

}  // namespace cms
