// The look of the practical-course module: sizes of the grid and the tab column, colours, and the
// picture resources.
#pragma once

#include "PictureIds.h"
#include "comm/web/WebPicture.h"
#include "platform/win/gdi/gdi.h"
#include "ui/SkinNames.h"

struct CoursesStyle {
  // The view.
  int tabColumnWidth = 180;
  int stripHeight = 20;
  int bandHeight = 60;
  COLORREF bandGap = palette::courseBar;
  COLORREF strip = palette::gunmetal;
  UINT leftBandPicture = pic::courses::band::left;    // 480 x 60
  UINT rightBandPicture = pic::courses::band::right;  // 322 x 60

  // The tab column.
  int tabRowHeight = 60;
  int tabHeaderHeight = 40;
  int tabTextOffset = 60;
  COLORREF tabBack = palette::panelDark;
  COLORREF tabCheckedBack = palette::checkedTab;

  // The grid.
  int cellWidth = web::kCoursePictureWidth;       // 231, the picture area's width
  int pictureHeight = web::kCoursePictureHeight;  // 173
  int rowGap = 24;
  int columnGap = 24;
  int darkBandHeight = 34;
  BYTE darkBandAlpha = 150;
  int textBandHeight = 61;
  int bannerHeight = 234;
  int scrollBarWidth = 15;
  int scrollBarInset = 4;
  int wheelStep = 30;
  int textInset = 15;
  UINT bannerPicture = pic::courses::banner;  // 231 x 234
  UINT playIcon = pic::courses::play;         // 58 x 58
  const char* defaultPicture = "videoPicture/serisesPicture/default.bmp";

  int RowPitch() const { return bannerHeight + rowGap; }             // 258
  int ColumnPitch() const { return cellWidth + columnGap; }          // 255
  int CellHeight() const { return pictureHeight + textBandHeight; }  // 234
};

inline const CoursesStyle& CoursesLook() {
  static const CoursesStyle style;
  return style;
}
