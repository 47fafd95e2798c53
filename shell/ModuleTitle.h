// The title of a module, on its tab and in its usage event.
#pragma once

#include <string>

// 1010 "行情", 1011 "实战课", 1012 "高级课", 1013 "模拟", 1014 "趋势密码", 1015 "高级课播放",
// 1016 `videoTitle` (the last opened video page), every other id "直播". GBK.
std::string ModuleTitle(int moduleId, const std::string& videoTitle = {});
