// Window messages, timers and control ids of the installer's windows.
#pragma once

#include "platform/win/messages.h"
#include "ui/UiMessages.h"

inline constexpr UINT WM_START_INSTALL = WM_USER + 101;  // 1125: folder page → main window
inline constexpr UINT WM_INSTALL_DONE = WM_USER + 102;   // 1126: progress page → main window

inline constexpr UINT_PTR INSTALL_STEP_TIMER = 10002;  // 1000 ms: advances the bar
inline constexpr UINT_PTR INSTALL_RUN_TIMER = 10003;   // 100 ms, once: starts the installation

inline constexpr UINT kTemplateMain = 102;
inline constexpr UINT kTemplateFolderPage = 130;
inline constexpr UINT kTemplateProgressPage = 131;
inline constexpr UINT kTemplateFinishPage = 132;

inline constexpr int IDC_INSTALL_FOLDER = 1000;
inline constexpr int IDC_BROWSE = 1001;
inline constexpr int IDC_INSTALL_PROGRESS = 1002;
inline constexpr int IDC_PROGRESS_TEXT = 1003;
inline constexpr int IDC_FINISH_TEXT = 1004;
inline constexpr int IDC_FOLDER_LABEL = 1005;
inline constexpr int IDC_DESKTOP_ICON = 1006;
inline constexpr int IDC_RUN_AFTER = 1007;
inline constexpr int IDC_CLOSE_BUTTON = 1110;
