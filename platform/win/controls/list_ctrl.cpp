/*
 * Draws a report-style list view and its column header by hand. CHeaderCtrl keeps its columns in a
 * HeaderState and CListCtrl keeps rows, scroll offsets, extended style and drag state in a State,
 * each made on first use in its window's controlState; column calls reach the header through
 * GetHeaderCtrl. Row and column changes call Changed, which invalidates the list or, with redraw
 * off, records dirtyWhileOff until WM_SETREDRAW turns it back on. ScrollBars derives which bars
 * show from the client size, column widths and row count, and ClampScroll, hit testing, thumb
 * geometry, painting and the keyboard all work from it. Parent notifications go out as WM_NOTIFY,
 * and code that runs on after one checks IsWindow, since the parent may destroy the list
 * meanwhile.
 */
#include "platform/win/controls/list_ctrl.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/cursor.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

namespace {

// Fills the header of `nm` (a notification record starting with its NMHDR `hdr`) as from `list`
// and sends it to `parent`.
template <class Notification>
void NotifyParent(CWnd& list, CWnd& parent, Notification& nm, UINT code) {
  nm.hdr.hwndFrom = list.m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
  nm.hdr.code = code;
  // idFrom doubles as wParam; the record is on the caller's stack and is valid for the duration of
  // the call.
  parent.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// width is in pixels; format holds LVCFMT_ alignment flags.
struct Column {
  std::string text;  // GBK
  int width = 0;
  int format = LVCFMT_LEFT;
};

struct HeaderState {
  std::vector<Column> columns;
};

// Made on first use. The caller must pass a header window, since a list's controlState holds a
// State instead.
HeaderState& HeaderOf(const CWnd& w) {
  auto* core = w.Core();
  if (!core->controlState) core->controlState = std::make_shared<HeaderState>();
  return *static_cast<HeaderState*>(core->controlState.get());
}

QString Text(const std::string& gbk) { return QString::fromStdString(sys::GbkToUtf8(gbk)); }

// The low two bits pick the horizontal alignment: LVCFMT_RIGHT gives AlignRight with AlignVCenter;
// anything not centre or right is left.
int Align(int format) {
  const int f = format & 3;
  return (f == LVCFMT_CENTER  ? Qt::AlignHCenter
          : f == LVCFMT_RIGHT ? Qt::AlignRight
                              : Qt::AlignLeft) |
         Qt::AlignVCenter;
}

// One look for both bars: a light track, a grey thumb 2 pixels in from the bar's long sides, and
// dark arrows in the squares at its two ends.
void DrawScrollBar(QPainter& p, const CRect& bar, const CRect& thumb, bool vertical) {
  // w is the bar's thickness; each arrow sits in a w by w square at one end of the bar.
  constexpr int w = CListCtrl::kScrollBarWidth;
  const QRect b(bar.left, bar.top, bar.Width(), bar.Height());
  p.fillRect(b, QColor(240, 240, 240));
  p.fillRect(vertical ? QRect(thumb.left + 2, thumb.top, thumb.Width() - 4, thumb.Height())
                      : QRect(thumb.left, thumb.top + 2, thumb.Width(), thumb.Height() - 4),
             QColor(192, 192, 192));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(96, 96, 96));
  if (vertical) {
    const int cx = b.center().x();
    // a and z are the centres of the two end squares; each arrow's tip lies 3 pixels beyond the
    // centre and its 8-pixel base 2 pixels short of it.
    const int a = bar.top + w / 2, z = bar.bottom - w / 2;
    const QPoint up[3] = {QPoint(cx, a - 3), QPoint(cx - 4, a + 2), QPoint(cx + 4, a + 2)};
    const QPoint down[3] = {QPoint(cx, z + 3), QPoint(cx - 4, z - 2), QPoint(cx + 4, z - 2)};
    p.drawPolygon(up, 3);
    p.drawPolygon(down, 3);
  } else {
    const int cy = b.center().y();
    const int a = bar.left + w / 2, z = bar.right - w / 2;
    const QPoint left[3] = {QPoint(a - 3, cy), QPoint(a + 2, cy - 4), QPoint(a + 2, cy + 4)};
    const QPoint right[3] = {QPoint(z + 3, cy), QPoint(z - 2, cy - 4), QPoint(z - 2, cy + 4)};
    p.drawPolygon(left, 3);
    p.drawPolygon(right, 3);
  }
}

}  // namespace

// -- header ---------------------------------------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysHeader32", "", style, rect, parent, id);
}

// -1 with no window.
int CHeaderCtrl::GetItemCount() const { return m_hWnd ? static_cast<int>(HeaderOf(*this).columns.size()) : -1; }

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
  if (!m_hWnd || !rect) return FALSE;
  const auto& cols = HeaderOf(*this).columns;
  if (index < 0 || index >= static_cast<int>(cols.size())) return FALSE;
  int x = 0;
  // A column's left edge is the sum of the widths before it, in the header's own coordinates.
  for (int i = 0; i < index; ++i) x += cols[static_cast<size_t>(i)].width;
  CRect client;
  GetClientRect(&client);
  *rect = RECT{x, 0, x + cols[static_cast<size_t>(index)].width, client.Height()};
  return TRUE;
}

std::string CHeaderCtrl::GetItemText(int index) const {
  const auto& cols = HeaderOf(*this).columns;
  return index >= 0 && index < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(index)].text : std::string();
}

int CHeaderCtrl::GetItemWidth(int index) const {
  const auto& cols = HeaderOf(*this).columns;
  return index >= 0 && index < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(index)].width : 0;
}

int CHeaderCtrl::GetItemFormat(int index) const {
  const auto& cols = HeaderOf(*this).columns;
  return index >= 0 && index < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(index)].format : 0;
}

BOOL CHeaderCtrl::Layout(HDLAYOUT* layout) {
  return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)));
}

LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case HDM_LAYOUT: {
      win::detail::NoteDefault(m_hWnd, message);
      auto* l = reinterpret_cast<HDLAYOUT*>(lParam);
      // Both the rectangle and the position record are needed.
      if (!l || !l->prc || !l->pwpos) return FALSE;
      // A header without WS_VISIBLE, as under LVS_NOCOLUMNHEADER, is placed with zero height and
      // takes no room.
      const int h = (GetStyle() & WS_VISIBLE) ? kDefaultHeight : 0;
      l->pwpos->hwnd = m_hWnd;
      l->pwpos->x = l->prc->left;
      l->pwpos->y = l->prc->top;
      l->pwpos->cx = l->prc->right - l->prc->left;
      l->pwpos->cy = h;
      // The caller's rectangle loses the header's band: for prc (0, 0, 300, 200) with a visible
      // header, pwpos becomes (0, 0, 300, kDefaultHeight) and prc.top becomes kDefaultHeight.
      l->prc->top += h;
      return TRUE;
    }
    // Returns 1 with nothing erased because WM_PAINT fills the whole header.
    case WM_ERASEBKGND: win::detail::NoteDefault(m_hWnd, message); return 1;
    case WM_PAINT: {
      win::detail::NoteDefault(m_hWnd, message);
      const auto target = win::detail::CurrentPaintTarget(m_hWnd);
      // Painting happens only when there is a paint target image.
      if (!target.image) return 0;
      QPainter p(target.image);
      const QRect r = target.image->rect();
      p.fillRect(r, QColor(240, 240, 240));
      p.setFont(win::detail::FontOfWindow(*Core(), QFont()));
      int x = 0;
      for (const Column& c : HeaderOf(*this).columns) {
        // Cells start at x = 0; horizontal scrolling moves the header window itself (see
        // PlaceHeader), not the cells inside it.
        const QRect cell(x, 0, c.width, r.height());
        p.setPen(QColor(0, 0, 0));
        // Text keeps 6 pixels from each side of its cell.
        p.drawText(cell.adjusted(6, 0, -6, 0), Align(c.format), Text(c.text));
        p.setPen(QColor(213, 213, 213));
        // A separator at each cell's right edge, 2 pixels short of the top and 3 of the bottom.
        p.drawLine(cell.right(), 2, cell.right(), r.height() - 3);
        x += c.width;
      }
      p.setPen(QColor(213, 213, 213));
      p.drawLine(0, r.height() - 1, r.width(), r.height() - 1);
      return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

// -- list -----------------------------------------------------------------------------------------

struct CListCtrl::State {
  // cells holds column 0 (the item text) first; a row may hold fewer cells than there are columns,
  // and missing ones read as empty. state holds LVIS_ bits, the state-image index included.
  struct Row {
    std::vector<std::string> cells;  // GBK, one per column (grown on demand)
    UINT_PTR data = 0;
    UINT state = 0;
  };
  std::unique_ptr<CHeaderCtrl> header;  // the object made with the list (another may subclass it)
  // The header is found from this handle at each use, so whatever object the handle maps to
  // answers.
  HWND headerHwnd = nullptr;
  std::vector<Row> rows;
  DWORD exStyle = 0;
  // Owner-drawn lists replace this with the parent's WM_MEASUREITEM answer.
  int rowHeight = 18;
  // The height HDM_LAYOUT took at the last placement; 0 when there is no header.
  int headerHeight = CHeaderCtrl::kDefaultHeight;
  // Index of the first row shown.
  int top = 0;
  int left = 0;  // pixels scrolled to the left
  bool redraw = true;
  // Set when a change comes in while redraw is off, so WM_SETREDRAW can repaint once it is turned
  // back on.
  bool dirtyWhileOff = false;
  // Recorded at button down so button up can send NM_CLICK with the press point.
  bool pressedInRows = false;
  CPoint pressPoint;
  bool draggingThumb = false;
  bool draggingHThumb = false;
  // Distance from the thumb's start to the pointer at the press, kept so the thumb does not jump
  // under the pointer.
  int dragOffset = 0;
};

struct CListCtrl::Bars {
  bool vert = false, horz = false;
  int viewRight = 0;   // the rows' area ends here: left of the vertical bar
  int viewBottom = 0;  // and here: above the horizontal bar
};

CListCtrl::CListCtrl() = default;

CListCtrl::~CListCtrl() {
  if (m_hWnd) DestroyWindow();
}

CListCtrl::State& CListCtrl::St() const {
  auto* core = Core();
  if (!core->controlState) core->controlState = std::make_shared<State>();
  return *static_cast<State*>(core->controlState.get());
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The base window, and with it State, must exist before the header is made.
  if (!CWnd::Create("SysListView32", "", style, rect, parent, id)) return FALSE;
  State& s = St();
  s.header = std::make_unique<CHeaderCtrl>();
  CRect client;
  GetClientRect(&client);
  // The header is made hidden under LVS_NOCOLUMNHEADER, which gives it zero height in HDM_LAYOUT.
  const DWORD headerStyle = WS_CHILD | ((style & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
  s.header->Create(headerStyle, RECT{0, 0, client.Width(), CHeaderCtrl::kDefaultHeight}, this, 0);
  s.header->SetFont(GetFont(), FALSE);
  s.headerHwnd = s.header->m_hWnd;
  // Laid out after the header exists so headerHeight is measured before MeasureRows clamps the
  // scroll with it.
  LayOutHeader();
  MeasureRows();
  return TRUE;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  if (!m_hWnd) return nullptr;
  // Null when the handle does not map to a CHeaderCtrl; column calls then report failure or 0.
  return dynamic_cast<CHeaderCtrl*>(CWnd::FromHandle(St().headerHwnd));
}

DWORD CListCtrl::GetExtendedStyle() const { return m_hWnd ? St().exStyle : 0; }

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  State& s = St();
  const DWORD old = s.exStyle;
  s.exStyle = exStyle;
  Changed();
  return old;
}

void CListCtrl::MeasureRows() {
  State& s = St();
  // Only owner-drawn lists ask the parent. The current height goes out as the suggestion, and an
  // answer of 0 keeps it.
  if (GetStyle() & LVS_OWNERDRAWFIXED) {
    if (CWnd* parent = GetParent()) {
      MEASUREITEMSTRUCT mis;
      mis.CtlType = ODT_LISTVIEW;
      mis.CtlID = static_cast<UINT>(GetDlgCtrlID());
      mis.itemHeight = static_cast<UINT>(s.rowHeight);
      parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
      if (mis.itemHeight > 0) s.rowHeight = static_cast<int>(mis.itemHeight);
    }
  }
  // The page size depends on the row height, so the scroll is clamped again.
  ClampScroll();
}

void CListCtrl::LayOutHeader() {
  PlaceHeader();
  ClampScroll();
}

void CListCtrl::PlaceHeader() {
  State& s = St();
  CWnd* header = CWnd::FromHandle(s.headerHwnd);
  // With no header the rows start at the top of the client area.
  if (!header) {
    s.headerHeight = 0;
    return;
  }
  CRect client;
  GetClientRect(&client);
  // Laid out over the width scrolled away as well, so the header moves with the cells.
  RECT area = client;
  // With 50 pixels scrolled and a client 300 wide, the header is laid out from -50 and 350 wide,
  // so its columns line up with cells drawn at -left.
  area.left -= s.left;
  WINDOWPOS pos;
  HDLAYOUT layout{&area, &pos};
  if (header->SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) {
    // The header's height is how far HDM_LAYOUT moved the top down; if the handler answers FALSE,
    // the earlier height and position stay.
    s.headerHeight = std::max(0, static_cast<int>(area.top - client.top));
    header->SetWindowPos(nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CListCtrl::Changed() {
  State& s = St();
  // With redraw off, nothing is invalidated; the change is only remembered.
  if (!s.redraw) {
    s.dirtyWhileOff = true;
    return;
  }
  Invalidate();
}

int CListCtrl::GetColumnCount() const {
  const CHeaderCtrl* h = GetHeaderCtrl();
  return h ? h->GetItemCount() : 0;
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int) {
  CHeaderCtrl* h = GetHeaderCtrl();
  if (!h || index < 0) return -1;
  auto& cols = HeaderOf(*h).columns;
  // An index past the end appends; a negative width becomes 100; the last argument is not used.
  const int at = std::min(index, static_cast<int>(cols.size()));
  cols.insert(cols.begin() + at, Column{heading ? heading : "", width < 0 ? 100 : width, format});
  // Rows with a cell at or past the insertion point get an empty cell there so their later texts
  // keep their columns: cells a, b with a column inserted at 1 become a, empty, b, while a row of
  // one cell is untouched by an insert at 1. Inserting at 0 moves the item text into column 1.
  for (auto& row : St().rows)
    if (static_cast<int>(row.cells.size()) > at) row.cells.insert(row.cells.begin() + at, std::string());
  h->Invalidate();
  // The total width changed, so the horizontal bar and the left offset may no longer fit.
  ClampScroll();
  Changed();
  return at;
}

BOOL CListCtrl::DeleteColumn(int index) {
  CHeaderCtrl* h = GetHeaderCtrl();
  if (!h) return FALSE;
  auto& cols = HeaderOf(*h).columns;
  if (index < 0 || index >= static_cast<int>(cols.size())) return FALSE;
  cols.erase(cols.begin() + index);
  // Rows drop the cell of the deleted column, if they hold one.
  for (auto& row : St().rows)
    if (static_cast<int>(row.cells.size()) > index) row.cells.erase(row.cells.begin() + index);
  h->Invalidate();
  ClampScroll();
  Changed();
  return TRUE;
}

int CListCtrl::GetColumnWidth(int index) const {
  const CHeaderCtrl* h = GetHeaderCtrl();
  return h ? h->GetItemWidth(index) : 0;
}

BOOL CListCtrl::SetColumnWidth(int index, int width) {
  CHeaderCtrl* h = GetHeaderCtrl();
  if (!h) return FALSE;
  auto& cols = HeaderOf(*h).columns;
  if (index < 0 || index >= static_cast<int>(cols.size())) return FALSE;
  // Negative widths become 0.
  cols[static_cast<size_t>(index)].width = std::max(0, width);
  h->Invalidate();
  ClampScroll();
  Changed();
  return TRUE;
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
  if (!m_hWnd || index < 0) return -1;
  State& s = St();
  // An index past the end appends; only the item text (column 0) is set.
  const int at = std::min(index, static_cast<int>(s.rows.size()));
  State::Row row;
  row.cells.emplace_back(text ? text : "");
  s.rows.insert(s.rows.begin() + at, std::move(row));
  Changed();
  return at;
}

BOOL CListCtrl::DeleteItem(int index) {
  if (!m_hWnd) return FALSE;
  State& s = St();
  if (index < 0 || index >= static_cast<int>(s.rows.size())) return FALSE;
  s.rows.erase(s.rows.begin() + index);
  ClampScroll();
  Changed();
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  if (!m_hWnd) return FALSE;
  State& s = St();
  s.rows.clear();
  // Emptying the list also scrolls back to row 0.
  s.top = 0;
  ClampScroll();
  Changed();
  return TRUE;
}

int CListCtrl::GetItemCount() const { return m_hWnd ? static_cast<int>(St().rows.size()) : 0; }

BOOL CListCtrl::SetItemCountEx(int count) {
  if (!m_hWnd || count < 0) return FALSE;
  // New rows have no text, data or state; existing rows keep theirs.
  St().rows.resize(static_cast<size_t>(count));
  ClampScroll();
  Changed();
  return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
  // Virtual lists (LVS_OWNERDATA) hold no texts; GetItemText asks the parent instead.
  if (!m_hWnd || (GetStyle() & LVS_OWNERDATA)) return FALSE;
  State& s = St();
  // With no columns, subitem 0 is still accepted.
  if (item < 0 || item >= static_cast<int>(s.rows.size()) || subItem < 0 || subItem >= std::max(1, GetColumnCount()))
    return FALSE;
  auto& cells = s.rows[static_cast<size_t>(item)].cells;
  // A row grows to the subitem written; cells in between stay empty.
  if (static_cast<int>(cells.size()) <= subItem) cells.resize(static_cast<size_t>(subItem) + 1);
  cells[static_cast<size_t>(subItem)] = text ? text : "";
  // Only the changed row is repainted, or the change is remembered while redraw is off.
  if (s.redraw) RedrawItems(item, item);
  else s.dirtyWhileOff = true;
  return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  if (!m_hWnd) return {};
  const State& s = St();
  if (item < 0 || item >= static_cast<int>(s.rows.size()) || subItem < 0) return {};
  // A virtual list asks the parent for each text through LVN_GETDISPINFO with a zeroed 260-byte
  // buffer. The parent may fill the buffer or point pszText at its own text; a parent that does
  // neither leaves the text empty.
  if (GetStyle() & LVS_OWNERDATA) {
    CWnd* parent = GetParent();
    if (!parent) return {};
    char buffer[260] = {};
    NMLVDISPINFO nm;
    nm.item.mask = LVIF_TEXT;
    nm.item.iItem = item;
    nm.item.iSubItem = subItem;
    nm.item.pszText = buffer;
    nm.item.cchTextMax = sizeof buffer;
    // NotifyParent takes the list as non-const.
    NotifyParent(const_cast<CListCtrl&>(*this), *parent, nm, LVN_GETDISPINFO);
    return nm.item.pszText ? std::string(nm.item.pszText) : std::string();
  }
  const auto& cells = s.rows[static_cast<size_t>(item)].cells;
  return subItem < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(subItem)] : std::string();
}

int CListCtrl::GetItemText(int item, int subItem, LPSTR buffer, int length) const {
  // At most length - 1 bytes are copied before the terminator: length 4 and text abcdef give abc
  // and return 3.
  if (!buffer || length <= 0) return 0;
  const std::string t = GetItemText(item, subItem);
  const int n = std::min(static_cast<int>(t.size()), length - 1);
  std::memcpy(buffer, t.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

BOOL CListCtrl::SetItemData(int item, UINT_PTR data) {
  if (!m_hWnd || item < 0 || item >= GetItemCount()) return FALSE;
  St().rows[static_cast<size_t>(item)].data = data;
  return TRUE;
}

UINT_PTR CListCtrl::GetItemData(int item) const {
  // An invalid item reads as 0, the same as a row whose data is 0.
  if (!m_hWnd || item < 0 || item >= GetItemCount()) return 0;
  return St().rows[static_cast<size_t>(item)].data;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  if (!m_hWnd) return FALSE;
  State& s = St();
  // Only the bits in mask change: state 0x2 with mask 0x3 on a row holding 0x5 leaves 0x6.
  auto set = [&](State::Row& r) { r.state = (r.state & ~mask) | (state & mask); };
  // Item -1 changes every row and repaints the whole list. Neither path sends LVN_ITEMCHANGED;
  // ChangeState does.
  if (item == -1) {
    for (auto& r : s.rows) set(r);
    Changed();
    return TRUE;
  }
  if (item < 0 || item >= static_cast<int>(s.rows.size())) return FALSE;
  set(s.rows[static_cast<size_t>(item)]);
  RedrawItems(item, item);
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  if (!m_hWnd || item < 0 || item >= GetItemCount()) return 0;
  return St().rows[static_cast<size_t>(item)].state & mask;
}

int CListCtrl::GetNextSelected(int after) const {
  // Searches from the row after `after`; -1 starts at row 0.
  for (int i = std::max(0, after + 1); i < GetItemCount(); ++i)
    if (St().rows[static_cast<size_t>(i)].state & LVIS_SELECTED) return i;
  return -1;
}

int CListCtrl::FocusedRow() const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (St().rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// State-image index 2 reads as checked; index 1 and index 0 (no image) read as unchecked.
BOOL CListCtrl::GetCheck(int item) const { return GetItemState(item, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

BOOL CListCtrl::SetCheck(int item, BOOL check) {
  return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void CListCtrl::ChangeState(int item, UINT state, UINT mask) {
  if (!m_hWnd || item < 0 || item >= GetItemCount()) return;
  State::Row& row = St().rows[static_cast<size_t>(item)];
  const UINT old = row.state, now = (old & ~mask) | (state & mask);
  // An unchanged state sends no notification and no repaint.
  if (now == old) return;
  row.state = now;
  // The data is read before the parent is told, since the parent may change the rows while
  // handling the notification.
  const LPARAM data = static_cast<LPARAM>(row.data);
  RedrawItems(item, item);
  CWnd* parent = GetParent();
  if (!parent) return;
  NMLISTVIEW nm;
  nm.iItem = item;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = data;
  // The parent sees old and new state; it may destroy the list while handling this, which the
  // callers check for.
  NotifyParent(*this, *parent, nm, LVN_ITEMCHANGED);
}

void CListCtrl::SelectOnly(int item, bool show) {
  // The handle is kept because each ChangeState notifies the parent, which may destroy the list;
  // IsWindow is asked after every step.
  const HWND self = m_hWnd;
  constexpr UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  // Every other row loses both selection and focus, each change notifying on its own.
  for (int i = 0; i < GetItemCount() && ::IsWindow(self); ++i)
    if (i != item && GetItemState(i, both)) ChangeState(i, 0, both);
  if (!::IsWindow(self)) return;
  // The chosen row is selected and focused last; with show it is also scrolled into view.
  ChangeState(item, both, both);
  if (show && ::IsWindow(self)) EnsureVisible(item, FALSE);
}

int CListCtrl::GetRowHeight() const { return m_hWnd ? St().rowHeight : 0; }
int CListCtrl::GetHeaderHeight() const { return m_hWnd ? St().headerHeight : 0; }
int CListCtrl::GetTopIndex() const { return m_hWnd ? St().top : 0; }

int CListCtrl::TotalColumnWidth() const {
  const CHeaderCtrl* h = GetHeaderCtrl();
  int total = 0;
  for (int i = 0; h && i < h->GetItemCount(); ++i) total += h->GetItemWidth(i);
  return total;
}

// Each bar takes room from the other direction: the vertical bar can make the columns overflow,
// the horizontal one can make the rows overflow.
CListCtrl::Bars CListCtrl::ScrollBars() const {
  Bars b;
  if (!m_hWnd) return b;
  CRect client;
  GetClientRect(&client);
  const State& s = St();
  const int total = TotalColumnWidth();
  // Whole rows that fit below the header, less the horizontal bar's thickness when that bar shows.
  auto rowsThatFit = [&](bool horz) {
    return std::max(0, client.Height() - s.headerHeight - (horz ? kScrollBarWidth : 0)) / std::max(1, s.rowHeight);
  };
  // The horizontal bar is decided first on the full width, and the vertical bar then on the height
  // the horizontal bar leaves.
  b.horz = total > client.Width();
  b.vert = static_cast<int>(s.rows.size()) > rowsThatFit(b.horz);
  // A vertical bar narrows the rows' area, so the columns are checked again: 290 pixels of columns
  // in a 300-pixel client overflow once the vertical bar is more than 10 pixels wide.
  if (b.vert && !b.horz) b.horz = total > client.Width() - kScrollBarWidth;
  b.viewRight = client.right - (b.vert ? kScrollBarWidth : 0);
  b.viewBottom = client.bottom - (b.horz ? kScrollBarWidth : 0);
  return b;
}

int CListCtrl::GetCountPerPage() const {
  if (!m_hWnd) return 0;
  const State& s = St();
  // Counts whole rows only: a view bottom of 200, a header of 20 and rows of 18 give 10.
  return std::max(0, (ScrollBars().viewBottom - s.headerHeight) / std::max(1, s.rowHeight));
}

bool CListCtrl::HasScrollBar() const { return m_hWnd && ScrollBars().vert; }
bool CListCtrl::HasHorzScrollBar() const { return m_hWnd && ScrollBars().horz; }

int CListCtrl::GetScrollPos(int bar) const {
  if (!m_hWnd) return 0;
  // The horizontal position is in pixels; the vertical one is a row index.
  return bar == SB_HORZ ? St().left : bar == SB_VERT ? St().top : 0;
}

int CListCtrl::MostLeft() const {
  const Bars b = ScrollBars();
  // How far the columns reach past the rows' area: 500 pixels of columns and a view ending at 300
  // allow 200 pixels of scroll.
  return b.horz ? std::max(0, TotalColumnWidth() - b.viewRight) : 0;
}

void CListCtrl::ClampScroll() {
  State& s = St();
  // The top row ranges from 0 to the row count less one page, so the last page stays full when
  // there are enough rows.
  const int most = std::max(0, static_cast<int>(s.rows.size()) - GetCountPerPage());
  s.top = std::clamp(s.top, 0, most);
  // The header moves only when the left offset actually changes.
  const int left = std::clamp(s.left, 0, MostLeft());
  if (left != s.left) {
    s.left = left;
    PlaceHeader();
  }
}

void CListCtrl::ScrollHorz(int dx) {
  State& s = St();
  // A scroll that the clamp turns into no change repaints nothing.
  const int left = std::clamp(s.left + dx, 0, MostLeft());
  if (left == s.left) return;
  s.left = left;
  PlaceHeader();
  Changed();
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
  if (!m_hWnd || !rect || item < 0 || item >= GetItemCount()) return FALSE;
  const State& s = St();
  // Rectangles are in client coordinates: the header sits above the rows and the left offset
  // shifts every column.
  const int x = -s.left;
  // Rows above the top get negative y: header 20, rows of 18, top 5 and item 7 give y = 56.
  const int y = s.headerHeight + (item - s.top) * s.rowHeight;
  // LVIR_LABEL and LVIR_ICON span the first column only; other codes span all columns.
  const int width = code == LVIR_LABEL || code == LVIR_ICON ? GetColumnWidth(0) : TotalColumnWidth();
  *rect = RECT{x, y, x + width, y + s.rowHeight};
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, CRect& rect) const {
  if (subItem < 0 || subItem >= std::max(1, GetColumnCount())) return FALSE;
  RECT row;
  if (!GetItemRect(item, &row, LVIR_BOUNDS)) return FALSE;
  // Subitem 0 with LVIR_BOUNDS answers for the whole row.
  if (subItem == 0 && code == LVIR_BOUNDS) {
    rect = row;  // as the list answers for the first column: the whole row
    return TRUE;
  }
  // Other subitems span their own column, starting after the widths before it.
  int x = row.left;
  for (int i = 0; i < subItem; ++i) x += GetColumnWidth(i);
  rect = CRect(x, row.top, x + GetColumnWidth(subItem), row.bottom);
  return TRUE;
}

CRect CListCtrl::GetScrollBarRect() const {
  const Bars b = ScrollBars();
  if (!b.vert) return CRect();
  CRect client;
  GetClientRect(&client);
  // The vertical bar runs from under the header down to the horizontal bar, if any.
  return CRect(client.right - kScrollBarWidth, St().headerHeight, client.right, b.viewBottom);
}

CRect CListCtrl::GetHorzScrollBarRect() const {
  const Bars b = ScrollBars();
  if (!b.horz) return CRect();
  CRect client;
  GetClientRect(&client);
  return CRect(client.left, b.viewBottom, b.viewRight, client.bottom);
}

CRect CListCtrl::GetHorzScrollThumbRect() const {
  const CRect bar = GetHorzScrollBarRect();
  if (bar.IsRectEmpty()) return CRect();
  // The track lies between the two arrow squares.
  const int trackLeft = bar.left + kScrollBarWidth, trackRight = bar.right - kScrollBarWidth;
  const int track = std::max(0, trackRight - trackLeft);
  const int total = TotalColumnWidth(), view = bar.Width();
  // The thumb's length is to the track as the view is to the columns, at least one bar thickness
  // and at most the track: a 200-pixel track, a 300-pixel view and 600 pixels of columns give 100.
  const int thumb = std::min(
      track, std::max(kScrollBarWidth, static_cast<int>(static_cast<long long>(track) * view / std::max(1, total))));
  const int most = std::max(1, total - view);
  // Its position is to the free track as left is to the scroll range: left 150 of 300 puts it 50
  // pixels into the track. The products are taken in long long so wide lists do not overflow.
  const int x = trackLeft + static_cast<int>(static_cast<long long>(track - thumb) * St().left / most);
  return CRect(x, bar.top, x + thumb, bar.bottom);
}

CRect CListCtrl::GetScrollThumbRect() const {
  const CRect bar = GetScrollBarRect();
  if (bar.IsRectEmpty()) return CRect();
  const int trackTop = bar.top + kScrollBarWidth, trackBottom = bar.bottom - kScrollBarWidth;
  const int track = std::max(0, trackBottom - trackTop);
  const int count = GetItemCount(), page = GetCountPerPage();
  const int thumb = std::min(
      track, std::max(kScrollBarWidth, static_cast<int>(static_cast<long long>(track) * page / std::max(1, count))));
  // Rows play the part of pixels here: a 200-pixel track, 10 rows per page and 40 rows give a
  // 50-pixel thumb.
  const int most = std::max(1, count - page);
  // With top 15 of a range of 30, the thumb sits 75 pixels into the track.
  const int y = trackTop + static_cast<int>(static_cast<long long>(track - thumb) * St().top / most);
  return CRect(bar.left, y, bar.right, y + thumb);
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info;
  info.pt = point;
  const int item = SubItemHitTest(&info);
  // The flags are passed back only when asked for.
  if (flags) *flags = info.flags;
  return item;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
  if (!info) return -1;
  info->iItem = info->iSubItem = -1;
  info->flags = LVHT_NOWHERE;
  if (!m_hWnd) return -1;
  const State& s = St();
  CRect client;
  GetClientRect(&client);
  const POINT p = info->pt;
  // A point over the header is LVHT_ABOVE.
  if (p.y < s.headerHeight) {
    info->flags = LVHT_ABOVE;
    return -1;
  }
  const Bars bars = ScrollBars();
  // Points on either scroll bar hit nothing.
  if (bars.vert && p.x >= client.right - kScrollBarWidth) return -1;
  if (bars.horz && p.y >= bars.viewBottom) return -1;
  // Header 20, rows of 18 and top 3 put y = 60 on row 3 + 40 / 18 = 5.
  const int item = s.top + (p.y - s.headerHeight) / std::max(1, s.rowHeight);
  // Below the last row counts as LVHT_BELOW as well as LVHT_NOWHERE.
  if (item >= static_cast<int>(s.rows.size())) {
    info->flags = LVHT_BELOW | LVHT_NOWHERE;
    return -1;
  }
  // Columns are walked from the scrolled left edge; the first one containing x gives the subitem.
  int x = -s.left;
  for (int i = 0; i < GetColumnCount(); ++i) {
    const int w = GetColumnWidth(i);
    if (p.x >= x && p.x < x + w) {
      info->iItem = item;
      info->iSubItem = i;
      info->flags = LVHT_ONITEMLABEL;
      return item;
    }
    x += w;
  }
  return -1;  // right of the last column
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOk) {
  if (!m_hWnd || item < 0 || item >= GetItemCount()) return FALSE;
  State& s = St();
  // Scrolls the least needed: a row above the page becomes the top, and a row below it becomes the
  // last row of the page, so with a page of 10 and top 0, row 15 makes the top 6.
  const int page = std::max(1, GetCountPerPage());
  if (item < s.top) s.top = item;
  else if (item >= s.top + page && !(partialOk && item == s.top + page)) s.top = item - page + 1;
  ClampScroll();
  Changed();
  return TRUE;
}

BOOL CListCtrl::Scroll(CSize size) {
  if (!m_hWnd) return FALSE;
  if (size.cx != 0) ScrollHorz(size.cx);
  State& s = St();
  // Pixels turn into whole rows: 40 pixels with rows of 18 move 2 rows.
  const int rows = size.cy / std::max(1, s.rowHeight);
  const int before = s.top;
  // Any nonzero movement under one row still moves one row, so 5 pixels down moves 1 row and 5 up
  // moves -1.
  s.top += rows == 0 && size.cy != 0 ? (size.cy > 0 ? 1 : -1) : rows;
  ClampScroll();
  if (s.top != before) Changed();
  return TRUE;
}

BOOL CListCtrl::RedrawItems(int first, int last) {
  // With redraw off nothing is invalidated and FALSE comes back; callers record the change
  // themselves.
  if (!m_hWnd || !St().redraw) return FALSE;
  RECT a, b;
  if (!GetItemRect(first, &a, LVIR_BOUNDS) || !GetItemRect(std::max(first, last), &b, LVIR_BOUNDS)) return FALSE;
  CRect client;
  GetClientRect(&client);
  // The band runs across the whole client width from the first row's top to the last row's bottom.
  const RECT area{0, a.top, client.right, b.bottom};
  InvalidateRect(&area);
  return TRUE;
}

// Sent as a message so a subclass's handler sees it.
void CListCtrl::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw)); }
bool CListCtrl::IsRedrawOn() const { return m_hWnd && St().redraw; }

void CListCtrl::Notify(int code, CPoint point) {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMITEMACTIVATE nm;
  LVHITTESTINFO info;
  info.pt = point;
  // The point is hit-tested so the parent gets the row and column under it, -1 for none.
  SubItemHitTest(&info);
  nm.iItem = info.iItem;
  nm.iSubItem = info.iSubItem;
  nm.ptAction = point;
  NotifyParent(*this, *parent, nm, static_cast<UINT>(code));
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications from this list itself are handled, not those of its header.
    return hdr && hdr->hwndFrom == m_hWnd ? OnReflectedNotify(hdr, result) : FALSE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

bool CListCtrl::OnScrollBarPress(CPoint point) {
  State& s = St();
  const CRect bar = GetScrollBarRect();
  // On the vertical bar, the arrows move one row, the track beside the thumb a page, and the thumb
  // starts a drag with the mouse captured.
  if (!bar.IsRectEmpty() && bar.PtInRect(point)) {
    const CRect thumb = GetScrollThumbRect();
    const int page = std::max(1, GetCountPerPage());
    if (point.y < bar.top + kScrollBarWidth) s.top -= 1;
    else if (point.y >= bar.bottom - kScrollBarWidth) s.top += 1;
    else if (point.y < thumb.top) s.top -= page;
    else if (point.y >= thumb.bottom) s.top += page;
    else {
      s.draggingThumb = true;
      s.dragOffset = point.y - thumb.top;
      SetCapture();
    }
    // The arrow and page steps are not bounded as they are made; the clamp brings the top back
    // into range.
    ClampScroll();
    Changed();
    return true;
  }
  const CRect hbar = GetHorzScrollBarRect();
  if (hbar.IsRectEmpty()) return false;
  if (hbar.PtInRect(point)) {
    const CRect thumb = GetHorzScrollThumbRect();
    // On the horizontal bar the arrows move kScrollLine pixels and the track a bar's width.
    const int page = std::max(1, hbar.Width());
    if (point.x < hbar.left + kScrollBarWidth) ScrollHorz(-kScrollLine);
    else if (point.x >= hbar.right - kScrollBarWidth) ScrollHorz(kScrollLine);
    else if (point.x < thumb.left) ScrollHorz(-page);
    else if (point.x >= thumb.right) ScrollHorz(page);
    else {
      s.draggingHThumb = true;
      s.dragOffset = point.x - thumb.left;
      SetCapture();
    }
    return true;
  }
  // A point below the horizontal bar's top that is on neither bar is the corner square; it is
  // swallowed too.
  return point.y >= hbar.top;  // the square where the two bars meet
}

void CListCtrl::OnThumbDrag(CPoint point) {
  State& s = St();
  if (s.draggingThumb) {
    const CRect bar = GetScrollBarRect();
    const CRect thumb = GetScrollThumbRect();
    // The track left once the arrow squares and the thumb are taken out.
    const int track = bar.Height() - 2 * kScrollBarWidth - thumb.Height();
    const int y = point.y - s.dragOffset - (bar.top + kScrollBarWidth);
    const int most = std::max(0, GetItemCount() - GetCountPerPage());
    // The thumb's start maps back to a top row, rounded to the nearest: a 150-pixel track, a range
    // of 30 rows and the thumb 75 pixels in give (75 * 30 + 75) / 150 = 15.
    const int top =
        track > 0 ? static_cast<int>((static_cast<long long>(std::clamp(y, 0, track)) * most + track / 2) / track) : 0;
    if (top != s.top) {
      s.top = top;
      Changed();
    }
  } else if (s.draggingHThumb) {
    const CRect bar = GetHorzScrollBarRect();
    const CRect thumb = GetHorzScrollThumbRect();
    const int track = bar.Width() - 2 * kScrollBarWidth - thumb.Width();
    const int x = point.x - s.dragOffset - (bar.left + kScrollBarWidth);
    // The same mapping in pixels; ScrollHorz then clamps the offset and moves the header.
    const int left =
        track > 0 ? static_cast<int>((static_cast<long long>(std::clamp(x, 0, track)) * MostLeft() + track / 2) / track)
                  : 0;
    ScrollHorz(left - s.left);
  }
}

void CListCtrl::OnButton(UINT message, CPoint point) {
  const HWND self = m_hWnd;
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    // Presses on the scroll bars go no further.
    if (OnScrollBarPress(point)) return;
    if (GetFocus() != this) SetFocus();
    const int item = HitTest(point);
    // A press on an unselected row selects it alone; pressing a row that is already selected keeps
    // the current selection.
    if (item >= 0 && !(GetItemState(item, LVIS_SELECTED))) SelectOnly(item, false);
    // Selecting notifies the parent, which may have destroyed the list.
    if (!::IsWindow(self)) return;
    State& s = St();
    // Only presses below the header can become an NM_CLICK.
    s.pressedInRows = point.y >= s.headerHeight;
    s.pressPoint = point;
    if (message == WM_LBUTTONDBLCLK) {
      s.pressedInRows = false;  // the double click is its own notification
      Notify(NM_DBLCLK, point);
    }
    return;
  }
  if (message == WM_LBUTTONUP) {
    State& s = St();
    // The release ending a thumb drag gives up the capture and sends no click.
    if (s.draggingThumb || s.draggingHThumb) {
      s.draggingThumb = s.draggingHThumb = false;
      if (GetCapture() == this) ReleaseCapture();
      return;
    }
    if (s.pressedInRows) {
      s.pressedInRows = false;
      // NM_CLICK reports where the button went down, not where it came up.
      Notify(NM_CLICK, s.pressPoint);
    }
  }
}

void CListCtrl::PaintRows() {
  const State& s = St();
  const HWND self = m_hWnd;
  CRect client;
  GetClientRect(&client);
  const int first = s.top;
  // The last row counted is the one cut off at the bottom, if any; rows under the horizontal bar
  // are painted over by it afterwards.
  const int last = std::min(static_cast<int>(s.rows.size()) - 1,
                            s.top + (client.Height() - s.headerHeight) / std::max(1, s.rowHeight));
  const auto target = win::detail::CurrentPaintTarget(m_hWnd);
  // Owner-drawn rows are drawn by the parent, one WM_DRAWITEM for each row that meets the update
  // area, all sharing one DRAWITEMSTRUCT and one DC from the painting hooks.
  if (GetStyle() & LVS_OWNERDRAWFIXED) {
    CWnd* parent = GetParent();
    const auto& hooks = win::detail::GetPaintingHooks();
    if (parent && first <= last) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_LISTVIEW;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
      dis.itemAction = ODA_DRAWENTIRE;
      dis.hwndItem = m_hWnd;
      dis.hDC = hooks.beginPaintDc ? hooks.beginPaintDc(m_hWnd) : nullptr;
      for (int i = first; i <= last && IsWindow(self); ++i) {
        // The rows are read again for each row because the parent may change them while drawing;
        // the loop also stops if the list is destroyed.
        const auto& row = St().rows;
        if (i >= static_cast<int>(row.size())) break;
        const QRect update = target.update;
        RECT r;
        GetItemRect(i, &r, LVIR_BOUNDS);
        // A row scrolled off to the left still gets a right edge of at least 0.
        r.right = std::max(static_cast<int>(r.right), 0);
        if (!update.isEmpty() && !update.intersects(QRect(0, r.top, client.Width(), r.bottom - r.top))) continue;
        dis.itemID = static_cast<UINT>(i);
        // Of the row's state only the selection reaches the parent.
        dis.itemState = (row[static_cast<size_t>(i)].state & LVIS_SELECTED) ? ODS_SELECTED : 0;
        dis.itemData = row[static_cast<size_t>(i)].data;
        dis.rcItem = r;
        parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      }
      // The DC is handed back only while the list still exists.
      if (dis.hDC && hooks.endPaintDc && IsWindow(self)) hooks.endPaintDc(self, dis.hDC);
    }
  } else if (target.image) {
    QPainter p(target.image);
    p.setFont(win::detail::FontOfWindow(*Core(), QFont()));
    for (int i = first; i <= last; ++i) {
      RECT r;
      GetItemRect(i, &r, LVIR_BOUNDS);
      const bool selected = s.rows[static_cast<size_t>(i)].state & LVIS_SELECTED;
      // A selected row is filled light blue across the whole client width, other rows white.
      p.fillRect(QRect(0, r.top, client.Width(), s.rowHeight),
                 selected ? QColor(204, 232, 255) : QColor(255, 255, 255));
      p.setPen(QColor(0, 0, 0));
      int x = r.left;
      for (int c = 0; c < GetColumnCount(); ++c) {
        const int w = GetColumnWidth(c);
        // Each cell's text keeps 6 pixels from its column's sides and takes the header column's
        // alignment.
        p.drawText(QRect(x + 6, r.top, w - 12, s.rowHeight), Align(GetHeaderCtrl()->GetItemFormat(c)),
                   Text(GetItemText(i, c)));
        x += w;
      }
    }
  }
  // The bars are drawn last so that they cover the rows beneath them.
  if (!IsWindow(self) || !target.image) return;
  const Bars bars = ScrollBars();
  if (!bars.vert && !bars.horz) return;
  QPainter p(target.image);
  if (bars.vert) DrawScrollBar(p, GetScrollBarRect(), GetScrollThumbRect(), true);
  if (bars.horz) DrawScrollBar(p, GetHorzScrollBarRect(), GetHorzScrollThumbRect(), false);
  // With both bars the square where they meet is filled in the track colour.
  if (bars.vert && bars.horz)
    p.fillRect(QRect(bars.viewRight, bars.viewBottom, client.right - bars.viewRight, client.bottom - bars.viewBottom),
               QColor(240, 240, 240));
}

void CListCtrl::OnKey(UINT key) {
  const HWND self = m_hWnd;
  // Every key goes to the parent first as LVN_KEYDOWN; the parent may destroy the list, after
  // which nothing more happens.
  if (CWnd* parent = GetParent()) {
    NMLVKEYDOWN nm;
    nm.wVKey = static_cast<WORD>(key);
    NotifyParent(*this, *parent, nm, LVN_KEYDOWN);
    if (!::IsWindow(self)) return;
  }
  switch (key) {
    // Left and right scroll sideways and change no selection.
    case VK_LEFT: ScrollHorz(-kScrollLine); return;
    case VK_RIGHT: ScrollHorz(kScrollLine); return;
    case VK_SPACE: {
      const int focus = FocusedRow();
      // With LVS_EX_CHECKBOXES, space toggles the focused row's check through ChangeState, which
      // notifies the parent.
      if ((St().exStyle & LVS_EX_CHECKBOXES) && focus >= 0)
        ChangeState(focus, INDEXTOSTATEIMAGEMASK(GetCheck(focus) ? 1 : 2), LVIS_STATEIMAGEMASK);
      return;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: break;
    default: return;
  }
  const int count = GetItemCount();
  // An empty list has nowhere to move.
  if (count == 0) return;
  const int focus = FocusedRow(), top = St().top, last = count - 1;
  const int page = std::max(1, GetCountPerPage());
  // The last row wholly shown on the current page.
  const int bottom = std::min(last, top + page - 1);
  int to = 0;
  switch (key) {
    // Without a focused row, up and down go to row 0.
    case VK_UP: to = focus < 0 ? 0 : focus - 1; break;
    case VK_DOWN: to = focus < 0 ? 0 : focus + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = last; break;
    // The first press goes to the edge of the page shown, the next ones a page further, the row
    // at that edge staying in view at the other.
    case VK_PRIOR: to = focus < 0 || focus > top ? top : focus - std::max(1, page - 1); break;
    // With a page of 10, top 0 and focus on row 2, the first press goes to row 9; the next goes to
    // 18, and scrolling it into view makes 9 the top, so row 9 stays shown.
    case VK_NEXT: to = focus < bottom ? bottom : focus + std::max(1, page - 1); break;
    default: break;
  }
  // The target is clamped into the rows, then selected alone and scrolled into view.
  SelectOnly(std::clamp(to, 0, last), true);
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto note = [&] { win::detail::NoteDefault(m_hWnd, message); };
  switch (message) {
    case WM_PAINT:
      note();
      PaintRows();
      return 0;
    case WM_ERASEBKGND: {
      note();
      const auto target = win::detail::CurrentPaintTarget(m_hWnd);
      // The rows' background is white wherever no row is drawn.
      if (target.image) QPainter(target.image).fillRect(target.image->rect(), QColor(255, 255, 255));
      return 1;
    }
    case WM_SETREDRAW: {
      note();
      State& s = St();
      s.redraw = wParam != 0;
      // Turning redraw back on after changes clamps the scroll and repaints everything once.
      if (s.redraw && s.dirtyWhileOff) {
        s.dirtyWhileOff = false;
        ClampScroll();
        Invalidate();
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      // The base handler runs first, so the new geometry is in place before the row height is
      // asked for.
      const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
      if (m_hWnd) {
        // Asks the owner again for the row height, as a list does when it is moved or sized.
        MeasureRows();
        Changed();
      }
      return r;
    }
    case WM_SIZE:
      note();
      // A resize places the header again and clamps the scroll to the new size.
      LayOutHeader();
      Changed();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      note();
      // GET_X_LPARAM and GET_Y_LPARAM keep negative coordinates negative.
      OnButton(message, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      note();
      // Every move goes to OnThumbDrag, which acts only while a thumb is being dragged.
      OnThumbDrag(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_MOUSEWHEEL: {
      note();
      // A positive delta (wheel turned away from the user) scrolls back by three rows or three
      // lines; only the sign is used.
      const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // Shift turns the wheel sideways when there is something to the side.
      if ((LOWORD(wParam) & MK_SHIFT) && HasHorzScrollBar()) ScrollHorz((delta > 0 ? -3 : 3) * kScrollLine);
      else Scroll(CSize(0, (delta > 0 ? -3 : 3) * GetRowHeight()));
      return 1;
    }
    case WM_MOUSEHWHEEL: {
      note();
      const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // A positive horizontal delta scrolls right by three lines.
      if (delta != 0) ScrollHorz((delta > 0 ? 3 : -3) * kScrollLine);
      return 1;
    }
    case WM_KEYDOWN:
      note();
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_SETFONT: {
      const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
      // The header takes the list's font after the list has stored it, without repainting.
      if (CWnd* h = CWnd::FromHandle(St().headerHwnd)) h->SetFont(reinterpret_cast<HFONT>(wParam), FALSE);
      return r;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
