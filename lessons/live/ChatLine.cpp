/*
 * Builds question ids as formatted random GUIDs, and keeps the ids this client sent in one
 * process-wide list guarded by a lock.
 */
#include "lessons/live/ChatLine.h"

#include <cstdio>
#include <fstream>

std::string FormatQuestionId(uint32_t d1, uint16_t d2, uint16_t d3, const uint8_t (&d4)[8]) {
  char text[64];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X} ", d1, d2, d3, d4[0], d4[1],
                d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]);
  return text;
}

std::string MakeQuestionId() {
  // A random (version 4) GUID from the system's random source.
  std::ifstream random("/dev/urandom", std::ios::binary);
  uint8_t b[16];
  // A failed read gives an empty id.
  if (!random.read(reinterpret_cast<char*>(b), sizeof b)) return {};
  // Sets version 4 in the high nibble of byte 6 and variant bits 10 in byte 8.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  // The leading fields are read big-endian from bytes 0 to 7.
  const uint32_t d1 = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  const auto d2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
  const auto d3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
  const uint8_t d4[8] = {b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
  return FormatQuestionId(d1, d2, d3, d4);
}

OwnQuestionIds& OwnQuestionIds::Get() {
  // A function-local static, built once on first use.
  static OwnQuestionIds ids;
  return ids;
}

void OwnQuestionIds::Add(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  ids_.push_back(id);
}

bool OwnQuestionIds::Contains(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A linear scan over every id sent.
  for (const std::string& own : ids_)
    if (own == id) return true;
  return false;
}

std::vector<std::string> OwnQuestionIds::Copy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ids_;
}

void OwnQuestionIds::ClearForTest() {
  std::lock_guard<std::mutex> lock(mutex_);
  ids_.clear();
}
