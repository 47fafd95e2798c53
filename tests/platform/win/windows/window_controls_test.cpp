// Controls behind control ids: edits, buttons (owner-drawn included), check boxes, radio buttons,
// list boxes, progress bars, pop-up menus, and their notifications to the parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include "platform/sys/codepage.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/edit.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/menu.h"
#include "platform/win/controls/progress.h"
#include "platform/win/controls/static.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/gdi.h"
#include "tests/platform/win/windows/window_test_support.h"

using wintest::Recorder;

namespace {

// Each control test gets a shown top-level parent. Commands turns the parent's logged WM_COMMAND
// messages into (id, code) pairs: the low word of wParam is the control id, the high word the
// notification code.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateTop(50, 50, 500, 400));
    parent.ShowWindow(SW_SHOW);
  }
  // WM_COMMAND notifications (id, code) the parent got, in order.
  std::vector<std::pair<int, int>> Commands() const {
    std::vector<std::pair<int, int>> out;
    for (auto& e : parent.log)
      if (e.msg == WM_COMMAND) out.emplace_back(LOWORD(e.w), HIWORD(e.w));
    return out;
  }
  int CountOf(int id, int code) const {
    int n = 0;
    // Adds 1 for each pair that matches.
    for (auto& c : Commands()) n += c == std::make_pair(id, code);
    return n;
  }
  Recorder parent;
};

TEST_F(Controls, EditTextIsGbkAndChangesAndFocusAreNotified) {
  CEdit edit, other;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 210, 40}, &parent, 1012));
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{10, 50, 210, 80}, &parent, 1013));
  // Clears the parent's log so notifications from creation don't count.
  parent.Clear();
  const std::string gbk = "\xC4\xE3\xBA\xC3";  // two GBK characters
  edit.SetWindowText(gbk.c_str());
  EXPECT_EQ(edit.GetWindowTextString(), gbk);
  // The edit's widget is a QLineEdit. The four GBK bytes become two Unicode characters there.
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit.Core()->widget.data())->text().size(), 2);
  // SetWindowText notifies exactly one EN_CHANGE.
  EXPECT_EQ(CountOf(1012, EN_CHANGE), 1);
  edit.SetFocus();
  other.SetFocus();
  // Moving focus to the other edit sends EN_KILLFOCUS from the first before EN_SETFOCUS from the
  // second.
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{
                            {1012, EN_CHANGE}, {1012, EN_SETFOCUS}, {1012, EN_KILLFOCUS}, {1013, EN_SETFOCUS}}));
  // Typing reaches Qt's edit through the layer (the window's handling reaches the default).
  edit.SetFocus();
  // An end of -1 selects to the end of the text, so the typed key replaces everything.
  edit.SetSel(0, -1);
  wintest::Key(edit, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(edit.GetWindowTextString(), "x");
}

TEST_F(Controls, EditPasswordLimitSelectionAndMargins) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, &parent, 1));
  auto* line = qobject_cast<QLineEdit*>(edit.Core()->widget.data());
  edit.SetPasswordChar('*');
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit.GetPasswordChar(), '*');
  edit.SetPasswordChar(0);
  EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
  edit.SetLimitText(5);
  edit.SetWindowText("abcdefgh");
  // The limit of 5 cuts the 8-character text to its first 5 characters.
  EXPECT_EQ(edit.GetWindowTextString(), "abcde");
  // Selects characters 1 to 3, that is "bc".
  edit.SetSel(1, 3);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 3);
  edit.ReplaceSel("Z");
  // "a" + "Z" + "de": the selection is replaced by one character, so the text shrinks from 5 to 4.
  EXPECT_EQ(edit.GetWindowTextString(), "aZde");
  edit.SetMargins(5, 3);
  // SetMargins(left, right) becomes the QLineEdit's left and right text margins.
  EXPECT_EQ(line->textMargins().left(), 5);
  EXPECT_EQ(line->textMargins().right(), 3);
}

// An edit that answers WM_NCCALCSIZE the way a vertically centring box does.
struct PaddedEdit : CEdit {
  void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p) override {
    // Shrinks the proposed client rect by 8 at the top and bottom and by 5 on the left.
    p->rgrc[0].top += 8;
    p->rgrc[0].bottom -= 8;
    p->rgrc[0].left += 5;
  }
};

TEST_F(Controls, NonClientSizingBecomesTheTextArea) {
  PaddedEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 55}, &parent, 1));
  const QMargins m = qobject_cast<QLineEdit*>(edit.Core()->widget.data())->textMargins();
  // The shrink from WM_NCCALCSIZE becomes the line edit's margins: left 5, top 8, right 0, bottom
  // 8.
  EXPECT_EQ(m, QMargins(5, 8, 0, 8));
}

TEST_F(Controls, MultiLineEditSpeaksCrLf) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 210, 110}, &parent, 1091));
  edit.SetWindowText("one\r\ntwo");
  // CRLF separates lines, so "one\r\ntwo" counts as two lines and reads back with CRLF.
  EXPECT_EQ(edit.GetLineCount(), 2);
  EXPECT_EQ(edit.GetWindowTextString(), "one\r\ntwo");
  EXPECT_GE(CountOf(1091, EN_CHANGE), 1);
}

TEST_F(Controls, CheckBoxAndRadioGroupsFollowClicks) {
  CButton check, r1, r2, r3, r4;
  // An auto check box toggles on each click, so clicking a checked box unchecks it.
  ASSERT_TRUE(check.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 10, 110, 30}, &parent, 1014));
  ASSERT_TRUE(
      r1.Create("1", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, RECT{10, 40, 110, 60}, &parent, 21));
  ASSERT_TRUE(r2.Create("2", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{10, 70, 110, 90}, &parent, 22));
  ASSERT_TRUE(
      r3.Create("3", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, RECT{10, 100, 110, 120}, &parent, 23));
  ASSERT_TRUE(r4.Create("4", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{10, 130, 110, 150}, &parent, 24));
  check.SetCheck(BST_CHECKED);
  wintest::Click(parent, wintest::ScreenOf(check, 5, 5));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(CountOf(1014, BN_CLICKED), 1);
  // r3 is checked in its own group, then r1 and r2 in turn. Only r2 stays checked in the first
  // group, and r3 is left alone.
  wintest::Click(parent, wintest::ScreenOf(r3, 5, 5));
  wintest::Click(parent, wintest::ScreenOf(r1, 5, 5));
  wintest::Click(parent, wintest::ScreenOf(r2, 5, 5));
  EXPECT_EQ(r1.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(r2.GetCheck(), BST_CHECKED);
  EXPECT_EQ(r3.GetCheck(), BST_CHECKED);  // another group
  // IsDlgButtonChecked looks up the button by id (22 is r2).
  EXPECT_EQ(parent.IsDlgButtonChecked(22), 1u);
}

// An owner-drawn button that paints its state into the surface and records each DRAWITEMSTRUCT.
struct OwnerButton : CButton {
  // Holds the itemState of each draw, in order, so tests can read the latest state.
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    states.push_back(dis->itemState);
    EXPECT_EQ(dis->CtlType, ODT_BUTTON);
    EXPECT_EQ(dis->hwndItem, m_hWnd);
    // rcItem is the client rect: RECT{100,100,160,130} gives 60x30.
    EXPECT_EQ(CRect(dis->rcItem), CRect(0, 0, 60, 30));
    auto target = win::detail::CurrentPaintTarget(m_hWnd);
    ASSERT_NE(target.image, nullptr);
    // Paints red while the button is pressed and blue otherwise; the pixel checks read these
    // colours.
    QPainter(target.image).fillRect(target.image->rect(), (dis->itemState & ODS_SELECTED) ? Qt::red : Qt::blue);
  }
};

TEST_F(Controls, OwnerDrawnButtonPaintsPressAndFocusAndClicksOnReleaseInside) {
  OwnerButton b;
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{100, 100, 160, 130}, &parent, 1001));
  EXPECT_EQ(wintest::PixelAt(b, 10, 10), QColor(Qt::blue));
  const QPoint in = wintest::ScreenOf(b, 10, 10);
  // A press gives the button the mouse capture, and it redraws selected and focused.
  wintest::Mouse(parent, QEvent::MouseButtonPress, in);
  EXPECT_EQ(CWnd::GetCapture(), &b);
  EXPECT_EQ(wintest::PixelAt(b, 10, 10), QColor(Qt::red));
  EXPECT_EQ(b.states.back() & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  // Out of the button with the button held: not pressed any more; back in: pressed again.
  wintest::Mouse(parent, QEvent::MouseMove, in + QPoint(100, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(wintest::PixelAt(b, 10, 10), QColor(Qt::blue));
  wintest::Mouse(parent, QEvent::MouseMove, in, Qt::NoButton, Qt::LeftButton);
  // A release inside the button frees the capture and notifies one BN_CLICKED. The button keeps
  // its focus state but loses its selected state.
  wintest::Mouse(parent, QEvent::MouseButtonRelease, in);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(CountOf(1001, BN_CLICKED), 1);
  EXPECT_EQ(b.states.back() & ODS_SELECTED, 0u);
  EXPECT_EQ(b.states.back() & ODS_FOCUS, ODS_FOCUS);
  // Released outside: no click.
  wintest::Mouse(parent, QEvent::MouseButtonPress, in);
  // A press followed by a release outside the button sends no BN_CLICKED, so the count stays 1.
  wintest::Mouse(parent, QEvent::MouseButtonRelease, in + QPoint(100, 0));
  EXPECT_EQ(CountOf(1001, BN_CLICKED), 1);
  b.EnableWindow(FALSE);
  wintest::Grab(b);
  // Grab forces a paint, and the disabled state reaches the drawing as ODS_DISABLED.
  EXPECT_TRUE(b.states.back() & ODS_DISABLED);
}

TEST_F(Controls, ControlColorsAreAskedOfTheParent) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, &parent, 7));
  parent.Clear();
  // Painting the edit asks its parent for colours, with the edit's handle in lParam.
  wintest::Grab(edit);
  bool asked = false;
  for (auto& e : parent.log)
    if (e.msg == WM_CTLCOLOREDIT && reinterpret_cast<HWND>(e.l) == edit.m_hWnd) asked = true;
  EXPECT_TRUE(asked);
}

// Drawn with the painting layer's DC of the DRAWITEMSTRUCT, coloured by the parent's answer.
struct GdiButton : CButton {
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ASSERT_NE(dis->hDC, nullptr);
    // Fills rcItem through GDI on the DC it is given, then deletes the brush.
    HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dis->hDC, &dis->rcItem, b);
    DeleteObject(b);
  }
};

TEST_F(Controls, OwnerDrawAndControlColoursUseThePaintingLayer) {
  GdiButton b;
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 70, 40}, &parent, 5));
  EXPECT_EQ(wintest::PixelAt(b, 5, 5), QColor(0, 128, 0));
  HBRUSH back = CreateSolidBrush(RGB(200, 10, 10));
  // The parent answers colour requests from edits and statics: it sets blue text on the HDC in
  // wParam and returns the red brush as the result.
  parent.answer = [back](UINT m, WPARAM w, LPARAM, LRESULT& r) {
    if (m != WM_CTLCOLOREDIT && m != WM_CTLCOLORSTATIC) return false;
    SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 255));
    r = reinterpret_cast<LRESULT>(back);
    return true;
  };
  CEdit edit;
  CStatic label;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 50, 210, 80}, &parent, 6));
  ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 90, 210, 110}, &parent, 7));
  wintest::Grab(edit);
  // The edit's palette takes Text from SetTextColor and Base from the brush's colour.
  const QPalette pal = edit.Core()->widget->palette();
  EXPECT_EQ(pal.color(QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(pal.color(QPalette::Base), QColor(200, 10, 10));
  EXPECT_EQ(wintest::PixelAt(label, 3, 3), QColor(200, 10, 10));
  // The hook is removed before the brush is deleted, so no later paint gets a deleted brush.
  parent.answer = nullptr;
  DeleteObject(back);
}

TEST_F(Controls, ListBoxKeepsGbkStringsDataAndNotifiesUserSelection) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, RECT{10, 10, 210, 210}, &parent, 30));
  // AddString appends and returns the new index.
  EXPECT_EQ(list.AddString("b"), 0);
  EXPECT_EQ(list.AddString("\xD6\xD0"), 1);
  // Inserting at 0 shifts the others: "a", "b", then the GBK string at index 2.
  EXPECT_EQ(list.InsertString(0, "a"), 0);
  EXPECT_EQ(list.GetCount(), 3);
  std::string t;
  list.GetText(2, t);
  EXPECT_EQ(t, "\xD6\xD0");
  // Index 1 now holds "b", so the item data belongs to that row.
  list.SetItemData(1, 99);
  EXPECT_EQ(list.GetItemData(1), 99u);
  // A start of -1 searches from the top. The match ignores case, so "B" finds "b" at index 1.
  EXPECT_EQ(list.FindStringExact(-1, "B"), 1);
  parent.Clear();
  EXPECT_EQ(list.SetCurSel(2), 2);
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_EQ(CountOf(30, LBN_SELCHANGE), 0);  // programmatic: no notice
  // DeleteString returns the number of rows left.
  EXPECT_EQ(list.DeleteString(0), 2);
  // Reading past the end returns LB_ERR.
  EXPECT_EQ(list.GetText(5, t), LB_ERR);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
}

// Rows given whole (as a long search result is) look, select and notify as the same rows did in
// Qt's item list the box was before, and as rows added one by one; only the rows in view are read.
TEST_F(Controls, ListBoxRowsGivenWholeLookSelectAndNotifyAsItemRows) {
  constexpr int kRows = 20000;
  // Each row is "SH", a six-digit number from 600000 up, and a fixed GBK suffix.
  const auto line = [](int i) { return "SH" + std::to_string(600000 + i) + " \xD6\xD0\xB9\xFA"; };
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY;
  CListBox added, given;
  ASSERT_TRUE(added.Create(style, RECT{10, 10, 160, 210}, &parent, 31));
  ASSERT_TRUE(given.Create(style, RECT{170, 10, 320, 210}, &parent, 32));
  for (int i = 0; i < kRows; ++i) added.AddString(line(i).c_str());
  int asked = 0;
  // SetRows takes the row count and a callback that builds row i on demand. asked counts the
  // calls.
  given.SetRows(kRows, [&](int i) {
    ++asked;
    return line(i);
  });
  // The item list of before, beside them: same place in the parent, same font.
  QListWidget before(parent.Core()->widget);
  win::detail::PrepareControl(&before);
  before.setGeometry(330, 10, 150, 200);
  before.setFont(given.Core()->widget->font());
  // The rows are converted from GBK to UTF-8 because QString::fromStdString reads UTF-8.
  for (int i = 0; i < kRows; ++i) before.addItem(QString::fromStdString(sys::GbkToUtf8(line(i))));
  before.show();
  EXPECT_EQ(given.GetCount(), kRows);
  EXPECT_EQ(given.GetCurSel(), LB_ERR);
  added.SetCurSel(0);
  given.SetCurSel(0);
  before.setCurrentRow(0);
  parent.Clear();
  const auto look = [&] {
    const QImage a = wintest::Grab(added), g = wintest::Grab(given);
    const QImage b = before.grab().toImage().convertToFormat(g.format());
    EXPECT_EQ(a, g);
    EXPECT_EQ(b, g);
    int inked = 0;  // the rows' texts, not an empty face
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < g.width(); ++x) inked += g.pixel(x, y) != g.pixel(0, g.height() - 1);
    EXPECT_GT(inked, 500);
  };
  look();
  EXPECT_LT(asked, 100);  // the rows in view, not 20000
  std::string t;
  // GetText returns the row's length in bytes and builds even the last row on request.
  EXPECT_EQ(given.GetText(kRows - 1, t), static_cast<int>(line(kRows - 1).size()));
  EXPECT_EQ(t, line(kRows - 1));
  EXPECT_EQ(given.FindStringExact(-1, line(7).c_str()), 7);
  // Rows given through SetRows carry item data 0.
  EXPECT_EQ(given.GetItemData(7), 0u);

  // A click on the third row, a double-click on it, Down and End, in each list.
  auto* view = qobject_cast<QAbstractItemView*>(given.Core()->widget.data());
  ASSERT_NE(view, nullptr);
  // The third row sits in the same place in the given box as in the Qt list.
  const QRect third = view->visualRect(view->model()->index(2, 0));
  EXPECT_EQ(third, before.visualItemRect(before.item(2)));
  // In each list: a click selects row 2, a double-click and release follow, Down moves to 3 and
  // End moves to the last row.
  for (CListBox* list : {&added, &given}) {
    const QPoint at = wintest::ScreenOf(*list, third.center().x(), third.center().y());
    wintest::Click(parent, at);
    EXPECT_EQ(list->GetCurSel(), 2);
    wintest::Mouse(parent, QEvent::MouseButtonDblClick, at);
    wintest::Mouse(parent, QEvent::MouseButtonRelease, at);
    wintest::Key(*list, Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 3);
    wintest::Key(*list, Qt::Key_End);
    EXPECT_EQ(list->GetCurSel(), kRows - 1);
  }
  // Per list: the click, Down and End each send LBN_SELCHANGE. The double-click on the already
  // selected row sends only LBN_DBLCLK.
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{31, LBN_SELCHANGE},
                                                          {31, LBN_DBLCLK},
                                                          {31, LBN_SELCHANGE},
                                                          {31, LBN_SELCHANGE},
                                                          {32, LBN_SELCHANGE},
                                                          {32, LBN_DBLCLK},
                                                          {32, LBN_SELCHANGE},
                                                          {32, LBN_SELCHANGE}}));
  // Moves the Qt list to its last row too, so the scrolled views can be compared.
  before.setCurrentRow(kRows - 1);
  look();  // scrolled to the end alike

  // A single row changed turns the rows into the box's own; giving none empties it.
  EXPECT_EQ(given.SetItemData(kRows - 1, 5), 0);
  EXPECT_EQ(given.GetItemData(kRows - 1), 5u);
  // Deleting row 0 leaves 19999 rows, and what was row 1 moves up to row 0.
  EXPECT_EQ(given.DeleteString(0), kRows - 1);
  given.GetText(0, t);
  EXPECT_EQ(t, line(1));
  given.SetRows(0, nullptr);
  EXPECT_EQ(given.GetCount(), 0);
  EXPECT_EQ(given.GetCurSel(), LB_ERR);
  // Only the three selection changes made by user input count. SetCurSel, deletion and emptying
  // notify nothing.
  EXPECT_EQ(CountOf(32, LBN_SELCHANGE), 3);  // the program's changes notify nothing
}

TEST_F(Controls, ProgressBarRangeStepAndWrap) {
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &parent, 1002));
  bar.SetRange(0, 100);
  bar.SetStep(33);
  // With step 33, positions go 0, 33, 66, 99. StepIt returns the position it had before the step.
  EXPECT_EQ(bar.StepIt(), 0);  // returns the previous position
  bar.StepIt();
  bar.StepIt();
  EXPECT_EQ(bar.GetPos(), 99);
  // 99 + 33 = 132 passes the top of 100, and it wraps to 132 - 100 = 32.
  bar.StepIt();  // past the top: wraps to the low end
  EXPECT_EQ(bar.GetPos(), 32);
  // SetPos returns the previous position, 32. A value of 500 is clamped to the top of the range,
  // 100.
  EXPECT_EQ(bar.SetPos(500), 32);
  EXPECT_EQ(bar.GetPos(), 100);
  bar.SetPos(50);
  // At 50 of 100 on a 100 px bar, x = 25 falls in the filled part and x = 75 does not.
  const QImage img = wintest::Grab(bar);
  EXPECT_EQ(img.pixelColor(25, 10), QColor(6, 176, 37));
  EXPECT_NE(img.pixelColor(75, 10), QColor(6, 176, 37));
}

TEST_F(Controls, PopupMenuReturnsTheChosenIdOrNothing) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING | MF_CHECKED, 1020, "\xBD\xD3\xCA\xDC");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 1022, "exit");
  menu.AppendMenu(MF_STRING | MF_GRAYED, 1023, "grey");
  // MF_BYCOMMAND looks the item up by its command id, not by position.
  EXPECT_EQ(menu.GetMenuState(1020, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  menu.CheckMenuItem(1020, MF_UNCHECKED);
  EXPECT_EQ(menu.GetMenuState(1020, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // TrackPopupMenu blocks in the menu's loop. A zero-delay shot runs inside that loop: the grayed
  // item cannot be chosen, and 1022 can.
  QTimer::singleShot(0, qApp, [] {
    EXPECT_FALSE(win::ChooseOpenMenuItem(1023));
    EXPECT_TRUE(win::ChooseOpenMenuItem(1022));
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 100, 100, &parent), 1022);
  QTimer::singleShot(0, qApp, [] { win::DismissOpenMenu(); });
  // Dismissing the menu without a choice makes TPM_RETURNCMD return 0.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &parent), 0);
  // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND.
  QTimer::singleShot(0, qApp, [] { win::ChooseOpenMenuItem(1020); });
  // Without TPM_RETURNCMD, the call returns TRUE and the choice is posted. Pump delivers it as a
  // WM_COMMAND with code 0.
  EXPECT_TRUE(menu.TrackPopupMenu(0, 100, 100, &parent));
  wintest::Pump();
  EXPECT_EQ(CountOf(1020, 0), 1);
}

}  // namespace
