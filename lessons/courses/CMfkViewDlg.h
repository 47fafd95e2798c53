// The grid of course cells of the practical-course module. Latest mode: one row per category of
// the hot courses (banner, then up to columns - 1 courses); series mode: the chosen series'
// courses in a plain grid. 3 to 5 columns by width, a scroll bar of its own, a play icon over the
// hovered cell; a click posts the cell (by value) to the parent as WM_COURSE_CLICKED.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/CourseChanges.h"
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

  // What one cell shows. The picture is decoded and the texts measured when the cell is first
  // drawn: a cell scrolled out of sight costs nothing but its copy.
  struct CellData {
    VideoPageRecord record;
    std::string watch, collect, teacher;
    WebPictureRef source;                   // the loaded picture file; null while none
    bool decoded = false;                   // `source` was decoded (into `picture`, maybe null)
    std::shared_ptr<const CImage> picture;  // what the cell draws of it; null when none, refused or undecodable
    bool hasPicturePath = false;
    std::string picturePath;  // the local picture file named for the log when it did not load
    // Text sizes in the cell's font, measured when the cell is first drawn in that font.
    HGDIOBJ measuredWith = nullptr;
    int watchX = 0, collectX = 0, collectLabelX = 0;
    bool titleFits = true;
    int titleHeight = 0;
  };
  struct Category {
    std::string key;  // the course map's category text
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
  std::vector<CourseCell> m_cells;     // rebuilt by every paint
  std::vector<Category> m_categories;  // latest mode: the course map's copy, in key order
  // Where the copy stands in the course map, and whether a notice said the map moved on since: a
  // burst of notices is read once, by the next paint.
  CourseMapMark m_courseMark;
  bool m_bCoursesStale = false;
  std::vector<CellData> m_seriesCells;  // series mode
  CMyScrollWnd m_scroll;
  CImage m_imgBanner, m_imgDefault, m_imgPlay, m_imgDarkBand;

  // Brings a copy of the course map up to date with what changed since it was read.
  static void ApplyCourseChanges(std::vector<Category>& categories, const CourseChanges& changes);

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
  void DrawCell(CDC& dc, CellData& cell, CPoint at);
  void Decode(CellData& cell);
  void Measure(CellData& cell, const CFont& font);
  CSize TextSize(const CFont& font, const std::string& text);

  // The paint surface, kept from paint to paint while the size stays (a whole-window bitmap made
  // and cleared at every paint was most of a paint's time).
  MemDC m_memDC;
  CSize m_surfaceSize;
  int m_nTextHeight = 0;  // of the cells' font
  // Text sizes by text, in the font they were measured in: measuring is text shaping, and the
  // counts and labels repeat from cell to cell.
  HGDIOBJ m_sizesFont = nullptr;
  std::unordered_map<std::string, CSize> m_textSizes;
};
