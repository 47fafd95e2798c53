// Data protection for the current user, in the role CryptProtectData plays for the programs: a
// secret (a stored password) becomes a blob that only this user on this machine turns back.
//
// The blob is "VQDP", a version byte 1, a 24-byte nonce and the libsodium secretbox (XSalsa20 +
// Poly1305) of the secret. The 32-byte key is the user's own: it lives in the desktop keyring
// (Secret Service or KWallet through QtKeychain) where one answers, else in a key file of mode 0600,
// $XDG_DATA_HOME/vqClient/data-protection.key. The keyring is asked only on the thread of a running
// Qt application and only when a session bus exists, with a time-out of 3 s, so a headless run goes
// straight to the key file. VQ_KEYRING=off skips the keyring (tests do, so they never touch a
// developer's real keyring). A key found in neither place is made once and stored in the keyring, or
// in the key file when the keyring does not take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Protects `plain` (any bytes, may be empty). False, with `blob` cleared, when no key can be had.
bool ProtectData(std::string_view plain, std::vector<std::uint8_t>& blob);

// Turns a blob of ProtectData back. False, with `plain` cleared, for a blob made with another key
// (another user, another machine), a damaged or cut one, or anything that is not a blob at all.
bool UnprotectData(const std::uint8_t* blob, std::size_t size, std::string& plain);
inline bool UnprotectData(const std::vector<std::uint8_t>& blob, std::string& plain) {
  return UnprotectData(blob.data(), blob.size(), plain);
}

// Where the key file is (whether or not it exists): $XDG_DATA_HOME/vqClient/data-protection.key.
std::string DataProtectionKeyFile();

// Where the key of this process came from; for diagnostics and tests.
enum class DataKeySource { kNone, kKeyring, kKeyFile };
DataKeySource CurrentDataKeySource();

// Forgets the key this process has loaded, so the next call looks it up again (tests that change
// XDG_DATA_HOME or the keyring's reachability between cases).
void ForgetDataProtectionKey();

}  // namespace sys
