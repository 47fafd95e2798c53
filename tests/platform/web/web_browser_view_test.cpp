// The browser control's page on a real X server under a window manager (an Xvfb of the test's own
// with openbox), in the orders its holders give it its size: the page's viewport is exactly the
// control, the engine's scroll bar is on the screen at the control's right edge, and the keyboard
// takes the page to its end. With the document host handler the page has no bar and is laid out
// to the control's full width. Skips without Xvfb or openbox.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

#include "platform/web/web_browser.h"
#include "tests/platform/web/web_test_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/platform/win/windows/xserver_support.h"
#include "tests/support/pump.h"
#include "tests/support/standin.h"

namespace {

using webtest::Eval;

// The course page of the stand-in: a white heading band, then cards on its background, with a
// right margin wider than a scroll bar and many times the height of any window.
constexpr QRgb kPageBackground = 0xFFF4F6F8;
constexpr int kBarWidth = 15;  // the engine's classic scroll bar
constexpr int kHeadingBand = 100;

struct NoBars : IDocHostUIHandler {
  bool ShowContextMenu(POINT) override { return true; }
  DWORD GetHostInfo() override { return DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO; }
};

// How the holder sizes and shows the control around the page's first load.
enum class Order {
  kMadeAtItsSize,        // in a shown window, at its final size
  kMovedInHiddenDialog,  // made small in a hidden child, moved, the child shown, then the page
  kResizedAfterLoad,     // the page loaded at one size, then the control made larger
  kTopShownAfterLoad,    // the page opened in a top-level window not yet shown
};

struct Case {
  const char* name;
  Order order;
  bool handler;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BrowserOnRealX : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!xtest::HaveServer()) GTEST_SKIP() << "no Xvfb";
    if (!xtest::StartWindowManager()) GTEST_SKIP() << "no openbox";
    ASSERT_TRUE(server.ok());
  }
  void TearDown() override { wintest::Pump(20); }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/web/course?id=K0005"; }

  // What the server shows of a band of the control's width, from `left` pixels left of its right
  // edge to `right` pixels left of it, from under the heading band to 5 pixels above its bottom.
  static QImage RightBand(const CWnd& control, int left, int right) {
    RECT r;
    control.GetWindowRect(&r);
    return xtest::GrabScreen(
        QRect(r.right - left, r.top + kHeadingBand, left - right, r.bottom - r.top - kHeadingBand - 5));
  }
  static int BackgroundPixels(const QImage& band) {
    int n = 0;
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x) n += band.pixel(x, y) == kPageBackground;
    return n;
  }
  static bool AllBackground(const QImage& band) { return BackgroundPixels(band) == band.width() * band.height(); }

  vqtest::StandIn server{"webapi_server.py"};
};

TEST_P(BrowserOnRealX, TheViewportIsTheControlAndTheKeyboardReachesThePagesEnd) {
  const Case& c = GetParam();
  const int width = 640, height = 420;
  wintest::Recorder top, dialog;
  const bool topShownFirst = c.order != Order::kTopShownAfterLoad;
  ASSERT_TRUE(top.CreateTop(40, 40, 900, 600, WS_POPUP | (topShownFirst ? WS_VISIBLE : 0)));
  if (topShownFirst) {
    top.ShowWindow(SW_SHOW);
    ASSERT_TRUE(xtest::WaitFor([&] { return xtest::Outside().Viewable(xtest::NativeOf(top)); }));
  }
  const bool hiddenDialog = c.order == Order::kMovedInHiddenDialog;
  ASSERT_TRUE(dialog.CreateChild(top, 0, 0, hiddenDialog ? 100 : 900, hiddenDialog ? 100 : 600, 200,
                                 hiddenDialog ? 0 : WS_VISIBLE));
  CWebBrowser2 browser;
  const bool madeSmall = hiddenDialog || c.order == Order::kResizedAfterLoad;
  ASSERT_TRUE(browser.Create("", WS_VISIBLE, madeSmall ? CRect(0, 0, 300, 200) : CRect(20, 40, 20 + width, 40 + height),
                             &dialog, 1020));
  browser.put_Silent(TRUE);
  if (c.handler) browser.SetUIHandler(std::make_shared<NoBars>());
  if (hiddenDialog) {
    browser.MoveWindow(20, 40, width, height);
    dialog.MoveWindow(0, 0, 900, 600);
    dialog.ShowWindow(SW_SHOW);
  }
  browser.Navigate(Url().c_str());
  ASSERT_TRUE(webtest::WaitForPage(browser, "/web/course"));
  if (c.order == Order::kResizedAfterLoad) browser.MoveWindow(20, 40, width, height);
  if (!topShownFirst) top.ShowWindow(SW_SHOW);

  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string bar = c.handler ? "0" : std::to_string(kBarWidth);
  const std::string viewport = "window.innerWidth+'x'+window.innerHeight";
  const std::string barWidth = "String(window.innerWidth-document.documentElement.clientWidth)";
  // The handler's styling comes after the load; the engine lays out again after a resize.
  ASSERT_TRUE(
      vqtest::PumpUntil([&] { return Eval(browser, viewport) == size && Eval(browser, barWidth) == bar; }, 5000))
      << Eval(browser, viewport) << ", bar " << Eval(browser, barWidth);

  // On the screen: the page's right margin out to the bar, and the bar; with the handler the
  // margin out to the control's edge.
  if (c.handler) {
    EXPECT_TRUE(xtest::WaitFor([&] { return AllBackground(RightBand(browser, kBarWidth + 5, 0)); }, 3000))
        << "the page reaches the control's right edge";
  } else {
    EXPECT_TRUE(xtest::WaitFor([&] { return AllBackground(RightBand(browser, kBarWidth + 5, kBarWidth)); }, 3000))
        << "the page shows out to the bar";
    EXPECT_TRUE(xtest::WaitFor([&] { return BackgroundPixels(RightBand(browser, kBarWidth, 0)) == 0; }, 3000))
        << "the engine's bar is at the right edge (" << BackgroundPixels(RightBand(browser, kBarWidth, 0))
        << " pixels of the page there)";
    const int pageHeight = std::stoi(Eval(browser, "String(document.documentElement.scrollHeight)"));
    ASSERT_GT(pageHeight, 3 * height);
    QWidget* input = webtest::InputOf(browser);
    ASSERT_NE(input, nullptr);
    QTest::keyClick(input, Qt::Key_End);
    EXPECT_TRUE(vqtest::PumpUntil(
        [&] { return Eval(browser, "String(window.scrollY + window.innerHeight)") == std::to_string(pageHeight); },
        5000))
        << "scrolled to " << Eval(browser, "String(window.scrollY)") << " of a page " << pageHeight << " high";
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, BrowserOnRealX,
                         testing::Values(Case{"MadeAtItsSize", Order::kMadeAtItsSize, false},
                                         Case{"MovedInHiddenDialog", Order::kMovedInHiddenDialog, false},
                                         Case{"ResizedAfterLoad", Order::kResizedAfterLoad, false},
                                         Case{"TopShownAfterLoad", Order::kTopShownAfterLoad, false},
                                         Case{"MovedInHiddenDialogWithHandler", Order::kMovedInHiddenDialog, true},
                                         Case{"ResizedAfterLoadWithHandler", Order::kResizedAfterLoad, true}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) { return xtest::RunTestsOnOwnServer(argc, argv); }
