// Walks the packets of a trading payload: each a 28-byte _tag_pag_NET_HEAD and exactly body-length
// bytes of body. The walk ends when fewer than 28 bytes remain or a body length is negative or
// runs past the payload; nothing outside the payload is read.
#pragma once

#include "comm/protocol/WireCodec.h"

// fn(char* packet, const _tag_pag_NET_HEAD& head, char* body, int bodyLength) per packet.
template <class Fn>
inline void ForEachPacket(char* payload, int length, Fn&& fn) {
  constexpr int kHead = static_cast<int>(sizeof(_tag_pag_NET_HEAD));
  if (payload == nullptr) return;
  int offset = 0;
  while (length - offset >= kHead) {
    char* packet = payload + offset;
    const _tag_pag_NET_HEAD head = wire::DecodeNetHead(packet);
    if (head.bodyLength < 0 || head.bodyLength > length - offset - kHead) return;
    fn(packet, head, packet + kHead, head.bodyLength);
    offset += kHead + head.bodyLength;
  }
}
