// One line of the chat's message list, and the ids of the questions this client asked.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct ChatLine {
  std::string time;  // "%H:%M:%S" live, "%Y-%m-%d %H:%M:%S" history
  std::string name;  // "asker:", "系统消息:", "我对大家说：", or the plain asker of a history line
  std::string text;
  int32_t flag = 0;  // 0 question, own question or history; 1 answer; 2 system message
};

// "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X} " of a fresh GUID (empty when none can be
// made); the blank after the brace belongs to the id.
std::string MakeQuestionId();
// The same layout for given GUID parts (what MakeQuestionId formats).
std::string FormatQuestionId(uint32_t d1, uint16_t d2, uint16_t d3, const uint8_t (&d4)[8]);

// The ids of the questions sent from the live-lesson chat, in sending order, for the whole run.
// Appended on the GUI thread, searched where the SDK's answers are handled; one lock around both.
class OwnQuestionIds {
 public:
  static OwnQuestionIds& Get();
  void Add(const std::string& id);
  // Byte-for-byte comparison: a trailing blank counts.
  bool Contains(const std::string& id) const;
  std::vector<std::string> Copy() const;
  void ClearForTest();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> ids_;
};
