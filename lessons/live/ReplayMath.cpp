/*
 * Holds the arithmetic behind the replay bar's time texts and thumb and the volume pane's knob,
 * kept apart from any window.
 */
#include "lessons/live/ReplayMath.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string TwoOrMore(int64_t n) {
  char t[32];
  // Pads 0 to 9 with a leading zero: 7 gives "07", 123 gives "123".
  std::snprintf(t, sizeof t, n > 9 ? "%lld" : "0%lld", static_cast<long long>(n));
  return t;
}
}  // namespace

std::string PositionText(int64_t ms) {
  const int64_t s = ms / 1000;
  // For example, 61500 ms gives s = 61 and the text "01:01".
  if (s < 60) return "00:" + TwoOrMore(std::max<int64_t>(0, s));
  return TwoOrMore(s / 60) + ":" + TwoOrMore(s % 60);
}

std::string DurationText(int64_t ms) {
  const int64_t s = ms / 1000;
  return TwoOrMore(s / 60) + ":" + TwoOrMore(s % 60);
}

int32_t SeekPosition(int x, int left, int width, int64_t duration) {
  if (width <= 0 || x <= left + 10) return 0;
  // For x 110, left 10, width 200 and duration 60000: 100 * 60000 / 200 = 30000.
  return static_cast<int32_t>(static_cast<int64_t>(x - left) * duration / width);
}

int ClampThumb(int thumbLeft, int left, int width) {
  return std::clamp(thumbLeft, left, std::max(left, left + width - 10));
}

int ThumbLeft(int left, int width, int64_t position, int64_t duration) {
  if (duration <= 0) return left;
  const int64_t span = std::max(0, width - 10);
  return ClampThumb(left + static_cast<int>(std::clamp<int64_t>(span * position / duration, 0, span)), left, width);
}

int KnobTop(int bottom, int step) { return static_cast<int>(bottom - 8 * step - 8 - 4.4 * step); }

int StepAt(int trackBottom, int y) {
  // For trackBottom 100 and y 63: (37 + 4.4) / 12.4 = 3.3, so the step is 3.
  const int step = static_cast<int>((trackBottom - y + 4.4) / 12.4);
  return std::clamp(step, 0, 5);
}
