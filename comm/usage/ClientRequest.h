// One request of the usage-event session, from the moment it is made until its reply arrives or
// the connection it was written to is replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CNetPack;

// Called with the reply's body, command and value; may be empty.
using UsageReplyHandler = std::function<void(CNetPack* body, int command, int value)>;

struct ClientRequest {
  std::uint64_t sequence = 0;
  std::string packet;  // the serialised envelope, as written
  std::string key;     // the envelope serialised with sequence 0: command, flags and the whole body
  UsageReplyHandler handler;
  bool oneWay = false;
};
