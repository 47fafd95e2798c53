// Names from the server that become file names, and the question history file of a lesson.
#pragma once

#include <string>
#include <vector>

#include "lessons/live/ChatLine.h"

// Letters, digits, "_" and "-", with at most one "." and only before an extension; never "..",
// a separator or an empty name.
bool IsSafeFileName(const std::string& name);

// The history file's lines: "code" "0", each "published" "true" entry of "qaList" as
// {submitTime/1000 "%Y-%m-%d %H:%M:%S", name, question, 0}, texts made GBK. False when the text
// is not a JSON object (a file cut short, a page of another kind).
bool ReadQuestionHistory(const std::string& utf8Json, std::vector<ChatLine>& lines);

// The teachers' head pictures of the chat: eight names, each with its file under
// videoPicture/teacherHeadPicture/ (GBK names).
struct TeacherPicture {
  std::string name;
  std::string file;
};
const std::vector<TeacherPicture>& TeacherPictures();

// The client's own picture for a schedule teacher whose picture file is missing, beside the
// teachers' pictures ("./videoPicture/teacherinfo/<teacherId>.bmp").
inline constexpr const char* kDefaultTeacherPicture = "./videoPicture/teacherinfo/default.bmp";
