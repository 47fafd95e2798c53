// What the login keeps outside the session: the password protected for the current user (user.dat
// and password.txt) and the web site's cookies for later requests and the embedded browser.
// Calls go through replaceable functions so the platform's data protection and cookie store plug in
// here; until they do, the stand-ins below are used.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct LoginStoreHooks {
  // The protected form of `plain` (bytes); false when it cannot be made.
  std::function<bool(const std::string& plain, std::string& blob)> protect;
  // The password of a protected form; false for a blob of another user or a damaged one.
  std::function<bool(const std::string& blob, std::string& plain)> unprotect;
  // Cookies in the text form "name=value;expires = ...;domain=...;path=/" for `url`, kept in order
  // at once (one write of the store); false when one was not kept.
  std::function<bool(const std::string& url, const std::vector<std::string>& cookies)> setCookies;
};

void SetLoginStoreHooks(LoginStoreHooks hooks);
// The platform's data protection (the user's key) and cookie store: what the program uses.
void UsePlatformLoginStore();
bool ProtectPassword(const std::string& plain, std::string& blob);
bool UnprotectPassword(const std::string& blob, std::string& plain);
bool SetWebCookies(const std::string& url, const std::vector<std::string>& cookies);

// The stand-in store: the cookies it was given, in order (tests and the stand-in read them).
std::vector<std::pair<std::string, std::string>> StandInCookies();
void ClearStandInCookies();
