// The current contest: the CMD_QUERY_CONTEST reply body from byte 136 on. All zero: no contest.
// The rules and prizes texts use the two characters backslash and n as line separators.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ContestInfo {
  std::int32_t number = 0;  // greater than 0: a contest exists
  char title[128] = {};
  std::int32_t startDate = 0;  // yyyymmdd
  std::int32_t endDate = 0;
  std::int32_t signUpStart = 0;
  std::int32_t signUpEnd = 0;
  char rules[1000] = {};
  char prizes[2008] = {};
  std::int32_t signedUp = 0;
};
#pragma pack(pop)
static_assert(sizeof(ContestInfo) == 3160);
