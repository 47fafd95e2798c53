// The login's pure steps: checking the typed account, the signed login address, reading the login
// and guest-number replies, the web site's cookies and the start-at-log-on command.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct WebApiSettings;
struct SessionInfo;

// The message for a typed account that cannot be sent, or "" when it can.
std::string CheckTypedAccount(const std::string& userName, const std::string& password, const std::string& userCue,
                              const std::string& passwordCue);

// Base64 without "=" padding.
std::string LoginBase64(const std::string& text);
// CourseHost + "/acct/dl?mya=..&ppp=..&appId=140000&clientType=4&sign=..". It carries the password:
// never log it.
std::string LoginAddress(const WebApiSettings& settings, const std::string& userName, const std::string& password);

struct LoginReply {
  int status = 0;
  std::string msg;  // GBK
  int userNo = 0;
  std::string displayName, userId, groupLink;  // GBK
  std::int64_t latestLoginMills = 0;
  int stkAccount = 0;
  int stkAccountGroup = 0;
};
// false when the text is not one JSON value.
bool ReadLoginReply(const std::string& utf8, LoginReply& out);

struct GuestReply {
  int status = 0;
  std::string msg;       // GBK
  std::string nickName;  // GBK, "result"
};
bool ReadGuestReply(const std::string& utf8, GuestReply& out);

// "%A,%d-%b-%y %H:%M:%S" of the UTC time seven days after `now`, in English whatever the locale.
std::string CookieExpiry(std::time_t now);
// The seven cookies of a login, in order.
std::vector<std::string> SessionCookies(const SessionInfo& session, std::int64_t latestLoginMills,
                                        const std::string& domain, std::time_t now);

// "\"<the program's folder>/vqUpdate\" -auto": the updater beside the client.
std::string AutoStartCommand(const std::string& programPath);

// The quick-registration account matches the typed one.
enum class LocalAccountMatch { kNone, kSameName, kSameNameAndPassword };
LocalAccountMatch MatchLocalAccount(const std::string& folder, const std::string& userName,
                                    const std::string& password);
