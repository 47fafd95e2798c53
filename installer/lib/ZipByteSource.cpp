/*
 * Adapts archive bytes held in memory to minizip's 64-bit file-function table. The reader's open
 * returns the ZipByteSource passed as the file name, and every later read, tell, seek and error
 * query casts the stream back to it and moves its cursor. Writes always report zero bytes.
 */
#include "installer/lib/ZipByteSource.h"

#include <minizip/ioapi.h>

#include <algorithm>
#include <cstring>

std::size_t ZipByteSource::Read(void* out, std::size_t n) {
  // Clamps to the bytes left after the cursor: size 10, position 8, n 5 copies 2; a cursor at the
  // end copies nothing.
  const std::size_t count = position < size ? std::min(n, size - position) : 0;
  if (count > 0) std::memcpy(out, data + position, count);
  position += count;
  // Nothing here clears shortRead, so once a read falls short every later error query reports
  // failure.
  if (count < n) shortRead = true;
  return count;
}

long ZipByteSource::Seek(long long offset, int origin) {
  long long base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = static_cast<long long>(position); break;
    case ZLIB_FILEFUNC_SEEK_END: base = static_cast<long long>(size); break;
    default: return -1;
  }
  const long long target = base + offset;
  // A target equal to size (just past the last byte) is allowed; SEEK_CUR and SEEK_END take
  // negative offsets as long as the result stays inside.
  if (target < 0 || target > static_cast<long long>(size)) return -1;
  position = static_cast<std::size_t>(target);
  return 0;
}

namespace {

voidpf Open(voidpf, const void* source, int mode) {
  // Only a read-only open succeeds; any write mode returns null, so the reader cannot open the
  // bytes for writing.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return const_cast<void*>(source);
}
uLong Read(voidpf, voidpf stream, void* buf, uLong size) {
  return static_cast<uLong>(static_cast<ZipByteSource*>(stream)->Read(buf, size));
}
uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<ZipByteSource*>(stream)->position; }
long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  // Offsets above 2^62 are refused before the cast to signed long long, which keeps the cast from
  // turning them negative.
  if (offset > static_cast<ZPOS64_T>(1) << 62) return -1;
  return static_cast<ZipByteSource*>(stream)->Seek(static_cast<long long>(offset), origin);
}
int Close(voidpf, voidpf) { return 0; }
int Error(voidpf, voidpf stream) { return static_cast<ZipByteSource*>(stream)->shortRead ? 1 : 0; }

}  // namespace

void FillZipByteSourceFunctions(zlib_filefunc64_def_s& f) {
  f.zopen64_file = Open;
  f.zread_file = Read;
  f.zwrite_file = Write;
  f.ztell64_file = Tell;
  f.zseek64_file = Seek;
  f.zclose_file = Close;
  f.zerror_file = Error;
  f.opaque = nullptr;
}
