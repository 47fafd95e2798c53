// Messages, control ids and dialog templates of the live-lesson module (module 1009). WM_BUTTON_NOTIFY
// and WM_SCROLL_CONTENT come from ui/UiMessages.h, WM_WEBDATA_READY and WM_VIDEOLIST_READY from
// comm/web/WebMessages.h; WM_REFRESH_SCHEDULE and WM_STOP_PLAYERS are the shell's (session/ShellMessages.h).
#pragma once

#include "platform/win/messages.h"
#include "session/ShellMessages.h"

constexpr UINT WM_LESSON_SELECTED = WM_USER + 11;  // 1035: lesson list -> panel (index); panel -> parent (LiveInfo*)
constexpr UINT WM_SCHEDULE_WHEEL = WM_USER + 14;   // 1038: view -> panel -> lesson list, wParam the step
constexpr UINT WM_EXIT_FULLSCREEN = WM_USER + 27;  // 1051: area -> window (posted)
constexpr UINT WM_LIVE_VOLUME =
    WM_USER + 29;  // 1053: volume pane -> view (lParam step); view -> pane (1 louder, 0 softer)
constexpr UINT WM_CHAT_LINE = WM_USER + 30;           // 1054: wParam const ChatLine*
constexpr UINT WM_ONLINE_COUNT = WM_USER + 31;        // 1055: wParam count
constexpr UINT WM_BAR_CLICKED = WM_USER + 32;         // 1056: replay bar -> parent (posted), lParam 22221
constexpr UINT WM_PLAYER_STARTING = WM_USER + 33;     // 1057
constexpr UINT WM_OWN_QUESTION_LINE = WM_USER + 35;   // 1059: wParam const ChatLine*
constexpr UINT WM_VOD_POSITION = WM_USER + 43;        // 1067: wParam position
constexpr UINT WM_JOIN_RESULT = WM_USER + 44;         // 1068: lParam 1 joined / 0 failed
constexpr UINT WM_VOD_OPENED = WM_USER + 46;          // 1070: wParam duration
constexpr UINT WM_VOD_STOPPED = WM_USER + 47;         // 1071
constexpr UINT WM_ROOM_LEFT = WM_USER + 48;           // 1072
constexpr UINT WM_OPEN_REPLAY_LESSON = WM_USER + 49;  // 1073: wParam const LiveInfo*
constexpr UINT WM_STOP_LIVE = WM_USER + 52;           // 1076: area -> window, wParam const std::string* caption
constexpr UINT WM_LESSON_STATE = WM_USER + 54;        // 1078: wParam const LiveInfo*
constexpr UINT WM_LESSON_CAPTION = WM_USER + 58;      // 1082: wParam const LessonPageRecord*
// Our own: a deadline of the video area for a join or a replay that never answers.
constexpr UINT WM_LOAD_TIMED_OUT = WM_USER + 90;
// Our own: the message list measures the next piece of a long history (posted to itself).
constexpr UINT WM_MEASURE_CHAT_LINES = WM_USER + 91;

// Control ids.
constexpr UINT ID_BAR_VOLUME = 22221;
constexpr UINT ID_BAR_FULLSCREEN = 22222;
constexpr UINT ID_BAR_PAUSE = 22230;
constexpr UINT ID_BAR_PLAY = 22231;
constexpr UINT ID_CHAT_SEND = 22218;
constexpr UINT ID_CHAT_ASSISTANT1 = 22226;
constexpr UINT ID_CHAT_ASSISTANT2 = 22227;
constexpr UINT ID_CHAT_SERVICE1 = 22228;
constexpr UINT ID_CHAT_SERVICE2 = 22229;
constexpr UINT ID_CHAT_EDIT = 1049;
constexpr UINT ID_LESSON_CELL = 1024;  // + index
constexpr UINT ID_HIDE_PANEL = 1001;
constexpr UINT ID_LIVE_SCROLLBAR = 1042;
// The quotes pane's compact chat.
constexpr UINT ID_QUOTE_CHAT_LIVE_TAB = 22219;
constexpr UINT ID_QUOTE_CHAT_QUESTION_TAB = 22220;
constexpr UINT ID_QUOTE_CHAT_EDIT = 1046;

// Dialog templates.
constexpr UINT IDD_COURSE_LIST = 492;
constexpr UINT IDD_QUOTE_CHAT = 552;
constexpr UINT IDD_CHAT_CONTENT = 553;
constexpr UINT IDD_CHAT_BOTTOM = 554;
constexpr UINT IDD_CHAT_AUDIO = 555;
constexpr UINT IDD_SCHEDULE_PANEL = 556;
constexpr UINT IDD_LIVE_WINDOW = 557;
constexpr UINT IDD_LIVE_CHAT = 558;
constexpr UINT IDD_MY_QUESTION = 559;
constexpr UINT IDD_LIVE_VIDEO = 560;
constexpr UINT IDD_LIVE_FEED = 561;
constexpr UINT IDD_WEB_SCHEDULE_PANEL = 388;
