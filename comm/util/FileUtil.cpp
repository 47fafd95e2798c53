/*
 * Lists the regular files below a folder as fixed-size records. ListFilesRecursive normalises the
 * root's separators and drops its trailing slashes. Walk reads each folder's names, sorts them and
 * visits them in that order, recursing into each sub-folder where its name falls.
 */
#include "comm/util/FileUtil.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/sys/mbcs.h"

namespace {

void Walk(const std::string& folder, std::vector<FileRecord>& list) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // All names are read and the folder is closed before any recursion, so only one directory handle
  // is open at a time.
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
    struct stat link {
    }, target{};
    // lstat looks at a link itself, so a link to a folder is not descended into; stat then follows
    // the link, so a link to a regular file is still listed.
    if (lstat(path.c_str(), &link) != 0) continue;
    if (S_ISDIR(link.st_mode)) {
      Walk(path, list);
    } else if (stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
      FileRecord record{};
      // At most 259 bytes are copied into the zeroed record, which always keeps a terminating NUL.
      std::memcpy(record.path, path.data(), std::min(path.size(), sizeof record.path - 1));
      list.push_back(record);
    }
  }
}

}  // namespace

void ListFilesRecursive(const std::string& folder, std::vector<FileRecord>& list) {
  std::string root = folder;
  sys::NormalizeSeparators(root);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return;
  Walk(root, list);
}
