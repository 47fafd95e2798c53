/*
 * Opens http and https addresses in the browser and refuses everything else: ShellExecuteA takes
 * the address from the file or, behind a named program, from the parameters, then calls the opener
 * set by SetBrowserOpener or else spawns xdg-open. The opener is copied under the mutex and called
 * outside it, so an opener may itself call SetBrowserOpener.
 */
#include "platform/win/shell_execute.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace win {
namespace {

std::mutex g_mutex;
std::function<bool(const std::string&)> g_opener;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the text side is folded, so every prefix passed in must be lower case.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// xdg-open gets the address as one argument (no shell in between); the child is reaped on a
// thread of its own so it leaves no zombie.
bool OpenWithXdg(const std::string& url) {
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // The thread only reaps the child; the exit status of xdg-open is ignored, and success means the
  // spawn worked.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view text) {
  size_t head = 0;
  if (StartsWithNoCase(text, "https://")) head = 8;
  else if (StartsWithNoCase(text, "http://")) head = 7;
  else return false;
  if (text.size() <= head) return false;
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

void SetBrowserOpener(std::function<bool(const std::string& url)> opener) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opener = std::move(opener);
}

}  // namespace win

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
  auto result = [](std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
  // A null operation counts as "open"; any other verb is refused with 2.
  if (operation && std::strcmp(operation, "open") != 0) return result(2);
  std::string url;
  if (file && win::IsWebAddress(file)) url = file;
  else if (file && *file && parameters && win::IsWebAddress(parameters)) url = parameters;
  else return result(2);
  std::function<bool(const std::string&)> opener;
  {
    std::lock_guard<std::mutex> lock(win::g_mutex);
    opener = win::g_opener;
  }
  const bool ok = opener ? opener(url) : win::OpenWithXdg(url);
  return result(ok ? 33 : 31);
}
