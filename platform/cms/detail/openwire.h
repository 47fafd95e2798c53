// The OpenWire commands this client speaks, in the loose encoding (no marshalling cache, every
// frame prefixed with its int32 size), as of protocol version 12.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/cms/detail/primitive_map.h"
#include "platform/cms/detail/wire_io.h"

namespace cms::openwire {

constexpr std::int32_t kProtocolVersion = 12;

namespace type {
constexpr std::uint8_t kWireFormatInfo = 1, kBrokerInfo = 2, kConnectionInfo = 3, kSessionInfo = 4, kConsumerInfo = 5,
                       kTransactionInfo = 7, kKeepAliveInfo = 10, kShutdownInfo = 11, kRemoveInfo = 12,
                       kConnectionError = 16, kMessageDispatch = 21, kMessageAck = 22, kMessage = 23,
                       kBytesMessage = 24, kMapMessage = 25, kObjectMessage = 26, kStreamMessage = 27,
                       kTextMessage = 28, kBlobMessage = 29, kResponse = 30, kExceptionResponse = 31, kQueue = 100,
                       kTopic = 101, kTempQueue = 102, kTempTopic = 103, kMessageId = 110, kLocalTransactionId = 111,
                       kXaTransactionId = 112, kConnectionId = 120, kSessionId = 121, kConsumerId = 122,
                       kProducerId = 123, kBrokerId = 124;
}

namespace ack {
constexpr std::uint8_t kDelivered = 0, kStandard = 2;
}

namespace transaction {
constexpr std::uint8_t kBegin = 0, kCommitOnePhase = 2, kRollback = 4;
}

struct ConnectionId {
  std::string value;
};
struct SessionId {
  std::string connectionId;
  std::int64_t value = 0;
};
struct ConsumerId {
  std::string connectionId;
  std::int64_t sessionId = 0;
  std::int64_t value = 0;
};
struct ProducerId {
  std::string connectionId;
  std::int64_t value = 0;
  std::int64_t sessionId = 0;
};
struct MessageId {
  std::optional<std::string> textView;
  std::optional<ProducerId> producerId;
  std::int64_t producerSequenceId = 0;
  std::int64_t brokerSequenceId = 0;
};
struct Destination {
  std::uint8_t type = type::kTopic;  // kQueue, kTopic, kTempQueue or kTempTopic
  std::string physicalName;
};
struct LocalTransactionId {
  std::int64_t value = 0;
  ConnectionId connectionId;
};
// A Java exception as the broker marshals it.
struct BrokerError {
  std::string className;
  std::string message;
  std::string stackTrace;  // "\tat class.method(file:line)" lines, with causes; empty when not sent
};

struct WireFormatInfo {
  std::int32_t version = kProtocolVersion;
  PrimitiveMap properties;
};

// The fields of a dispatched message that a consumer uses; the rest are read past.
struct MessageData {
  std::uint8_t type = type::kMessage;
  MessageId messageId;
  std::optional<Destination> destination;
  std::optional<std::string> correlationId;
  std::optional<std::string> jmsType;
  bool persistent = false;
  std::int64_t expiration = 0;
  std::uint8_t priority = 0;
  std::int64_t timestamp = 0;
  std::optional<Bytes> content;
  std::optional<Bytes> properties;
  bool compressed = false;
  std::int32_t redeliveryCounter = 0;
};

struct Response {
  std::int32_t correlationId = 0;
};
struct ExceptionResponse {
  std::int32_t correlationId = 0;
  std::optional<BrokerError> error;
};
struct ConnectionError {
  std::optional<BrokerError> error;
};
struct MessageDispatch {
  std::optional<ConsumerId> consumerId;
  std::optional<Destination> destination;
  std::optional<MessageData> message;  // none marks the end of a browse
  std::int32_t redeliveryCounter = 0;
};
struct KeepAliveInfo {};
struct ShutdownInfo {};
// Any command this client has no use for (BrokerInfo, advisories, controls): read past by size.
struct OtherCommand {};

struct Inbound {
  std::uint8_t type = 0;
  std::int32_t commandId = 0;
  bool responseRequired = false;
  std::variant<OtherCommand, WireFormatInfo, Response, ExceptionResponse, ConnectionError, MessageDispatch,
               KeepAliveInfo, ShutdownInfo>
      body;
};

// Decodes one frame's body (everything after the int32 size). `stackTraces` is the negotiated
// StackTraceEnabled option. Throws WireError for malformed data.
Inbound DecodeCommand(const std::uint8_t* data, std::size_t size, bool stackTraces);

// Outbound frames, complete with the size prefix.
Bytes EncodeWireFormatInfo(const WireFormatInfo& info);
Bytes EncodeConnectionInfo(std::int32_t commandId, const ConnectionId& id, const std::string& clientId,
                           const std::optional<std::string>& user, const std::optional<std::string>& password);
Bytes EncodeSessionInfo(std::int32_t commandId, const SessionId& id);
Bytes EncodeConsumerInfo(std::int32_t commandId, const ConsumerId& id, const Destination& destination,
                         std::int32_t prefetch);
// messageCount messages from `first` (none for a single one) to `last`.
Bytes EncodeMessageAck(std::int32_t commandId, const Destination& destination,
                       const std::optional<LocalTransactionId>& transaction, const ConsumerId& consumer,
                       std::uint8_t ackType, const std::optional<MessageId>& first, const MessageId& last,
                       std::int32_t messageCount);
Bytes EncodeTransactionInfo(std::int32_t commandId, bool responseRequired, const ConnectionId& connection,
                            const LocalTransactionId& transaction, std::uint8_t kind);
// RemoveInfo of a connection, session or consumer.
Bytes EncodeRemoveInfo(std::int32_t commandId, bool responseRequired,
                       const std::variant<ConnectionId, SessionId, ConsumerId>& object);
Bytes EncodeKeepAliveInfo(std::int32_t commandId);
Bytes EncodeShutdownInfo(std::int32_t commandId);

// The options this client offers; the broker's answer is combined with them by NegotiateOptions.
struct WireOptions {
  std::int64_t maxInactivityMs = 30000;
  std::int64_t maxInactivityInitialDelayMs = 10000;
  std::int64_t maxFrameSize = 64ll * 1024 * 1024;
  bool tcpNoDelay = true;
};
WireFormatInfo ClientWireFormat(const WireOptions& options);

struct Negotiated {
  std::int32_t version = 0;
  bool stackTraces = false;
  bool tightEncoding = false;
  bool cacheEnabled = false;
  bool sizePrefixDisabled = false;
  std::int64_t maxInactivityMs = 0;  // 0: no inactivity checks
  std::int64_t maxFrameSize = 0;
};
// Throws WireError when the peer's format is one this client cannot speak.
Negotiated NegotiateOptions(const WireOptions& ours, const WireFormatInfo& theirs);

}  // namespace cms::openwire
