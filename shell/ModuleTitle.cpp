/*
 * Maps a module id to its tab and event title.
 */
#include "shell/ModuleTitle.h"

std::string ModuleTitle(int moduleId, const std::string& videoTitle) {
  switch (moduleId) {
    case 1010: return "行情";
    case 1011: return "实战课";
    case 1012: return "高级课";
    case 1013: return "模拟";
    case 1014: return "趋势密码";
    case 1015: return "高级课播放";
    // The title is whatever the caller passes, so the default argument gives an empty title.
    case 1016: return videoTitle;
    default: return "直播";
  }
}
