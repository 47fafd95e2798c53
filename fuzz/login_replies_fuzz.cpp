// libFuzzer target for the login's two replies (the login and the guest number): the first byte
// picks the reader, the rest is the reply text. A reader either refuses the text and leaves its
// output as it was, or fills it; it never crashes or throws.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "shell/LoginLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    GuestReply guest;
    guest.nickName = "kept";
    if (!ReadGuestReply(text, guest)) fuzz::Check(guest.nickName == "kept", "a refused guest reply leaves the output");
  } else {
    LoginReply login;
    login.userId = "kept";
    if (!ReadLoginReply(text, login)) fuzz::Check(login.userId == "kept", "a refused login reply leaves the output");
  }
  return 0;
}
