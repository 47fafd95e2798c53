// Whether a file whose path contains `fragment` is mapped into this process (/proc/self/maps):
// which libraries and plugins a step has loaded.
#pragma once

#include <fstream>
#include <string>

namespace vqtest {

inline bool Mapped(const std::string& fragment) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace vqtest
