// Message numbers of the window layer. Only the numbers the programs use are declared; the
// application's own messages are WM_USER + n and are declared where the receiving class lives.
#pragma once

#include "platform/win/types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
