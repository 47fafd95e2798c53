// libFuzzer target for a lesson's question-history file (saved from the server before it is
// read): any text is refused or gives lines of history, each with its time; nothing crashes,
// throws or keeps the lines of a text it refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "lessons/live/LiveFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ChatLine> lines(1);
  if (!ReadQuestionHistory(text, lines)) {
    fuzz::Check(lines.empty(), "a refused file gives no lines");
    return 0;
  }
  for (const ChatLine& line : lines)
    fuzz::Check(!line.time.empty() && line.flag == 0, "a history line has its time and is a question");
  return 0;
}
