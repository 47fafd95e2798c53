// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace vqtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // The folder all test files go under ($TMPDIR or /tmp).
  static std::string Base();

 private:
  std::string path_;
};

}  // namespace vqtest
