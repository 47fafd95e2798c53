// The grid of course cells of the practical-course module. Latest mode: one row per category of
// the hot courses (banner, then up to columns - 1 courses); series mode: the chosen series'
// courses in a plain grid. 3 to 5 columns by width, a scroll bar of its own, a play icon over the
// hovered cell; a click posts the cell (by value) to the parent as WM_COURSE_CLICKED.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/CourseInfo.h"
#include "comm/web/SeriesInfo.h"
#include "lessons/courses/CourseCell.h"
#include "lessons/courses/CourseGridLayout.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "ui/CMyScrollWnd.h"

class CMfkViewDlg : public CDialogEx {
 public:
  explicit CMfkViewDlg(CWnd* parent = nullptr);
  ~CMfkViewDlg() override;

  // What one cell shows.
  struct CellData {
    VideoPageRecord record;
    std::string watch, collect, teacher;
    std::shared_ptr<const CImage> picture;  // decoded once; null when none or undecodable
    std::shared_ptr<const CImage> scaled;   // the picture at the cell's picture size, made once
    bool hasPicturePath = false;
    std::string picturePath;  // the local picture file named for the log when it did not load
    // Text sizes in the cell's font, measured once when the cell is made.
    int watchX = 0, collectX = 0, collectLabelX = 0;
    bool titleFits = true;
    int titleHeight = 0;
  };
  struct Category {
    std::string name;
    std::vector<CellData> courses;
  };

  int m_nScrollOffset = 0;
  int m_nContentHeight = 0;
  int m_nClientHeight = 0;
  int m_nMargin = 0;
  int m_nColumns = 3;
  CPoint m_ptPlayIcon;
  bool m_bLatestMode = true;
  bool m_bHovering = false;
  CRect m_rcGrid;
  CRect m_rcHover;
  std::vector<CourseCell> m_cells;      // rebuilt by every paint
  std::vector<Category> m_categories;   // latest mode, copied from the course map
  std::vector<CellData> m_seriesCells;  // series mode
  CMyScrollWnd m_scroll;
  CImage m_imgBanner, m_imgDefault, m_imgPlay, m_imgDarkBand;

  // Draws the whole grid into `dc` over `client` and rebuilds the cells' hit list.
  void Render(CDC& dc, const CRect& client);

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void ShowTab(int id);
  void ReadCourses();
  void PlaceScrollBar();
  void OnScrollContent(int delta, LPARAM source);
  void DrawCell(CDC& dc, const CellData& cell, CPoint at);
  struct Decoded {
    WebPictureRef source;
    std::shared_ptr<const CImage> picture, scaled;
  };
  const Decoded* Decode(const WebPictureRef& picture);
  void Measure(CellData& cell);
  CSize TextSize(const CFont& font, const std::string& text);

  // The paint surface, kept from paint to paint while the size stays (a whole-window bitmap made
  // and cleared at every paint was most of a paint's time).
  MemDC m_memDC;
  CSize m_surfaceSize;
  // Decoded pictures by the loaded picture they came from; a picture that does not decode stays
  // null here and is not tried again.
  std::map<const WebPicture*, Decoded> m_decoded;
  int m_nTextHeight = 0;  // of the cells' font
  // Text sizes by text, in the font they were measured in: the courses are read again at every
  // notice of a download burst, and measuring is text shaping, so each text is measured once.
  HGDIOBJ m_sizesFont = nullptr;
  std::unordered_map<std::string, CSize> m_textSizes;
  std::set<const WebPicture*> m_seriesPictures;  // what the series cells use, kept when the courses change
};
