// The web API request types. The code is also the wParam of WM_WEBDATA_READY.
#pragma once

enum WebRequestType : int {
  REQ_LOGIN = 1,
  REQ_LIVE_SCHEDULE = 2,
  REQ_TEACHERS = 3,
  REQ_HOT_COURSES = 4,
  REQ_USER_CLAZZES = 5,
  REQ_CLAZZ_ACCOUNTS = 6,
  REQ_STOCK_ACCOUNTS = 7,
  REQ_TEACHERS_FAILED = 8,  // never requested: the failure code of REQ_TEACHERS
  REQ_OPINIONS = 9,
  REQ_GUEST_NUMBER = 10,
  REQ_VIDEO_LIST = 11,
};

constexpr int kWebRequestTypeCount = 12;  // codes 1..11 index the per-type slots
