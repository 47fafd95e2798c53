// The report list and its header, and the date picker: geometry, hit tests, owner drawing,
// notifications to the parent (reflected to the list first), scrolling and redraw control; the
// picker's value, its drop-down calendar and its border.
#include <gtest/gtest.h>

#include <QPainter>

#include <ctime>

#include "platform/win/controls/date_time.h"
#include "platform/win/controls/list_ctrl.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/CDC.h"
#include "tests/platform/win/windows/window_test_support.h"

using wintest::Recorder;

namespace {

// Paints rows in red and blue by parity through the DC the list lends, and answers a row height.
class Owner : public Recorder {
 public:
  int rowHeight = 35;
  std::vector<int> drawn;
  std::vector<NMITEMACTIVATE> notes;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = static_cast<UINT>(rowHeight);
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      drawn.push_back(static_cast<int>(dis->itemID));
      if (CDC* dc = CDC::FromHandle(dis->hDC)) {
        CRect r(dis->rcItem);
        dc->FillSolidRect(&r, dis->itemID % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0));
      }
      return TRUE;
    }
    return Recorder::WindowProc(msg, w, l);
  }
  // What the list did not take for itself reaches the parent's own handling.
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
    if (Recorder::OnNotify(w, l, result)) return TRUE;
    const auto* hdr = reinterpret_cast<NMHDR*>(l);
    if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) notes.push_back(*reinterpret_cast<NMITEMACTIVATE*>(l));
    return FALSE;
  }
};

// A list that takes its own clicks (as a list with check boxes does) and a header of 35 pixels.
class TallHeader : public CHeaderCtrl {
 protected:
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
class ClickingList : public CListCtrl {
 public:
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

class ListControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateTop(40, 40, 600, 500));
    owner.ShowWindow(SW_SHOW);
  }
  // Three columns 60, 80, 100 wide and `rows` rows "r<i>" / "a<i>" / "b<i>".
  void Fill(CListCtrl& list, int rows) {
    list.InsertColumn(0, "one", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "two", LVCFMT_CENTER, 80);
    list.InsertColumn(2, "three", LVCFMT_RIGHT, 100);
    for (int i = 0; i < rows; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(list.InsertItem(i, ("r" + n).c_str()), i);
      list.SetItemText(i, 1, ("a" + n).c_str());
      list.SetItemText(i, 2, ("b" + n).c_str());
    }
  }
  Owner owner;
};

TEST_F(ListControl, ColumnsRowsAndHitTestsFollowTheGeometry) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 50));
  Fill(list, 5);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemText(2), "three");
  EXPECT_EQ(list.GetItemText(3, 1), "a3");
  EXPECT_EQ(list.GetItemText(3, 7), "");
  EXPECT_EQ(list.GetItemText(9, 0), "");
  EXPECT_FALSE(list.SetItemText(9, 0, "x"));
  EXPECT_FALSE(list.SetItemText(0, 3, "x"));  // no fourth column
  const int top = list.GetHeaderHeight(), h = list.GetRowHeight();
  EXPECT_EQ(top, CHeaderCtrl::kDefaultHeight);
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_LABEL, cell));
  EXPECT_EQ(cell, CRect(60, top + 2 * h, 140, top + 3 * h));
  RECT row;
  ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
  EXPECT_EQ(CRect(row), CRect(0, top + 2 * h, 240, top + 3 * h));

  struct Case {
    CPoint at;
    int item, sub;
  };
  const Case cases[] = {
      {{5, top + 1}, 0, 0},           {{61, top + h + 1}, 1, 1},  {{239, top + 4 * h + h - 1}, 4, 2},
      {{5, top - 1}, -1, -1},         // on the header
      {{5, top + 5 * h + 1}, -1, -1},  // below the last row
      {{241, top + 1}, -1, -1},       // right of the last column
  };
  for (const Case& c : cases) {
    LVHITTESTINFO info;
    info.pt = c.at;
    EXPECT_EQ(list.SubItemHitTest(&info), c.item) << c.at.x << "," << c.at.y;
    EXPECT_EQ(info.iItem, c.item);
    EXPECT_EQ(info.iSubItem, c.sub);
  }
  // Rows and columns come and go; the cells move with their column.
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemText(0, 0), "r1");
  EXPECT_EQ(list.InsertColumn(1, "mid", LVCFMT_LEFT, 30), 1);
  EXPECT_EQ(list.GetItemText(0, 2), "a1");
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetItemText(0, 1), "a1");
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListControl, OwnerDrawnRowsTakeTheOwnersHeightAndOnlyVisibleRowsAreDrawn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{10, 10, 410, 310}, &owner, 51));
  EXPECT_EQ(list.GetRowHeight(), 35);
  // The owner changes its answer: the list asks again when it is moved or sized.
  owner.rowHeight = 30;
  list.MoveWindow(10, 10, 400, 301);
  EXPECT_EQ(list.GetRowHeight(), 30);
  Fill(list, 100);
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
  EXPECT_EQ(list.GetCountPerPage(), 9);
}

TEST_F(ListControl, ClicksAreReflectedToTheListAndDoubleClicksReachTheParent) {
  ClickingList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 52));
  Fill(list, 3);
  const int top = list.GetHeaderHeight(), h = list.GetRowHeight();
  wintest::Click(owner, wintest::ScreenOf(list, 70, top + h + 2));
  ASSERT_EQ(list.reflected.size(), 1u);
  EXPECT_EQ(list.reflected[0], std::make_pair(1, 1));
  EXPECT_TRUE(owner.notes.empty());  // the list took it
  EXPECT_EQ(list.GetNextSelected(-1), 1);
  list.take = false;  // not taken: the parent hears of it
  wintest::Click(owner, wintest::ScreenOf(list, 5, top + 2));
  ASSERT_EQ(owner.notes.size(), 1u);
  EXPECT_EQ(owner.notes[0].hdr.code, NM_CLICK);
  EXPECT_EQ(owner.notes[0].iItem, 0);
  EXPECT_EQ(owner.notes[0].hdr.idFrom, 52u);
  owner.notes.clear();
  const QPoint below = wintest::ScreenOf(list, 5, top + 3 * h + 10);
  wintest::Mouse(owner, QEvent::MouseButtonPress, below);
  wintest::Mouse(owner, QEvent::MouseButtonRelease, below);
  wintest::Mouse(owner, QEvent::MouseButtonDblClick, below);
  wintest::Mouse(owner, QEvent::MouseButtonRelease, below);
  ASSERT_FALSE(owner.notes.empty());
  EXPECT_EQ(owner.notes.back().hdr.code, NM_DBLCLK);
  EXPECT_EQ(owner.notes.back().iItem, -1);  // below the rows: no item
}

TEST_F(ListControl, ScrollBarAppearsWhenRowsOverflowAndMovesTheRows) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 53));
  Fill(list, 5);
  EXPECT_FALSE(list.HasScrollBar());
  EXPECT_TRUE(list.GetScrollBarRect().IsRectEmpty());
  for (int i = 5; i < 200; ++i) list.InsertItem(i, "x");
  ASSERT_TRUE(list.HasScrollBar());
  const CRect bar = list.GetScrollBarRect();
  EXPECT_EQ(bar, CRect(400 - CListCtrl::kScrollBarWidth, list.GetHeaderHeight(), 400, 300));
  EXPECT_EQ(wintest::PixelAt(list, bar.left + 1, bar.bottom - CListCtrl::kScrollBarWidth - 2), QColor(240, 240, 240));
  // The wheel moves three rows; a click below the thumb a page; the thumb dragged to the end the rest.
  wintest::Wheel(owner, wintest::ScreenOf(list, 50, 100), -120);
  EXPECT_EQ(list.GetTopIndex(), 3);
  wintest::Click(owner, wintest::ScreenOf(list, bar.left + 5, bar.bottom - CListCtrl::kScrollBarWidth - 3));
  EXPECT_EQ(list.GetTopIndex(), 3 + list.GetCountPerPage());
  const CRect thumb = list.GetScrollThumbRect();
  wintest::Drag(owner, wintest::ScreenOf(list, thumb.left + 5, thumb.top + 2), wintest::ScreenOf(list, thumb.left + 5, 299));
  EXPECT_EQ(list.GetTopIndex(), 200 - list.GetCountPerPage());
  EXPECT_EQ(list.HitTest(CPoint(5, list.GetHeaderHeight() + 1)), 200 - list.GetCountPerPage());
  // Hits on the bar are not rows.
  EXPECT_EQ(list.HitTest(CPoint(bar.left + 2, 100)), -1);
  EXPECT_TRUE(list.EnsureVisible(0, FALSE));
  EXPECT_EQ(list.GetTopIndex(), 0);
  list.DeleteAllItems();
  EXPECT_FALSE(list.HasScrollBar());
  EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListControl, RedrawOffPaintsNothingUntilSwitchedBackOn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{10, 10, 410, 310}, &owner, 54));
  wintest::Pump(50);
  list.SetRedraw(FALSE);
  EXPECT_FALSE(list.IsRedrawOn());
  owner.drawn.clear();
  Fill(list, 50);
  wintest::Pump(100);
  EXPECT_TRUE(owner.drawn.empty());
  list.SetRedraw(TRUE);
  wintest::Pump(100);
  EXPECT_FALSE(owner.drawn.empty());
}

TEST_F(ListControl, ASubclassedHeaderSetsItsHeightAndTheRowsStartBelowIt) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 410, 310}, &owner, 55));
  TallHeader header;
  ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
  EXPECT_EQ(list.GetHeaderCtrl(), &header);
  list.MoveWindow(10, 10, 400, 290);
  EXPECT_EQ(list.GetHeaderHeight(), 35);
  CRect r;
  header.GetWindowRect(&r);
  list.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, 0, 400, 35));
  Fill(list, 2);
  RECT row;
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.top, 35);
  EXPECT_EQ(header.GetItemCount(), 3);  // the columns stayed with the window
  EXPECT_EQ(wintest::PixelAt(list, 5, 40), QColor(255, 255, 255));
}

// -- date picker --------------------------------------------------------------------------------

std::time_t LocalMoment(int y, int m, int d, int hh, int mm, int ss) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = hh;
  tm.tm_min = mm;
  tm.tm_sec = ss;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class DatePicker : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateTop(40, 40, 500, 400));
    owner.ShowWindow(SW_SHOW);
  }
  void SetUpCodes() {
    owner.answer = [this](UINT msg, WPARAM, LPARAM l, LRESULT&) {
      if (msg == WM_NOTIFY) codes.push_back(reinterpret_cast<const NMHDR*>(l)->code);
      return false;
    };
  }
  Recorder owner;
  std::vector<int> codes;
};

TEST_F(DatePicker, ValueTextAndCalendarChoiceKeepTheTimeOfDay) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40}, &owner, 60));
  const std::time_t t = LocalMoment(2026, 12, 9, 14, 35, 7);
  picker.SetTime(t);
  std::time_t got = 0;
  EXPECT_EQ(picker.GetTime(got), GDT_VALID);
  EXPECT_EQ(got, t);
  EXPECT_EQ(picker.GetDateText(), "2026/12/9");
  SetUpCodes();
  wintest::Click(owner, wintest::ScreenOf(picker, 110, 10));
  CWnd* calendar = picker.GetCalendar();
  ASSERT_NE(calendar, nullptr);
  CRect field, cal;
  picker.GetWindowRect(&field);
  calendar->GetWindowRect(&cal);
  EXPECT_EQ(cal, CRect(field.left, field.bottom, field.left + CDateTimeCtrl::kCalendarWidth,
                       field.bottom + CDateTimeCtrl::kCalendarHeight));
  EXPECT_EQ(picker.CalendarMonth(), 12);
  // 1 December 2026 is a Tuesday: second column of the first week.
  EXPECT_EQ(picker.CalendarDayRect(1).left, 1 + CDateTimeCtrl::kCellWidth);
  EXPECT_TRUE(picker.CalendarDayRect(32).IsRectEmpty());
  // Next month across the year's end, then the 15th.
  const CRect next = CDateTimeCtrl::NextMonthRect();
  wintest::Click(*calendar, wintest::ScreenOf(*calendar, next.CenterPoint().x, next.CenterPoint().y));
  EXPECT_EQ(picker.CalendarYear(), 2027);
  EXPECT_EQ(picker.CalendarMonth(), 1);
  const CRect day = picker.CalendarDayRect(15);
  wintest::Click(*calendar, wintest::ScreenOf(*calendar, day.CenterPoint().x, day.CenterPoint().y));
  EXPECT_EQ(picker.GetCalendar(), nullptr);
  picker.GetTime(got);
  EXPECT_EQ(got, LocalMoment(2027, 1, 15, 14, 35, 7));
  EXPECT_EQ(picker.GetDateText(), "2027/1/15");
  EXPECT_EQ(codes, (std::vector<int>{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE}));
  // Opened and closed again without a choice: no change is told.
  codes.clear();
  wintest::Click(owner, wintest::ScreenOf(picker, 110, 10));
  ASSERT_NE(picker.GetCalendar(), nullptr);
  wintest::Click(owner, wintest::ScreenOf(picker, 110, 10));
  EXPECT_EQ(picker.GetCalendar(), nullptr);
  EXPECT_EQ(codes, (std::vector<int>{DTN_DROPDOWN, DTN_CLOSEUP}));
}

TEST_F(DatePicker, FlatBorderWithoutTheClientEdge) {
  CDateTimeCtrl sunken, flat;
  ASSERT_TRUE(sunken.CreateEx(WS_EX_CLIENTEDGE, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE, RECT{20, 20, 140, 40},
                              &owner, 61));
  ASSERT_TRUE(flat.CreateEx(WS_EX_CLIENTEDGE, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE, RECT{20, 60, 140, 80},
                            &owner, 62));
  flat.ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  EXPECT_EQ(wintest::PixelAt(sunken, 0, 10), QColor(160, 160, 160));
  EXPECT_EQ(wintest::PixelAt(sunken, 1, 10), QColor(105, 105, 105));
  EXPECT_EQ(wintest::PixelAt(flat, 0, 10), QColor(122, 122, 122));
  EXPECT_EQ(wintest::PixelAt(flat, 1, 10), QColor(255, 255, 255));
}

}  // namespace
