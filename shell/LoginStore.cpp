/*
 * Keeps the three login-store operations (protect, unprotect, set cookies) in one process-wide
 * table of functions, shared by every caller through Hooks(). The table starts with the StandIn
 * functions defined here, and SetLoginStoreHooks or UsePlatformLoginStore replace them.
 * ProtectPassword, UnprotectPassword and SetWebCookies only forward to whatever the table holds at
 * the time of the call. The StandIn cookie functions keep (url, cookie) pairs in a list guarded by
 * one mutex.
 */
#include "shell/LoginStore.h"

#include <cstdint>
#include <mutex>

#include "platform/inet/cookie_store.h"
#include "platform/sys/data_protection.h"

namespace {

// Stand-in protection until the platform's data protection is joined: a marked envelope that only
// this form reads back (an older plain file or a foreign blob does not unprotect).
constexpr char kMark[] = "VQSTANDIN1:";

// Writes the mark, then each byte XORed with 0x5A. StandInUnprotect applies the same XOR to
// reverse it.
bool StandInProtect(const std::string& plain, std::string& blob) {
  blob = kMark;
  for (unsigned char c : plain) blob.push_back(static_cast<char>(c ^ 0x5A));
  return true;
}

bool StandInUnprotect(const std::string& blob, std::string& plain) {
  const std::string mark = kMark;
  // A blob without the leading mark is rejected, so an older plain password or another form's
  // bytes return false.
  if (blob.compare(0, mark.size(), mark) != 0) return false;
  plain.clear();
  for (size_t i = mark.size(); i < blob.size(); ++i) plain.push_back(static_cast<char>(blob[i] ^ 0x5A));
  return true;
}

// Guards g_cookies for StandInSetCookies, StandInCookies and ClearStandInCookies.
std::mutex g_mu;
std::vector<std::pair<std::string, std::string>> g_cookies;

bool StandInSetCookies(const std::string& url, const std::vector<std::string>& cookies) {
  std::lock_guard<std::mutex> lock(g_mu);
  for (const std::string& cookie : cookies) g_cookies.emplace_back(url, cookie);
  return true;
}

LoginStoreHooks& Hooks() {
  static LoginStoreHooks hooks{StandInProtect, StandInUnprotect, StandInSetCookies};
  return hooks;
}

}  // namespace

// Each empty function is refilled with its StandIn counterpart, so the table never holds an empty
// std::function, which would throw when called.
void SetLoginStoreHooks(LoginStoreHooks hooks) {
  LoginStoreHooks& h = Hooks();
  h.protect = hooks.protect ? std::move(hooks.protect) : StandInProtect;
  h.unprotect = hooks.unprotect ? std::move(hooks.unprotect) : StandInUnprotect;
  h.setCookies = hooks.setCookies ? std::move(hooks.setCookies) : StandInSetCookies;
}

void UsePlatformLoginStore() {
  LoginStoreHooks store;
  store.protect = [](const std::string& plain, std::string& blob) {
    std::vector<std::uint8_t> bytes;
    if (!sys::ProtectData(plain, bytes)) return false;
    blob.assign(bytes.begin(), bytes.end());
    return true;
  };
  store.unprotect = [](const std::string& blob, std::string& plain) {
    return sys::UnprotectData(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size(), plain);
  };
  store.setCookies = [](const std::string& url, const std::vector<std::string>& cookies) {
    // Succeeds only when the store reports every cookie kept.
    return inet::StoreSetCookies(url, cookies) == cookies.size();
  };
  SetLoginStoreHooks(std::move(store));
}

bool ProtectPassword(const std::string& plain, std::string& blob) { return Hooks().protect(plain, blob); }

// Goes through a local string, so `plain` is left unchanged when unprotecting fails.
bool UnprotectPassword(const std::string& blob, std::string& plain) {
  std::string out;
  if (!Hooks().unprotect(blob, out)) return false;
  plain = std::move(out);
  return true;
}

bool SetWebCookies(const std::string& url, const std::vector<std::string>& cookies) {
  return Hooks().setCookies(url, cookies);
}

// Returns a copy taken under the lock, in the order the cookies were given.
std::vector<std::pair<std::string, std::string>> StandInCookies() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_cookies;
}

void ClearStandInCookies() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_cookies.clear();
}
