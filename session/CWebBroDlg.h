// The dialog through which the client shows the school's web pages: a browser control filling
// it, or, in course-page mode, framed by a 40-pixel top bar (title, view count, collect) and a
// related-courses strip on the right whose rows open another course in module 1016. Opening a
// page of a known kind reports a usage event. Holders that enable the document host handler
// (m_nHandlerOff = 0) get pages without context menu, scroll bars or border.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/CourseChanges.h"
#include "comm/web/WebPicture.h"
#include "platform/web/web_browser.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "session/VideoPageRecord.h"

// The document host handler of the dialog's pages: no context menu, no 3-D border, no scroll bars.
class TDocHostUIHandlerImpl : public IDocHostUIHandler {
 public:
  bool ShowContextMenu(POINT) override { return true; }
  DWORD GetHostInfo() override { return DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO; }
};

// Usage kind of a page kind ("live_live" 3, "live_vod" 9, "public_void" 4); 0 for any other.
int PageKindUsage(const std::string& kind);

// Where the dialog's parts go for a client size.
struct WebBroLayout {
  CRect browser, bar, stripHeader, stripBody;
};
WebBroLayout LayOutWebBro(CSize client, bool coursePage, int stripWidth, int barHeight);

// One row of the related-courses strip, built when the lists are loaded and kept until the next
// load: painting and clicks read it, nothing rebuilds it in between.
struct RelatedCourseRow {
  bool fromSeries = false;  // the second list (series recommendations)
  int row = 0;              // row within its list
  CRect picture;            // 80 x 60
  CRect title;              // the clickable title
  std::string name;         // GBK
  std::string picturePath;
  std::shared_ptr<CImage> image;  // the course's own picture when loaded, at the picture's size unless it has alpha
  WebPictureRef source;           // what `image` was decoded from
  bool highlighted = false;
  VideoPageRecord record;  // what a click opens (by value)
};

class CWebBroDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 393;
  static constexpr UINT kBrowserId = 1020;
  static constexpr int kPictureWidth = 80;
  static constexpr int kPictureHeight = 60;
  static constexpr int kViewCount = 195479;  // the number the top bar shows beside its count icon

  explicit CWebBroDlg(CWnd* parent = nullptr);
  ~CWebBroDlg() override;

  // Navigates the browser (errors are swallowed), then reports the page kind when one is set.
  void OpenPage(LPCSTR url, const COleVariant* flags = nullptr, const COleVariant* targetFrame = nullptr,
                const COleVariant* postData = nullptr, const COleVariant* headers = nullptr);
  // Kind and texts of the page about to be opened (GBK).
  void SetPageInfo(const std::string& kind, const std::string& text1, const std::string& text2);
  // Brings the strip's rows to the web API client's course and series lists (also on
  // WM_COURSES_READY in course-page mode), repainting the strip when what it shows changed.
  void LoadRelatedCourses();
  // The title of the top bar (and the window's text).
  void SetPageTitle(const std::string& title);
  const std::string& GetPageTitle() const { return m_strTitle; }
  const std::vector<RelatedCourseRow>& GetRelatedRows() const { return m_rows; }
  CRect GetCountIconRect() const { return m_rcCount; }
  CRect GetCollectIconRect() const { return m_rcCollect; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CWebBrowser2 m_browser;
  bool m_bCoursePage = false;
  int m_nHandlerOff = 1;
  int m_nStripWidth = 0;
  int m_nBarHeight = 40;
  int m_nRowHeight = 0;
  int m_nVideoWidth = 1024;
  int m_nVideoHeight = 768;
  COLORREF m_clrBackground = 0;
  char m_szSeriesKey[512] = {};
  char m_szCurrentId[512] = {};
  int m_nHovered = -1;
  BOOL m_bCountPressed = FALSE;
  BOOL m_bCollectPressed = FALSE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

 private:
  // What the strip draws of a row: a load that leaves every shown row's as it was repaints nothing.
  struct DrawnRow {
    CRect picture, title;
    std::string name;
    bool defaultPicture = false;
    std::shared_ptr<CImage> image;  // held: a later picture never takes a drawn one's address
    bool highlighted = false;
    bool operator==(const DrawnRow&) const = default;
  };
  struct RowPlace {
    CRect strip;
    int lineHeight = 0;
  };

  void ReportPageKind();
  void UpdateCourseRows(const std::string& key, const std::string& current, CourseChanges changes,
                        const RowPlace& place);
  RowPlace PlaceOfRows();
  void PlaceRow(RelatedCourseRow& r, const RowPlace& place) const;
  void PlaceRows();
  std::vector<DrawnRow> RowsToDraw(const CRect& body) const;
  void RepaintIfChanged();
  int RowAt(CPoint point) const;
  void SetHovered(int index);
  void DrawBar(CDC& dc, const CRect& bar);
  void DrawStrip(CDC& dc, const WebBroLayout& layout);
  CRect StripArea() const;

  std::string m_strTitle;
  std::string m_strPageKind, m_strPageText1, m_strPageText2;
  struct PageInfoLock;  // a reader/writer spin lock (kept out of this header)
  std::unique_ptr<PageInfoLock> m_pPageInfoLock;
  std::vector<RelatedCourseRow> m_rows;  // the course rows, then the series rows
  // The course map's copy the rows are made from, brought up to date at each load with what
  // changed since the last: a burst of notices costs what it announces, not the map's size.
  std::map<std::string, std::vector<CourseInfo>> m_courses;
  CourseMapMark m_courseMark;
  std::string m_rowsKey, m_rowsId;  // what the course rows were made for
  std::vector<int> m_courseRowOf;   // per course of that category its row, -1 for the current one
  size_t m_nCourseRows = 0;
  std::vector<DrawnRow> m_drawn;  // the shown rows as the last paint drew them
  int m_nLineHeight = 0;          // of the strip's font, once measured
  CRect m_rcCount, m_rcCollect;
  CImage m_imgCount, m_imgCountPressed, m_imgCollect, m_imgCollectPressed;
  CImage m_imgDefault;
  std::shared_ptr<TDocHostUIHandlerImpl> m_pHandler;
  bool m_bTracking = false;
  MemDC m_memDC;
};
