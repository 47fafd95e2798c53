// Where the community feed's parts go: the list's lines, the post page's header, the body pane's
// banner, text and thumbnails, and the viewer's size. Pure functions of sizes.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "PictureIds.h"
#include "platform/win/gdi/gdi.h"
#include "ui/SkinNames.h"

struct FeedStyle {
  // The list.
  int lineLeft = 30;
  int lineTop = 10;
  int linePitch = 30;
  int textLeft = 150;
  int textRightWide = 370;  // from the left, when the list is wider than wideFrom
  int wideFrom = 519;
  int textRightInset = 100;
  int ageRightInset = 80;
  int hitRightInset = 40;
  int hoverRightInset = 10;
  int listBarWidth = 5;
  int barStep = 19;
  COLORREF listBack = palette::feedBack;
  COLORREF highlight = palette::feedHighlight;
  COLORREF nick = palette::paleGrey;
  COLORREF age = palette::charcoal;
  UINT headerPicture = pic::feed::headerAccent;
  COLORREF listTrack = palette::trackGrey, listThumb = palette::paleGrey;
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* nickFont = SkinFontOf(SkinFont::heading);

  // The post page.
  int pageWidth = 700;
  int pageHeight = 530;
  int bandHeight = 30;
  int closeInset = 13;
  COLORREF pageBand = palette::liveBand;
  COLORREF pageBack = palette::white, pageTitleText = palette::white;
  COLORREF pageFrame = palette::darkBand;
  COLORREF pageRule = palette::pageGrey;
  COLORREF pageAge = palette::feedbackGrey;
  const char* pageTitle = "霁岚堂";
  int headSize = 36;

  // The body pane.
  int bodyBarWidth = 10;
  COLORREF bodyBack = palette::chartBand;
  COLORREF bodyTrack = palette::pageGrey;
  COLORREF bodyThumb = palette::thumbGrey;
  COLORREF noticeBox = palette::noticeBlue;
  COLORREF noticeText = palette::white, bodyText = palette::black;
  const char* notice = "投资有风险 入市先学习";
  int thumbnail = 100;
  int cellPitch = 120;
  int wheelStep = 10;
  UINT bannerPicture = pic::feed::banner;

  // The viewer.
  COLORREF viewerBack = palette::black, viewerBand = palette::panelDark;
};
inline const FeedStyle& FeedLook() {
  static const FeedStyle style;
  return style;
}

// One line of the list (index from 0) in a client rectangle, shifted by the scroll offset.
struct FeedLinePlace {
  CPoint nick;
  CRect text;
  CPoint age;
  CRect hit;
};
FeedLinePlace LayOutFeedLine(const CRect& client, int index, int offset, int textHeight,
                             const FeedStyle& s = FeedLook());
// The list's content height: 30 per opinion and 10.
int FeedContentHeight(int count, const FeedStyle& s = FeedLook());

// Thumbnail columns of a body pane `width` wide.
int PicturesPerRow(int width);

// Lines of the body text by the estimate: with `measure` giving a text's width in the body font
// and `lineWidth` the text's box width, a text without line break counts width / a + 1 lines;
// otherwise each part ended by a break counts its width / a rounded up (at least 1) and the last
// part width / a.
int EstimateTextLines(std::string_view text, int lineWidth, const std::function<int(std::string_view)>& measure);

// The body pane's parts for a client of `width` (top 0), shifted by `offset`.
struct FeedBodyPlace {
  CRect banner;  // empty without a banner
  CRect notice;
  CRect text;  // the whole text, as tall as its block
  std::vector<CRect> cells;
  int contentHeight = 0;
};
FeedBodyPlace LayOutFeedBody(int width, CSize banner, int textBlock, int pictures, int offset,
                             const FeedStyle& s = FeedLook());

// The post page's header parts in a client rectangle.
struct FeedPagePlace {
  CRect band;
  CRect close;   // for a close picture of `closeSize`
  CRect head;    // 36 x 36
  int nickLeft;  // with or without the head photo
  int nickCentre;
  int ruleY;
  CRect body;
};
FeedPagePlace LayOutFeedPage(const CRect& client, CSize closeSize, bool headShown, const FeedStyle& s = FeedLook());

// The viewer's picture size: the picture's own, or scaled down (keeping its shape) so that the
// picture and the 30-pixel band fit in `area`.
CSize FitViewerPicture(CSize picture, CSize area, const FeedStyle& s = FeedLook());
