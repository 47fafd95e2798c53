/*
 * Checks file names, reads the question-history reply into chat lines, and holds a fixed list of
 * teacher pictures.
 */
#include "lessons/live/LiveFiles.h"

#include <json/value.h>

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "comm/util/JsonRead.h"
#include "platform/sys/codepage.h"

bool IsSafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  int dots = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '.') {
      // One dot, with a stem before it and an extension after it.
      if (++dots > 1 || i == 0 || i + 1 == name.size()) return false;
      continue;
    }
    // Besides the one dot, only letters, digits, '_' and '-' pass, so no path separators can.
    if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
  }
  return true;
}

namespace {
std::string Member(const Json::Value& object, const char* key) {
  // Empty for a non-object, a missing key or a non-string value.
  if (!object.isObject() || !object.isMember(key) || !object[key].isString()) return {};
  return object[key].asString();
}
}  // namespace

bool ReadQuestionHistory(const std::string& utf8Json, std::vector<ChatLine>& lines) {
  lines.clear();
  Json::Value root;
  if (!ReadJsonObject(utf8Json, root)) return false;
  // A non-zero code still returns true with no lines; false comes only from a failed
  // ReadJsonObject.
  if (Member(root, "code") != "0") return true;
  const Json::Value& list = root["qaList"];
  if (!list.isArray()) return true;
  for (const Json::Value& entry : list) {
    // Only entries whose published is the string "true" are kept.
    if (Member(entry, "published") != "true") continue;
    const std::string submit = Member(entry, "submitTime");
    // submitTime is in milliseconds; text that does not parse gives 0, the epoch.
    const long long ms = std::strtoll(submit.c_str(), nullptr, 10);
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char time[64];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &tm);
    // Name and question are converted from UTF-8 to GBK; flag 0 marks a history line.
    lines.push_back({time, sys::Utf8ToGbk(Member(entry, "name")), sys::Utf8ToGbk(Member(entry, "question")), 0});
  }
  return true;
}

const std::vector<TeacherPicture>& TeacherPictures() {
  static const std::vector<TeacherPicture> pictures = {
      {"王牧之", "teacher1.png"}, {"林晓岚", "teacher2.png"}, {"陈远航", "teacher3.png"}, {"赵铭", "teacher4.png"},
      {"周清风", "teacher5.png"}, {"孙立言", "teacher6.png"}, {"吴子健", "teacher7.png"}, {"郑一帆", "teacher8.png"},
  };
  return pictures;
}
