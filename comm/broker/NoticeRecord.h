// A pop-up notice for the main window: pushed by the broker, or a lesson reminder of the web API
// client. Both post it with WM_PUSH_NOTICE.
#pragma once

#include <string>
#include <vector>

#include "platform/win/message_core.h"
#include "platform/win/types.h"

// One line of notice text (GBK).
struct TextRun {
  std::string text;
  int style = 0;        // 3 title line, 1 body line, 2 a line of the message box
  COLORREF colour = 0;  // 0x0000FF red for a title, 0 black for a body line
};

struct NoticeRecord {
  std::vector<TextRun> runs;  // one per line
  char actionText[512] = {};  // URL for action 2, the lesson's text for action 1
  char caption[512] = {};     // window caption of the pop-up
  char buttonText[512] = {};  // caption of the pop-up's button
  int actionCode = 0;         // 1 open the live lesson `lessonId`, 2 open `actionText` with the shell
  char lessonId[64] = {};
};

// WM_USER+5, to the main window; wParam = address of a NoticeRecord, lParam = 0.
constexpr UINT WM_PUSH_NOTICE = WM_USER + 5;

// Each notice travels as its own copy owned by the message, so a sender that refills its record for
// the next notice cannot change or free one still waiting to be shown.
inline BOOL PostNotice(HWND mainWindow, const NoticeRecord& record) {
  return PostMessageOwnedWParam(mainWindow, WM_PUSH_NOTICE, record, 0);
}
