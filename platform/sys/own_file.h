// Files another local user could have put in place must not steer the programs: settings and
// data read from the client's folder, and the modules they load. A file is the user's own when it
// is a plain file that belongs to this user or to root and that others cannot write (a module is
// held to its group too). A link counts by itself and by what it names.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace sys {

// Why a file of this status is not the user's own ("belongs to another user (uid 65534)", "can be
// written by other users", ...); empty when it is. `groupToo`: its group may not write it either.
std::string ForeignFileProblem(const struct stat& st, bool groupToo = false);
// The same for a folder (a module's folder).
std::string ForeignFolderProblem(const struct stat& st, bool groupToo = false);

// Opens `path` for reading when it is the user's own; -1 when it is missing (errno ENOENT) or
// refused (errno EACCES, said once per path on stderr and the debugger output).
int OpenOwnFile(const std::string& path);
// Opens `path` for appending (made with `mode` when missing) when it is the user's own; a link is
// refused, so nothing is ever written where another user's link points.
int OpenOwnFileToAppend(const std::string& path, unsigned mode = 0644);
// The same as stdio streams ("rb" reads, "ab" appends); null when missing or refused.
std::FILE* OpenOwnStream(const std::string& path, const char* mode);
// The whole file when it is the user's own; false when it is missing, refused, unreadable or
// longer than `maxBytes`.
bool ReadOwnFile(const std::string& path, std::string& contents, std::size_t maxBytes = SIZE_MAX);

// Says once per path and reason that `path` is not used and why ("vqClient: config.ini not used: it ...").
void SayRefused(const std::string& path, const std::string& why);

}  // namespace sys
