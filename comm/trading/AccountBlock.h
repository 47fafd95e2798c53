// The account block: the first 216 bytes of the CMD_QUERY_ACCOUNT reply body, prefix included.
// All zero means none has been received yet.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct AccountBlock {
  std::int32_t status = 0;  // 1 = valid
  std::int32_t unused = 0;
  char message[128] = {};
  double initialCapital = 0;
  double reserved1 = 0;
  double totalYield = 0;  // fraction
  double reserved2 = 0;   // only its sign is used
  double dayYield = 0;
  double reserved3 = 0;
  double weekYield = 0;
  double reserved4 = 0;  // only its sign is used
  double monthYield = 0;
  std::int32_t previousRank = 0;
  std::int32_t rank = 0;
};
#pragma pack(pop)
static_assert(sizeof(AccountBlock) == 216);
