// The message server's replies: the user's classes (REQ_USER_CLAZZES), a class's accounts
// (REQ_CLAZZ_ACCOUNTS) and the names of stock accounts (REQ_STOCK_ACCOUNTS). Each is
// {"status", "result": [...]} and is taken only when it parses and "status" is 1.
#pragma once

#include <string_view>
#include <vector>

#include "comm/web/ClazzInfo.h"
#include "comm/web/StockAccountInfo.h"

namespace web {

bool ParseUserClazzes(std::string_view utf8, std::vector<ClazzInfo>& clazzes);
// Elements {"displayName", "stkAccount", "stkAccountGroup"}.
bool ParseClazzAccounts(std::string_view utf8, std::vector<StockAccountInfo>& accounts);
// Elements {"1": stkAccountGroup, "2": displayName, "3": stkAccount}.
bool ParseStockAccounts(std::string_view utf8, std::vector<StockAccountInfo>& accounts);

}  // namespace web
