// The drop-down list, the scroll bar and the two edits.
#include <gtest/gtest.h>

#include "platform/win/gdi/CDC.h"
#include "tests/support/pump.h"
#include "tests/support/recorder_window.h"
#include "tests/ui/ui_test_support.h"
#include "ui/CComboList.h"
#include "ui/CMenuEdit.h"
#include "ui/CMenuMultLineEdit.h"
#include "ui/CMyScrollWnd.h"
#include "ui/MeasureText.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

// ---------------------------------------------------------------------------------------------
// CComboList

class ComboList : public uitest::Host {
 protected:
  // The ten-pixel height is set before the list is shown, so the first test can see that showing
  // replaces it with the rows' height while keeping the place and the width.
  void SetUp() override {
    uitest::Host::SetUp();
    // Byte-wise key order: "0" < "10" < "2" < "30" < "a".
    list.m_items = {{"2", "二班"}, {"10", "十班"}, {"0", "霁岚普通训练班"}, {"a", "甲班"}, {"30", "三十班"}};
    // The recorder stands in as the notify window and logs every WM_COMBO_CHOSEN the list posts to
    // it.
    list.m_hNotifyWnd = notify.hwnd();
    ASSERT_TRUE(list.Create(CComboList::kTemplateId, &host));
    list.SetWindowPos(nullptr, 300, 200, 240, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    list.ShowWindow(SW_SHOW);
  }
  vqtest::RecorderWindow notify;
  CComboList list;
};

TEST_F(ComboList, ShowingSizesItToItsRows) {
  RECT rc;
  list.GetWindowRect(&rc);
  // Five rows of 30 give a height of 150, so the bottom is 200 + 150 = 350; the 240 width keeps
  // the right edge at 540.
  EXPECT_EQ(CRect(rc), CRect(300, 200, 540, 350));  // five rows of 30, same place and width
}

TEST_F(ComboList, ClickChoosesTheRowPostsAndHides) {
  // Rows are 30 high, so y 59 gives 59 / 30 = 1, which is the second row.
  wintest::Click(list, At(list, 100, 59));
  wintest::Pump();
  EXPECT_EQ(list.m_nCurSel, 1);
  EXPECT_EQ(notify.Of(WM_COMBO_CHOSEN).size(), 1u);
  // The post carries zero in both parameters, so the chosen row is read back through m_nCurSel and
  // GetSelectedItem rather than from the message.
  EXPECT_EQ(notify.Of(WM_COMBO_CHOSEN)[0].wParam, 0u);
  EXPECT_EQ(notify.Of(WM_COMBO_CHOSEN)[0].lParam, 0);
  EXPECT_FALSE(list.IsWindowVisible());
  std::string key, text;
  list.GetSelectedItem(key, text);
  EXPECT_EQ(key, "10");
  EXPECT_EQ(text, "十班");
}

TEST_F(ComboList, ClickBelowTheLastRowLeavesTheOutputsAlone) {
  // Making the window 200 high puts a click at y 170 in row 170 / 30 = 5, one past the last of the
  // five items.
  list.SetWindowPos(nullptr, 0, 0, 240, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  wintest::Click(list, At(list, 100, 170));
  wintest::Pump();
  // The index still becomes 5, and GetSelectedItem must then leave both outputs as the caller
  // passed them.
  EXPECT_EQ(list.m_nCurSel, 5);
  std::string key = "kept", text = "kept too";
  list.GetSelectedItem(key, text);
  EXPECT_EQ(key, "kept");
  EXPECT_EQ(text, "kept too");
}

TEST_F(ComboList, PointerHighlightsItsRowAndLeavingHides) {
  // y 95 lies in row 95 / 30 = 3, so hovering alone, without a click, selects it.
  wintest::Mouse(list, QEvent::MouseMove, At(list, 50, 95));
  EXPECT_EQ(list.m_nCurSel, 3);
  const QImage img = wintest::Grab(list);
  // (200, 100) lies inside the hovered row 3, and (200, 40) lies inside the plain row 1.
  EXPECT_EQ(img.pixelColor(200, 100), QColor(255, 232, 188));
  EXPECT_EQ(img.pixelColor(200, 40), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(0, 40), QColor(168, 168, 168));     // frame
  EXPECT_EQ(img.pixelColor(200, 30), QColor(168, 168, 168));   // separator under row 0
  // The last pixel row of the 150-high window belongs to the frame, so no separator is drawn under
  // the last item.
  EXPECT_EQ(img.pixelColor(200, 149), QColor(168, 168, 168));  // the frame's bottom, no separator
  EXPECT_TRUE(list.IsWindowVisible());
  // Moving the pointer over the host, outside the list, hides the list within two seconds and
  // posts no choice.
  wintest::Mouse(host, QEvent::MouseMove, At(host, 10, 10));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !list.IsWindowVisible(); }, 2000));
  EXPECT_TRUE(notify.Of(WM_COMBO_CHOSEN).empty());
}

// ---------------------------------------------------------------------------------------------
// CMyScrollWnd: the parent records WM_SCROLL_CONTENT.

class ScrollBar : public uitest::Host {
 protected:
  // The bar is 10 wide at x 500 of the host, and the thumb is only placed once a paint has run.
  // Clearing the log afterwards leaves only the messages that the test itself causes.
  void Make(int height, int content, int view) {
    ASSERT_TRUE(bar.Create(CRect(500, 0, 510, height), &host, 1042));
    bar.SetRange(content, view);
    wintest::Grab(bar);  // a paint places the thumb
    host.Clear();
  }
  std::vector<int> Deltas() const {
    std::vector<int> out;
    for (const auto& e : host.log)
      if (e.msg == WM_SCROLL_CONTENT && e.l == SCROLL_CONTENT_DELTA)
        out.push_back(static_cast<int>(static_cast<LPARAM>(e.w)));
    return out;
  }
  CMyScrollWnd bar;
};

// The bar is shown only while the content is taller than the view: 300 of 300 hides it, and 301
// shows it again.
TEST_F(ScrollBar, RangeShowsTheBarOnlyForTallerContent) {
  Make(300, 900, 300);
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_TRUE(bar.GetStyle() & WS_CLIPSIBLINGS);
  bar.SetRange(300, 300);
  EXPECT_FALSE(bar.IsWindowVisible());
  bar.SetRange(301, 300);
  EXPECT_TRUE(bar.IsWindowVisible());
}

// Thumb length = view x view / content = 300 x 300 / 900 = 100.
TEST_F(ScrollBar, ThumbIsViewTimesViewOverContent) {
  Make(300, 900, 300);
  EXPECT_EQ(bar.ThumbLength(), 100);
  EXPECT_EQ(bar.m_rcThumb, CRect(0, 0, 10, 100));
  const QImage img = wintest::Grab(bar);
  EXPECT_EQ(img.pixelColor(5, 50), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(5, 150), QColor(0, 0, 0));
}

// Each bar pixel stands for content / view = 3 content pixels. Dragging down 10 moves the content
// by -30, and releasing ends the drag and gives up the capture.
TEST_F(ScrollBar, DraggingTheThumbTenPixelsMovesTheContentThirty) {
  Make(300, 900, 300);
  wintest::Drag(host, At(bar, 5, 50), At(bar, 5, 60), 1);
  wintest::Pump();
  EXPECT_EQ(Deltas(), std::vector<int>{-30});
  EXPECT_EQ(bar.m_nThumbPos, 10);
  EXPECT_FALSE(bar.m_bDragging);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  host.Clear();
  wintest::Drag(host, At(bar, 5, 60), At(bar, 5, 50), 1);
  EXPECT_EQ(Deltas(), std::vector<int>{30});
}

TEST_F(ScrollBar, DragPastTheEndClampsTheThumbButNotTheDelta) {
  // The pointer moves 240 pixels, so the delta is -720, but the thumb stops at height 300 - thumb
  // 100 = 200.
  Make(300, 900, 300);
  wintest::Drag(host, At(bar, 5, 50), At(bar, 5, 290), 1);
  EXPECT_EQ(Deltas(), std::vector<int>{-720});  // 240 bar pixels, unclamped
  EXPECT_EQ(bar.m_nThumbPos, 200);
}

TEST_F(ScrollBar, ClickOnTheTrackMovesTheNearEdgeThere) {
  Make(300, 900, 300);
  // The thumb covers 0 to 100, so the click lies below it. Its bottom edge goes to 250, its top to
  // 150, and the content moves by -150 x 3 = -450.
  wintest::Click(host, At(bar, 5, 250));  // below: the bottom edge jumps to 250
  EXPECT_EQ(bar.m_nThumbPos, 150);
  wintest::Grab(bar);
  EXPECT_EQ(bar.m_rcThumb, CRect(0, 150, 10, 250));
  // Now the thumb covers 150 to 250. Its top edge goes up to 20, a move of 130 bar pixels, which
  // is +390 for the content.
  wintest::Click(host, At(bar, 5, 20));  // above (after the repaint): the top edge to 20
  wintest::Pump();
  EXPECT_EQ(Deltas(), (std::vector<int>{-450, 390}));
  EXPECT_EQ(bar.m_nThumbPos, 20);
}

TEST_F(ScrollBar, WheelStepsMoveAWholeStepEvenAtTheEnds) {
  Make(300, 900, 300);
  // Each step moves the content by 30 and the thumb by the rounded 30 x view / content, and the
  // sign is opposite to the step.
  bar.Step(1);
  EXPECT_EQ(bar.m_nThumbPos, 10);  // trunc(300 / 900 x 30 + 0.5)
  bar.Step(-1);
  bar.Step(-1);
  EXPECT_EQ(bar.m_nThumbPos, 0);
  bar.m_nThumbPos = 200;
  bar.Step(1);
  EXPECT_EQ(bar.m_nThumbPos, 200);
  // At either end the thumb stays put, yet each step still posts its full delta: -30, +30, +30,
  // -30.
  EXPECT_EQ(Deltas(), (std::vector<int>{-30, 30, 30, -30}));
}

TEST_F(ScrollBar, ZeroSizesDivideByNothing) {
  // With zero content and zero view, the thumb length is 0, yet a step still posts -30 while the
  // thumb stays at 0.
  Make(300, 0, 0);  // no content: no thumb, no painting, steps still answer
  EXPECT_EQ(bar.ThumbLength(), 0);
  bar.Step(1);
  EXPECT_EQ(bar.m_nThumbPos, 0);
  EXPECT_EQ(Deltas(), std::vector<int>{-30});
  CMyScrollWnd flat;
  // A bar of zero height must take a press and a release without posting any delta.
  ASSERT_TRUE(flat.Create(CRect(520, 0, 530, 0), &host, 1043, WS_VISIBLE));  // a bar of no height
  flat.SetRange(900, 300);
  host.Clear();
  flat.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
  flat.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 7));
  EXPECT_TRUE(Deltas().empty());
}

// ---------------------------------------------------------------------------------------------
// CMenuEdit

class MenuEdit : public uitest::Host {
 protected:
  // The style fields are set before Create, and the edit is then moved to m_rcPlace, a 200 x 40
  // box. The second edit exists only to take the focus away.
  void Make(bool password) {
    edit.m_style.back = RGB(255, 255, 255);
    edit.m_style.text = RGB(0, 0, 0);
    edit.m_style.cueText = g_skin.colors[7];
    edit.m_nLeftInset = 5;
    edit.m_style.font = &g_skin.fonts[1];
    edit.m_rcPlace = CRect(20, 20, 220, 60);
    edit.m_strCue = "请输入账号";
    edit.m_bPassword = password ? 1 : 0;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), &host, 1012));
    edit.SetFont(g_skin.fonts[1]);
    // The edit starts with its cue as its text, and the colour and focus rules below key on that.
    edit.SetWindowText(edit.m_strCue.c_str());
    edit.MoveWindow(edit.m_rcPlace);
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 100, 220, 130), &host, 1013));
  }
  // The colours the box answers for its colour request.
  std::pair<COLORREF, COLORREF> Colors() {
    // The host is asked for the edit's colours on a 2 x 2 surface. The pair returned is the text
    // colour set on that surface and the colour that the returned brush paints.
    uitest::Surface s(2, 2, 0);
    const auto brush = reinterpret_cast<HBRUSH>(
        host.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(s.hdc()), reinterpret_cast<LPARAM>(edit.m_hWnd)));
    RECT r{0, 0, 2, 2};
    FillRect(s.hdc(), &r, brush);
    return {GetTextColor(s.hdc()), s.At(0, 0)};
  }
  CMenuEdit edit;
  CEdit other;
};

TEST_F(MenuEdit, CueShowsInTheCueColourOnTheBoxBackground) {
  Make(false);
  EXPECT_EQ(edit.GetCueText(), "请输入账号");
  // While the text equals the cue, the text colour is the cue colour; with real text it is the
  // normal text colour. The background is the same in both cases.
  EXPECT_EQ(Colors(), std::make_pair(g_skin.colors[7], RGB(255, 255, 255)));
  edit.SetWindowText("vq001");
  EXPECT_EQ(Colors(), std::make_pair(RGB(0, 0, 0), RGB(255, 255, 255)));
  edit.m_style.back = RGB(30, 40, 50);  // the brush follows a later colour
  EXPECT_EQ(Colors().second, RGB(30, 40, 50));
}

TEST_F(MenuEdit, LineIsCentredInThePlace) {
  Make(false);
  const int h = MeasureText(g_skin.fonts[1], "Ky").cy;
  // The line is centred in the 40-high place. For example, a 19-high line gives pad = (40 - 19) /
  // 2 = 10, with bands 0..10 at the top and 30..40 at the bottom.
  const int pad = (40 - h) / 2;
  EXPECT_EQ(edit.m_rcTopBand, CRect(0, 0, 200, pad));
  EXPECT_EQ(edit.m_rcBottomBand, CRect(0, 40 - pad, 200, 40));
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = RECT{20, 20, 220, 60};
  edit.SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
  // The non-client step takes m_nLeftInset (5) off the left and pad off the top and the bottom,
  // and leaves the right edge as it is.
  EXPECT_EQ(CRect(p.rgrc[0]), CRect(25, 20 + pad, 220, 60 - pad));
}

TEST_F(MenuEdit, ClickOrKeyEmptiesTheCueAndLeavingEmptyBringsItBack) {
  Make(false);
  edit.SetFocus();
  // Taking the focus does not clear the cue; only a click or a key does.
  EXPECT_EQ(edit.GetWindowTextString(), "请输入账号");  // focus alone keeps the cue
  wintest::Click(host, At(edit, 50, 20));
  EXPECT_EQ(edit.GetWindowTextString(), "");
  other.SetFocus();
  EXPECT_EQ(edit.GetWindowTextString(), "请输入账号");
  edit.SetFocus();
  wintest::Key(edit, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(edit.GetWindowTextString(), "a");
  other.SetFocus();
  EXPECT_EQ(edit.GetWindowTextString(), "a");  // typed text stays
}

// In password mode the cue shows unmasked. The '*' mask starts with the first key and ends when
// the emptied edit loses focus and the cue returns.
TEST_F(MenuEdit, PasswordMaskStartsWithTheFirstKeyAndGoesWithTheCue) {
  Make(true);
  EXPECT_EQ(edit.GetPasswordChar(), 0);  // the cue is shown plain
  edit.SetFocus();
  wintest::Key(edit, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(edit.GetPasswordChar(), '*');
  EXPECT_EQ(edit.GetWindowTextString(), "x");
  wintest::Key(edit, Qt::Key_Backspace);
  other.SetFocus();
  EXPECT_EQ(edit.GetPasswordChar(), 0);
  EXPECT_EQ(edit.GetWindowTextString(), "请输入账号");
}

TEST(MenuMultLineEdit, TextAreaIsInsetByFive) {
  wintest::Recorder top;
  ASSERT_TRUE(top.CreateTop(0, 0, 300, 200));
  CMenuMultLineEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 210, 110), &top, 1));
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = RECT{10, 10, 210, 110};
  edit.SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
  // The left, top and bottom come in by 5 each, and the right edge stays. Text with a CRLF line
  // break reads back unchanged.
  EXPECT_EQ(CRect(p.rgrc[0]), CRect(15, 15, 210, 105));
  edit.SetWindowText("第一行\r\n第二行");
  EXPECT_EQ(edit.GetWindowTextString(), "第一行\r\n第二行");
}

}  // namespace
