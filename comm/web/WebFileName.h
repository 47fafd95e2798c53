// File names taken from server data (picture addresses, ids). A name never leaves its folder: it
// is the text after the last "/" or "\", and "." and ".." (or a name with a NUL byte) are no name.
#pragma once

#include <string>
#include <string_view>

namespace web {

// The file name of an address or path; empty when there is none.
std::string SafeFileName(std::string_view pathOrAddress);

// `folder` + file name of `address`, or empty when the address has no file name.
std::string PathInFolder(std::string_view folder, std::string_view address);

}  // namespace web
