// The replay bar's and the volume pane's arithmetic, apart from their windows.
#pragma once

#include <cstdint>
#include <string>

// "mm:ss" of a position in milliseconds, by the bar's rules (minutes may pass 99).
std::string PositionText(int64_t ms);
// "mm:ss" of a duration in milliseconds.
std::string DurationText(int64_t ms);
// Where a click at client x seeks on a bar from `left`, `width` wide: within the first 10 pixels
// 0, else (x - left) * duration / width toward zero, in 64-bit arithmetic; 0 for a bar of no width.
int32_t SeekPosition(int x, int left, int width, int64_t duration);
// The thumb's left edge for a position: left + (width - 10) * position / duration (left for no duration),
// kept on the bar.
int ThumbLeft(int left, int width, int64_t position, int64_t duration);
// A thumb left edge kept on a bar from `left`, `width` wide: the 10-pixel thumb ends at the bar's end
// at most (a position past the duration, a drag past the bar's end).
int ClampThumb(int thumbLeft, int left, int width);
// The volume knob's top for a step, in a pane of height h: h - 8 * step - 8 - 4.4 * step, toward zero.
int KnobTop(int bottom, int step);
// The step for a press at y on a track ending at `trackBottom`: (trackBottom - y + 4.4) / 12.4, 0..5.
int StepAt(int trackBottom, int y);
