// libFuzzer target for the desktop-entry reader (the shortcuts the quote-program chooser scans):
// any file either is refused or gives a link that, saved and read again, is the same link.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/sys/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string path = fuzz::ScratchFolder() + "/entry.desktop";
  fuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
  sys::ShellLink link;
  if (!sys::LoadShellLink(path, link)) return 0;
  fuzz::Check(!link.target.empty(), "a link starts something");
  const std::string again = fuzz::ScratchFolder() + "/again.desktop";
  fuzz::Check(sys::SaveShellLink(again, link), "save");
  sys::ShellLink read;
  fuzz::Check(sys::LoadShellLink(again, read), "a saved link reads");
  fuzz::Check(read.target == link.target, "same target");
  fuzz::Check(sys::SplitCommandLine(read.arguments) == sys::SplitCommandLine(link.arguments), "same arguments");
  fuzz::Check(read.workingDirectory == link.workingDirectory, "same folder");
  fuzz::Check(read.icon == link.icon, "same icon");
  return 0;
}
