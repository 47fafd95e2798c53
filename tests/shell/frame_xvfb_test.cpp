// The main frame on a real X server (Xvfb, started here on a free display, no window manager),
// driven with X input events (XTest): the first web page shown in it, opened by a click as a course
// of the grid is, leaves the frame's native window alone, so the click's release and the pointer's
// next moves reach the windows under it; a module's web page keeps off the tab bar. Skips when Xvfb
// or the XTest library is missing.
#include "tests/shell/frame_test_support.h"  // first: tbb names a member "emit"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/web/web_browser.h"
#include "platform/win/desktop.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/xtest_input.h"
#include "tests/support/xvfb.h"

namespace shelltest {
namespace {

bool g_haveX = false;

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) wintest::Pump(20);
  return done();
}

class FrameOnX : public FrameFixture {
 protected:
  void SetUp() override {
    if (!g_haveX) GTEST_SKIP() << "no Xvfb";
    FrameFixture::SetUp();
  }
};

TEST_F(FrameOnX, TheFirstWebPageKeepsTheFramesWindowAndTheClickInFlight) {
  vqtest::XTestInput x(30);
  if (!x.Load()) GTEST_SKIP() << "no XTest";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  CView* view = ActiveView();
  ASSERT_NE(view, nullptr);
  QWidget* top = frame->Core()->widget;
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(WaitFor([&] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
  const unsigned long native = win::NativeWindowId(frame->m_hWnd);
  ASSERT_NE(native, 0u);

  // A course cell whose press opens the first page of the program in a browser beside it (as the
  // grid's click opens module 1016), and a row that should light up under the pointer afterwards.
  wintest::Recorder cell, row;
  ASSERT_TRUE(cell.CreateChild(*view, 20, 20, 120, 60, 101));
  ASSERT_TRUE(row.CreateChild(*view, 400, 20, 120, 60, 102));
  CWebBrowser2 browser;
  bool loaded = false;
  cell.answer = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_LBUTTONDOWN && !browser.m_hWnd) {
      browser.Create("", WS_VISIBLE, RECT{20, 120, 620, 520}, view, 103);
      browser.SetOnDocumentComplete([&](const std::string&) { loaded = true; });
      browser.Navigate(("http://" + WebHost() + "/web/course?id=K0001").c_str());
    }
    return false;
  };
  wintest::Pump(100);

  x.MoveTo(wintest::ScreenOf(cell, 60, 30));
  x.Click();
  ASSERT_NE(browser.m_hWnd, nullptr) << "the press reached the cell";
  EXPECT_TRUE(WaitFor([&] { return loaded; }, 30000)) << "the page loads";
  EXPECT_TRUE(WaitFor([&] { return cell.Count(WM_LBUTTONUP) == 1; })) << "the click's release reached the cell";
  for (int dx = 0; dx < 40; dx += 10) x.MoveTo(wintest::ScreenOf(row, 30 + dx, 30));
  EXPECT_TRUE(WaitFor([&] { return row.Count(WM_MOUSEMOVE) > 0; })) << "the pointer's moves reach the row";
  EXPECT_EQ(win::NativeWindowId(frame->m_hWnd), native) << "the frame keeps its native window";

  // A click on the row after that is the row's.
  row.Clear();
  x.Click();
  EXPECT_TRUE(WaitFor([&] { return row.Count(WM_LBUTTONDOWN) == 1 && row.Count(WM_LBUTTONUP) == 1; }));
  wintest::Grab(*frame).save(QStringLiteral(VQ_BINARY_DIR "/frame_xvfb.png"));
  // The page itself is in a window of its own: only the screen shows it.
  QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VQ_BINARY_DIR "/frame_xvfb_screen.png"));
  browser.DestroyWindow();
  cell.DestroyWindow();
  row.DestroyWindow();
}

// A module with a web page (the advanced-course page and the video page fill their view with one),
// moved two pixels into the tab bar as opening it does: the screen shows the tab bar's own pixels
// there, not the page's.
TEST_F(FrameOnX, AModulesWebPageKeepsOffTheTabBar) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QWidget* top = frame->Core()->widget;
  ASSERT_TRUE(WaitFor([&] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
  Open(ID_MODULE_VIPCOURSE);
  CView* view = ActiveView();
  ASSERT_NE(view, nullptr);
  CRect client;
  view->GetClientRect(&client);
  CRect tabs;
  frame->m_wndTabs.GetWindowRect(&tabs);
  CRect module;
  view->GetWindowRect(&module);
  ASSERT_EQ(module.bottom, tabs.top + 2) << "the module is moved two pixels into the tab bar on opening";
  CWebBrowser2 browser;
  bool loaded = false;
  browser.Create("", WS_VISIBLE, client, view, 103);
  browser.SetOnDocumentComplete([&](const std::string&) { loaded = true; });
  browser.Navigate(("http://" + WebHost() + "/web/course?id=K0001").c_str());
  ASSERT_TRUE(WaitFor([&] { return loaded; }, 30000)) << "the page loads";
  wintest::Pump(500);
  const QImage own = wintest::Grab(frame->m_wndTabs).convertToFormat(QImage::Format_RGB32);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  screen.save(QStringLiteral(VQ_BINARY_DIR "/frame_xvfb_module_page.png"));
  for (int row = 0; row < 2; ++row)
    EXPECT_TRUE(screen.copy(tabs.left, tabs.top + row, tabs.Width(), 1) == own.copy(0, row, tabs.Width(), 1))
        << "row " << row << " of the tab bar shows the page";
  browser.DestroyWindow();
}

}  // namespace
}  // namespace shelltest

int main(int argc, char** argv) { return vqtest::RunTestsOnXvfb(argc, argv, "1400x900x24", shelltest::g_haveX); }
