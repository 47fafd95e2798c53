// Replacing a file in one step: readers see the old contents or the new, never a part.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Writes `contents` to a fresh file beside `path` and renames it over `path`. False (and nothing
// changed) on failure.
bool ReplaceFile(const std::string& path, std::string_view contents, unsigned mode = 0644);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& contents);

}  // namespace sys
