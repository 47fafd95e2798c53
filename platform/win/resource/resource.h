// The program's resources, keyed by (type, id): pictures (PNG, BITMAP, ICON), string tables and
// binary payloads such as the installer's ZIP. They are compiled into each program (see
// resources/CMakeLists.txt) and registered before main; tests may register their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/win/types.h"

using LPCSTR = const char*;
using HMODULE = HINSTANCE;
struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = const void*;

// An integer id passed where a name is expected, as Windows does.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }

inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCE(3);
inline const LPCSTR RT_STRING = MAKEINTRESOURCE(6);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCE(10);
inline const LPCSTR RT_GROUP_ICON = MAKEINTRESOURCE(14);

// The module handle is ignored: every program has one resource store. A string type ("PNG",
// "ZIP") is compared without case; a name is an id or "#id".
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC res);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC res);
BOOL FreeResource(HGLOBAL data);

// A BITMAP resource as a compatible bitmap; nullptr when missing or unreadable.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
// A STRING resource (GBK) copied into buffer with a terminating NUL; its length, 0 when missing.
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);
// An ICON resource; icons live until the program ends (DestroyIcon only forgets the handle).
HICON LoadIcon(HINSTANCE module, LPCSTR name);
BOOL DestroyIcon(HICON icon);

namespace win::resource {

// Registers static data (not copied: it must outlive the program's use of it). A later
// registration of the same (type, id) replaces the earlier one.
void Register(std::string_view type, UINT id, const void* data, std::size_t size);
// The bytes of a resource, empty when missing. Type names are upper case ("PNG", "BITMAP").
std::span<const unsigned char> Find(std::string_view type, UINT id);
// The bytes behind an icon handle, empty when unknown.
std::span<const unsigned char> IconBytes(HICON icon);

}  // namespace win::resource
