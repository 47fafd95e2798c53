// One teacher of the course API's teacher list.
#pragma once

struct TeacherInfo {
  char userId[512];
  char name[512];
  char headPhotoUrl[512];
};
