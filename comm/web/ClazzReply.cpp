/*
 * Parses the message server's list replies into class and stock-account records. A shared helper
 * accepts a reply only when it parses and its status is 1, then hands each element of the result
 * array to a per-reply lambda. The two account parsers differ only in the keys they give the
 * shared field copier.
 */
#include "comm/web/ClazzReply.h"

#include <functional>

#include "comm/web/FixedText.h"
#include "comm/web/JsonReply.h"

namespace web {
namespace {

// Calls `take` for each element of "result" of an accepted reply.
bool ForEachResult(std::string_view utf8, const std::function<void(const Json::Value&)>& take) {
  Json::Value root;
  // A rejected reply returns false before anything is appended. Output vectors are only appended
  // to, so a caller wanting a fresh list must pass an empty one.
  if (!ParseJsonReply(utf8, root) || Int32Of(root, "status") != 1) return false;
  for (const Json::Value& e : ArrayMember(root, "result")) take(e);
  return true;
}

StockAccountInfo AccountOf(const Json::Value& e, const char* account, const char* group, const char* name) {
  StockAccountInfo a{};
  a.stkAccount = Int32Of(e, account);
  a.stkAccountGroup = Int32Of(e, group);
  CopyText(a.displayName, GbkText(e, name));
  return a;
}

}  // namespace

bool ParseUserClazzes(std::string_view utf8, std::vector<ClazzInfo>& clazzes) {
  return ForEachResult(utf8, [&](const Json::Value& e) {
    ClazzInfo c{};
    CopyText(c.classId, GbkText(e, "classId"));
    CopyText(c.className, GbkText(e, "className"));
    CopyText(c.courseName, GbkText(e, "courseName"));
    clazzes.push_back(c);
  });
}

bool ParseClazzAccounts(std::string_view utf8, std::vector<StockAccountInfo>& accounts) {
  return ForEachResult(utf8, [&](const Json::Value& e) {
    accounts.push_back(AccountOf(e, "stkAccount", "stkAccountGroup", "displayName"));
  });
}

bool ParseStockAccounts(std::string_view utf8, std::vector<StockAccountInfo>& accounts) {
  return ForEachResult(utf8, [&](const Json::Value& e) { accounts.push_back(AccountOf(e, "3", "1", "2")); });
}

}  // namespace web
