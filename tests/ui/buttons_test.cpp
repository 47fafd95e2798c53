// The four button classes: when each posts WM_BUTTON_NOTIFY (and when not), their looks per
// state, captions and sizing, through simulated input on a shown host window.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/pump.h"
#include "tests/ui/ui_test_support.h"
#include "ui/CArcBtn.h"
#include "ui/CMenuButton.h"
#include "ui/CMnStockBtn.h"
#include "ui/CPngButton.h"
#include "ui/InvalidateInParent.h"
#include "ui/MeasureText.h"
#include "ui/SkinResources.h"

namespace {

using uitest::Cr;
using uitest::Qc;

// Test pictures: normal red, hover green, pressed blue, checked yellow; a small one for tabs.
constexpr UINT kRed = 9001, kGreen = 9002, kBlue = 9003, kYellow = 9004, kTab = 9005;
// Registers the test pictures during static initialisation, before any test runs, so the buttons
// can load them by id; the bool exists only to run the lambda.
const bool kPictures = [] {
  uitest::RegisterPng(kRed, 60, 30, 0xFFFF0000);
  uitest::RegisterPng(kGreen, 60, 30, 0xFF00FF00);
  uitest::RegisterPng(kBlue, 60, 30, 0xFF0000FF);
  uitest::RegisterPng(kYellow, 60, 30, 0xFFFFFF00);
  uitest::RegisterPng(kTab, 20, 20, 0xFFFF00FF);
  return true;
}();

constexpr UINT kId = 77;
// A 100 by 40 rectangle starting at (50,50), so the host's point (10,10) lies outside it and the
// button's (20,10) lies inside it.
const CRect kPlace(50, 50, 150, 90);

// Sticky kinds stay checked after a click; StockChecked is a stock tab that is already checked
// when the test starts.
enum class Kind { Png, PngSticky, Arc, ArcSticky, Menu, MenuSticky, Stock, StockChecked };

// Creates one button of the given kind on parent with id kId; sticky mode comes from the
// constructor's last argument or from m_nMode, and StockChecked differs from Stock only in the
// flag set after Create.
std::unique_ptr<CKitButton> Make(Kind kind, CWnd& parent) {
  std::unique_ptr<CKitButton> b;
  switch (kind) {
    case Kind::Png: b = std::make_unique<CPngButton>(kRed, kGreen, kBlue, kYellow, 0); break;
    case Kind::PngSticky: b = std::make_unique<CPngButton>(kRed, kGreen, kBlue, kYellow, 1); break;
    case Kind::Arc: b = std::make_unique<CArcBtn>(); break;
    case Kind::ArcSticky:
      b = std::make_unique<CArcBtn>();
      b->m_nMode = 1;
      break;
    case Kind::Menu: b = std::make_unique<CMenuButton>(0); break;
    case Kind::MenuSticky: b = std::make_unique<CMenuButton>(1); break;
    case Kind::Stock:
    case Kind::StockChecked: b = std::make_unique<CMnStockBtn>(kTab, 0, 0, kTab); break;
  }
  b->Create("确定", WS_CHILD | WS_VISIBLE, kPlace, &parent, kId);
  if (kind == Kind::StockChecked) b->m_bChecked = 1;
  return b;
}

// One row of the click table: which button to use, where the press and the release land, and the
// notify count expected after each.
struct Moment {
  Kind kind;
  const char* name;
  bool pressInside, releaseInside;
  int afterPress, afterRelease;  // WM_BUTTON_NOTIFY messages counted so far
};

// Reading a row: "arc up outside" presses inside, releases outside, and expects 0 notifies after
// the press and 1 after the release, so an arc button reports a release made off itself, while a
// png button reports only a release made inside it.
const Moment kMoments[] = {
    {Kind::Png, "png up inside", true, true, 0, 1},
    {Kind::Png, "png up outside", true, false, 0, 0},
    {Kind::Png, "png press outside", false, false, 0, 0},
    {Kind::PngSticky, "sticky png up inside", true, true, 0, 1},
    {Kind::PngSticky, "sticky png up outside", true, false, 0, 0},
    {Kind::Arc, "arc up inside", true, true, 0, 1},
    {Kind::Arc, "arc up outside", true, false, 0, 1},
    {Kind::Arc, "arc press outside", false, false, 0, 0},
    {Kind::ArcSticky, "sticky arc on the press", true, false, 1, 1},
    {Kind::Menu, "menu up outside", true, false, 0, 1},
    {Kind::Menu, "menu press outside", false, false, 0, 0},
    {Kind::MenuSticky, "sticky menu on the press", true, true, 1, 1},
    {Kind::Stock, "tab on the press", true, true, 1, 1},
    {Kind::Stock, "tab press outside", false, false, 0, 0},
    {Kind::StockChecked, "checked tab never", true, true, 0, 0},
};

class Buttons : public uitest::Host {};

// Each row gets a fresh button and a cleared host log; the count is checked both by id and by the
// host's logged WM_BUTTON_NOTIFY messages, so the two must agree.
TEST_F(Buttons, EachClassReportsTheClickAtItsOwnMoment) {
  for (const Moment& m : kMoments) {
    host.Clear();
    auto b = Make(m.kind, host);
    const QPoint in = At(*b, 20, 10), out = At(host, 10, 10);
    wintest::Mouse(host, QEvent::MouseMove, m.pressInside ? in : out);
    wintest::Mouse(host, QEvent::MouseButtonPress, m.pressInside ? in : out);
    wintest::Pump();
    EXPECT_EQ(Notifies(kId), m.afterPress) << m.name;
    // The move reports the left button as held, as in a drag between press and release, so the
    // button sees the pointer stay or leave before the release arrives.
    wintest::Mouse(host, QEvent::MouseMove, m.releaseInside ? in : out, Qt::NoButton, Qt::LeftButton);
    wintest::Mouse(host, QEvent::MouseButtonRelease, m.releaseInside ? in : out);
    wintest::Pump();
    EXPECT_EQ(Notifies(kId), m.afterRelease) << m.name;
    EXPECT_EQ(host.Count(WM_BUTTON_NOTIFY), m.afterRelease) << m.name;
    // Destroyed before the next row, so no two buttons with kId are ever alive together.
    b->DestroyWindow();
  }
}

// Subclassing a plain push button makes it owner-drawn; the menu button also adds WS_CLIPCHILDREN,
// which a directly created png button lacks.
TEST_F(Buttons, SubclassedDialogControlsBecomeOwnerDrawn) {
  CButton plain;
  ASSERT_TRUE(plain.Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kPlace, &host, kId));
  CMenuButton menu(0);
  ASSERT_TRUE(menu.SubclassWindow(plain.m_hWnd));
  EXPECT_EQ(menu.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(menu.GetStyle() & WS_CLIPCHILDREN);
  CPngButton png(kRed, 0, 0, 0, 0);
  ASSERT_TRUE(png.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 30), &host, 78));
  EXPECT_EQ(png.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_FALSE(png.GetStyle() & WS_CLIPCHILDREN);
}

// The picture of each state, by the colour at the button's middle.
class PngLooks : public uitest::Host {
 protected:
  // (30,15) is the centre both of the 60 by 30 pictures and of the 60 by 30 buttons these tests
  // create.
  QColor Middle(const CWnd& b) { return wintest::Grab(b).pixelColor(30, 15); }
  void HoverOver(CPngButton& b) {
    wintest::Mouse(host, QEvent::MouseMove, At(b, 30, 15));
    // Waits on the button's own hover flag instead of a fixed delay, and fails after 2 s.
    ASSERT_TRUE(vqtest::PumpUntil([&] { return b.m_bHover != 0; }, 2000));
  }
};

TEST_F(PngLooks, PushButtonShowsNormalHoverAndPressed) {
  CPngButton b(kRed, kGreen, kBlue, kYellow, 0);
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &host, kId));
  EXPECT_EQ(Middle(b), QColor(255, 0, 0));
  HoverOver(b);
  EXPECT_EQ(Middle(b), QColor(0, 255, 0));
  wintest::Mouse(host, QEvent::MouseButtonPress, At(b, 30, 15));
  EXPECT_EQ(Middle(b), QColor(0, 0, 255));
  // State 2 is the pressed state, the one that shows the blue pressed picture.
  EXPECT_EQ(b.m_nState, 2);
  wintest::Mouse(host, QEvent::MouseButtonRelease, At(b, 30, 15));
  wintest::Pump();
  // A push button never paints checked, though the press set m_bChecked.
  EXPECT_EQ(b.m_bChecked, 1);
  EXPECT_NE(Middle(b), QColor(255, 255, 0));
}

TEST_F(PngLooks, LeavingPostsMouseLeaveToTheParent) {
  CPngButton b(kRed, kGreen, kBlue, kYellow, 0);
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &host, kId));
  HoverOver(b);
  host.Clear();
  wintest::Mouse(host, QEvent::MouseMove, At(host, 300, 300));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return host.Count(WM_MOUSELEAVE) > 0; }, 2000));
  // Leaving clears both the hover and the tracking flags, and the normal picture comes back.
  EXPECT_EQ(b.m_bHover, 0);
  EXPECT_EQ(b.m_bTracking, 0);
  EXPECT_EQ(Middle(b), QColor(255, 0, 0));
}

TEST_F(PngLooks, MissingHoverPictureShowsNoPicture) {
  CPngButton b(kRed, 0, kBlue, kYellow, 0);
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &host, kId));
  const QColor background = wintest::Grab(host).pixelColor(300, 300);
  EXPECT_EQ(Middle(b), QColor(255, 0, 0));
  HoverOver(b);
  // With no hover picture (id 0), nothing covers the host's background, so the middle matches a
  // host pixel far from the button.
  EXPECT_EQ(Middle(b), background);
}

TEST_F(PngLooks, StickyButtonShowsOnlyNormalOrChecked) {
  CPngButton b(kRed, kGreen, kBlue, kYellow, 1);
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &host, kId));
  HoverOver(b);
  EXPECT_EQ(Middle(b), QColor(255, 0, 0));
  wintest::Click(host, At(b, 30, 15));
  wintest::Pump();
  EXPECT_EQ(Middle(b), QColor(255, 255, 0));
  wintest::Mouse(host, QEvent::MouseMove, At(host, 300, 300));
  wintest::Pump(50);
  EXPECT_EQ(Middle(b), QColor(255, 255, 0));  // stays checked until its owner clears it
  b.m_bChecked = 0;
  EXPECT_EQ(Middle(b), QColor(255, 0, 0));
}

// What a button shows now: its last paint, read without painting it again (a grab paints afresh
// and would hide a change that never reached the screen).
std::string ShownMiddle(const CWnd& b) {
  const QImage& kept = b.Core()->backing;
  // A null image means the button has never painted; the #rrggbb name keeps failure messages
  // readable.
  return kept.isNull() ? "nothing" : kept.pixelColor(30, 15).name().toStdString();
}

// The buttons repaint through their parent (InvalidateInParent): hover, leave and an owner's
// uncheck must each reach the screen by themselves.
TEST_F(PngLooks, EveryChangeOfLookReachesTheScreenWithoutAForcedRepaint) {
  CPngButton push(kRed, kGreen, kBlue, kYellow, 0), sticky(kRed, kGreen, kBlue, kYellow, 1);
  ASSERT_TRUE(push.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &host, kId));
  ASSERT_TRUE(sticky.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 10, 160, 40), &host, kId + 1));
  vqtest::PumpFor(50);
  // An assertion, so the later checks never compare against a button that has not painted yet.
  ASSERT_EQ(ShownMiddle(push), "#ff0000");
  HoverOver(push);
  vqtest::PumpFor(30);
  EXPECT_EQ(ShownMiddle(push), "#00ff00") << "hovered";
  wintest::Mouse(host, QEvent::MouseMove, At(host, 300, 300));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return push.m_bHover == 0; }, 2000));
  vqtest::PumpFor(30);
  EXPECT_EQ(ShownMiddle(push), "#ff0000") << "left";
  wintest::Click(host, At(sticky, 30, 15));
  vqtest::PumpFor(30);
  EXPECT_EQ(ShownMiddle(sticky), "#ffff00") << "checked by its click";
  wintest::Mouse(host, QEvent::MouseMove, At(host, 300, 300));
  vqtest::PumpFor(30);
  sticky.m_bChecked = 0;
  sticky.m_nState = 0;
  // The owner changes both fields directly, so this call is what asks for the repaint; without it
  // the kept picture would stay yellow.
  InvalidateInParent(&sticky);
  vqtest::PumpFor(30);
  EXPECT_EQ(ShownMiddle(sticky), "#ff0000") << "unchecked by its owner";
}

TEST_F(PngLooks, HoverPictureCentresEveryPictureVertically) {
  CPngButton b(kRed, kGreen, 0, 0, 0);
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 60), &host, kId));  // 50 high
  const QImage img = wintest::Grab(b);
  EXPECT_EQ(img.pixelColor(30, 10), QColor(255, 0, 0));  // (50 - 30) / 2 = 10
  EXPECT_EQ(img.pixelColor(30, 39), QColor(255, 0, 0));
  // Rows 9 and 40 lie just outside rows 10 to 39, which the 30-high picture covers.
  EXPECT_NE(img.pixelColor(30, 9), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(30, 40), QColor(255, 0, 0));
}

// Returns the leftmost column that holds any pixel with lightness under 100, or -1 when there is
// none; the magenta tab picture has lightness 127, so only the black caption counts as ink.
int FirstInkColumn(const QImage& img) {
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (img.pixelColor(x, y).lightness() < 100) return x;
  return -1;
}

TEST_F(PngLooks, CaptionRightOfThePictureAndSizeToContent) {
  CPngButton b(kTab, 0, 0, 0, 0);
  ASSERT_TRUE(b.Create("直播", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 40), &host, kId));
  // Black text, so the caption is the only ink next to the magenta picture.
  b.m_style.text = RGB(0, 0, 0);
  b.m_nCaptionPos = 8;
  wintest::Grab(host);  // the parent's paint is what the caption stands on
  const int ink = FirstInkColumn(wintest::Grab(b));
  // The picture is 20 wide and the caption starts m_nCaptionPos = 8 after it; up to 3 further
  // columns are allowed before the first ink appears.
  EXPECT_GE(ink, 20 + 8);
  EXPECT_LE(ink, 20 + 8 + 3);
  b.SizeToContent();
  const CSize text = MeasureText(g_skin.fonts[1], "直播");
  RECT rc;
  b.GetWindowRect(&rc);
  host.ScreenToClient(&rc);
  // Expected size: text width plus 10 plus the 20-wide picture, and a height equal to the larger
  // of 20 and the text height, with the top-left kept at (10,10).
  EXPECT_EQ(CRect(rc), CRect(10, 10, 10 + text.cx + 10 + 20, 10 + std::max(20, static_cast<int>(text.cy))));
  CPngButton bare(0, 0, 0, 0, 0);
  ASSERT_TRUE(bare.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 33, 44), &host, 79));
  bare.SizeToContent();  // neither caption nor picture: left as it is
  bare.GetClientRect(&rc);
  EXPECT_EQ(CRect(rc), CRect(0, 0, 33, 44));
  CPngButton picture(kRed, 0, 0, 0, 0);
  ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &host, 80));
  picture.SizeToContent();
  picture.GetClientRect(&rc);
  // With a picture and no caption, the button takes the picture's own 60 by 30 size.
  EXPECT_EQ(CRect(rc), CRect(0, 0, 60, 30));
}

TEST_F(Buttons, InstallerFormUsesPictures155And154) {
  // The installer's resource set holds them; this program stands in with its own two.
  uitest::RegisterPng(155, 30, 30, 0xFF101010);
  uitest::RegisterPng(154, 30, 30, 0xFFE5484D);
  CPngButton b;
  EXPECT_EQ(b.m_nMode, 0);
  // A default-constructed button loads 155 as its normal picture and 154 for hover, pressed and
  // checked, so it takes the 30 by 30 size of 155.
  EXPECT_EQ(b.m_sizeNormal, CSize(30, 30));
  for (const CImage* picture : {&b.m_imgHover, &b.m_imgPressed, &b.m_imgChecked})
    EXPECT_EQ(picture->GetPixel(5, 5), RGB(0xE5, 0x48, 0x4D));
  EXPECT_EQ(b.m_imgNormal.GetPixel(5, 5), RGB(0x10, 0x10, 0x10));
}

TEST_F(Buttons, ArcButtonFaceAndPressedOffset) {
  CArcBtn b;
  b.SetColors(RGB(200, 0, 0), RGB(0, 0, 200));
  ASSERT_TRUE(b.Create("确定", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, kId));
  QImage img = wintest::Grab(b);
  EXPECT_EQ(img.pixelColor(4, 4), QColor(200, 0, 0));
  EXPECT_EQ(img.pixelColor(0, 0), QColor(200, 0, 0));  // radius 0: square corners
  // SetColors sets only the faces; the caption colour stays at skin colour 3.
  EXPECT_EQ(b.m_style.text, g_skin.colors[3]);
  wintest::Mouse(host, QEvent::MouseMove, At(b, 40, 15));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return b.m_bHover != 0; }, 2000));
  wintest::Mouse(host, QEvent::MouseButtonPress, At(b, 40, 15));
  img = wintest::Grab(b);
  // The press puts the button in state 2, which draws the second colour given to SetColors.
  EXPECT_EQ(b.m_nState, 2);
  EXPECT_EQ(img.pixelColor(4, 4), QColor(0, 0, 200));
  EXPECT_NE(img.pixelColor(0, 0), QColor(0, 0, 200));  // the face moved one pixel right and down
  wintest::Mouse(host, QEvent::MouseButtonRelease, At(b, 40, 15));
}

TEST_F(Buttons, ArcButtonCornerStylesAndEmptyCaption) {
  const QColor face(0, 150, 0);
  // Per corner style, whether each of three corner pixels stays filled with radius 15: style 0
  // rounds all three, 1 squares the top right, 3 the bottom left and 5 both of them.
  struct Style {
    int style;
    bool topLeft, topRight, bottomLeft;  // is the corner pixel filled
  } styles[] = {{0, false, false, false}, {1, false, true, false}, {3, false, false, true}, {5, false, true, true}};
  for (const Style& s : styles) {
    CArcBtn b;
    b.SetColors(Cr(face), Cr(face));
    b.m_nRadius = 15;
    b.m_nSquareExtent = 15;
    b.m_nCornerStyle = s.style;
    ASSERT_TRUE(b.Create("下单", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, kId));
    const QImage img = wintest::Grab(b);
    EXPECT_EQ(img.pixelColor(0, 0) == face, s.topLeft) << s.style;
    EXPECT_EQ(img.pixelColor(79, 0) == face, s.topRight) << s.style;
    EXPECT_EQ(img.pixelColor(0, 29) == face, s.bottomLeft) << s.style;
    // (40,2) lies in the middle of the top edge, away from every corner, so it is filled whatever
    // the style.
    EXPECT_EQ(img.pixelColor(40, 2), face) << s.style;
  }
  CArcBtn empty;
  empty.SetColors(Cr(face), Cr(face));
  ASSERT_TRUE(empty.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, kId));
  const QColor background = wintest::Grab(host).pixelColor(300, 300);
  // With an empty caption no face is drawn, and the host's background shows through.
  EXPECT_EQ(wintest::Grab(empty).pixelColor(40, 15), background);
}

TEST_F(Buttons, ArcButtonPassesMovesToItsParent) {
  CArcBtn b;
  ASSERT_TRUE(b.Create("确定", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, kId));
  host.Clear();
  wintest::Mouse(host, QEvent::MouseMove, At(b, 5, 5));
  bool zeroMove = false;
  // The host must receive a WM_MOUSEMOVE whose wParam and lParam are both zero after the move over
  // the button.
  for (const auto& e : host.log) zeroMove |= e.msg == WM_MOUSEMOVE && e.w == 0 && e.l == 0;
  EXPECT_TRUE(zeroMove);
}

TEST_F(Buttons, MenuButtonFacesByState) {
  CMenuButton b(1);
  b.m_style.face = RGB(10, 20, 30);
  b.m_style.checkedFace = RGB(200, 100, 0);
  ASSERT_TRUE(b.Create("持仓", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, kId));
  EXPECT_EQ(wintest::Grab(b).pixelColor(3, 3), QColor(10, 20, 30));
  wintest::Mouse(host, QEvent::MouseMove, At(b, 5, 5));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return b.m_bHover != 0; }, 2000));
  // A click on this sticky menu button checks it, and the checked face replaces the normal one.
  wintest::Click(host, At(b, 5, 5));
  wintest::Pump();
  EXPECT_EQ(b.m_bChecked, 1);
  EXPECT_EQ(wintest::Grab(b).pixelColor(3, 3), QColor(200, 100, 0));
  b.m_bChecked = 0;
  b.EnableWindow(FALSE);
  // Unchecked first, so only the disabled state decides the face, which is skin colour 36.
  EXPECT_EQ(wintest::Grab(b).pixelColor(3, 3), Qc(g_skin.colors[36]));
  CMenuButton bare(0);
  ASSERT_TRUE(bare.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 10, 180, 40), &host, kId + 1));
  const QColor background = wintest::Grab(host).pixelColor(300, 300);
  EXPECT_EQ(wintest::Grab(bare).pixelColor(40, 15), background);  // no caption, no face
}

TEST_F(Buttons, ShapedMenuButtonFillsItsRegion) {
  CMenuButton b(0);
  b.m_style.face = RGB(0, 120, 0);
  ASSERT_TRUE(b.Create("关闭", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, kId));
  CRgn shape;
  shape.CreateEllipticRgn(0, 0, 80, 30);
  ::SetWindowRgn(b.m_hWnd, static_cast<HRGN>(shape.Detach()), TRUE);
  const QImage img = wintest::Grab(b);
  // (6,15) lies inside the left end of the ellipse and (1,1) lies outside it in the corner, so the
  // face follows the window region and not the rectangle.
  EXPECT_EQ(img.pixelColor(6, 15), QColor(0, 120, 0));
  EXPECT_NE(img.pixelColor(1, 1), QColor(0, 120, 0));
}

TEST_F(Buttons, StockTabLooksNormalOrCheckedWithItsPictureLeftOfTheCaption) {
  CMnStockBtn b(kTab, 0, 0, kTab);
  b.m_nTextOffset = 60;
  ASSERT_TRUE(b.Create("持仓", WS_CHILD | WS_VISIBLE, CRect(0, 100, 160, 140), &host, kId));
  QImage img = wintest::Grab(b);
  EXPECT_EQ(img.pixelColor(2, 2), Qc(g_skin.colors[16]));
  EXPECT_EQ(img.pixelColor(30, 10), QColor(255, 0, 255));  // x = 60 - 10 - 20, y = (40 - 20) / 2
  EXPECT_EQ(img.pixelColor(49, 29), QColor(255, 0, 255));
  EXPECT_NE(img.pixelColor(29, 10), QColor(255, 0, 255));
  // Setting the flag alone is enough: the next grab paints the checked face and leaves m_nState at
  // 3.
  b.m_bChecked = 1;
  img = wintest::Grab(b);
  EXPECT_EQ(img.pixelColor(2, 2), QColor(40, 40, 40));
  EXPECT_EQ(b.m_nState, 3);
}

}  // namespace
