// The report list and its header, and the date picker: geometry, hit tests, owner drawing,
// notifications to the parent (reflected to the list first), scrolling both ways, the keyboard
// and redraw control; the picker's value, its drop-down calendar, its keyboard and its border.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWheelEvent>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/controls/date_time.h"
#include "platform/win/controls/list_ctrl.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/CDC.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/machine_zone.h"

using wintest::Recorder;

namespace {

// Paints rows in red and blue by parity through the DC the list lends (one column in green when
// asked), and answers a row height.
class Owner : public Recorder {
 public:
  int rowHeight = 35;
  int greenColumn = -1;
  std::vector<int> drawn;
  std::vector<RECT> drawnRects;
  std::vector<NMITEMACTIVATE> notes;
  std::vector<int> codes;  // every list notification, in order
  std::vector<NMLISTVIEW> changes;
  std::vector<WORD> keys;
  std::vector<std::pair<int, int>> asked;  // LVN_GETDISPINFO: (row, column)
  bool copyText = false;                   // answers into the list's buffer instead of with a text of its own
  std::string answer;

 protected:
  // Measure and draw requests are answered here and return TRUE; every other message goes on to
  // Recorder unchanged.
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_MEASUREITEM) {
      // The list takes this value as its row height, so the owner-drawn tests expect 35 at
      // creation and then 30 after the owner changes its answer and the list is moved.
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = static_cast<UINT>(rowHeight);
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      // The row is recorded before any painting, so `drawn` counts every draw request even when no
      // DC can be had for the handle.
      drawn.push_back(static_cast<int>(dis->itemID));
      drawnRects.push_back(dis->rcItem);
      // When FromHandle gives no CDC nothing is painted, but the row and its rectangle still stay
      // recorded.
      if (CDC* dc = CDC::FromHandle(dis->hDC)) {
        CRect r(dis->rcItem);
        // Even rows are filled red and odd rows blue. With 30-pixel rows, header+15 lies in row 0
        // and reads red, and header+45 lies in row 1 and reads blue.
        dc->FillSolidRect(&r, dis->itemID % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0));
        // The cast yields null when the window behind hwndItem is no CListCtrl; the green cell is
        // then skipped.
        auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandle(dis->hwndItem));
        CRect cell;
        // The label rectangle of `greenColumn` in this row is filled after the row colour, so it
        // paints over it. The scrolling tests set column 3 and look for green inside that cell and
        // blue just left of it.
        if (greenColumn >= 0 && list &&
            list->GetSubItemRect(static_cast<int>(dis->itemID), greenColumn, LVIR_LABEL, cell))
          dc->FillSolidRect(&cell, RGB(0, 160, 0));
      }
      return TRUE;
    }
    return Recorder::WindowProc(msg, w, l);
  }
  // What the list did not take for itself reaches the parent's own handling.
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
    // Recorder gets the first say; a notification it handles is not recorded here at all.
    if (Recorder::OnNotify(w, l, result)) return TRUE;
    const auto* hdr = reinterpret_cast<NMHDR*>(l);
    codes.push_back(hdr->code);
    // The structure is copied by value, because the pointer is only good for the length of this
    // call.
    if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) notes.push_back(*reinterpret_cast<NMITEMACTIVATE*>(l));
    if (hdr->code == LVN_ITEMCHANGED) changes.push_back(*reinterpret_cast<const NMLISTVIEW*>(l));
    if (hdr->code == LVN_KEYDOWN) keys.push_back(reinterpret_cast<const NMLVKEYDOWN*>(l)->wVKey);
    if (hdr->code == LVN_GETDISPINFO) {
      // `item` is a reference into the list's own notification, so whatever is written here is
      // what the list reads back.
      LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(l)->item;
      asked.emplace_back(item.iItem, item.iSubItem);
      // The answer is "c<column>-<row>". Row 77777, column 1 gives "c1-77777", the text the
      // owner-data test expects.
      answer = "c" + std::to_string(item.iSubItem) + "-" + std::to_string(item.iItem);
      // In copy mode the text is written into the list's buffer, cut to cchTextMax. Otherwise
      // pszText points at `answer`, which holds the text until the next request replaces it.
      if (copyText) std::snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "%s", answer.c_str());
      else item.pszText = answer.data();
    }
    // FALSE whatever was recorded, so the notification counts as not handled by this owner.
    return FALSE;
  }
};

// A list that takes its own clicks (as a list with check boxes does) and a header of 35 pixels.
class TallHeader : public CHeaderCtrl {
 protected:
  // The base layout runs first. Only when it reports success is the header's height forced to 35
  // and the area left for rows moved to start 35 pixels below the header's top.
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    const LRESULT r = CHeaderCtrl::WindowProc(msg, w, l);
    if (msg == HDM_LAYOUT && r) {
      auto* layout = reinterpret_cast<HDLAYOUT*>(l);
      layout->pwpos->cy = 35;
      layout->prc->top = layout->pwpos->y + 35;
    }
    return r;
  }
};
// A reflected NM_CLICK is taken while `take` is true. Its (item, column) is recorded and TRUE is
// returned, so the parent never hears of it. Any other code, or `take` false, returns FALSE and
// the notification goes on to the parent.
class ClickingList : public CListCtrl {
 public:
  // One (iItem, iSubItem) pair for each click the list took.
  std::vector<std::pair<int, int>> reflected;
  bool take = true;

 protected:
  BOOL OnReflectedNotify(NMHDR* hdr, LRESULT* result) override {
    if (hdr->code != NM_CLICK || !take) return FALSE;
    const auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    reflected.emplace_back(nm->iItem, nm->iSubItem);
    *result = 0;
    return TRUE;
  }
};

// Each test's lists are children of one shown top-level Owner, 600 by 500 at (40, 40), which
// records what they send. SetUp's ASSERT ends the test if that window cannot be made.
class ListControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateTop(40, 40, 600, 500));
    owner.ShowWindow(SW_SHOW);
  }
  // Three columns 60, 80, 100 wide and `rows` rows "r<i>" / "a<i>" / "b<i>".
  void Fill(CListCtrl& list, int rows) {
    // The widths add up to 240 (60, 80 and 100). Rows end at x = 240, and a point further right
    // hits no cell.
    list.InsertColumn(0, "one", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "two", LVCFMT_CENTER, 80);
    list.InsertColumn(2, "three", LVCFMT_RIGHT, 100);
    for (int i = 0; i < rows; ++i) {
      const std::string n = std::to_string(i);
      // Rows are appended in order, so each insert must return its own index.
      EXPECT_EQ(list.InsertItem(i, ("r" + n).c_str()), i);
      list.SetItemText(i, 1, ("a" + n).c_str());
      list.SetItemText(i, 2, ("b" + n).c_str());
    }
  }
  Owner owner;
};

// A 400 by 300 list with the default header height; every cell rectangle is derived from the
// column widths and the row height.
TEST_F(ListControl, ColumnsRowsAndHitTestsFollowTheGeometry) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 50));
  Fill(list, 5);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemText(2), "three");
  EXPECT_EQ(list.GetItemText(3, 1), "a3");
  // Reading a column or a row that does not exist gives an empty text; the two writes below fail
  // for the same reason.
  EXPECT_EQ(list.GetItemText(3, 7), "");
  EXPECT_EQ(list.GetItemText(9, 0), "");
  EXPECT_FALSE(list.SetItemText(9, 0, "x"));
  EXPECT_FALSE(list.SetItemText(0, 3, "x"));  // no fourth column
  const int top = list.GetHeaderHeight(), h = list.GetRowHeight();
  EXPECT_EQ(top, CHeaderCtrl::kDefaultHeight);
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_LABEL, cell));
  // Row 2, column 1 runs from x = 60 (after the 60-pixel first column) to 140 (60 + 80). Its top
  // is two rows below the header.
  EXPECT_EQ(cell, CRect(60, top + 2 * h, 140, top + 3 * h));
  RECT row;
  ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
  EXPECT_EQ(CRect(row), CRect(0, top + 2 * h, 240, top + 3 * h));

  struct Case {
    CPoint at;
    int item, sub;
  };
  // x = 61 is the first pixel of column 1 (60..140). x = 239 is the last pixel of column 2. y =
  // top + 5h - 1 is the last line of row 4.
  const Case cases[] = {
      {{5, top + 1}, 0, 0},           {{61, top + h + 1}, 1, 1}, {{239, top + 4 * h + h - 1}, 4, 2},
      {{5, top - 1}, -1, -1},          // on the header
      {{5, top + 5 * h + 1}, -1, -1},  // below the last row
      {{241, top + 1}, -1, -1},        // right of the last column
  };
  for (const Case& c : cases) {
    LVHITTESTINFO info;
    info.pt = c.at;
    // SubItemHitTest returns the row and also fills iItem and iSubItem; both are -1 off the rows.
    EXPECT_EQ(list.SubItemHitTest(&info), c.item) << c.at.x << "," << c.at.y;
    EXPECT_EQ(info.iItem, c.item);
    EXPECT_EQ(info.iSubItem, c.sub);
  }
  // Rows and columns come and go; the cells move with their column.
  EXPECT_TRUE(list.DeleteItem(0));
  // With row 0 deleted, former row 1 becomes row 0, so its first cell reads "r1".
  EXPECT_EQ(list.GetItemText(0, 0), "r1");
  // A column inserted at 1 pushes the old column 1 to index 2, and its texts go with it; deleting
  // it brings them back to index 1.
  EXPECT_EQ(list.InsertColumn(1, "mid", LVCFMT_LEFT, 30), 1);
  EXPECT_EQ(list.GetItemText(0, 2), "a1");
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetItemText(0, 1), "a1");
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

// Owner-drawn rows: the height comes from WM_MEASUREITEM, and the rows painted come from
// WM_DRAWITEM.
TEST_F(ListControl, OwnerDrawnRowsTakeTheOwnersHeightAndOnlyVisibleRowsAreDrawn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{10, 10, 410, 310}, &owner, 51));
  // 35 is Owner's starting answer.
  EXPECT_EQ(list.GetRowHeight(), 35);
  // The owner changes its answer: the list asks again when it is moved or sized.
  owner.rowHeight = 30;
  // The list is resized to one pixel taller than it was created, and this move is what makes it
  // ask the owner again.
  list.MoveWindow(10, 10, 400, 301);
  EXPECT_EQ(list.GetRowHeight(), 30);
  Fill(list, 100);
  // Cleared just before the grab, so only the draws caused by that paint are counted.
  owner.drawn.clear();
  const QImage img = wintest::Grab(list);
  const int top = list.GetHeaderHeight();
  EXPECT_EQ(img.pixelColor(20, top + 15), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(20, top + 45), QColor(0, 0, 255));
  // 301 - 24 pixels hold nine whole rows and part of a tenth: those are asked for, no more.
  ASSERT_FALSE(owner.drawn.empty());
  EXPECT_EQ(owner.drawn.front(), 0);
  EXPECT_LE(owner.drawn.size(), 10u);
  EXPECT_TRUE(list.HasScrollBar());
  // Only whole rows count as a page: 277 / 30 gives 9.
  EXPECT_EQ(list.GetCountPerPage(), 9);
}

// An owner-data list of a hundred thousand rows holds no texts: it asks its owner for the cells of
// the rows it paints and of what is read, and keeps the rows' states itself.
TEST_F(ListControl, AnOwnerDataListAsksItsOwnerForTheTextsOfTheRowsShownOnly) {
  // The same checks run once with the owner pointing at its own text and once with it copying into
  // the list's buffer.
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copied into the buffer" : "the owner's own text");
    owner.copyText = copy;
    owner.asked.clear();
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, RECT{10, 10, 410, 310}, &owner, 53));
    list.InsertColumn(0, "one", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "two", LVCFMT_LEFT, 80);
    // The count is set without any items, and no text is asked for until something is read or
    // painted.
    ASSERT_TRUE(list.SetItemCountEx(100000));
    EXPECT_EQ(list.GetItemCount(), 100000);
    EXPECT_TRUE(owner.asked.empty());
    // A single read asks the owner once, for exactly that row and column.
    EXPECT_EQ(list.GetItemText(77777, 1), "c1-77777");
    EXPECT_EQ(owner.asked, (std::vector<std::pair<int, int>>{{77777, 1}}));
    // Reads past the end and all text writes are refused without asking, so the log still holds
    // one request.
    EXPECT_EQ(list.GetItemText(100000, 0), "");  // past the end: not asked
    EXPECT_FALSE(list.SetItemText(5, 0, "x"));
    EXPECT_EQ(owner.asked.size(), 1u);

    // Scrolling the last row into view puts it at the foot of the page, so the top row becomes
    // 100000 minus the page.
    ASSERT_TRUE(list.EnsureVisible(99999, FALSE));
    owner.asked.clear();
    // The paint asks only for rows from the top row to the last one; the final request is the last
    // row's second column.
    wintest::Grab(list);
    const int top = list.GetTopIndex(), page = list.GetCountPerPage();
    EXPECT_EQ(top, 100000 - page);
    ASSERT_FALSE(owner.asked.empty());
    for (const auto& [row, column] : owner.asked) {
      EXPECT_GE(row, top);
      EXPECT_LE(row, 99999);
    }
    EXPECT_EQ(owner.asked.back(), std::make_pair(99999, 1));

    // A click selects the row under it; a new count keeps the states of the rows that stay.
    const int h = list.GetRowHeight();
    // The click lands two rows below the first shown row, so it selects row top + 2.
    wintest::Click(owner, wintest::ScreenOf(list, 30, list.GetHeaderHeight() + 2 * h + 2));
    EXPECT_EQ(list.GetNextSelected(-1), top + 2);
    // A larger count keeps the selection. Shrinking to 3 rows drops the selected row, which lies
    // past the end, and scrolls back to row 0.
    ASSERT_TRUE(list.SetItemCountEx(100001));
    EXPECT_EQ(list.GetNextSelected(-1), top + 2);
    ASSERT_TRUE(list.SetItemCountEx(3));
    EXPECT_EQ(list.GetNextSelected(-1), -1);
    EXPECT_EQ(list.GetTopIndex(), 0);
  }
}

// The ClickingList takes single clicks for itself while `take` is set; double clicks are not taken
// and reach the owner.
TEST_F(ListControl, ClicksAreReflectedToTheListAndDoubleClicksReachTheParent) {
  ClickingList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 52));
  Fill(list, 3);
  const int top = list.GetHeaderHeight(), h = list.GetRowHeight();
  // x = 70 lies in column 1 (60..140) of row 1, so the list records (1, 1).
  wintest::Click(owner, wintest::ScreenOf(list, 70, top + h + 2));
  ASSERT_EQ(list.reflected.size(), 1u);
  EXPECT_EQ(list.reflected[0], std::make_pair(1, 1));
  // The click was taken, so the parent got no NM_CLICK. The row was still selected, as the next
  // check shows.
  EXPECT_TRUE(owner.notes.empty());  // the list took it
  EXPECT_EQ(list.GetNextSelected(-1), 1);
  list.take = false;  // not taken: the parent hears of it
  wintest::Click(owner, wintest::ScreenOf(list, 5, top + 2));
  ASSERT_EQ(owner.notes.size(), 1u);
  EXPECT_EQ(owner.notes[0].hdr.code, NM_CLICK);
  EXPECT_EQ(owner.notes[0].iItem, 0);
  // idFrom is the control ID given to Create.
  EXPECT_EQ(owner.notes[0].hdr.idFrom, 52u);
  owner.notes.clear();
  // Three rows end at top + 3h, so this point is 10 pixels below the last row.
  const QPoint below = wintest::ScreenOf(list, 5, top + 3 * h + 10);
  // Press, release, double-click, release: the order in which Qt delivers a double click.
  wintest::Mouse(owner, QEvent::MouseButtonPress, below);
  wintest::Mouse(owner, QEvent::MouseButtonRelease, below);
  wintest::Mouse(owner, QEvent::MouseButtonDblClick, below);
  wintest::Mouse(owner, QEvent::MouseButtonRelease, below);
  ASSERT_FALSE(owner.notes.empty());
  EXPECT_EQ(owner.notes.back().hdr.code, NM_DBLCLK);
  // A double click below the rows still reaches the parent, with item -1.
  EXPECT_EQ(owner.notes.back().iItem, -1);  // below the rows: no item
}

// A list that only shows a vertical bar once its rows no longer fit, and how the wheel, the track
// and the thumb move it.
TEST_F(ListControl, ScrollBarAppearsWhenRowsOverflowAndMovesTheRows) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 53));
  Fill(list, 5);
  EXPECT_FALSE(list.HasScrollBar());
  EXPECT_TRUE(list.GetScrollBarRect().IsRectEmpty());
  // 200 rows are far more than a page, so the bar appears.
  for (int i = 5; i < 200; ++i) list.InsertItem(i, "x");
  ASSERT_TRUE(list.HasScrollBar());
  const CRect bar = list.GetScrollBarRect();
  // The bar runs along the right edge, from the header's foot to the bottom of the 300-pixel-high
  // client area, kScrollBarWidth wide.
  EXPECT_EQ(bar, CRect(400 - CListCtrl::kScrollBarWidth, list.GetHeaderHeight(), 400, 300));
  // This pixel sits in the track, just above the down arrow.
  EXPECT_EQ(wintest::PixelAt(list, bar.left + 1, bar.bottom - CListCtrl::kScrollBarWidth - 2), QColor(240, 240, 240));
  // The wheel moves three rows; a click below the thumb a page; the thumb dragged to the end the rest.
  wintest::Wheel(owner, wintest::ScreenOf(list, 50, 100), -120);
  // -120 is one notch towards the user, which moves three rows.
  EXPECT_EQ(list.GetTopIndex(), 3);
  // A click on the track below the thumb and above the down arrow moves the top by one page.
  wintest::Click(owner, wintest::ScreenOf(list, bar.left + 5, bar.bottom - CListCtrl::kScrollBarWidth - 3));
  EXPECT_EQ(list.GetTopIndex(), 3 + list.GetCountPerPage());
  const CRect thumb = list.GetScrollThumbRect();
  // Dragging the thumb down to y = 299, the client's last line, scrolls as far as it goes: the
  // last row at the foot.
  wintest::Drag(owner, wintest::ScreenOf(list, thumb.left + 5, thumb.top + 2),
                wintest::ScreenOf(list, thumb.left + 5, 299));
  EXPECT_EQ(list.GetTopIndex(), 200 - list.GetCountPerPage());
  // A hit just under the header finds the top row.
  EXPECT_EQ(list.HitTest(CPoint(5, list.GetHeaderHeight() + 1)), 200 - list.GetCountPerPage());
  // Hits on the bar are not rows.
  EXPECT_EQ(list.HitTest(CPoint(bar.left + 2, 100)), -1);
  // EnsureVisible scrolls back up when the row is above the view.
  EXPECT_TRUE(list.EnsureVisible(0, FALSE));
  EXPECT_EQ(list.GetTopIndex(), 0);
  // With no rows the bar goes and the top row resets to 0.
  list.DeleteAllItems();
  EXPECT_FALSE(list.HasScrollBar());
  EXPECT_EQ(list.GetTopIndex(), 0);
}

// While redraw is off, no WM_DRAWITEM reaches the owner.
TEST_F(ListControl, RedrawOffPaintsNothingUntilSwitchedBackOn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{10, 10, 410, 310}, &owner, 54));
  // Pending paints from creation are let through before the log is cleared.
  wintest::Pump(50);
  list.SetRedraw(FALSE);
  EXPECT_FALSE(list.IsRedrawOn());
  owner.drawn.clear();
  Fill(list, 50);
  wintest::Pump(100);
  // Fifty inserts and 100 ms of events led to no draw request.
  EXPECT_TRUE(owner.drawn.empty());
  list.SetRedraw(TRUE);
  wintest::Pump(100);
  // Switching redraw back on brings the painting that was held back.
  EXPECT_FALSE(owner.drawn.empty());
}

// A CHeaderCtrl subclass attached to the list's existing header decides the header's height
// through HDM_LAYOUT.
TEST_F(ListControl, ASubclassedHeaderSetsItsHeightAndTheRowsStartBelowIt) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 55));
  TallHeader header;
  // SubclassWindow attaches TallHeader to the header window the list already has; after that
  // GetHeaderCtrl returns this object.
  ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
  EXPECT_EQ(list.GetHeaderCtrl(), &header);
  // The move makes the list lay out again, so TallHeader's HDM_LAYOUT answer takes effect.
  list.MoveWindow(10, 10, 400, 290);
  EXPECT_EQ(list.GetHeaderHeight(), 35);
  CRect r;
  header.GetWindowRect(&r);
  list.ScreenToClient(&r);
  // The header covers the full 400-pixel width and the first 35 lines of the client area.
  EXPECT_EQ(r, CRect(0, 0, 400, 35));
  Fill(list, 2);
  RECT row;
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.top, 35);
  // The header kept its three columns because the window stayed the same and only the object
  // handling it changed.
  EXPECT_EQ(header.GetItemCount(), 3);  // the columns stayed with the window
  // y = 40 is inside row 0, which is not owner-drawn here and reads white.
  EXPECT_EQ(wintest::PixelAt(list, 5, 40), QColor(255, 255, 255));
}

// -- horizontal scrolling -------------------------------------------------------------------------

// A wheel event with modifiers or turned sideways, sent to the window under the point.
void WheelAt(CWnd& wnd, QPoint global, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // The event goes directly to `wnd`'s own widget, at the global point mapped into it, so the
  // caller picks the receiver. In the angle, y < 0 is towards the user and x < 0 is tilted right.
  QWidget* w = wnd.Core()->widget;
  QWheelEvent ev(w->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), angle, Qt::NoButton, mods,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &ev);
}

// Five columns of 100 pixels in a list 300 wide and 200 high, under its 24-pixel header.
class WideList : public ListControl {
 protected:
  // The client area is 300 by 200, while the five columns take 500 pixels. They never fit, so
  // every WideList has a horizontal bar.
  void Make(CListCtrl& list, int rows, DWORD style = 0) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, RECT{10, 10, 310, 210}, &owner, 70));
    for (int c = 0; c < 5; ++c) list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) {
      list.InsertItem(i, ("r" + std::to_string(i)).c_str());
      for (int c = 1; c < 5; ++c) list.SetItemText(i, c, ("s" + std::to_string(c)).c_str());
    }
  }
  // The header's left edge in list client coordinates. The whole header moves with the horizontal
  // scroll, so this is minus the scroll position.
  static int HeaderLeft(CListCtrl& list) {
    CRect r;
    list.GetHeaderCtrl()->GetWindowRect(&r);
    list.ScreenToClient(&r);
    return r.left;
  }
};

TEST_F(WideList, ColumnsWiderThanTheListGetAHorizontalBarUnderTheRows) {
  CListCtrl list;
  Make(list, 5);
  EXPECT_TRUE(list.HasHorzScrollBar());
  EXPECT_FALSE(list.HasScrollBar());
  const CRect bar = list.GetHorzScrollBarRect();
  // The bar takes the last 17 lines, 183..200, across the full width while no vertical bar is
  // present.
  EXPECT_EQ(bar, CRect(0, 183, 300, 200));
  // The thumb stands for 300 of 500 pixels of the track between the arrows.
  const int track = 300 - 2 * CListCtrl::kScrollBarWidth;
  // The track is 300 - 2 * 17 = 266 pixels. The thumb gets 266 * 300 / 500 = 159 of them, so it
  // runs from 17 to 176.
  EXPECT_EQ(list.GetHorzScrollThumbRect(), CRect(17, 183, 17 + track * 300 / 500, 200));
  // Rows only fill what the header and the bar leave: 159 pixels, which gives 8 whole rows.
  EXPECT_EQ(list.GetCountPerPage(), (200 - 24 - 17) / 18);
  // The vertical bar's look turned on its side: track, thumb 2 pixels in, arrows at the ends.
  const QImage img = wintest::Grab(list);
  // y = 184 is on the track, above the thumb. At y = 191, x = 100 falls on the thumb (17..176) and
  // x = 190 on the track past it. x = 8 and x = 291 fall on the two arrows, and y = 182 on the
  // white row area above the bar.
  EXPECT_EQ(img.pixelColor(100, 184), QColor(240, 240, 240));
  EXPECT_EQ(img.pixelColor(100, 191), QColor(192, 192, 192));
  EXPECT_EQ(img.pixelColor(190, 191), QColor(240, 240, 240));
  EXPECT_EQ(img.pixelColor(8, 191), QColor(96, 96, 96));
  EXPECT_EQ(img.pixelColor(291, 191), QColor(96, 96, 96));
  EXPECT_EQ(img.pixelColor(5, 182), QColor(255, 255, 255));

  // Nine rows fit under the header but not above the bar: the vertical bar comes, shorter by the
  // horizontal one, which now ends at it; the corner between them has the track's colour.
  for (int i = 5; i < 9; ++i) list.InsertItem(i, "x");
  // Nine rows are more than the 8 that fit above the horizontal bar, so the vertical bar appears.
  ASSERT_TRUE(list.HasScrollBar());
  // The vertical bar stops at the horizontal one (183), and the horizontal one now ends at 283.
  // The square 283..300 by 183..200 belongs to neither.
  EXPECT_EQ(list.GetScrollBarRect(), CRect(283, 24, 300, 183));
  EXPECT_EQ(list.GetHorzScrollBarRect(), CRect(0, 183, 283, 200));
  EXPECT_EQ(wintest::PixelAt(list, 291, 191), QColor(240, 240, 240));
  EXPECT_EQ(wintest::PixelAt(list, 291, 176), QColor(96, 96, 96));  // the down arrow, above the corner
  // Neither the corner square nor the bar covering a hidden row hits a row.
  EXPECT_EQ(list.HitTest(CPoint(291, 191)), -1);
  EXPECT_EQ(list.HitTest(CPoint(50, 190)), -1);  // on the bar, over a row that is not shown
  EXPECT_TRUE(list.EnsureVisible(8, FALSE));
  // Row 8 brought into view with 8 rows to a page puts row 1 at the top.
  EXPECT_EQ(list.GetTopIndex(), 1);

  // Columns that fit take both bars away again.
  list.SetColumnWidth(3, 0);
  // Columns 3 and 4 at width 0 leave 300 pixels, exactly the width. The horizontal bar goes, and
  // nine rows then fit in 176 pixels, so the vertical bar goes as well and the top resets.
  list.SetColumnWidth(4, 0);
  EXPECT_FALSE(list.HasHorzScrollBar());
  EXPECT_FALSE(list.HasScrollBar());
  EXPECT_EQ(list.GetTopIndex(), 0);
  // Without a horizontal bar Shift and the wheel still move the rows.
  list.SetColumnWidth(2, 0);  // 200 pixels: room for the vertical bar the rows bring
  // With 200 pixels of columns, the 17-pixel vertical bar fits beside them, so 40 rows bring it
  // without bringing a horizontal bar back.
  for (int i = 9; i < 40; ++i) list.InsertItem(i, "x");
  ASSERT_FALSE(list.HasHorzScrollBar());
  WheelAt(list, wintest::ScreenOf(list, 50, 100), QPoint(0, -120), Qt::ShiftModifier);
  // With no horizontal bar, Shift and one notch scroll three rows, as the plain wheel does, and
  // the horizontal position stays 0.
  EXPECT_EQ(list.GetTopIndex(), 3);
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 0);
}

TEST_F(WideList, EveryWayOfScrollingReachesTheFourthColumnAndTheHeaderMovesInStep) {
  struct Way {
    const char* what;
    std::function<void(CListCtrl&)> scroll;
  };
  // The bar's rectangle is read again on each click, not kept.
  auto bar = [](CListCtrl& l) { return l.GetHorzScrollBarRect(); };
  // Each entry names a way of scrolling and performs it on the list it is given.
  const Way ways[] = {
      {"the thumb dragged to the end",
       [&](CListCtrl& l) {
         const CRect t = l.GetHorzScrollThumbRect();
         // The thumb is dragged from just inside its left end to x = 299, the last client column.
         wintest::Drag(owner, wintest::ScreenOf(l, t.left + 5, t.top + 8), wintest::ScreenOf(l, 299, t.top + 8));
       }},
      {"a click on the track right of the thumb",
       [&](CListCtrl& l) {
         const CRect t = l.GetHorzScrollThumbRect();
         // One click on the track right of the thumb moves a page of 300 pixels, which is held at
         // the largest position.
         wintest::Click(owner, wintest::ScreenOf(l, t.right + 10, t.top + 8));
       }},
      {"ten clicks on the right arrow",
       [&](CListCtrl& l) {
         // Ten clicks on the right arrow, each a line.
         for (int i = 0; i < 10; ++i) wintest::Click(owner, wintest::ScreenOf(l, bar(l).right - 8, bar(l).top + 8));
       }},
      {"Shift and four notches of the wheel",
       [&](CListCtrl& l) {
         for (int i = 0; i < 4; ++i) WheelAt(l, wintest::ScreenOf(l, 100, 60), QPoint(0, -120), Qt::ShiftModifier);
       }},
      {"four notches of the wheel tilted right (Qt counts left as positive)",
       [&](CListCtrl& l) {
         for (int i = 0; i < 4; ++i) WheelAt(l, wintest::ScreenOf(l, 100, 60), QPoint(-120, 0));
       }},
      {"the wheel tilted over the header",
       [&](CListCtrl& l) {
         // A tilt over the header must scroll the list the header belongs to.
         for (int i = 0; i < 4; ++i) WheelAt(*l.GetHeaderCtrl(), wintest::ScreenOf(l, 100, 10), QPoint(-120, 0));
       }},
      {"Right ten times with the focus in the list",
       [&](CListCtrl& l) {
         l.SetFocus();
         for (int i = 0; i < 10; ++i) wintest::Key(l, Qt::Key_Right);
       }},
      {"Scroll by 120 pixels", [](CListCtrl& l) { l.Scroll(CSize(120, 0)); }},
  };
  // Column 3 is painted green in every row, so the grab shows where that cell landed.
  owner.greenColumn = 3;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    CListCtrl list;
    // Owner-drawn rows take the owner's 35 pixels; row 1 is odd, so it is blue.
    Make(list, 3, LVS_OWNERDRAWFIXED);  // rows of 35 (the owner's answer), red and blue
    ASSERT_TRUE(list.HasHorzScrollBar());
    ASSERT_EQ(list.GetScrollPos(SB_HORZ), 0);
    way.scroll(list);
    const int left = list.GetScrollPos(SB_HORZ);
    // Column 3 is fully in view only for positions from 100 to 300. The largest position is 500 -
    // 300 = 200, so the value must lie in 100..200.
    EXPECT_GE(left, 100);
    EXPECT_LE(left, 200);  // 500 - 300
    // The fourth column is wholly in view, where the scroll puts it, and the header with it.
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(1, 3, LVIR_LABEL, cell));
    // Row 1, column 3 sits 35 to 70 pixels below the 24-pixel header and is shifted left by the
    // scroll position.
    EXPECT_EQ(cell, CRect(300 - left, 24 + 35, 400 - left, 24 + 70));
    EXPECT_LE(cell.right, 300);
    EXPECT_EQ(HeaderLeft(list), -left);
    CRect item;
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(3, &item));
    // The header's item 3, moved with the header window, lines up with the cell under it.
    EXPECT_EQ(item.left + HeaderLeft(list), cell.left);
    // The owner draws the rows with the scroll applied.
    owner.drawnRects.clear();
    const QImage img = wintest::Grab(list);
    ASSERT_FALSE(owner.drawnRects.empty());
    // The owner is handed the whole scrolled row, -left to 500 - left, and draws it unclipped.
    EXPECT_EQ(owner.drawnRects.back().left, -left);
    EXPECT_EQ(owner.drawnRects.back().right, 500 - left);
    // Inside the cell the green overpaint shows; three pixels to its left, row 1's blue shows.
    EXPECT_EQ(img.pixelColor(cell.left + 3, cell.top + 5), QColor(0, 160, 0));
    EXPECT_EQ(img.pixelColor(cell.left - 3, cell.top + 5), QColor(0, 0, 255));
    // The line at the right end of the header item for column 3, at y = 10 inside the header.
    EXPECT_EQ(img.pixelColor(cell.right - 1, 10), QColor(213, 213, 213));  // the header's line after "c3"
    // Hit tests take the scroll into account.
    LVHITTESTINFO info;
    // With the scroll taken into account, a point just inside the cell hits row 1, column 3, and
    // one pixel left of it hits column 2.
    info.pt = CPoint(cell.left + 1, cell.top + 1);
    EXPECT_EQ(list.SubItemHitTest(&info), 1);
    EXPECT_EQ(info.iSubItem, 3);
    info.pt = CPoint(cell.left - 1, cell.top + 1);
    list.SubItemHitTest(&info);
    EXPECT_EQ(info.iSubItem, 2);
    // Only the "Scroll by 120 pixels" way saves its grab, under the build directory's screenshots
    // folder.
    if (std::string(way.what).rfind("Scroll", 0) == 0) {
      QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
      EXPECT_TRUE(img.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/list_scrolled.png")));
    }
  }
}

// After a scroll to the far right, each way back left is checked against kScrollLine steps.
TEST_F(WideList, BackToTheStartByTheLeftArrowTheTrackAndTheKeys) {
  CListCtrl list;
  Make(list, 3);
  // A scroll of 1000 is held at the largest position, 500 - 300 = 200.
  list.Scroll(CSize(1000, 0));
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 200);
  const CRect bar = list.GetHorzScrollBarRect();
  // At the end, the thumb's right edge meets the right arrow.
  EXPECT_EQ(list.GetHorzScrollThumbRect().right, bar.right - CListCtrl::kScrollBarWidth);
  // The left arrow moves one line back.
  wintest::Click(owner, wintest::ScreenOf(list, bar.left + 8, bar.top + 8));
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 200 - CListCtrl::kScrollLine);
  // A track click left of the thumb moves back a page of 300, which is held at 0.
  wintest::Click(owner, wintest::ScreenOf(list, list.GetHorzScrollThumbRect().left - 5, bar.top + 8));
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 0);  // a page is the 300 pixels shown
  list.Scroll(CSize(1000, 0));
  list.SetFocus();
  wintest::Key(list, Qt::Key_Left);
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 200 - CListCtrl::kScrollLine);
  // +120 along x is a tilt to the left. It moves three lines back, from 200 - kScrollLine to 200 -
  // 4 kScrollLine; Shift and a notch up then move three more.
  WheelAt(list, wintest::ScreenOf(list, 100, 60), QPoint(120, 0));  // tilted left
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 200 - 4 * CListCtrl::kScrollLine);
  WheelAt(list, wintest::ScreenOf(list, 100, 60), QPoint(0, 120), Qt::ShiftModifier);
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 200 - 7 * CListCtrl::kScrollLine);
  EXPECT_EQ(HeaderLeft(list), -list.GetScrollPos(SB_HORZ));
  // Nothing that only scrolls sideways moves the rows.
  EXPECT_EQ(list.GetTopIndex(), 0);  // none of it moved the rows
}

// After each change the horizontal position is pulled back to at most the columns' width less the
// visible width.
TEST_F(WideList, TheScrollComesBackWithinRangeWhenTheListGrowsOrColumnsShrink) {
  struct Case {
    const char* what;
    int rows;
    std::function<void(CListCtrl&)> change;
    int left;
  };
  // Worked limits: columns 450 wide less 300 gives 150; 400 - 300 gives 100; 500 - 420 gives 80;
  // 500 - 500 gives 0. With 40 rows the vertical bar leaves 283, so the far right is 217; once the
  // rows go, the bar goes too and the limit falls to 200. A sixth column raises the limit to 300,
  // so 200 stays.
  const Case cases[] = {
      {"the last column narrower", 3, [](CListCtrl& l) { l.SetColumnWidth(4, 50); }, 150},
      {"a column gone", 3, [](CListCtrl& l) { l.DeleteColumn(0); }, 100},
      {"the list wider", 3, [](CListCtrl& l) { l.MoveWindow(10, 10, 420, 200); }, 80},
      {"the list as wide as the columns", 3, [](CListCtrl& l) { l.MoveWindow(10, 10, 500, 200); }, 0},
      {"the rows gone and the vertical bar with them", 40, [](CListCtrl& l) { l.DeleteAllItems(); }, 200},
      {"a column more", 3, [](CListCtrl& l) { l.InsertColumn(5, "c5", LVCFMT_LEFT, 100); }, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CListCtrl list;
    Make(list, c.rows);
    list.Scroll(CSize(1000, 0));
    // Forty rows bring the vertical bar, which narrows the view to 283 and so gives 500 - 283 =
    // 217.
    ASSERT_EQ(list.GetScrollPos(SB_HORZ), c.rows > 8 ? 217 : 200);
    c.change(list);
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), c.left);
    EXPECT_EQ(HeaderLeft(list), -c.left);
    CRect first;
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(0, &first));
    // Only the header window moves; its first item keeps x = 0 inside it.
    EXPECT_EQ(first.left, 0);
  }
}

// -- the keyboard -------------------------------------------------------------------------------

TEST_F(ListControl, ArrowsHomeEndAndPagesMoveTheFocusedRowAndKeepItInView) {
  // Each case is set up from scratch: the focus and top row before, one key, then the expected
  // row, top row and notifications.
  struct Case {
    const char* what;
    int focus, top;  // before
    Qt::Key key;
    int to, newTop;  // after
  };
  // Thirty rows, nine to a page.
  const Case cases[] = {
      {"Down with nothing focused takes the first row", -1, 0, Qt::Key_Down, 0, 0},
      {"Down", 3, 0, Qt::Key_Down, 4, 0},
      {"Up", 3, 0, Qt::Key_Up, 2, 0},
      {"Up on the first row stays", 0, 0, Qt::Key_Up, 0, 0},
      {"Down from the page's last row scrolls a row", 8, 0, Qt::Key_Down, 9, 1},
      {"Down on the last row stays", 29, 21, Qt::Key_Down, 29, 21},
      {"Up from a row scrolled out of view brings it back", 20, 0, Qt::Key_Up, 19, 11},
      {"Home", 17, 9, Qt::Key_Home, 0, 0},
      {"End", 2, 0, Qt::Key_End, 29, 21},
      {"PageDown goes to the foot of the page first", 2, 0, Qt::Key_PageDown, 8, 0},
      {"then a page on, that row at the top", 8, 0, Qt::Key_PageDown, 16, 8},
      {"and stops at the last row", 25, 21, Qt::Key_PageDown, 29, 21},
      {"PageUp goes to the top of the page first", 15, 10, Qt::Key_PageUp, 10, 10},
      {"then a page back, that row at the foot", 10, 10, Qt::Key_PageUp, 2, 2},
      {"and stops at the first row", 4, 4, Qt::Key_PageUp, 0, 0},
  };
  // Thirty rows, nine to a page, so the top row can go from 0 to 21.
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 310, 210}, &owner, 71));
  Fill(list, 30);
  ASSERT_EQ(list.GetCountPerPage(), 9);
  list.SetFocus();
  constexpr UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Index -1 clears both bits from every row before each case.
    list.SetItemState(-1, 0, both);
    if (c.focus >= 0) list.SetItemState(c.focus, both, both);
    // Row 27 is selected as well, so each key must also tell of it losing its selection.
    list.SetItemState(27, LVIS_SELECTED, LVIS_SELECTED);  // another selected row, to be let go
    // The list scrolls by whole rows until the wanted top row is reached.
    list.Scroll(CSize(0, (c.top - list.GetTopIndex()) * list.GetRowHeight()));
    ASSERT_EQ(list.GetTopIndex(), c.top);
    owner.codes.clear();
    owner.changes.clear();
    owner.keys.clear();
    wintest::Key(list, c.key);
    EXPECT_EQ(list.GetNextSelected(-1), c.to);
    // Exactly one row stays selected after the key.
    EXPECT_EQ(list.GetNextSelected(c.to), -1);
    EXPECT_TRUE(list.GetItemState(c.to, LVIS_FOCUSED));
    int focused = 0;
    for (int i = 0; i < list.GetItemCount(); ++i) focused += list.GetItemState(i, LVIS_FOCUSED) ? 1 : 0;
    // Exactly one row carries the focus.
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(list.GetTopIndex(), c.newTop);
    // The key is told first, then every row whose state changed, the new one last.
    ASSERT_FALSE(owner.codes.empty());
    EXPECT_EQ(owner.codes.front(), LVN_KEYDOWN);
    ASSERT_EQ(owner.keys.size(), 1u);
    ASSERT_FALSE(owner.changes.empty());
    for (const NMLISTVIEW& nm : owner.changes) {
      EXPECT_EQ(nm.uChanged, LVIF_STATE);
      EXPECT_EQ(nm.hdr.idFrom, 71u);
      EXPECT_NE(nm.uNewState, nm.uOldState);
    }
    const NMLISTVIEW& last = owner.changes.back();
    // When the key cannot move (Up on row 0, Down on row 29), the last change is row 27 letting go
    // and the focused row is not told again.
    if (c.to == c.focus) {
      EXPECT_NE(last.iItem, c.to);  // only row 27 let go
    } else {
      EXPECT_EQ(last.iItem, c.to);
      EXPECT_EQ(last.uNewState & both, both);
      EXPECT_EQ(last.uOldState & both, 0u);
    }
    // The row that had the focus must be told it lost both bits, unless there was none or it kept
    // them.
    bool toldOld = c.focus < 0 || c.focus == c.to;
    for (const NMLISTVIEW& nm : owner.changes)
      toldOld |= nm.iItem == c.focus && nm.uNewState == 0 && nm.uOldState == both;
    EXPECT_TRUE(toldOld);
  }
}

// Space goes to the owner in every case, but it ticks a row only with LVS_EX_CHECKBOXES and a
// focused row.
TEST_F(ListControl, SpaceTicksTheFocusedRowOnlyWhereTheListHasCheckBoxes) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 310, 210}, &owner, 72));
  Fill(list, 4);
  list.SetFocus();
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The key event carries the text " " as well as the key.
  wintest::Key(list, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_FALSE(list.GetCheck(2));
  EXPECT_TRUE(owner.changes.empty());
  // Without check boxes Space only gives LVN_KEYDOWN with VK_SPACE, and no row changes.
  EXPECT_EQ(owner.keys, std::vector<WORD>{VK_SPACE});

  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  struct Step {
    BOOL checked;
    UINT image;
  };
  // Each Space toggles the focused row: state image 2 when checked, 1 when not.
  for (const Step& step : {Step{TRUE, INDEXTOSTATEIMAGEMASK(2)}, Step{FALSE, INDEXTOSTATEIMAGEMASK(1)}}) {
    owner.changes.clear();
    wintest::Key(list, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(list.GetCheck(2), step.checked);
    EXPECT_FALSE(list.GetCheck(1));
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].iItem, 2);
    EXPECT_EQ(owner.changes[0].uNewState & LVIS_STATEIMAGEMASK, step.image);
    // Only the state image bits change; selected and focused stay set.
    EXPECT_EQ(owner.changes[0].uNewState & ~LVIS_STATEIMAGEMASK, LVIS_SELECTED | LVIS_FOCUSED);  // the rest kept
  }
  // No row focused: nothing to tick.
  list.SetItemState(-1, 0, LVIS_FOCUSED);
  // With no row focused, Space changes nothing.
  owner.changes.clear();
  wintest::Key(list, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_TRUE(owner.changes.empty());
  // The program's own ticks read back the same way.
  EXPECT_TRUE(list.SetCheck(3));
  // SetCheck sets the same state image 2 that Space does.
  EXPECT_TRUE(list.GetCheck(3));
  EXPECT_EQ(list.GetItemState(3, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
}

// Rows changed by a click are told before the click itself; keys on an empty list only tell of
// themselves.
TEST_F(ListControl, AClickToldAsAChangeOfRowsBeforeTheClickAndKeysOnAnEmptyList) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 310, 210}, &owner, 73));
  const int top = list.GetHeaderHeight(), h = list.GetRowHeight();
  // Keys on a list without rows do nothing but tell of themselves.
  list.SetFocus();
  // Five keys give five LVN_KEYDOWN and no row changes.
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Right}) wintest::Key(list, k);
  EXPECT_EQ(owner.keys.size(), 5u);
  EXPECT_TRUE(owner.changes.empty());
  Fill(list, 3);
  // A first click selects row 0, so the next click has a row to take the selection from.
  wintest::Click(owner, wintest::ScreenOf(list, 5, top + 2));
  owner.codes.clear();
  owner.changes.clear();
  wintest::Click(owner, wintest::ScreenOf(list, 5, top + 2 * h + 2));
  // Row 0 is told it was let go, then row 2 that it was taken, and only then comes NM_CLICK.
  EXPECT_EQ(owner.codes, (std::vector<int>{LVN_ITEMCHANGED, LVN_ITEMCHANGED, NM_CLICK}));
  ASSERT_EQ(owner.changes.size(), 2u);
  EXPECT_EQ(owner.changes[0].iItem, 0);
  EXPECT_EQ(owner.changes[0].uNewState, 0u);
  EXPECT_EQ(owner.changes[1].iItem, 2);
  EXPECT_EQ(owner.changes[1].uNewState, LVIS_SELECTED | LVIS_FOCUSED);
  // The keys go on from the row clicked, also when the program left another row focused.
  wintest::Key(list, Qt::Key_Up);
  // Up moves from the clicked row 2 to row 1.
  EXPECT_EQ(list.GetNextSelected(-1), 1);
  // The program gives row 0 the focus as well. The next click on row 2 takes it away, and Up again
  // lands on row 1.
  list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  wintest::Click(owner, wintest::ScreenOf(list, 5, top + 2 * h + 2));
  EXPECT_FALSE(list.GetItemState(0, LVIS_FOCUSED));
  wintest::Key(list, Qt::Key_Up);
  EXPECT_EQ(list.GetNextSelected(-1), 1);
}

// -- date picker --------------------------------------------------------------------------------

class DatePicker : public ::testing::Test {
 protected:
  // A shown 500 by 400 Recorder parent holds the pickers.
  void SetUp() override {
    ASSERT_TRUE(owner.CreateTop(40, 40, 500, 400));
    owner.ShowWindow(SW_SHOW);
  }
  // Installs a callback on the owner that records the code of each WM_NOTIFY. For
  // DTN_DATETIMECHANGE it also records the value carried. It returns false, so the owner's own
  // handling goes on.
  void SetUpCodes() {
    owner.answer = [this](UINT msg, WPARAM, LPARAM l, LRESULT&) {
      if (msg != WM_NOTIFY) return false;
      const auto* nm = reinterpret_cast<const NMDATETIMECHANGE*>(l);
      codes.push_back(nm->nmhdr.code);
      if (nm->nmhdr.code == DTN_DATETIMECHANGE) told.push_back(nm->value);
      return false;
    };
  }
  Recorder owner;
  std::vector<int> codes;
  // Filled only when SetUpCodes has been called.
  std::vector<std::time_t> told;  // the values DTN_DATETIMECHANGE carried
};

// The time of day set before a calendar choice must still be there after it.
TEST_F(DatePicker, ValueTextAndCalendarChoiceKeepTheTimeOfDay) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40}, &owner, 60));
  // LocalSeconds builds the time in the machine's zone, and LocalOf reads it back in the same
  // zone.
  const std::time_t t = vqtest::LocalSeconds(2026, 12, 9, 14, 35, 7);
  picker.SetTime(t);
  std::time_t got = 0;
  EXPECT_EQ(picker.GetTime(got), GDT_VALID);
  EXPECT_EQ(got, t);
  // The text is year/month/day with no leading zeros.
  EXPECT_EQ(picker.GetDateText(), "2026/12/9");
  SetUpCodes();
  // x = 110 of a 120-pixel field is a click that opens the drop-down.
  wintest::Click(owner, wintest::ScreenOf(picker, 110, 10));
  CWnd* calendar = picker.GetCalendar();
  ASSERT_NE(calendar, nullptr);
  CRect field, cal;
  picker.GetWindowRect(&field);
  calendar->GetWindowRect(&cal);
  // The calendar opens below the field, aligned with its left edge, at a fixed width and height.
  EXPECT_EQ(cal, CRect(field.left, field.bottom, field.left + CDateTimeCtrl::kCalendarWidth,
                       field.bottom + CDateTimeCtrl::kCalendarHeight));
  EXPECT_EQ(picker.CalendarMonth(), 12);
  // 1 December 2026 is a Tuesday: second column of the first week.
  EXPECT_EQ(picker.CalendarDayRect(1).left, 1 + CDateTimeCtrl::kCellWidth);
  // Day 32 does not exist, so its rectangle is empty.
  EXPECT_TRUE(picker.CalendarDayRect(32).IsRectEmpty());
  // Next month across the year's end, then the 15th.
  const CRect next = CDateTimeCtrl::NextMonthRect();
  // The next-month arrow steps from December 2026 to January 2027.
  wintest::Click(*calendar, wintest::ScreenOf(*calendar, next.CenterPoint().x, next.CenterPoint().y));
  EXPECT_EQ(picker.CalendarYear(), 2027);
  EXPECT_EQ(picker.CalendarMonth(), 1);
  const CRect day = picker.CalendarDayRect(15);
  wintest::Click(*calendar, wintest::ScreenOf(*calendar, day.CenterPoint().x, day.CenterPoint().y));
  // Choosing a day closes the calendar.
  EXPECT_EQ(picker.GetCalendar(), nullptr);
  picker.GetTime(got);
  EXPECT_EQ(got, vqtest::LocalSeconds(2027, 1, 15, 14, 35, 7));
  EXPECT_EQ(picker.GetDateText(), "2027/1/15");
  // Opening, closing and the change are told in this order.
  EXPECT_EQ(codes, (std::vector<int>{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE}));
  // Opened and closed again without a choice: no change is told.
  codes.clear();
  // The same spot clicked twice opens and closes the calendar without a choice, so
  // DTN_DATETIMECHANGE is missing.
  wintest::Click(owner, wintest::ScreenOf(picker, 110, 10));
  ASSERT_NE(picker.GetCalendar(), nullptr);
  wintest::Click(owner, wintest::ScreenOf(picker, 110, 10));
  EXPECT_EQ(picker.GetCalendar(), nullptr);
  EXPECT_EQ(codes, (std::vector<int>{DTN_DROPDOWN, DTN_CLOSEUP}));
}

// With WS_EX_CLIENTEDGE removed, the picker's edge pixels change from the sunken pair to the flat
// pair.
TEST_F(DatePicker, FlatBorderWithoutTheClientEdge) {
  CDateTimeCtrl sunken, flat;
  ASSERT_TRUE(sunken.CreateEx(WS_EX_CLIENTEDGE, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40},
                              &owner, 61));
  ASSERT_TRUE(flat.CreateEx(WS_EX_CLIENTEDGE, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE, RECT{20, 60, 140, 80},
                            &owner, 62));
  // SWP_FRAMECHANGED makes the frame be worked out again after the style change.
  flat.ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  EXPECT_EQ(wintest::PixelAt(sunken, 0, 10), QColor(160, 160, 160));
  EXPECT_EQ(wintest::PixelAt(sunken, 1, 10), QColor(105, 105, 105));
  EXPECT_EQ(wintest::PixelAt(flat, 0, 10), QColor(122, 122, 122));
  EXPECT_EQ(wintest::PixelAt(flat, 1, 10), QColor(255, 255, 255));
}

// Converts with POSIX localtime_r into a zeroed tm.
std::tm LocalOf(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The columns where the picker shows the selection colour (the marked field).
struct Span {
  // Leftmost and rightmost x holding the selection colour; -1 for both when there is none.
  int first, last;
};
// Columns are scanned left to right. A column counts once any pixel in it has the selection
// colour, and the inner loop stops at the first such pixel.
Span MarkedColumns(const CWnd& picker) {
  const QImage img = wintest::Grab(picker);
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (img.pixelColor(x, y) == QColor(0, 120, 215)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Each case starts a new picker with the focus on the year field; Left and Right move between
// fields, and Up and Down change the field's value.
TEST_F(DatePicker, UpAndDownChangeTheFieldUnderTheCaretAndTellTheParent) {
  struct Case {
    const char* what;
    int y, m, d;
    std::vector<Qt::Key> keys;
    const char* text;
    int changes;
  };
  using K = Qt::Key;
  // Worked cases: month 12 + 1 wraps to 1 and keeps the year; 31 January + 1 month becomes 28
  // February; 29 February 2024 + 1 year becomes 28 February 2025. Three Rights stop at the day (15
  // → 16); three Lefts stop at the year (2026 → 2027), giving two changes.
  const Case cases[] = {
      {"Up: the year", 2026, 12, 9, {K::Key_Up}, "2027/12/9", 1},
      {"Right, Up: the month wraps, the year stays", 2026, 12, 9, {K::Key_Right, K::Key_Up}, "2026/1/9", 1},
      {"the day, down", 2026, 12, 9, {K::Key_Right, K::Key_Right, K::Key_Down}, "2026/12/8", 1},
      {"the day wraps at the month's end", 2026, 12, 31, {K::Key_Right, K::Key_Right, K::Key_Up}, "2026/12/1", 1},
      {"and at its start", 2026, 2, 1, {K::Key_Right, K::Key_Right, K::Key_Down}, "2026/2/28", 1},
      {"a month on from 31 January is the last of February", 2026, 1, 31, {K::Key_Right, K::Key_Up}, "2026/2/28", 1},
      {"a year on from 29 February", 2024, 2, 29, {K::Key_Up}, "2025/2/28", 1},
      {"Right stops at the day, Left at the year",
       2026,
       3,
       15,
       {K::Key_Right, K::Key_Right, K::Key_Right, K::Key_Up, K::Key_Left, K::Key_Left, K::Key_Left, K::Key_Up},
       "2027/3/16",
       2},
      {"the last year stays", 9999, 6, 1, {K::Key_Up}, "9999/6/1", 0},
      {"so does the first", 1970, 6, 1, {K::Key_Down}, "1970/6/1", 0},
  };
  // Installed once. The callback holds the fixture, not a picker, so it serves every case.
  SetUpCodes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40}, &owner, 63));
    picker.SetTime(vqtest::LocalSeconds(c.y, c.m, c.d, 14, 35, 7));
    picker.SetFocus();
    codes.clear();
    told.clear();
    for (Qt::Key k : c.keys) wintest::Key(picker, k);
    EXPECT_EQ(picker.GetDateText(), c.text);
    std::time_t now = 0;
    picker.GetTime(now);
    const std::tm tm = LocalOf(now);
    // Hours, minutes and seconds stay 14:35:07.
    EXPECT_EQ(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec, 14 * 3600 + 35 * 60 + 7);  // the time of day kept
    // One DTN_DATETIMECHANGE per value that changed; none at 9999 or 1970, where the value stays.
    EXPECT_EQ(codes, std::vector<int>(static_cast<size_t>(c.changes), DTN_DATETIMECHANGE));
    if (c.changes) {
      // The last value told equals the picker's value.
      EXPECT_EQ(told.back(), now);
    }
    // Field keys never open the calendar.
    EXPECT_EQ(picker.GetCalendar(), nullptr);
  }
}

// A field is highlighted only after a key; focus alone leaves the image as it was.
TEST_F(DatePicker, TheFieldIsMarkedOnceTheKeyboardIsUsedAndNotBefore) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40}, &owner, 64));
  picker.SetTime(vqtest::LocalSeconds(2026, 12, 9, 10, 0, 0));
  const QImage unfocused = wintest::Grab(picker);
  picker.SetFocus();
  EXPECT_EQ(wintest::Grab(picker), unfocused);  // focused by a click or the program: as before
  EXPECT_FALSE(picker.FieldMarked());
  // Right moves from the year to the month and turns the highlight on.
  wintest::Key(picker, Qt::Key_Right);
  EXPECT_EQ(picker.CurrentField(), CDateTimeCtrl::kMonth);
  EXPECT_TRUE(picker.FieldMarked());
  const auto month = MarkedColumns(picker);
  wintest::Key(picker, Qt::Key_Left);
  const auto year = MarkedColumns(picker);
  // Two Rights from the year: month, then day.
  wintest::Key(picker, Qt::Key_Right);
  wintest::Key(picker, Qt::Key_Right);
  const auto day = MarkedColumns(picker);
  // Year, month and day marked one after the other along the text, over its white glyphs.
  ASSERT_GE(year.first, 3);
  // The three highlights follow one another without overlap, and the day's ends before the
  // drop-down button.
  EXPECT_LT(year.last, month.first);
  EXPECT_LT(month.last, day.first);
  EXPECT_LT(day.last, 140 - 20 - CDateTimeCtrl::kButtonWidth);
  const QImage marked = wintest::Grab(picker);
  // In rows where the highlight's left column is blue, light pixels are counted across the day's
  // span.
  int light = 0;  // the glyphs, drawn white over the mark (the rows where its left edge is blue)
  for (int y = 0; y < marked.height(); ++y)
    if (marked.pixelColor(day.first, y) == QColor(0, 120, 215))
      for (int x = day.first; x <= day.last; ++x) light += marked.pixelColor(x, y).red() > 160;
  EXPECT_GT(light, 5);
  QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
  EXPECT_TRUE(marked.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/date_picker_field.png")));
  // The focus elsewhere: the mark goes, and the picker looks as it did.
  owner.SetFocus();
  // Once the focus leaves, the highlight goes and the picker looks as it did unfocused.
  EXPECT_EQ(MarkedColumns(picker).first, -1);
  EXPECT_EQ(wintest::Grab(picker), unfocused);
  // The day field is kept for the next time the picker gets the focus.
  EXPECT_EQ(picker.CurrentField(), CDateTimeCtrl::kDay);  // remembered for the next time
}

// The calendar opens with F4 or Alt+Down and takes the focus. Arrows step by a day or a week,
// pages by a month, and Enter, Esc or F4 close it.
TEST_F(DatePicker, TheCalendarOpensFromTheKeyboardAndItsKeysMoveTheDay) {
  struct Case {
    const char* what;
    int y, m, d;
    Qt::Key open;
    Qt::KeyboardModifiers mods;
    std::vector<Qt::Key> keys;               // the last one closes
    int markedYear, markedMonth, markedDay;  // before the last key
    const char* text;                        // after it
  };
  using K = Qt::Key;
  // Worked cases: 20 December + 3 weeks gives 10 January 2027; 1 December - 1 day gives 30
  // November; 31 January + 1 month is held at 28 February; 15 January 2026 - 1 month gives 15
  // December 2025.
  const Case cases[] = {
      {"F4, two days on, Enter",
       2026,
       12,
       9,
       K::Key_F4,
       Qt::NoModifier,
       {K::Key_Right, K::Key_Right, K::Key_Return},
       2026,
       12,
       11,
       "2026/12/11"},
      {"Alt+Down, three weeks on into the next year, Enter",
       2026,
       12,
       20,
       K::Key_Down,
       Qt::AltModifier,
       {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Return},
       2027,
       1,
       10,
       "2027/1/10"},
      {"a day back from the first",
       2026,
       12,
       1,
       K::Key_F4,
       Qt::NoModifier,
       {K::Key_Left, K::Key_Return},
       2026,
       11,
       30,
       "2026/11/30"},
      {"a week back", 2026, 12, 9, K::Key_F4, Qt::NoModifier, {K::Key_Up, K::Key_Return}, 2026, 12, 2, "2026/12/2"},
      {"PageDown keeps the day within the month",
       2026,
       1,
       31,
       K::Key_F4,
       Qt::NoModifier,
       {K::Key_PageDown, K::Key_Return},
       2026,
       2,
       28,
       "2026/2/28"},
      {"PageUp into the year before",
       2026,
       1,
       15,
       K::Key_F4,
       Qt::NoModifier,
       {K::Key_PageUp, K::Key_Return},
       2025,
       12,
       15,
       "2025/12/15"},
      {"Esc closes and changes nothing",
       2026,
       12,
       9,
       K::Key_F4,
       Qt::NoModifier,
       {K::Key_Right, K::Key_Escape},
       2026,
       12,
       10,
       "2026/12/9"},
      {"so does F4", 2026, 12, 9, K::Key_F4, Qt::NoModifier, {K::Key_Right, K::Key_F4}, 2026, 12, 10, "2026/12/9"},
  };
  SetUpCodes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40}, &owner, 65));
    picker.SetTime(vqtest::LocalSeconds(c.y, c.m, c.d, 9, 30, 0));
    picker.SetFocus();
    codes.clear();
    wintest::Key(picker, c.open, c.mods);
    CWnd* calendar = picker.GetCalendar();
    ASSERT_NE(calendar, nullptr);
    // The calendar holds the focus, but keys are still sent to the picker below.
    EXPECT_EQ(CWnd::GetFocus(), calendar);  // its keys pass the dialog the picker may sit in
    EXPECT_EQ(picker.CalendarDay(), c.d);
    // Every key but the last; the last one closes.
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) wintest::Key(picker, c.keys[i]);
    EXPECT_EQ(picker.CalendarYear(), c.markedYear);
    EXPECT_EQ(picker.CalendarMonth(), c.markedMonth);
    EXPECT_EQ(picker.CalendarDay(), c.markedDay);
    const CRect cell = picker.CalendarDayRect(c.markedDay);
    // The marked day's cell is filled blue.
    EXPECT_EQ(wintest::PixelAt(*calendar, cell.left + 2, cell.top + 2), QColor(0, 120, 215));
    // Only when still in the starting month is the starting day on screen, where it must read
    // white.
    if (c.markedMonth == c.m) {
      const CRect was = picker.CalendarDayRect(c.d);
      EXPECT_EQ(wintest::PixelAt(*calendar, was.left + 2, was.top + 2), QColor(255, 255, 255));
    }
    // Only the first case (F4 and three keys) saves a screenshot.
    if (c.keys.size() == 3 && c.open == K::Key_F4) {
      QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
      EXPECT_TRUE(wintest::Grab(*calendar).save(QStringLiteral(VQ_BINARY_DIR "/screenshots/date_picker_calendar.png")));
    }
    wintest::Key(picker, c.keys.back());
    EXPECT_EQ(picker.GetCalendar(), nullptr);
    EXPECT_EQ(picker.GetDateText(), c.text);
    // Closing gives the focus back to the picker.
    EXPECT_EQ(CWnd::GetFocus(), &picker);
    const bool changed = std::string(c.text) != picker.GetDateText() || c.markedDay != c.d || c.markedMonth != c.m;
    const bool picked = c.keys.back() == K::Key_Return;
    // A change is told only when Enter closes on a new day. Esc and F4 close with only
    // DTN_DROPDOWN and DTN_CLOSEUP, even after the mark moved.
    EXPECT_EQ(codes, picked && changed ? (std::vector<int>{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE})
                                       : (std::vector<int>{DTN_DROPDOWN, DTN_CLOSEUP}));
    std::time_t now = 0;
    picker.GetTime(now);
    EXPECT_EQ(LocalOf(now).tm_hour, 9);
    EXPECT_EQ(LocalOf(now).tm_min, 30);
    // Closing from the keyboard leaves the field highlighted.
    EXPECT_TRUE(picker.FieldMarked());  // closed from the keyboard
  }
}

// A dialog takes Enter and Esc for its buttons: with the calendar open they are the calendar's.
TEST_F(DatePicker, EnterAndEscInTheCalendarAreNotTheDialogs) {
  // Counts OnOK and OnCancel, so the test can see whether Enter or Esc reached the dialog.
  struct Form : CDialog {
    Form() : CDialog(9301) {}  // no template: an empty window
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    int oks = 0, cancels = 0;
  } form;
  ASSERT_TRUE(form.Create(9301, &owner));
  form.ShowWindow(SW_SHOW);
  CDateTimeCtrl picker;
  // The picker is a tab stop inside the dialog, where Enter and Esc would normally go to the
  // dialog.
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 130, 30}, &form, 66));
  picker.SetTime(vqtest::LocalSeconds(2026, 12, 9, 9, 0, 0));
  picker.SetFocus();
  wintest::Key(picker, Qt::Key_F4);
  wintest::Key(picker, Qt::Key_Right);
  wintest::Key(picker, Qt::Key_Return);
  // Enter in the open calendar picks 10 December and OnOK is not called.
  EXPECT_EQ(picker.GetDateText(), "2026/12/10");
  wintest::Key(picker, Qt::Key_F4);
  wintest::Key(picker, Qt::Key_Escape);
  EXPECT_EQ(picker.GetCalendar(), nullptr);
  EXPECT_EQ(form.oks, 0);
  // Esc closes the calendar and OnCancel is not called either.
  EXPECT_EQ(form.cancels, 0);
  // With the calendar closed they are the dialog's again.
  wintest::Key(picker, Qt::Key_Return);
  // With the calendar closed, Enter reaches the dialog and OnOK is called once.
  EXPECT_EQ(form.oks, 1);
  // The picker is destroyed before the dialog that is its parent.
  picker.DestroyWindow();
  form.DestroyWindow();
}

}  // namespace
