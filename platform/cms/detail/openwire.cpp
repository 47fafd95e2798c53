/*
 * Turns raw OpenWire frame bodies into the Inbound variant and builds outbound frames in the loose
 * encoding, where every nested structure is a presence flag, a type byte and its fields in a fixed
 * order. Decoding is a single forward pass through a Reader, so each helper must consume exactly
 * the bytes of its structure, even the fields it discards, or every later field is misread.
 * Encoding goes through Frame, which reserves the int32 size prefix and patches it at the end,
 * while the Write* helpers mirror the Read* helpers field by field. ClientWireFormat and
 * NegotiateOptions produce the options that the first exchanged WireFormatInfo frames agree on.
 */
#include "platform/cms/detail/openwire.h"

#include <algorithm>
#include <cstring>

namespace cms::openwire {
namespace {

constexpr char kMagic[8] = {'A', 'c', 't', 'i', 'v', 'e', 'M', 'Q'};
// ReadThrowable throws only when depth exceeds this, so a throwable with up to 16 nested causes is
// read (depths 0 through 16).
constexpr int kMaxCauses = 16;
// The broker's WireFormatInfo options: a dozen numbers and flags, read before any frame limit was
// negotiated.
constexpr std::size_t kWireFormatOptionsLimit = 64 * 1024;

// ---- reading nested structures ----

// looseUnmarshalNestedObject / CachedObject without the cache: a presence flag, then the type.
std::optional<std::uint8_t> NestedType(Reader& in) {
  // A false presence flag ends the structure with no type byte; the caller then reads nothing more
  // for it.
  if (!in.Bool()) return std::nullopt;
  return in.Byte();
}

// A null string on the wire becomes an empty string, so absent and empty cannot be told apart
// afterwards.
std::string RequireString(Reader& in) { return in.String().value_or(std::string()); }

// A ProducerId carries value before sessionId, the reverse of ConsumerId below; WriteMessageId
// keeps this same order.
ProducerId ReadProducerIdBody(Reader& in) {
  ProducerId id;
  id.connectionId = RequireString(in);
  id.value = in.Long();
  id.sessionId = in.Long();
  return id;
}

ConsumerId ReadConsumerIdBody(Reader& in) {
  ConsumerId id;
  id.connectionId = RequireString(in);
  id.sessionId = in.Long();
  id.value = in.Long();
  return id;
}

void Expect(std::uint8_t got, std::uint8_t want) {
  // Any type other than the single expected one fails the whole frame, since the body length of an
  // unknown structure is not known.
  if (got != want) throw WireError("unexpected structure type " + std::to_string(got));
}

std::optional<ProducerId> ReadProducerId(Reader& in) {
  const auto t = NestedType(in);
  if (!t) return std::nullopt;
  Expect(*t, type::kProducerId);
  return ReadProducerIdBody(in);
}

std::optional<ConsumerId> ReadConsumerId(Reader& in) {
  const auto t = NestedType(in);
  if (!t) return std::nullopt;
  Expect(*t, type::kConsumerId);
  return ReadConsumerIdBody(in);
}

// Depends on the four destination codes 100 to 103 being contiguous.
bool IsDestinationType(std::uint8_t t) { return t >= type::kQueue && t <= type::kTempTopic; }

std::optional<Destination> ReadDestination(Reader& in) {
  const auto t = NestedType(in);
  if (!t) return std::nullopt;
  if (!IsDestinationType(*t)) throw WireError("unexpected destination type " + std::to_string(*t));
  Destination d;
  d.type = *t;
  d.physicalName = RequireString(in);
  return d;
}

MessageId ReadMessageIdBody(Reader& in) {
  MessageId id;
  id.textView = in.String();
  id.producerId = ReadProducerId(in);
  id.producerSequenceId = in.Long();
  id.brokerSequenceId = in.Long();
  return id;
}

std::optional<MessageId> ReadMessageId(Reader& in) {
  const auto t = NestedType(in);
  if (!t) return std::nullopt;
  Expect(*t, type::kMessageId);
  return ReadMessageIdBody(in);
}

// Reads past one nested structure of the identity kinds (transaction ids, broker ids, ...).
void SkipStructureBody(Reader& in, std::uint8_t t) {
  // Reads and discards the fields of an identity structure; an unlisted type throws because its
  // length cannot be worked out.
  switch (t) {
    case type::kQueue:
    case type::kTopic:
    case type::kTempQueue:
    case type::kTempTopic:
    case type::kConnectionId:
    case type::kBrokerId: in.String(); break;
    case type::kSessionId:
      in.String();
      in.Long();
      break;
    case type::kConsumerId: ReadConsumerIdBody(in); break;
    case type::kProducerId: ReadProducerIdBody(in); break;
    case type::kMessageId: ReadMessageIdBody(in); break;
    case type::kLocalTransactionId:
      in.Long();
      // A local transaction id is its long value followed by a nested, optional connection id.
      if (const auto c = NestedType(in)) {
        Expect(*c, type::kConnectionId);
        in.String();
      }
      break;
    case type::kXaTransactionId:
      // An int followed by two optional length-prefixed byte runs, each guarded by its own
      // presence flag.
      in.Int();
      if (in.Bool()) in.Raw(in.Length());
      if (in.Bool()) in.Raw(in.Length());
      break;
    default: throw WireError("cannot read past structure type " + std::to_string(t));
  }
}

void SkipNested(Reader& in) {
  if (const auto t = NestedType(in)) SkipStructureBody(in, *t);
}

void SkipObjectArray(Reader& in) {
  // The array is a presence flag, a uint16 count and that many nested structures, each of which
  // may itself be absent.
  if (!in.Bool()) return;
  const std::uint16_t n = in.Short();
  for (std::uint16_t i = 0; i < n; ++i) SkipNested(in);
}

std::optional<BrokerError> ReadThrowable(Reader& in, bool stackTraces, int depth = 0) {
  // The depth check comes after the presence flag, so a null cause at any depth is still read
  // without error.
  if (!in.Bool()) return std::nullopt;
  if (depth > kMaxCauses) throw WireError("exception causes nested too deep");
  BrokerError e;
  e.className = RequireString(in);
  e.message = RequireString(in);
  // Frames and the cause are on the wire only when stack traces were negotiated; without them only
  // class name and message are read.
  if (stackTraces) {
    const std::uint16_t frames = in.Short();
    for (std::uint16_t i = 0; i < frames; ++i) {
      const std::string cls = RequireString(in);
      const std::string method = RequireString(in);
      const std::string file = RequireString(in);
      const std::int32_t line = in.Int();
      e.stackTrace += "\tat " + cls + "." + method + "(" + file + ":" + std::to_string(line) + ")\n";
    }
    if (auto cause = ReadThrowable(in, stackTraces, depth + 1)) {
      // Each cause is flattened into the parent's trace as a "Caused by: class: message" line
      // followed by the cause's own frames.
      e.stackTrace += "Caused by: " + cause->className + ": " + cause->message + "\n" + cause->stackTrace;
    }
  }
  return e;
}

MessageData ReadMessageBody(Reader& in, std::uint8_t t, bool stackTraces) {
  // Every field up to the end of the message is read in wire order even when dropped, so the
  // dispatch's trailing redeliveryCounter is found at the right offset.
  MessageData m;
  m.type = t;
  in.Int();   // commandId of the message as a command
  in.Bool();  // responseRequired
  ReadProducerId(in);
  m.destination = ReadDestination(in);
  SkipNested(in);       // transactionId
  ReadDestination(in);  // originalDestination
  if (auto id = ReadMessageId(in)) m.messageId = std::move(*id);
  SkipNested(in);  // originalTransactionId
  in.String();     // groupID
  in.Int();        // groupSequence
  m.correlationId = in.String();
  m.persistent = in.Bool();
  m.expiration = in.Long();
  m.priority = in.Byte();
  ReadDestination(in);  // replyTo
  m.timestamp = in.Long();
  m.jmsType = in.String();
  // Content and properties stay as raw byte sequences here; the compressed flag read below is kept
  // so that decoding can happen later.
  m.content = in.ByteSequence();
  m.properties = in.ByteSequence();
  SkipNested(in);      // dataStructure
  ReadConsumerId(in);  // targetConsumerId
  m.compressed = in.Bool();
  m.redeliveryCounter = in.Int();
  SkipObjectArray(in);  // brokerPath
  in.Long();            // arrival
  in.String();          // userID
  in.Bool();            // receivedByDFBridge
  in.Bool();            // droppable
  SkipObjectArray(in);  // cluster
  in.Long();            // brokerInTime
  in.Long();            // brokerOutTime
  in.Bool();            // JMSXGroupFirstForConsumer
  // Blob messages carry three extra trailing fields that other message types lack.
  if (t == type::kBlobMessage) {
    in.String();  // remoteBlobUrl
    in.String();  // mimeType
    in.Bool();    // deletedByBroker
  }
  (void)stackTraces;
  return m;
}

// Covers codes 23 to 29, so object, stream and blob messages pass as well as the four common
// kinds.
bool IsMessageType(std::uint8_t t) { return t >= type::kMessage && t <= type::kBlobMessage; }

// ---- writing ----

// A frame: size placeholder, type, and for commands the commandId and responseRequired.
class Frame {
 public:
  // The size is a placeholder until Finish; for example a keep-alive frame is 4 + 1 + 4 + 1 = 10
  // bytes and Finish writes 6, since the prefix does not count itself.
  Frame(std::uint8_t t, std::int32_t commandId, bool responseRequired) {
    w.Int(0);
    w.Byte(t);
    w.Int(commandId);
    w.Bool(responseRequired);
  }
  Bytes Finish() {
    w.PatchInt(0, static_cast<std::int32_t>(w.size() - 4));
    return w.Take();
  }
  Writer w;
};

// Each Write* helper writes a true presence flag and a type byte before the fields, the inverse of
// NestedType followed by a Read*Body.
void WriteConnectionId(Writer& w, const ConnectionId& id) {
  w.Bool(true);
  w.Byte(type::kConnectionId);
  w.String(id.value);
}

void WriteSessionId(Writer& w, const SessionId& id) {
  w.Bool(true);
  w.Byte(type::kSessionId);
  w.String(id.connectionId);
  w.Long(id.value);
}

void WriteConsumerId(Writer& w, const ConsumerId& id) {
  w.Bool(true);
  w.Byte(type::kConsumerId);
  w.String(id.connectionId);
  w.Long(id.sessionId);
  w.Long(id.value);
}

void WriteDestination(Writer& w, const Destination& d) {
  w.Bool(true);
  w.Byte(d.type);
  w.String(d.physicalName);
}

void WriteMessageId(Writer& w, const MessageId& id) {
  w.Bool(true);
  w.Byte(type::kMessageId);
  w.String(id.textView);
  // The producer id is written inline with its own presence flag, in the value-then-sessionId
  // order that ReadProducerIdBody expects.
  w.Bool(id.producerId.has_value());
  if (id.producerId) {
    w.Byte(type::kProducerId);
    w.String(id.producerId->connectionId);
    w.Long(id.producerId->value);
    w.Long(id.producerId->sessionId);
  }
  w.Long(id.producerSequenceId);
  w.Long(id.brokerSequenceId);
}

void WriteTransactionId(Writer& w, const LocalTransactionId& id) {
  w.Bool(true);
  w.Byte(type::kLocalTransactionId);
  w.Long(id.value);
  WriteConnectionId(w, id.connectionId);
}

// A missing key or a value of any non-bool kind yields the fallback.
bool BoolOption(const PrimitiveMap& m, const char* key, bool fallback) {
  const auto it = m.find(key);
  if (it == m.end() || it->second.kind != PrimitiveValue::Kind::Bool) return fallback;
  return it->second.integer != 0;
}

// Any integer kind is widened; a MaxFrameSize sent as Int 1048576 gives 1048576, while a string
// value gives the fallback.
std::int64_t LongOption(const PrimitiveMap& m, const char* key, std::int64_t fallback) {
  const auto it = m.find(key);
  if (it == m.end()) return fallback;
  using K = PrimitiveValue::Kind;
  const K k = it->second.kind;
  if (k == K::Long || k == K::Int || k == K::Short || k == K::Byte) return it->second.integer;
  return fallback;
}

}  // namespace

// Reads the type byte first; WireFormatInfo has no commandId header, so it is handled before the
// common header is read.
Inbound DecodeCommand(const std::uint8_t* data, std::size_t size, bool stackTraces) {
  Reader in(data, size);
  Inbound cmd;
  cmd.type = in.Byte();
  if (cmd.type == type::kWireFormatInfo) {
    const Bytes magic = in.Raw(sizeof kMagic);
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) throw WireError("peer is not an OpenWire broker");
    WireFormatInfo info;
    info.version = in.Int();
    // A null property sequence leaves properties empty; the map is parsed under a fixed limit
    // because no frame size has been agreed yet.
    if (auto props = in.ByteSequence()) {
      Reader p(*props);
      info.properties = UnmarshalPrimitiveMap(p, kWireFormatOptionsLimit);
    }
    cmd.body = std::move(info);
    return cmd;
  }
  // Only these six types are decoded further; for any other, just the type is set and the body
  // stays OtherCommand.
  switch (cmd.type) {
    case type::kResponse:
    case type::kExceptionResponse:
    case type::kConnectionError:
    case type::kMessageDispatch:
    case type::kKeepAliveInfo:
    case type::kShutdownInfo: break;
    default: return cmd;  // read past by its size
  }
  // Every decoded command after WireFormatInfo starts with commandId and responseRequired.
  cmd.commandId = in.Int();
  cmd.responseRequired = in.Bool();
  switch (cmd.type) {
    case type::kResponse: cmd.body = Response{in.Int()}; break;
    case type::kExceptionResponse: {
      ExceptionResponse r;
      r.correlationId = in.Int();
      r.error = ReadThrowable(in, stackTraces);
      cmd.body = std::move(r);
      break;
    }
    case type::kConnectionError: {
      ConnectionError e;
      e.error = ReadThrowable(in, stackTraces);
      cmd.body = std::move(e);
      break;
    }
    case type::kMessageDispatch: {
      MessageDispatch d;
      d.consumerId = ReadConsumerId(in);
      d.destination = ReadDestination(in);
      // The message is nested with its own presence flag and must be one of the message types; if
      // absent, message stays empty.
      if (const auto t = NestedType(in)) {
        if (!IsMessageType(*t)) throw WireError("dispatch of a non-message type " + std::to_string(*t));
        d.message = ReadMessageBody(in, *t, stackTraces);
      }
      d.redeliveryCounter = in.Int();
      cmd.body = std::move(d);
      break;
    }
    case type::kKeepAliveInfo: cmd.body = KeepAliveInfo{}; break;
    case type::kShutdownInfo: cmd.body = ShutdownInfo{}; break;
  }
  return cmd;
}

// Built without Frame because WireFormatInfo has no commandId or responseRequired, but it uses the
// same size placeholder and patch.
Bytes EncodeWireFormatInfo(const WireFormatInfo& info) {
  Writer w;
  w.Int(0);
  w.Byte(type::kWireFormatInfo);
  w.Raw(kMagic, sizeof kMagic);
  w.Int(info.version);
  w.ByteSequence(MarshalPrimitiveMap(info.properties));
  w.PatchInt(0, static_cast<std::int32_t>(w.size() - 4));
  return w.Take();
}

Bytes EncodeConnectionInfo(std::int32_t commandId, const ConnectionId& id, const std::string& clientId,
                           const std::optional<std::string>& user, const std::optional<std::string>& password) {
  Frame f(type::kConnectionInfo, commandId, true);
  WriteConnectionId(f.w, id);
  f.w.String(clientId);
  // The wire order is password before user; both may be null.
  f.w.String(password);
  f.w.String(user);
  f.w.Bool(false);           // brokerPath: none
  f.w.Bool(false);           // brokerMasterConnector
  f.w.Bool(false);           // manageable
  f.w.Bool(false);           // clientMaster
  f.w.Bool(false);           // faultTolerant
  f.w.Bool(false);           // failoverReconnect
  f.w.String(std::nullopt);  // clientIp: the broker fills it in
  return f.Finish();
}

Bytes EncodeSessionInfo(std::int32_t commandId, const SessionId& id) {
  Frame f(type::kSessionInfo, commandId, true);
  WriteSessionId(f.w, id);
  return f.Finish();
}

Bytes EncodeConsumerInfo(std::int32_t commandId, const ConsumerId& id, const Destination& destination,
                         std::int32_t prefetch) {
  // Subscribes with the given prefetch and dispatchAsync on; selector, durability and every other
  // consumer feature are left off.
  Frame f(type::kConsumerInfo, commandId, true);
  WriteConsumerId(f.w, id);
  f.w.Bool(false);  // browser
  WriteDestination(f.w, destination);
  f.w.Int(prefetch);
  f.w.Int(0);                // maximumPendingMessageLimit
  f.w.Bool(true);            // dispatchAsync
  f.w.String(std::nullopt);  // selector
  f.w.String(std::nullopt);  // clientId
  f.w.String(std::nullopt);  // subscriptionName: not durable
  f.w.Bool(false);           // noLocal
  f.w.Bool(false);           // exclusive
  f.w.Bool(false);           // retroactive
  f.w.Byte(0);               // priority
  f.w.Bool(false);           // brokerPath
  f.w.Bool(false);           // additionalPredicate
  f.w.Bool(false);           // networkSubscription
  f.w.Bool(false);           // optimizedAcknowledge
  f.w.Bool(false);           // noRangeAcks
  f.w.Bool(false);           // networkConsumerPath
  return f.Finish();
}

Bytes EncodeMessageAck(std::int32_t commandId, const Destination& destination,
                       const std::optional<LocalTransactionId>& transaction, const ConsumerId& consumer,
                       std::uint8_t ackType, const std::optional<MessageId>& first, const MessageId& last,
                       std::int32_t messageCount) {
  // Acks never ask for a response; an absent transaction or first id is written as a single false
  // presence flag.
  Frame f(type::kMessageAck, commandId, false);
  WriteDestination(f.w, destination);
  if (transaction) {
    WriteTransactionId(f.w, *transaction);
  } else {
    f.w.Bool(false);
  }
  WriteConsumerId(f.w, consumer);
  f.w.Byte(ackType);
  if (first) {
    WriteMessageId(f.w, *first);
  } else {
    f.w.Bool(false);
  }
  WriteMessageId(f.w, last);
  f.w.Int(messageCount);
  f.w.Bool(false);  // poisonCause
  return f.Finish();
}

Bytes EncodeTransactionInfo(std::int32_t commandId, bool responseRequired, const ConnectionId& connection,
                            const LocalTransactionId& transaction, std::uint8_t kind) {
  // `kind` is one of the transaction constants (begin, one-phase commit, rollback), written after
  // both ids.
  Frame f(type::kTransactionInfo, commandId, responseRequired);
  WriteConnectionId(f.w, connection);
  WriteTransactionId(f.w, transaction);
  f.w.Byte(kind);
  return f.Finish();
}

Bytes EncodeRemoveInfo(std::int32_t commandId, bool responseRequired,
                       const std::variant<ConnectionId, SessionId, ConsumerId>& object) {
  Frame f(type::kRemoveInfo, commandId, responseRequired);
  // std::visit selects the writer for whichever id the variant holds; exactly one of the if
  // constexpr branches compiles in for each alternative.
  std::visit(
      [&](const auto& id) {
        using T = std::decay_t<decltype(id)>;
        if constexpr (std::is_same_v<T, ConnectionId>) WriteConnectionId(f.w, id);
        if constexpr (std::is_same_v<T, SessionId>) WriteSessionId(f.w, id);
        if constexpr (std::is_same_v<T, ConsumerId>) WriteConsumerId(f.w, id);
      },
      object);
  f.w.Long(-1);  // lastDeliveredSequenceId: not tracked
  return f.Finish();
}

Bytes EncodeKeepAliveInfo(std::int32_t commandId) { return Frame(type::kKeepAliveInfo, commandId, false).Finish(); }

Bytes EncodeShutdownInfo(std::int32_t commandId) { return Frame(type::kShutdownInfo, commandId, false).Finish(); }

WireFormatInfo ClientWireFormat(const WireOptions& options) {
  // Offers the loose encoding with no cache, the size prefix kept and stack traces off, plus the
  // caller's frame size and inactivity settings.
  WireFormatInfo info;
  info.version = kProtocolVersion;
  auto& p = info.properties;
  p["CacheEnabled"] = PrimitiveValue::OfBool(false);
  p["CacheSize"] = PrimitiveValue::OfInt(0);
  p["MaxFrameSize"] = PrimitiveValue::OfLong(options.maxFrameSize);
  p["MaxInactivityDuration"] = PrimitiveValue::OfLong(options.maxInactivityMs);
  p["MaxInactivityDurationInitalDelay"] = PrimitiveValue::OfLong(options.maxInactivityInitialDelayMs);
  p["SizePrefixDisabled"] = PrimitiveValue::OfBool(false);
  p["StackTraceEnabled"] = PrimitiveValue::OfBool(false);
  p["TcpNoDelayEnabled"] = PrimitiveValue::OfBool(options.tcpNoDelay);
  p["TightEncodingEnabled"] = PrimitiveValue::OfBool(false);
  p["ProviderName"] = PrimitiveValue::OfString("vqClient-cms");
  p["PlatformDetails"] = PrimitiveValue::OfString("C++20/Linux");
  return info;
}

// The version is the lower of the two, and anything below 12 throws: a broker at 10 fails, while
// one at 13 yields 12.
Negotiated NegotiateOptions(const WireOptions& ours, const WireFormatInfo& theirs) {
  Negotiated n;
  n.version = std::min(kProtocolVersion, theirs.version);
  if (n.version < kProtocolVersion) {
    throw WireError("broker speaks OpenWire version " + std::to_string(theirs.version) + ", this client needs " +
                    std::to_string(kProtocolVersion));
  }
  const auto& p = theirs.properties;
  // Each of these is on only when both sides want it, and this client offers none of them; the
  // broker's wishes are read only so that a broken answer shows up here.
  (void)BoolOption(p, "TightEncodingEnabled", false);
  n.stackTraces = n.tightEncoding = n.cacheEnabled = n.sizePrefixDisabled = false;
  const std::int64_t theirInactivity = LongOption(p, "MaxInactivityDuration", 0);
  // Zero on either side turns inactivity checks off; otherwise the shorter wins, e.g. ours 30000
  // and theirs 60000 give 30000.
  n.maxInactivityMs =
      (theirInactivity <= 0 || ours.maxInactivityMs <= 0) ? 0 : std::min(theirInactivity, ours.maxInactivityMs);
  const std::int64_t theirFrame = LongOption(p, "MaxFrameSize", ours.maxFrameSize);
  // A missing or non-positive broker value keeps ours; otherwise the smaller wins, e.g. ours 64
  // MiB and theirs 1 MiB give 1 MiB.
  n.maxFrameSize = std::min(ours.maxFrameSize, theirFrame > 0 ? theirFrame : ours.maxFrameSize);
  return n;
}

}  // namespace cms::openwire
