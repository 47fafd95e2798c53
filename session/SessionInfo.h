// The session fields of the application object, read and written through theApp by every module.
#pragma once

#include "platform/win/types.h"

struct SessionInfo {
  char m_szNickName[64] = {};     // live-room nickname
  char m_szDisplayName[64] = {};  // display name; the typed name for guests
  char m_szUserId[64] = {};       // user id; the guest id setting for guests
  char m_szQQGroupLink[512] = {};
  int m_bAutoStart = 0;       // started with "-auto"
  int m_bLoggedIn = 0;        // the login's fetch chain reached its hot-course step
  char m_szVersion[32] = {};  // first 32 bytes of version.data
  char m_szLocalIp[32] = {};
  char m_szMacAddress[512] = {};
};

// Set while the session is a guest session of the local quick registration.
extern BOOL g_bGuestSession;
