// Replacing a file in one step: readers see the old contents or the new, never a part.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Writes `contents` to a fresh file beside `path`, flushes it to disk and renames it over `path`,
// then flushes the folder. False (and nothing changed) on failure.
bool ReplaceFile(const std::string& path, std::string_view contents, unsigned mode = 0644);

// ReplaceFile, unless the file already holds exactly `contents` with that mode: then nothing is
// written and nothing waits for the disk.
bool UpdateFile(const std::string& path, std::string_view contents, unsigned mode = 0644);

// Creates a fresh hidden file in the folder of `path` (".name.XXXXXX") with the given mode and
// returns its descriptor (-1 on failure, errno set); `temp` gets its name.
int CreateTempBeside(const std::string& path, std::string& temp, unsigned mode = 0644);

// Puts a temp file of CreateTempBeside in place as ReplaceFile does: flushes it to disk, closes
// `fd`, renames `temp` over `path` and flushes the folder. On failure (errno set) `temp` is removed.
bool CommitTempFile(int fd, const std::string& temp, const std::string& path);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& contents);

}  // namespace sys
