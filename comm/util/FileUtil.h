// Listing the files below a folder, as records of version.data's layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FileRecord {
  char path[260];            // "/" separated, zero-padded; a longer path is cut to 259 characters
  std::uint8_t modified[8];  // the 64-bit time of version.data's records (at byte 260), left at 0
};
static_assert(sizeof(FileRecord) == 268, "the per-file record of version.data");

// Appends a record for every file below `folder` ("\\" or "/" separated), descending into
// sub-folders (not through links to folders, so a loop cannot trap it); names in byte order.
void ListFilesRecursive(const std::string& folder, std::vector<FileRecord>& list);
