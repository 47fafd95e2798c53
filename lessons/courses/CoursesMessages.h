// Messages and ids of the practical-course module (module 1011): the tab column, the grid and
// the view. WM_SERIES_READY and WM_COURSES_READY come from comm/web/WebMessages.h,
// WM_BUTTON_NOTIFY, WM_SCROLL_CONTENT and WM_OPEN_MODULE from ui/UiMessages.h.
#pragma once

#include "platform/win/wnd.h"

constexpr UINT WM_COURSE_CLICKED = WM_USER + 12;   // 1036: grid -> view, lParam owned CourseCell (by value)
constexpr UINT WM_SHOW_COURSE_TAB = WM_USER + 15;  // 1039: view -> grid, lParam the tab id

constexpr int ID_TAB_LATEST = 1049;  // "最新推荐"; series tabs have their series' id (1050 + index)
constexpr UINT ID_COURSE_SCROLLBAR = 1042;

constexpr UINT IDD_MFK_TABS = 454;
constexpr UINT IDD_MFK_GRID = 453;
