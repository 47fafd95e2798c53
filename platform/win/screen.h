// The screen as windows see it: its size and its work area (the desktop less panels and docks).
#pragma once

#include <optional>

#include "platform/win/geometry.h"
#include "platform/win/types.h"

namespace win {

RECT GetWorkArea();
// Tests and odd desktops may fix the work area; nullopt goes back to the screen's own.
void SetWorkAreaOverride(std::optional<RECT> area);
SIZE GetScreenSize();

}  // namespace win

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);
int GetSystemMetrics(int index);
