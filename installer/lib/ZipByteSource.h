// A read cursor over archive bytes held in memory (the installer's own payload, mapped with the
// program), handed to the archive reader in place of a file.
#pragma once

#include <cstddef>

struct zlib_filefunc64_def_s;

struct ZipByteSource {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  bool shortRead = false;  // a read asked for more than was left: the reader's "error" state

  // Copies up to n bytes from the cursor; fewer (possibly none) at the end. A short read also
  // sets the error the reader asks for, so that it fails instead of taking zero bytes.
  std::size_t Read(void* out, std::size_t n);
  // 0 on success, -1 for an origin or an offset outside the bytes.
  long Seek(long long offset, int origin);
};

// The reader's file functions over a ZipByteSource; the "file name" handed to the reader's open is
// the source itself.
void FillZipByteSourceFunctions(zlib_filefunc64_def_s& functions);
