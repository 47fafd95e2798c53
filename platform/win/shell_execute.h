// ShellExecute's role, for the one thing the programs ask of it: "open" a web address in the
// user's default browser (xdg-open). Only http and https addresses are opened; anything else
// (files, other schemes, programs) is refused, so no outside text can start a program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

// Opens `file` when it is an http or https address; a program named in `file` with such an address
// in `parameters` (the user-centre page is asked of "iexplore.exe") opens the address in the
// default browser instead. Returns a value above 32 on success, as Windows does; 2
// (file not found) for a refused address, 31 (no association) when the browser cannot start.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCommand);

namespace win {

// "http://" or "https://" (any case) followed by at least one character, without control
// characters or blanks.
bool IsWebAddress(std::string_view text);
// Tests replace the browser start; an empty function goes back to xdg-open.
void SetBrowserOpener(std::function<bool(const std::string& url)> opener);

}  // namespace win
