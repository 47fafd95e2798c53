/*
 * Defines the guest-session flag, which starts out FALSE.
 */
#include "session/SessionInfo.h"

BOOL g_bGuestSession = FALSE;
