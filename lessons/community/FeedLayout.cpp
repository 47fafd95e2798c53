/*
 * Turns sizes into rectangles for the feed's list lines, body pane, post page header and viewer
 * picture. Nothing here touches a window: callers pass client sizes and scroll offsets in and
 * paint at what comes back.
 */
#include "lessons/community/FeedLayout.h"

#include <algorithm>

FeedLinePlace LayOutFeedLine(const CRect& c, int index, int offset, int textHeight, const FeedStyle& s) {
  FeedLinePlace p;
  // Line index 2 with offset -15 gives y = top + 10 + 60 - 15 = top + 55.
  const int y = c.top + s.lineTop + s.linePitch * index + offset;
  const int x = c.left + s.lineLeft;
  p.nick = CPoint(x, y);
  // A client 520 wide (above wideFrom 519) ends the text at left + 370; narrower clients end it
  // 100 short of the right edge.
  const int right = c.Width() > s.wideFrom ? c.left + s.textRightWide : c.right - s.textRightInset;
  p.text = CRect(c.left + s.textLeft, y, right, y + textHeight);
  p.age = CPoint(c.right - s.ageRightInset, y);
  p.hit = CRect(x, y, c.right - s.hitRightInset, y + textHeight);
  return p;
}

int FeedContentHeight(int count, const FeedStyle& s) { return s.linePitch * count + s.lineTop; }

int PicturesPerRow(int width) {
  // A width of 600 leaves 550 here, which gives 4 columns; any width under 390 gives 2.
  const int w = width - 50;
  if (w >= 700) return 6;
  if (w >= 580) return 5;
  if (w >= 460) return 4;
  if (w >= 340) return 3;
  return 2;
}

int EstimateTextLines(std::string_view text, int a, const std::function<int(std::string_view)>& measure) {
  // A zero or negative line width is taken as 1, so the divisions below never divide by zero.
  if (a <= 0) a = 1;
  if (text.find('\n') == std::string_view::npos) return measure(text) / a + 1;
  int lines = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A CRLF break leaves its carriage return at the end of the part, so it is dropped before
    // measuring.
    if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
    const int w = measure(part);
    if (end == std::string_view::npos) {
      lines += w / a;
      break;
    }
    lines += std::max(1, (w + a - 1) / a);
    start = end + 1;
  }
  return lines;
}

FeedBodyPlace LayOutFeedBody(int width, CSize banner, int textBlock, int pictures, int offset, const FeedStyle& s) {
  FeedBodyPlace p;
  const int centre = width / 2;
  // Width 600, no banner, offset 0 and 5 pictures: the notice spans 200..400 across and 20..50
  // down, and the text starts at 70. That width gives 4 columns, so the pictures take rows of 4
  // and 1, and contentHeight is 70 + textBlock + 240.
  int y = 20 + offset;
  if (banner.cx > 0 && banner.cy > 0) {
    p.banner = CRect(centre - banner.cx / 2, y, centre - banner.cx / 2 + banner.cx, y + banner.cy);
    y += banner.cy + 10;
  }
  p.notice = CRect(centre - 100, y, centre + 100, y + 30);
  p.text = CRect(30, y + 50, width - 20, y + 50 + textBlock);
  const int n = PicturesPerRow(width);
  const int top = y + 50 + textBlock;
  for (int i = 0; i < pictures; ++i) {
    const int x = 30 + s.cellPitch * (i % n), cy = top + s.cellPitch * (i / n);
    p.cells.emplace_back(x, cy, x + s.thumbnail, cy + s.thumbnail);
  }
  // With no pictures the content still counts one row's height.
  const int rows = pictures > 0 ? (pictures + n - 1) / n : 1;
  // Everything above the pictures counts: banner, notice, gaps and the text.
  p.contentHeight = (top - offset) + s.cellPitch * rows;
  return p;
}

FeedPagePlace LayOutFeedPage(const CRect& c, CSize close, bool headShown, const FeedStyle& s) {
  FeedPagePlace p;
  p.band = CRect(c.left, c.top, c.right, c.top + s.bandHeight);
  const int top = p.band.top + (s.bandHeight - close.cy) / 2;
  p.close = CRect(c.right - s.closeInset - close.cx, top, c.right - s.closeInset, top + close.cy);
  p.head = CRect(c.left + 10, p.band.bottom + 17, c.left + 10 + s.headSize, p.band.bottom + 17 + s.headSize);
  p.nickLeft = c.left + (headShown ? 56 : 76);
  p.nickCentre = p.band.bottom + 35;
  p.ruleY = p.band.bottom + 70;
  p.body = CRect(1, 101, 1 + c.Width() - 2, 101 + c.Height() - 102);
  return p;
}

CSize FitViewerPicture(CSize picture, CSize area, const FeedStyle& s) {
  // A picture with a zero or negative side gets size 0 x 0.
  if (picture.cx <= 0 || picture.cy <= 0) return CSize(0, 0);
  const int maxW = std::max(1, static_cast<int>(area.cx));
  const int maxH = std::max(1, static_cast<int>(area.cy) - s.bandHeight);
  if (picture.cx <= maxW && picture.cy <= maxH) return picture;
  const double scale = std::min(static_cast<double>(maxW) / picture.cx, static_cast<double>(maxH) / picture.cy);
  return CSize(std::max(1, static_cast<int>(picture.cx * scale)), std::max(1, static_cast<int>(picture.cy * scale)));
}
