/*
 * Makes a uniquely named folder under $TMPDIR, or /tmp when that is unset or empty, and deletes it
 * with all its contents on destruction; path stays empty when creation fails.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vqtest {

std::string TempDir::Base() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

TempDir::TempDir() {
  std::string pattern = Base() + "/vqtest-XXXXXX";
  // mkdtemp replaces the six X's in place, so path_ is set only after it succeeds.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace vqtest
