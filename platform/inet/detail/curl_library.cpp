/*
 * Loads libcurl at run time and hands out one table of its functions. Curl() runs Load() once
 * through a function-local static; Load() opens the shared object, fills every pointer with
 * Resolve and then runs curl's global initialisation. Any failure on that path leaves the cached
 * result null for the rest of the process, with the reason written to the debug output.
 */
#include "platform/inet/detail/curl_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/sys/debug_output.h"

namespace inet::detail {
namespace {

// The soname of libcurl's ABI (unchanged since 7.16).
constexpr char kCurlSoname[] = "libcurl.so.4";

// Casts the looked-up symbol to the member's own pointer type; a name that is not found is
// appended to `missing`.
template <class F>
bool Resolve(void* module, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(::dlsym(module, name));
  if (!out) missing += std::string(" ") + name;
  return out != nullptr;
}

const CurlLibrary* Load() {
  static CurlLibrary lib;
  // RTLD_NOW resolves the library's symbols at open, so a broken dependency fails here; RTLD_LOCAL
  // keeps curl's symbols out of the global namespace.
  void* module = ::dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    OutputDebugStringA((std::string("http: ") + (why ? why : kCurlSoname) + "\n").c_str());
    return nullptr;
  }
  std::string missing;
  // `&=` rather than `&&` keeps resolving after a miss, so the message names every absent function
  // at once.
  bool ok = Resolve(module, "curl_global_init", lib.global_init, missing);
  ok &= Resolve(module, "curl_easy_init", lib.easy_init, missing);
  ok &= Resolve(module, "curl_easy_cleanup", lib.easy_cleanup, missing);
  ok &= Resolve(module, "curl_easy_setopt", lib.easy_setopt, missing);
  ok &= Resolve(module, "curl_easy_getinfo", lib.easy_getinfo, missing);
  ok &= Resolve(module, "curl_easy_pause", lib.easy_pause, missing);
  ok &= Resolve(module, "curl_multi_init", lib.multi_init, missing);
  ok &= Resolve(module, "curl_multi_cleanup", lib.multi_cleanup, missing);
  ok &= Resolve(module, "curl_multi_add_handle", lib.multi_add_handle, missing);
  ok &= Resolve(module, "curl_multi_remove_handle", lib.multi_remove_handle, missing);
  ok &= Resolve(module, "curl_multi_perform", lib.multi_perform, missing);
  ok &= Resolve(module, "curl_multi_info_read", lib.multi_info_read, missing);
  ok &= Resolve(module, "curl_multi_timeout", lib.multi_timeout, missing);
  ok &= Resolve(module, "curl_multi_poll", lib.multi_poll, missing);
  ok &= Resolve(module, "curl_slist_append", lib.slist_append, missing);
  ok &= Resolve(module, "curl_slist_free_all", lib.slist_free_all, missing);
  if (!ok) {
    OutputDebugStringA(("http: " + std::string(kCurlSoname) + " lacks" + missing + "\n").c_str());
    return nullptr;
  }
  // Runs once, as Load does; when it fails the resolved table is still reported as unusable.
  if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    OutputDebugStringA("http: curl_global_init failed\n");
    return nullptr;
  }
  return &lib;
}

}  // namespace

const CurlLibrary* Curl() {
  // A function's static is made once, whichever thread comes first.
  static const CurlLibrary* const lib = Load();
  return lib;
}

}  // namespace inet::detail
