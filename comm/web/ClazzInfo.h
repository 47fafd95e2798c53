// One training class of the user.
#pragma once

struct ClazzInfo {
  char classId[128];
  char className[128];
  char courseName[128];
};
