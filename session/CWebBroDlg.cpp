/*
 * Hosts an embedded browser and, when m_bCoursePage is set, paints a title bar above it and a
 * strip of related courses to its right. LayOutWebBro is the one source of these rectangles:
 * initialisation, resizing, painting and every partial invalidation recompute them from the client
 * size. Course rows come from the request object's change sets through UpdateCourseRows, and
 * series recommendations are then appended after them, with m_nCourseRows marking where the course
 * rows end. DrawStrip records what it painted in m_drawn so that RepaintIfChanged can skip
 * repaints that would draw the same rows. The page kind and texts are kept under a reader-writer
 * lock, written by SetPageInfo and read each time a page is opened.
 */
#include "session/CWebBroDlg.h"

#include <tbb/spin_rw_mutex.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/usage/UsageEvent.h"
#include "comm/util/ImageUtil.h"
#include "comm/web/CThreadRequest.h"
#include "platform/win/app.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/MeasureText.h"
#include "ui/SharedLook.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

// Template 393: a child dialog without controls; the browser (1020) is made at initialisation.
static const bool kTemplate393 =
    RegisterKitTemplate(CWebBroDlg::kTemplateId, RECT{0, 0, 300, 200}, WS_CHILD | WS_CLIPCHILDREN);

namespace {

// The course-page frame's colours.
struct WebBroLook {
  COLORREF bar = palette::courseBar;
  COLORREF barText = palette::white;
  COLORREF stripHeader = palette::scheduleBlue;
  COLORREF stripBody = palette::gunmetal;
  COLORREF titleNormal = palette::titleCyan;
  COLORREF titleHighlighted = palette::titleOrange;
  // The skin's text font, selected for the bar title, the strip header and every row title.
  CFont* font = SkinFontOf(SkinFont::text);
};
const WebBroLook& Look() { return SharedLook<WebBroLook>(); }

// DrawBar picks the pressed or normal icon from m_bCountPressed and m_bCollectPressed.
constexpr UINT kIconCount = pic::coursePage::views::normal, kIconCountPressed = pic::coursePage::views::pressed;
constexpr UINT kIconCollect = pic::coursePage::collect::normal, kIconCollectPressed = pic::coursePage::collect::pressed;
// Loaded in OnInitDialog; drawn for every series row and for any course row without a picture
// path.
constexpr const char* kDefaultPicture = "videoPicture/serisesPicture/smallDefault.bmp";
// Left-aligned on one line with an ellipsis at the end.
constexpr UINT kStripTitleFormat = DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

CFont& Font1() { return *Look().font; }

// The sample mixes CJK glyphs with a Latin ascender and descender, so the height covers a full
// line; a non-positive measurement falls back to 16. PlaceRow uses it to centre titles on
// pictures.
int FontLineHeight() {
  const CSize size = MeasureText(Font1(), "相关课程Ag");
  return size.cy > 0 ? size.cy : 16;
}

// A null image draws nothing; HALFTONE smooths pictures that are stretched to the row's rectangle.
void DrawPicture(CDC& dc, const CImage& image, const CRect& rect) {
  if (image.IsNull()) return;
  dc.SetStretchBltMode(HALFTONE);
  image.Draw(dc.GetSafeHdc(), rect);
}

}  // namespace

// Unknown kinds give 0, which ReportPageKind takes as nothing to send. The strings are compared
// exactly as written, including "public_void".
int PageKindUsage(const std::string& kind) {
  if (kind == "live_live") return USAGE_KIND_LIVE;
  if (kind == "live_vod") return USAGE_KIND_LIVE_VOD_PAGE;
  if (kind == "public_void") return USAGE_KIND_PUBLIC_VOD_PAGE;
  return 0;
}

// Example: client 800x600, strip 200, bar 40 gives browser (0,40,600,600), bar (0,0,600,40), strip
// header (600,0,800,40), strip body (600,40,800,600). A non-course page gives the browser the
// whole client and leaves the other rectangles at WebBroLayout's defaults.
WebBroLayout LayOutWebBro(CSize client, bool coursePage, int stripWidth, int barHeight) {
  WebBroLayout l;
  const int w = client.cx, h = client.cy;
  if (!coursePage) {
    l.browser = CRect(0, 0, w, h);
    return l;
  }
  l.browser = CRect(0, barHeight, w - stripWidth, h);
  l.bar = CRect(0, 0, w - stripWidth, barHeight);
  l.stripHeader = CRect(w - stripWidth, 0, w, barHeight);
  l.stripBody = CRect(w - stripWidth, barHeight, w, h);
  return l;
}

// Holds the mutex that guards m_strPageKind, m_strPageText1 and m_strPageText2.
struct CWebBroDlg::PageInfoLock {
  tbb::spin_rw_mutex mutex;
};

CWebBroDlg::CWebBroDlg(CWnd* parent)
    : CDialogEx(kTemplateId, parent), m_pPageInfoLock(std::make_unique<PageInfoLock>()) {}

CWebBroDlg::~CWebBroDlg() {
  if (m_hWnd) DestroyWindow();
}

// m_bCoursePage has to be set before this runs: it decides the row height, the icons and whether
// the browser is inset by the bar and strip.
BOOL CWebBroDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  RECT client;
  GetClientRect(&client);
  m_browser.Create("", WS_VISIBLE, client, this, kBrowserId);
  m_browser.put_Silent(TRUE);
  // The UI handler is set again after each completed navigation unless m_nHandlerOff is nonzero.
  m_browser.SetOnNavigateComplete([this](const std::string&) {
    if (!m_nHandlerOff) m_browser.SetUIHandler(m_pHandler);
  });
  // Hides the page body's scrollbars and border once each document has loaded.
  m_browser.SetOnDocumentComplete([this](const std::string&) {
    if (m_nHandlerOff) return;
    m_browser.SetBodyAttribute("scroll", "no");
    m_browser.SetBodyStyle("overflow", "hidden");
    m_browser.SetBodyStyle("border", "none");
  });
  m_strTitle.clear();
  OpenPage("about:blank");
  m_pHandler = std::make_shared<TDocHostUIHandlerImpl>();
  if (m_bCoursePage) {
    m_nRowHeight = 95;
    LoadPngResource(m_imgCount, kIconCount);
    LoadPngResource(m_imgCountPressed, kIconCountPressed);
    LoadPngResource(m_imgCollect, kIconCollect);
    LoadPngResource(m_imgCollectPressed, kIconCollectPressed);
    m_imgDefault.Destroy();
    m_imgDefault.Load(kDefaultPicture);
  }
  // Strips the browser's frame so its content fills the rectangle LayOutWebBro gives it.
  m_browser.ModifyStyle(WS_BORDER | WS_THICKFRAME, 0);
  m_browser.ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0);
  // GetClientRect's origin is 0,0, so right and bottom are the client's width and height.
  const WebBroLayout l = LayOutWebBro(CSize(client.right, client.bottom), m_bCoursePage, m_nStripWidth, m_nBarHeight);
  m_browser.MoveWindow(l.browser);
  return TRUE;
}

void CWebBroDlg::OpenPage(LPCSTR url, const COleVariant* flags, const COleVariant* targetFrame,
                          const COleVariant* postData, const COleVariant* headers) {
  // Navigation needs the browser window, but the page kind is reported either way.
  if (m_browser.m_hWnd) m_browser.Navigate(url, flags, targetFrame, postData, headers);
  ReportPageKind();
}

void CWebBroDlg::SetPageInfo(const std::string& kind, const std::string& text1, const std::string& text2) {
  // The write lock makes the three fields change together, so a reader never sees a kind paired
  // with another call's texts.
  tbb::spin_rw_mutex::scoped_lock lock(m_pPageInfoLock->mutex, true);
  m_strPageKind = kind;
  m_strPageText1 = text1;
  m_strPageText2 = text2;
}

// The fields are copied under a read lock and the event is sent after it is released. An empty
// kind, an unknown kind or missing process objects sends nothing.
void CWebBroDlg::ReportPageKind() {
  std::string kind, text1, text2;
  {
    tbb::spin_rw_mutex::scoped_lock lock(m_pPageInfoLock->mutex, false);
    kind = m_strPageKind;
    text1 = m_strPageText1;
    text2 = m_strPageText2;
  }
  if (kind.empty()) return;
  const int usage = PageKindUsage(kind);
  if (usage && HasProcessObjects()) TheNetAsk().SendUsageEvent(CMD_USAGE_EVENT, usage, text1, text2);
}

void CWebBroDlg::SetPageTitle(const std::string& title) {
  // Stored before the window check, so the next DrawBar shows it even when set before creation;
  // only the bar is invalidated.
  m_strTitle = title;
  if (!m_hWnd) return;
  SetWindowText(title.c_str());
  if (m_bCoursePage) {
    RECT client;
    GetClientRect(&client);
    const CRect bar = LayOutWebBro(CSize(client.right, client.bottom), true, m_nStripWidth, m_nBarHeight).bar;
    InvalidateRect(&bar, FALSE);
  }
}

namespace {

void FillCourseRow(RelatedCourseRow& r, const CourseInfo& c) {
  r.name = FieldText(c.name);
  r.picturePath = FieldText(c.picturePath);
  // The image is rebuilt only when the picture object changes, and r.source keeps the one it was
  // made from. A failed load leaves the row without an image; a failed scaling keeps the unscaled
  // one.
  if (c.picture != r.source) {
    r.source = c.picture;
    r.image.reset();
    if (c.picture && !c.picture->bytes.empty()) {
      auto image = std::make_shared<CImage>();
      if (SUCCEEDED(image->Load(c.picture->bytes.data(), c.picture->bytes.size()))) {
        // Stretched here once: each paint of the strip then only copies it.
        r.image = ScaledCopy(*image, CWebBroDlg::kPictureWidth, CWebBroDlg::kPictureHeight);
        if (!r.image) r.image = std::move(image);
      }
    }
  }
  // The record is what a click on this row posts to the main frame.
  SetFieldText(r.record.group, FieldText(c.category));
  SetFieldText(r.record.id, FieldText(c.courseId));
  SetFieldText(r.record.pageUrl, FieldText(c.playUrl));
  SetFieldText(r.record.title, r.name);
}

}  // namespace

// The course rows of `key` but `current`, in stored order: made anew for another key, id or map,
// else only the rows of courses that changed are filled again and new courses appended.
void CWebBroDlg::UpdateCourseRows(const std::string& key, const std::string& current, CourseChanges changes,
                                  const RowPlace& place) {
  // Handed back to GetCourseChanges on the next load.
  m_courseMark = changes.mark;
  if (changes.reset) m_courses.clear();
  std::vector<size_t> touched;
  for (CourseChange& c : changes.changed) {
    std::vector<CourseInfo>& list = m_courses[c.category];
    // An index past the end grows the list with default entries, so a change may arrive ahead of
    // lower indices.
    if (list.size() <= c.index) list.resize(c.index + 1);
    list[c.index] = std::move(c.course);
    if (c.category == key) touched.push_back(c.index);
  }
  // Drops the series rows that LoadRelatedCourses appended after the previous update, leaving only
  // course rows.
  m_rows.resize(m_nCourseRows);
  const auto list = m_courses.find(key);
  // A reset, another series key or another current id rebuilds every row, treating each stored
  // course of the key as touched.
  if (changes.reset || key != m_rowsKey || current != m_rowsId) {
    m_rowsKey = key;
    m_rowsId = current;
    m_rows.clear();
    m_courseRowOf.clear();
    touched.clear();
    if (list != m_courses.end())
      for (size_t i = 0; i < list->second.size(); ++i) touched.push_back(i);
  }
  for (const size_t index : touched) {  // ascending: the changes come in map order
    const CourseInfo& c = list->second[index];
    // m_courseRowOf maps a course index to its row, or to -1 for the current course and for
    // indices skipped over. An index already mapped is refilled in place.
    if (index < m_courseRowOf.size()) {
      if (m_courseRowOf[index] >= 0) FillCourseRow(m_rows[m_courseRowOf[index]], c);
      continue;
    }
    // Example: with 2 entries and index 5, entries 2 to 4 become -1 and index 5 is mapped next.
    m_courseRowOf.resize(index, -1);
    // The course being shown is left out of the strip.
    if (FieldText(c.courseId) == current) {
      m_courseRowOf.push_back(-1);
      continue;
    }
    m_courseRowOf.push_back(static_cast<int>(m_rows.size()));
    RelatedCourseRow& r = m_rows.emplace_back();
    // The row's position in m_rows is also its place in the strip, as PlaceRow reads it.
    r.row = static_cast<int>(m_rows.size()) - 1;
    FillCourseRow(r, c);
    PlaceRow(r, place);
  }
  m_nCourseRows = m_rows.size();
}

void CWebBroDlg::LoadRelatedCourses() {
  // The hovered row may be replaced below, so its highlight is cleared and hovering starts over.
  if (m_nHovered >= 0 && m_nHovered < static_cast<int>(m_rows.size())) m_rows[m_nHovered].highlighted = false;
  m_nHovered = -1;
  // Without process objects every list and mark is emptied, so the next load starts from a reset.
  if (!HasProcessObjects()) {
    m_rows.clear();
    m_courses.clear();
    m_courseMark = {};
    m_nCourseRows = 0;
    m_rowsKey.clear();
    m_courseRowOf.clear();
    RepaintIfChanged();
    return;
  }
  const std::string key = FieldText(m_szSeriesKey);
  const std::string current = FieldText(m_szCurrentId);
  CThreadRequest& request = TheThreadRequest();
  const RowPlace place = PlaceOfRows();
  UpdateCourseRows(key, current, request.GetCourseChanges(m_courseMark), place);
  const SeriesMap series = request.GetSeriesMap();
  if (auto it = series.find(key); it != series.end()) {
    // Series rows count from 0, so their list is placed from the strip's top just as the course
    // list is. Several entries matching the current id continue one count.
    int row = 0;
    for (const SeriesInfo& s : it->second) {
      if (FieldText(s.videoId) != current) continue;
      for (const SeriesRecommend& rec : s.recommends) {
        RelatedCourseRow r;
        r.fromSeries = true;
        r.row = row++;
        r.name = FieldText(rec.courseName);
        r.picturePath = FieldText(rec.picturePath);
        SetFieldText(r.record.group, FieldText(rec.className));
        SetFieldText(r.record.id, FieldText(rec.videoId));
        SetFieldText(r.record.pageUrl, FieldText(rec.playUrl));
        SetFieldText(r.record.title, r.name);
        PlaceRow(r, place);
        m_rows.push_back(std::move(r));
      }
    }
  }
  RepaintIfChanged();
}

// A burst of notices mostly changes rows below the strip's end: only a change to what the last
// paint drew repaints it.
void CWebBroDlg::RepaintIfChanged() {
  // Rows are compared with what DrawStrip last recorded; equal rows leave the strip unpainted.
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  const CRect body = LayOutWebBro(CSize(client.right, client.bottom), true, m_nStripWidth, m_nBarHeight).stripBody;
  if (RowsToDraw(body) == m_drawn) return;
  const CRect strip = StripArea();
  InvalidateRect(&strip, FALSE);
}

// The strip is m_nStripWidth wide at the client's right. Without a window the client is empty and
// the strip lies left of 0.
CRect CWebBroDlg::StripArea() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return CRect(client.right - m_nStripWidth, 0, client.right, client.bottom);
}

// The line height is measured once: every notice places the rows it adds.
CWebBroDlg::RowPlace CWebBroDlg::PlaceOfRows() {
  // Zero means not yet measured.
  if (!m_nLineHeight) m_nLineHeight = FontLineHeight();
  return {StripArea(), m_nLineHeight};
}

// Row i of a list: y = bar height + row height / 2 + i * row height - 30; the picture at the strip's
// left + 20, the title from 90 further to the strip's right edge - 10, one line high, centred on
// the picture.
void CWebBroDlg::PlaceRow(RelatedCourseRow& r, const RowPlace& place) const {
  // Example: bar 40, row height 95, row 2 gives y = 40 + 47 + 190 - 30 = 247, with integer halving
  // of 95.
  const int y = m_nBarHeight + m_nRowHeight / 2 + r.row * m_nRowHeight - 30;
  const int x = place.strip.left + 20;
  r.picture = CRect(x, y, x + kPictureWidth, y + kPictureHeight);
  const int top = y + (kPictureHeight - place.lineHeight) / 2;
  r.title = CRect(x + 90, top, place.strip.right - 10, top + place.lineHeight);
}

void CWebBroDlg::PlaceRows() {
  const RowPlace place = PlaceOfRows();
  for (RelatedCourseRow& r : m_rows) PlaceRow(r, place);
}

// Each list's rows go down the strip in order, so a list is read only until its first row below
// the strip's end: a long list costs its shown rows.
std::vector<CWebBroDlg::DrawnRow> CWebBroDlg::RowsToDraw(const CRect& body) const {
  std::vector<DrawnRow> out;
  // Stops at the first row starting below the body and skips rows that intersect it nowhere, such
  // as rows above it. The two calls split m_rows at m_nCourseRows, so each list stops on its own.
  auto take = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const RelatedCourseRow& r = m_rows[i];
      if (std::min(r.picture.top, r.title.top) >= body.bottom) break;
      CRect seen;
      if (!seen.IntersectRect(r.picture, body) && !seen.IntersectRect(r.title, body)) continue;
      DrawnRow& d = out.emplace_back();
      d.picture = r.picture;
      d.title = r.title;
      d.name = r.name;
      // The series list always shows the default picture; a course shows its own once loaded.
      d.defaultPicture = r.fromSeries || r.picturePath.empty();
      if (!d.defaultPicture) d.image = r.image;
      d.highlighted = r.highlighted;
    }
  };
  take(0, std::min(m_nCourseRows, m_rows.size()));
  take(std::min(m_nCourseRows, m_rows.size()), m_rows.size());
  return out;
}

// Only the title is hit-tested, not the picture; the first matching row wins.
int CWebBroDlg::RowAt(CPoint point) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].title.PtInRect(point)) return static_cast<int>(i);
  return -1;
}

// index must be -1 or a valid row. Any change invalidates the whole strip.
void CWebBroDlg::SetHovered(int index) {
  if (index == m_nHovered) return;
  if (m_nHovered >= 0 && m_nHovered < static_cast<int>(m_rows.size())) m_rows[m_nHovered].highlighted = false;
  m_nHovered = index;
  if (index >= 0) m_rows[index].highlighted = true;
  const CRect strip = StripArea();
  InvalidateRect(&strip, FALSE);
}

LRESULT CWebBroDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The notice is consumed even on a non-course page, where it changes nothing.
  if (message == WM_COURSES_READY) {
    if (m_bCoursePage) LoadRelatedCourses();
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CWebBroDlg::PreTranslateMessage(MSG* msg) {
  // Neither key closes the dialog. The page's own keys never come here: the browser takes them.
  if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

void CWebBroDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // Rows are placed again after the browser moves, since the strip follows the client's right
  // edge.
  if (m_browser.m_hWnd)
    m_browser.MoveWindow(LayOutWebBro(CSize(cx, cy), m_bCoursePage, m_nStripWidth, m_nBarHeight).browser);
  PlaceRows();
  Invalidate(FALSE);
}

// Erasing is skipped: OnPaint fills the whole client itself.
BOOL CWebBroDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CWebBroDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  // Nothing is drawn when the buffered paint cannot be set up.
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, m_clrBackground);
  if (!m_bCoursePage) return;
  const WebBroLayout l = LayOutWebBro(CSize(client.Width(), client.Height()), true, m_nStripWidth, m_nBarHeight);
  DrawBar(dc, l.bar);
  DrawStrip(dc, l);
}

// Sets m_rcCount and m_rcCollect as it draws, so OnLButtonDown hits them only after a paint has
// laid them out.
void CWebBroDlg::DrawBar(CDC& dc, const CRect& bar) {
  dc.FillSolidRect(&bar, Look().bar);
  CFont* oldFont = dc.SelectObject(&Font1());
  dc.SetTextColor(Look().barText);
  dc.SetBkMode(TRANSPARENT);
  CRect title(bar.left + 20, bar.top, bar.right, bar.bottom);
  dc.DrawText(m_strTitle, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  // From the right edge leftwards: the number, the count icon, "收藏", the collect icon.
  char number[16];
  std::snprintf(number, sizeof number, "%d", kViewCount);
  const CSize numberSize = dc.GetTextExtent(number);
  int right = bar.right - 20;
  CRect numberRect(right - numberSize.cx, bar.top, right, bar.bottom);
  dc.DrawText(number, &numberRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  right = numberRect.left - 4;
  const CImage& count = m_bCountPressed ? m_imgCountPressed : m_imgCount;
  // A missing icon still reserves 16x16, so the items to its left keep their places.
  const int cw = count.IsNull() ? 16 : count.GetWidth(), ch = count.IsNull() ? 16 : count.GetHeight();
  // Centres the icon vertically in the bar.
  m_rcCount = CRect(right - cw, bar.top + (bar.Height() - ch) / 2, right, bar.top + (bar.Height() - ch) / 2 + ch);
  if (!count.IsNull()) count.Draw(dc.GetSafeHdc(), m_rcCount.left, m_rcCount.top);
  right = m_rcCount.left - 20;
  const std::string collectText = "收藏";
  const CSize collectSize = dc.GetTextExtent(collectText);
  CRect collectRect(right - collectSize.cx, bar.top, right, bar.bottom);
  dc.DrawText(collectText, &collectRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  right = collectRect.left - 5;
  const CImage& collect = m_bCollectPressed ? m_imgCollectPressed : m_imgCollect;
  const int kw = collect.IsNull() ? 16 : collect.GetWidth(), kh = collect.IsNull() ? 16 : collect.GetHeight();
  m_rcCollect = CRect(right - kw, bar.top + (bar.Height() - kh) / 2, right, bar.top + (bar.Height() - kh) / 2 + kh);
  if (!collect.IsNull()) collect.Draw(dc.GetSafeHdc(), m_rcCollect.left, m_rcCollect.top);
  dc.SelectObject(oldFont);
}

void CWebBroDlg::DrawStrip(CDC& dc, const WebBroLayout& l) {
  if (l.stripHeader.IsRectEmpty() && l.stripBody.IsRectEmpty()) return;
  CFont* oldFont = dc.SelectObject(&Font1());
  dc.SetBkMode(TRANSPARENT);
  dc.FillSolidRect(&l.stripHeader, Look().stripHeader);
  dc.SetTextColor(Look().barText);
  CRect header = l.stripHeader;
  dc.DrawText(std::string("相关课程"), &header, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.FillSolidRect(&l.stripBody, Look().stripBody);
  // Recorded for RepaintIfChanged to compare against.
  m_drawn = RowsToDraw(l.stripBody);
  for (const DrawnRow& r : m_drawn) {
    if (r.defaultPicture) DrawPicture(dc, m_imgDefault, r.picture);
    else if (r.image) DrawPicture(dc, *r.image, r.picture);
    dc.SetTextColor(r.highlighted ? Look().titleHighlighted : Look().titleNormal);
    CRect title = r.title;
    dc.DrawText(r.name, &title, kStripTitleFormat);
  }
  dc.SelectObject(oldFont);
}

void CWebBroDlg::OnMouseMove(UINT flags, CPoint point) {
  CDialogEx::OnMouseMove(flags, point);
  if (!m_bCoursePage) return;
  // Requested once per entry, so WM_MOUSELEAVE arrives and OnMouseLeave can clear the hover; a
  // failed request is tried again on the next move.
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    m_bTracking = TrackMouseEvent(&track) != FALSE;
  }
  SetHovered(RowAt(point));
}

void CWebBroDlg::OnMouseLeave() {
  m_bTracking = false;
  if (m_bCoursePage) SetHovered(-1);
  CDialogEx::OnMouseLeave();
}

BOOL CWebBroDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // The hand shows only while a row title is hovered.
  if (m_bCoursePage && hitTest == HTCLIENT && m_nHovered >= 0) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CWebBroDlg::OnLButtonDown(UINT flags, CPoint point) {
  CDialogEx::OnLButtonDown(flags, point);
  if (!m_bCoursePage) return;
  // The bar's icons are tested before the rows.
  if (m_rcCount.PtInRect(point)) {
    m_bCountPressed = TRUE;
    InvalidateRect(&m_rcCount, FALSE);
    return;
  }
  if (m_rcCollect.PtInRect(point)) {
    m_bCollectPressed = TRUE;
    InvalidateRect(&m_rcCollect, FALSE);
    return;
  }
  const int index = RowAt(point);
  if (index < 0) return;
  // The record goes by value: the main frame reads its own copy, whatever this strip does next.
  if (CWnd* main = AfxGetMainWnd())
    PostMessageOwned(main->m_hWnd, WM_OPEN_MODULE, static_cast<WPARAM>(ID_MODULE_VIDEO), m_rows[index].record);
  // The clicked row is highlighted and the bar redrawn after the message is posted.
  SetHovered(index);
  RECT client;
  GetClientRect(&client);
  const CRect bar = LayOutWebBro(CSize(client.right, client.bottom), true, m_nStripWidth, m_nBarHeight).bar;
  InvalidateRect(&bar, FALSE);
}
