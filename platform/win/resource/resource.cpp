/*
 * Keeps one process-wide table of resource bytes, keyed by upper-case type name and numeric id,
 * and answers the Win32 resource calls from it. Register fills the table, usually from static
 * initialisers, and Find and the Win32 functions look entries up, with TypeName turning numeric
 * RT_ types into the same names. A resource handle and an icon handle are both the address of a
 * table node; std::map nodes keep their address until erased, and nothing here erases one. Each
 * LoadBitmap decodes a new GDI object, and LoadString copies into the caller's buffer.
 */
#include "platform/win/resource/resource.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/gdi/detail/gdi_state.h"
#include "platform/win/image/image_format.h"

namespace win::resource {
namespace {

struct Entry {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Filled by static initialisers of the programs' resource objects, so it must be usable before
// main: a function-local static with its own lock, no Qt.
struct Store {
  std::mutex mutex;
  std::map<std::pair<std::string, UINT>, Entry> entries;
};

Store& TheStore() {
  // Allocated and never deleted, so no static destructor can tear the table down while a late user
  // still reads it.
  static Store* store = new Store;
  return *store;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string TypeName(LPCSTR type) {
  if (!type) return {};
  if (!IS_INTRESOURCE(type)) return Upper(type);
  // Numeric types map to the names Register uses: RT_ICON (3) and RT_GROUP_ICON (14) both become
  // "ICON", so either finds the same entries; an unlisted number becomes "#" and its digits, so 5
  // gives "#5".
  switch (reinterpret_cast<std::uintptr_t>(type)) {
    case 2: return "BITMAP";
    case 3:
    case 14: return "ICON";
    case 6: return "STRING";
    case 10: return "RCDATA";
    default: {
      std::string name(1, '#');
      name += std::to_string(reinterpret_cast<std::uintptr_t>(type));
      return name;
    }
  }
}

bool IdOf(LPCSTR name, UINT* id) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) {
    *id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    return true;
  }
  if (name[0] != '#') return false;
  const char* end = name + std::strlen(name);
  // The parse must reach the terminator, so "#12" gives 12 while "#12a", "#" and "abc" are
  // refused.
  return std::from_chars(name + 1, end, *id).ptr == end;
}

// The node's address is handed out as a handle after the lock is released, which holds only
// because entries are never erased.
const std::pair<const std::pair<std::string, UINT>, Entry>* FindEntry(const std::string& type, UINT id) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto it = s.entries.find({type, id});
  return it == s.entries.end() ? nullptr : &*it;
}

}  // namespace

void Register(std::string_view type, UINT id, const void* data, std::size_t size) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  // Assigning to an existing key keeps the same map node, so a handle taken before now sees the
  // new bytes.
  s.entries[{Upper(type), id}] = Entry{static_cast<const unsigned char*>(data), size};
}

std::span<const unsigned char> Find(std::string_view type, UINT id) {
  const auto* e = FindEntry(Upper(type), id);
  return e ? std::span<const unsigned char>(e->second.data, e->second.size) : std::span<const unsigned char>();
}

std::span<const unsigned char> IconBytes(HICON icon) {
  // An icon handle is the address of its store entry.
  const auto* e = reinterpret_cast<const std::pair<const std::pair<std::string, UINT>, Entry>*>(icon);
  if (!e) return {};
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  // The handle is compared with each node's address instead of being dereferenced, so a handle
  // that never was an entry yields empty instead of reading stray memory.
  for (const auto& kv : s.entries)
    if (&kv == e) return {kv.second.data, kv.second.size};
  return {};
}

}  // namespace win::resource

using namespace win::resource;

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
  UINT id = 0;
  if (!IdOf(name, &id)) return nullptr;
  return reinterpret_cast<HRSRC>(const_cast<void*>(static_cast<const void*>(FindEntry(TypeName(type), id))));
}

HGLOBAL LoadResource(HMODULE, HRSRC res) {
  if (!res) return nullptr;
  // The handle's data pointer is the loaded resource itself; LockResource returns it unchanged and
  // FreeResource releases nothing, as the bytes are static.
  return reinterpret_cast<const std::pair<const std::pair<std::string, UINT>, Entry>*>(res)->second.data;
}

const void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC res) {
  if (!res) return 0;
  return static_cast<DWORD>(
      reinterpret_cast<const std::pair<const std::pair<std::string, UINT>, Entry>*>(res)->second.size);
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  UINT id = 0;
  if (!IdOf(name, &id)) return nullptr;
  const auto bytes = Find("BITMAP", id);
  if (bytes.empty()) return nullptr;
  QImage image = win::detail::DecodeImage(bytes.data(), bytes.size());
  if (image.isNull()) return nullptr;
  auto obj = std::make_shared<win::gdi::GdiObject>();
  obj->kind = win::gdi::Kind::Bitmap;
  obj->bitmap.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The depth comes from the decoded image before conversion, 32 with alpha and 24 without, though
  // the stored pixels are always premultiplied ARGB32.
  obj->bitmap.bitsPerPixel = image.hasAlphaChannel() ? 32 : 24;
  return win::gdi::AddObject(std::move(obj));
}

int LoadString(HINSTANCE, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const auto bytes = Find("STRING", id);
  if (bytes.empty()) {
    buffer[0] = '\0';
    return 0;
  }
  // Never cut a double-byte GBK character in two.
  std::size_t n = 0;
  while (n < bytes.size()) {
    // A byte of 0x81 or more opens a two-byte character, so n advances by whole characters and
    // stops when the next one would not fit before the NUL: with size 3 and bytes 41 B0 A1, n
    // reaches 1 and stops, since the pair would end at 3, past the limit of 2.
    const std::size_t step = bytes[n] >= 0x81 ? 2 : 1;
    if (n + step > static_cast<std::size_t>(size - 1)) break;
    n += step;
  }
  std::memcpy(buffer, bytes.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  UINT id = 0;
  if (!IdOf(name, &id)) return nullptr;
  // The icon handle is the entry's address, the form IconBytes looks up; DestroyIcon therefore has
  // nothing to free.
  return reinterpret_cast<HICON>(const_cast<void*>(static_cast<const void*>(FindEntry("ICON", id))));
}

BOOL DestroyIcon(HICON icon) { return icon ? TRUE : FALSE; }
