// The index strip's cell texts and direction, and the geometry of its cells.
#include <gtest/gtest.h>

#include "market/quotes/IndexStrip.h"

namespace {

QuoteSnapshot Quote(float previousClose, float last) {
  QuoteSnapshot q;
  q.previousClose = previousClose;
  q.lastPrice = last;
  return q;
}

struct TextCase {
  const char* what;
  float previousClose, last;
  int direction;
  const char* lastText;
  const char* change;
  const char* percent;
};

TEST(IndexCellTexts, ByDirectionAndThreshold) {
  const TextCase cases[] = {
      {"no reply yet", 0, 0, 0, "0.00", "0.00", "0.00%"},
      {"rise", 3000, 3030, 1, "3030.00", "30.00", "+1.00%"},
      {"fall", 10000, 9850, -1, "9850.00", "-150.00", "-1.50%"},
      {"unchanged", 6000, 6000, 0, "6000.00", "0.00", "0.00%"},
      // A previous close of 0 gives a ratio of 0, but the direction still follows the change.
      {"previous close 0", 0, 2000, 1, "2000.00", "2000.00", "+0.00%"},
      {"previous close below 0.001", 0.0009f, 5, 1, "5.00", "5.00", "+0.00%"},
      // Around the +/-0.001 threshold: a change of 0.001 (as single precision gives it) is flat.
      {"change of 0.001", 2, 2.001f, 0, "2.00", "0.00", "0.00%"},
      {"just above 0.001", 1, 1.0011f, 1, "1.00", "0.00", "+0.11%"},
      {"change of -0.001", 1, 0.999f, 0, "1.00", "-0.00", "0.00%"},
      {"just below -0.001", 1, 0.9989f, -1, "1.00", "-0.00", "-0.11%"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    const IndexCellTexts t = FormatIndexCell(Quote(c.previousClose, c.last));
    EXPECT_EQ(t.direction, c.direction);
    EXPECT_EQ(t.last, c.lastText);
    EXPECT_EQ(t.change, c.change);
    EXPECT_EQ(t.percent, c.percent);
  }
}

TEST(IndexCellTexts, ArrowPictureOfEachDirection) {
  EXPECT_EQ(IndexArrowPicture(1), 450u);
  EXPECT_EQ(IndexArrowPicture(-1), 451u);
  EXPECT_EQ(IndexArrowPicture(0), 452u);
}

TEST(IndexCells, LabelsAndKeysInCellOrder) {
  EXPECT_STREQ(kIndexLabels[0], "沪");
  EXPECT_STREQ(kIndexLabels[1], "深");
  EXPECT_STREQ(kIndexLabels[2], "中小板");
  EXPECT_STREQ(kIndexLabels[3], "创");
  EXPECT_EQ(kIndexKeys[0], 0x01000001u);
  EXPECT_EQ(kIndexKeys[1], 0x02061699u);
  EXPECT_EQ(kIndexKeys[2], 0x0206169Du);
  EXPECT_EQ(kIndexKeys[3], 0x0206169Eu);
}

TEST(IndexCellLayout, QuarterCellsAndQuarterBoxesFromTheLabel) {
  // 1003 wide: cells of 250 (the remainder stays unused), boxes of 62.
  const CRect client(0, 0, 1003, 30);
  const IndexCellLayout first = LayOutIndexCell(client, 0, 14);
  EXPECT_EQ(first.cell, CRect(0, 0, 250, 30));
  EXPECT_EQ(first.label, CRect(2, 2, 24, 28));
  EXPECT_EQ(first.value, CRect(24, 0, 86, 30));
  EXPECT_EQ(first.change, CRect(86, 0, 148, 30));
  EXPECT_EQ(first.percent, CRect(148, 0, 210, 30));
  const IndexCellLayout last = LayOutIndexCell(client, 3, 42);
  EXPECT_EQ(last.cell, CRect(750, 0, 1000, 30));
  EXPECT_EQ(last.label, CRect(752, 2, 802, 28));
  EXPECT_EQ(last.value.left, 802);
  EXPECT_EQ(last.percent.right, 802 + 3 * 62);
}

// A change text wider than its box: the gap after the arrow narrows, then the text is cut, and
// it always ends 2 pixels before the percent box.
TEST(IndexChangePlace, GapNarrowsThenEllipsisNeverReachingThePercentText) {
  const CRect box(100, 0, 175, 30);  // 75 wide, an arrow of 9
  struct Case {
    int textWidth;
    int left, right;
    bool ellipsis;
  } cases[] = {
      {30, 119, 173, false},  // fits: 10 pixels after the arrow
      {54, 119, 173, false},  // just fits
      {58, 115, 173, false},  // the gap narrows to 6
      {62, 111, 173, false},  // to 2
      {63, 111, 173, true},   // cut
      {200, 111, 173, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textWidth);
    const IndexChangePlace p = PlaceIndexChange(box, 9, c.textWidth);
    EXPECT_EQ(p.rect, CRect(c.left, 0, c.right, 30));
    EXPECT_EQ(p.ellipsis, c.ellipsis);
    EXPECT_LE(p.ellipsis ? p.rect.right : p.rect.left + c.textWidth, box.right - 2);
  }
  // A box too narrow for the arrow itself stays empty rather than turned inside out.
  const IndexChangePlace tiny = PlaceIndexChange(CRect(0, 0, 8, 30), 9, 20);
  EXPECT_GE(tiny.rect.right, tiny.rect.left);
}

}  // namespace
