/*
 * Draws the course cells of the practical-course grid into a reused memory surface and keeps a hit
 * list of the drawn cells for hover, cursor and clicks. In latest mode the rows come from a sorted
 * copy of the course map. ReadCourses updates that copy incrementally, and a WM_COURSES_READY
 * notice only marks it stale, so the next paint does the read. In series mode, ShowTab copies the
 * chosen series' entries. Each cell decodes its picture and measures its texts the first time it
 * is drawn. Render runs on every paint: it lays out, draws and rebuilds m_cells, then sizes the
 * scroll bar.
 */
#include "lessons/courses/CMfkViewDlg.h"

#include <algorithm>
#include <cstring>

#include "comm/util/ImageUtil.h"
#include "comm/util/LogFile.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/WebMessages.h"
#include "comm/web/WebPicture.h"
#include "lessons/courses/CoursesMessages.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"
#include "ui/MeasureText.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate453 = RegisterKitTemplate(IDD_MFK_GRID, RECT{0, 0, 600, 400}, WS_CHILD | WS_CLIPCHILDREN);

namespace {

const CoursesStyle& Look() { return CoursesLook(); }

// The five record fields are filled through SetFieldText. The counts, teacher and picture path are
// kept as strings for drawing and logging.
CMfkViewDlg::CellData FromCourse(const CourseInfo& c) {
  CMfkViewDlg::CellData d;
  SetFieldText(d.record.group, FieldText(c.category));
  SetFieldText(d.record.id, FieldText(c.courseId));
  SetFieldText(d.record.pageUrl, FieldText(c.playUrl));
  SetFieldText(d.record.title, FieldText(c.name));
  SetFieldText(d.record.replayId, FieldText(c.appVodVideoId));
  d.watch = FieldText(c.watchCount);
  d.collect = FieldText(c.favourites);
  d.teacher = FieldText(c.teacherName);
  d.source = c.picture;
  d.hasPicturePath = c.picturePath[0] != 0;
  d.picturePath = FieldText(c.picturePath);
  return d;
}

// Series entries have no replay id and no picture path text. Only whether a path exists is
// recorded, so a failed picture here is never logged by name.
CMfkViewDlg::CellData FromSeries(const SeriesInfo& s) {
  CMfkViewDlg::CellData d;
  SetFieldText(d.record.group, FieldText(s.className));
  SetFieldText(d.record.id, FieldText(s.videoId));
  SetFieldText(d.record.pageUrl, FieldText(s.playUrl));
  SetFieldText(d.record.title, FieldText(s.courseName));
  d.watch = FieldText(s.watchCount);
  d.collect = FieldText(s.collect);
  d.teacher = FieldText(s.teacher);
  d.source = s.bitmap;
  d.hasPicturePath = s.picturePath[0] != 0;
  return d;
}

}  // namespace

CMfkViewDlg::CMfkViewDlg(CWnd* parent) : CDialogEx(IDD_MFK_GRID, parent) {}

CMfkViewDlg::~CMfkViewDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMfkViewDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_scroll.Create(CRect(0, 0, 0, 0), this, ID_COURSE_SCROLLBAR, WS_CHILD | WS_VISIBLE);
  m_scroll.m_style.back = palette::trackGrey;
  LoadPngResource(m_imgPlay, Look().playIcon);
  m_imgBanner.LoadFromResource(nullptr, Look().bannerPicture);
  m_imgDefault.Load(Look().defaultPicture);
  // The translucent band under a picture's bottom: black drawn at a constant alpha.
  if (m_imgDarkBand.Create(Look().cellWidth, Look().darkBandHeight, 32))
    for (int y = 0; y < Look().darkBandHeight; ++y)
      for (int x = 0; x < Look().cellWidth; ++x) m_imgDarkBand.SetPixel(x, y, palette::black);
  ReadCourses();
  return TRUE;
}

// A picture that does not decode stays null and is not tried again. Only what the cell draws is
// decoded and kept: in the latest mode the picture stretched into the picture area, in the series
// mode its top-left part that the area shows; one far larger than the area is refused unread.
void CMfkViewDlg::Decode(CellData& cell) {
  // The flag is set before any work, so a missing, empty, refused or failed picture is attempted
  // once only.
  if (cell.decoded) return;
  cell.decoded = true;
  if (!cell.source || cell.source->bytes.empty()) return;
  const SIZE area{Look().cellWidth, Look().pictureHeight};
  PictureFit fit;
  // The largest accepted source is kPictureOversize times the picture area on each side.
  fit.largest = SIZE{area.cx * web::kPictureOversize, area.cy * web::kPictureOversize};
  (m_bLatestMode ? fit.stretchTo : fit.keep) = area;
  auto image = std::make_shared<CImage>();
  if (FAILED(image->Load(cell.source->bytes.data(), cell.source->bytes.size(), fit))) return;
  cell.picture = std::move(image);
}

CSize CMfkViewDlg::TextSize(const CFont& font, const std::string& text) {
  // The cache is valid for one font only: a different font handle drops every cached size.
  if (font.GetSafeHandle() != m_sizesFont) {
    m_textSizes.clear();
    m_sizesFont = font.GetSafeHandle();
  }
  // try_emplace measures a text only the first time it is seen, so repeated counts and labels cost
  // one lookup.
  const auto [at, added] = m_textSizes.try_emplace(text);
  if (added) at->second = MeasureText(font, text);
  return at->second;
}

void CMfkViewDlg::Measure(CellData& cell, const CFont& font) {
  // Measuring repeats only when the cell is drawn in a different font than last time.
  if (cell.measuredWith == font.GetSafeHandle()) return;
  cell.measuredWith = font.GetSafeHandle();
  const CoursesStyle& s = Look();
  // The watch count starts one pixel after the "播放" label.
  cell.watchX = s.textInset + TextSize(font, "播放").cx + 1;
  const int right = s.cellWidth - s.textInset;
  const int countWidth = TextSize(font, cell.collect).cx;
  // The collect count is right-aligned to the inset. For example, with a cell width of 200, an
  // inset of 10 and a count 20 wide, the count starts at 170 and its label ends at 169.
  cell.collectX = right - countWidth;
  cell.collectLabelX = right - countWidth - 1 - TextSize(font, "收藏").cx;
  const CSize title = TextSize(font, FieldText(cell.record.title));
  // A title wider than the cell minus both insets is drawn later with an ellipsis instead of
  // TextOut.
  cell.titleFits = title.cx <= s.cellWidth - 2 * s.textInset;
  cell.titleHeight = title.cy;
}

// Brings the copy up to date with what changed in the course map since it was last read, so a
// notice costs what it announces, not the map's size. A new reply replaces the whole copy.
void CMfkViewDlg::ReadCourses() {
  m_bCoursesStale = false;
  // Without process objects the copy is emptied and the mark reset, so a later read starts from
  // scratch.
  CThreadRequest* request = HasProcessObjects() ? &TheThreadRequest() : nullptr;
  if (!request) {
    m_categories.clear();
    m_courseMark = {};
    return;
  }
  const CourseChanges changes = request->GetCourseChanges(m_courseMark);
  m_courseMark = changes.mark;
  ApplyCourseChanges(m_categories, changes);
}

void CMfkViewDlg::ApplyCourseChanges(std::vector<Category>& categories, const CourseChanges& changes) {
  // A reset clears the copy, and the changes then rebuild it from nothing.
  if (changes.reset) categories.clear();
  for (const CourseChange& change : changes.changed) {
    // A category first met while the reply is still being parsed may sort before those read.
    auto cat = std::lower_bound(categories.begin(), categories.end(), change.category,
                                [](const Category& c, const std::string& key) { return c.key < key; });
    if (cat == categories.end() || cat->key != change.category) {
      cat = categories.insert(cat, Category{});
      cat->key = change.category;
    }
    // A category's display name is taken from its first course.
    if (change.index == 0) cat->name = FieldText(change.course.classifyTypeName);
    // An index past the end grows the row. For example, index 3 into a row of 1 gives 4 cells,
    // with cells 1 and 2 left default until their changes arrive.
    if (cat->courses.size() <= change.index) cat->courses.resize(change.index + 1);
    cat->courses[change.index] = FromCourse(change.course);
  }
}

// Every switch starts at the top with no hover, and the client height is re-read, because both
// modes size the bar from it.
void CMfkViewDlg::ShowTab(int id) {
  m_nScrollOffset = 0;
  m_nContentHeight = 0;
  m_nClientHeight = 0;
  m_rcHover.SetRectEmpty();
  m_bHovering = false;
  m_scroll.m_nThumbPos = 0;
  CRect client;
  GetClientRect(&client);
  m_nClientHeight = client.Height();
  CThreadRequest* request = HasProcessObjects() ? &TheThreadRequest() : nullptr;
  if (id == ID_TAB_LATEST) {
    m_bLatestMode = true;
    ReadCourses();
    // Each category takes one row of RowPitch, so the content height is rows times pitch.
    m_nContentHeight = Look().RowPitch() * static_cast<int>(m_categories.size());
    m_scroll.SetRange(m_nContentHeight, m_nClientHeight);
    Invalidate();
    return;
  }
  m_seriesCells.clear();
  if (!request) return;
  for (const SeriesCategory& cat : request->GetSeriesList()) {
    // Only the series category whose id matches the tab is shown. If none matches, the series
    // cells stay empty.
    if (cat.id != id) continue;
    m_bLatestMode = false;
    const SeriesMap map = request->GetSeriesMap();
    auto found = map.find(FieldText(cat.className));
    if (found != map.end())
      for (const SeriesInfo& s : found->second) m_seriesCells.push_back(FromSeries(s));
    m_nColumns = LayOutGridColumns(client.Width()).columns;
    // Only the content height is needed here, so the layout runs at offset 0; Render places the
    // cells for real.
    m_nContentHeight = LayOutSeries(static_cast<int>(m_seriesCells.size()), {m_nColumns, 0}, 0).contentHeight;
    m_scroll.ShowWindow(m_nClientHeight < m_nContentHeight ? SW_SHOW : SW_HIDE);
    m_scroll.SetRange(m_nContentHeight, m_nClientHeight);
    Invalidate();
    return;
  }
}

void CMfkViewDlg::PlaceScrollBar() {
  CRect client;
  GetClientRect(&client);
  m_nClientHeight = client.Height();
  const CoursesStyle& s = Look();
  m_scroll.MoveWindow(client.Width() - s.scrollBarWidth - s.scrollBarInset, 0, s.scrollBarWidth, client.Height());
  // When the content fits, the offset and thumb go back to 0 so nothing stays scrolled out of
  // reach.
  if (m_nClientHeight < m_nContentHeight) {
    m_scroll.ShowWindow(SW_SHOW);
    m_scroll.Invalidate();
  } else {
    m_nScrollOffset = 0;
    m_scroll.m_nThumbPos = 0;
    m_scroll.ShowWindow(SW_HIDE);
  }
}

void CMfkViewDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (m_scroll.m_hWnd) PlaceScrollBar();
}

void CMfkViewDlg::OnScrollContent(int delta, LPARAM source) {
  // Content shorter than the client has nothing to scroll.
  if (m_nContentHeight < m_nClientHeight) return;
  if (source == SCROLL_CONTENT_WHEEL) {
    // The wheel moves the bar one step, and the bar reports the move back as a delta. The delta
    // source is then clamped by ClampScroll to the content and client heights.
    m_scroll.Step(delta > 0 ? 1 : -1);
  } else if (source == SCROLL_CONTENT_DELTA) {
    m_nScrollOffset = ClampScroll(m_nScrollOffset, delta, m_nContentHeight, m_nClientHeight);
    Invalidate();
  }
}

void CMfkViewDlg::DrawCell(CDC& dc, CellData& cell, CPoint at) {
  const CoursesStyle& s = Look();
  const int x = at.x, y = at.y;
  // Decoding and measuring happen here, on first draw, so cells that are never scrolled into view
  // are never decoded.
  Decode(cell);
  Measure(cell, *SkinFontOf(SkinFont::text));
  // The picture. Latest mode: a loaded one stretched into the picture area (stretched as it was
  // decoded), else the default at its own size, and a picture that did not load is logged.
  // Series mode: the picture at its own size (kept to the picture area), or nothing.
  const bool loaded = cell.picture && !cell.picture->IsNull();
  if (!m_bLatestMode) {
    if (loaded) {
      const int w = std::min(cell.picture->GetWidth(), s.cellWidth);
      const int h = std::min(cell.picture->GetHeight(), s.pictureHeight);
      cell.picture->Draw(dc.GetSafeHdc(), CRect(x, y, x + w, y + h), CRect(0, 0, w, h));
    }
  } else if (loaded && !cell.picture->HasAlphaChannel()) {
    // An opaque picture is copied straight; one with alpha goes through Draw, which blends.
    cell.picture->BitBlt(dc.GetSafeHdc(), x, y);
  } else if (loaded) {
    cell.picture->Draw(dc.GetSafeHdc(), x, y);  // blended over the grid
  } else {
    if (!m_imgDefault.IsNull()) m_imgDefault.Draw(dc.GetSafeHdc(), x, y);
    // A default-picture fallback is logged on every draw of that cell, but only when a path was
    // named.
    if (cell.hasPicturePath) WriteLog((cell.picturePath + " 没有加载成功").c_str());
  }
  const int bandTop = y + s.pictureHeight - s.darkBandHeight;
  if (!m_imgDarkBand.IsNull()) m_imgDarkBand.AlphaBlend(dc.GetSafeHdc(), x, bandTop, s.darkBandAlpha);

  // The hit rectangle covers the picture above the dark band; the band and the text area take no
  // clicks.
  CourseCell& hit = m_cells.emplace_back();
  hit.record = cell.record;
  hit.rect = CRect(x, y, x + s.cellWidth, bandTop);
  // The play icon shows on the cell whose rectangle equals the hovered one. OnMouseMove recomputes
  // that rectangle from m_cells of the previous paint.
  if (m_bHovering && m_rcHover == hit.rect && !m_imgPlay.IsNull())
    m_imgPlay.Draw(dc.GetSafeHdc(), m_ptPlayIcon.x, m_ptPlayIcon.y);

  const CRect textBand(x, y + s.pictureHeight, x + s.cellWidth, y + s.CellHeight());
  dc.FillSolidRect(&textBand, palette::darkSlate);
  // The counts line is centred vertically in the dark band.
  const int lineY = y + s.pictureHeight - s.darkBandHeight / 2 - m_nTextHeight / 2;
  dc.SetTextColor(palette::white);
  dc.TextOut(x + s.textInset, lineY, "播放");
  dc.TextOut(x + cell.watchX, lineY, cell.watch);
  dc.TextOut(x + cell.collectX, lineY, cell.collect);
  dc.TextOut(x + cell.collectLabelX, lineY, "收藏");
  const char* title = cell.record.title;
  // The title field may fill its whole buffer with no terminator, so its length is bounded by the
  // field's size.
  const int titleLength = static_cast<int>(strnlen(title, sizeof cell.record.title));
  const int titleY = y + s.pictureHeight + 8;
  if (cell.titleFits) {
    dc.TextOut(x + s.textInset, titleY, title, titleLength);
  } else {
    CRect box(x + s.textInset, titleY, x + s.cellWidth - s.textInset, titleY + cell.titleHeight);
    dc.DrawText(title, titleLength, &box, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  dc.SetTextColor(palette::accentBlue);
  dc.TextOut(x + s.textInset, y + s.CellHeight() - m_nTextHeight - 10, cell.teacher);
}

void CMfkViewDlg::OnPaint() {
  CPaintDC paint(m_hWnd);
  CRect client;
  GetClientRect(&client);
  // The size is at least 1 x 1, so an empty client still gets a surface.
  const CSize size(std::max(1, client.Width()), std::max(1, client.Height()));
  if (!m_memDC.dc || size != m_surfaceSize) {
    FreeMemDC(m_memDC);
    CreateMemDC(m_memDC, &paint, 0, 0, size.cx, size.cy);
    // A failed creation clears the remembered size, so the next paint tries again.
    m_surfaceSize = m_memDC.dc ? size : CSize();
  }
  if (!m_memDC.dc) return;
  // The whole client is redrawn into the surface, then copied to the screen in one blit.
  Render(*m_memDC.dc, client);
  paint.BitBlt(0, 0, client.Width(), client.Height(), m_memDC.dc.get(), 0, 0, SRCCOPY);
}

void CMfkViewDlg::Render(CDC& dc, const CRect& client) {
  const CoursesStyle& s = Look();
  m_nClientHeight = client.Height();
  // The hit list is emptied first; DrawCell re-adds only the cells it draws this paint.
  m_cells.clear();
  dc.FillSolidRect(&client, palette::gunmetal);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::text));
  // The text height is read once, from the text font, and reused by every cell's line positions.
  if (!m_nTextHeight) {
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    m_nTextHeight = tm.tmHeight;
  }
  const GridColumns cols = LayOutGridColumns(client.Width());
  m_nColumns = cols.columns;
  m_nMargin = cols.margin;
  if (m_bLatestMode) {
    // A stale copy is read here, so a burst of notices costs one read.
    if (m_bCoursesStale) ReadCourses();
    std::vector<int> counts;
    counts.reserve(m_categories.size());
    for (const Category& c : m_categories) counts.push_back(static_cast<int>(c.courses.size()));
    const GridPlacement p = LayOutLatest(counts, cols, m_nScrollOffset);
    for (size_t r = 0; r < m_categories.size(); ++r) {
      const CPoint at = p.banners[r];
      // Rows wholly outside the client are not drawn; their cells still take clicks nowhere.
      if (at.y >= client.bottom || at.y + s.CellHeight() <= client.top) continue;
      if (!m_imgBanner.IsNull()) m_imgBanner.Draw(dc.GetSafeHdc(), at.x, at.y);
      // Banner captions use the display font, and the text font is restored before the row's
      // cells.
      dc.SelectObject(SkinFontOf(SkinFont::display));
      dc.SetTextColor(palette::white);
      CRect banner(at.x, at.y, at.x + s.cellWidth, at.y + s.bannerHeight);
      dc.DrawText(m_categories[r].name, &banner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      dc.SelectObject(SkinFontOf(SkinFont::text));
      for (size_t c = 0; c < p.courses[r].size(); ++c) DrawCell(dc, m_categories[r].courses[c], p.courses[r][c]);
    }
    m_nContentHeight = p.contentHeight;
  } else {
    const GridPlacement p = LayOutSeries(static_cast<int>(m_seriesCells.size()), cols, m_nScrollOffset);
    for (size_t k = 0; k < m_seriesCells.size(); ++k) {
      const CPoint at = p.cells[k];
      if (at.y >= client.bottom || at.y + s.CellHeight() <= client.top) continue;
      DrawCell(dc, m_seriesCells[k], at);
    }
    m_nContentHeight = p.contentHeight;
  }
  if (old) dc.SelectObject(old);
  // The grid rectangle spans the client minus the side margins; hover changes invalidate only this
  // area.
  m_rcGrid = CRect(m_nMargin, client.top, client.right - m_nMargin, client.bottom);
  // The bar is shown and re-ranged after every paint, because the content height can change with
  // the width and the data.
  m_scroll.ShowWindow(m_nClientHeight < m_nContentHeight ? SW_SHOW : SW_HIDE);
  m_scroll.m_style.thumb = palette::paleGrey;
  m_scroll.SetRange(m_nContentHeight, m_nClientHeight);
  m_scroll.m_nStep = ScrollStep(m_nContentHeight, m_nClientHeight);
}

void CMfkViewDlg::OnMouseMove(UINT flags, CPoint point) {
  CDialogEx::OnMouseMove(flags, point);
  for (const CourseCell& cell : m_cells) {
    if (!cell.rect.PtInRect(point)) continue;
    // Moving within the same cell does nothing, so only entering a new cell repaints.
    if (cell.rect != m_rcHover) {
      m_rcHover = cell.rect;
      m_bHovering = true;
      const int iconW = m_imgPlay.IsNull() ? 0 : m_imgPlay.GetWidth();
      // The icon is centred horizontally in the hovered rectangle; its vertical position is
      // computed from the rectangle's height less the dark band's height.
      m_ptPlayIcon = CPoint(m_rcHover.left + (m_rcHover.Width() - iconW) / 2,
                            m_rcHover.top + (m_rcHover.Height() - Look().darkBandHeight) / 2);
      InvalidateRect(&m_rcGrid, FALSE);
    }
    return;
  }
  // Leaving every cell clears the hover once and repaints the grid.
  if (m_bHovering || !m_rcHover.IsRectEmpty()) {
    m_rcHover.SetRectEmpty();
    m_bHovering = false;
    InvalidateRect(&m_rcGrid, FALSE);
  }
}

BOOL CMfkViewDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  // The cursor position is read live and tested against the hovered rectangle from the last move.
  if (m_bHovering && m_rcHover.PtInRect(p)) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CMfkViewDlg::OnLButtonDown(UINT flags, CPoint point) {
  CDialogEx::OnLButtonDown(flags, point);
  CWnd* parent = GetParent();
  if (!parent) return;
  // The cell travels by value: the list is rebuilt by the next paint.
  for (const CourseCell& cell : m_cells)
    if (cell.rect.PtInRect(point)) PostMessageOwned(parent->m_hWnd, WM_COURSE_CLICKED, 0, cell);
}

LRESULT CMfkViewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOW_COURSE_TAB: ShowTab(static_cast<int>(lParam)); return 0;
    case WM_COURSES_READY:
      // Only the flag is set here; the course read waits for the paint that the invalidation
      // brings.
      m_bCoursesStale = true;
      PlaceScrollBar();
      InvalidateRect(&m_rcGrid, FALSE);
      return 0;
    case WM_SCROLL_CONTENT: OnScrollContent(static_cast<int>(static_cast<INT_PTR>(wParam)), lParam); return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
