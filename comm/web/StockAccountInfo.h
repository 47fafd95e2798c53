// One simulated stock account with the name shown for it.
#pragma once

#include <cstdint>

struct StockAccountInfo {
  int32_t stkAccount;
  int32_t stkAccountGroup;
  char displayName[128];
};
