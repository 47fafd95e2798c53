// The study centre (module 1012): the month text, the painted frame under the browser, the page
// it opens on the picture host, and the browser covering the view through resizes.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "lessons/courses/CVipCourseView.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTest>

#include "tests/platform/web/web_test_support.h"
#include "tests/support/pump.h"

namespace {

TEST(StudyCentre, MonthTextHasTheYearAndAMonthWithoutLeadingZero) {
  struct Case {
    int year, month;
    const char* text;
  };
  const Case cases[] = {{2016, 3, "2016年3月"}, {2026, 12, "2026年12月"}, {2015, 1, "2015年1月"}};
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    // tm_year counts from 1900 and tm_mon from 0, so 2016 and March become 116 and 2; the expected
    // text then reads "3月", not "03月".
    t.tm_mday = 15;
    EXPECT_EQ(StudyCentreMonthText(t), c.text);
  }
}

TEST(StudyCentre, FrameBandsSitAtTheTopAndTheMiddle) {
  // An odd height of 701 puts the middle band's top at 350, half the height with the half pixel
  // dropped; the bands are 40 px high and the left 200 px column belongs to the title.
  const StudyCentreFrame f = LayOutStudyCentreFrame(CRect(0, 0, 1000, 701));
  EXPECT_EQ(f.title, CRect(0, 0, 200, 40));
  EXPECT_EQ(f.notices, CRect(200, 0, 1000, 40));
  EXPECT_EQ(f.classes, CRect(200, 350, 1000, 390));
  // Band texts start 22 px in from their band's left edge: 0 + 22 for the title, 200 + 22 for the
  // notices.
  EXPECT_EQ(f.titleText.left, 22);
  EXPECT_EQ(f.noticesText.left, 222);
  EXPECT_EQ(f.monthText.right, 956) << "the month ends 44 px before the right edge";
}

TEST(StudyCentre, AddressIsThePictureHostAndThePage) {
  EXPECT_EQ(StudyCentreAddress("127.0.0.1:8080"), "http://127.0.0.1:8080/sy/pages/pcclient2.html");
  EXPECT_EQ(StudyCentreAddress("https://img.example"), "https://img.example/sy/pages/pcclient2.html");
}

class StudyCentreView : public ::testing::Test {
 protected:
  // The session has to be up before any window is made; the view then fills the 1100x700 popup
  // host as a bordered child.
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(host.CreateTop(20, 20, 1100, 700, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1100, 700), &host, 0xE900));
  }

  webbrotest::Session session;
  wintest::Recorder host;
  CVipCourseView view;
};

TEST_F(StudyCentreView, BeforeTheBrowserExistsTheFramePaints) {
  // The view is created with WS_BORDER, so seeing it cleared shows the view drops that style
  // itself.
  EXPECT_FALSE(view.GetStyle() & WS_BORDER);
  // Setting the month text directly keeps the painted frame independent of today's date.
  view.m_strMonth = "2016年3月";
  wintest::Pump(50);
  const QImage shot = wintest::Grab(view);
  QDir().mkpath("screenshots");
  shot.save("screenshots/study_centre_frame.png");
  struct Probe {
    int x, y;
    QColor colour;
  };
  // Each band is probed near two opposite corners, and three points of the plain body are checked
  // as well.
  const Probe probes[] = {
      {5, 5, QColor(198, 91, 0)},        {195, 35, QColor(198, 91, 0)},     {205, 5, QColor(16, 93, 157)},
      {1095, 35, QColor(16, 93, 157)},   {205, 352, QColor(235, 105, 9)},   {1095, 387, QColor(235, 105, 9)},
      {100, 300, QColor(230, 230, 230)}, {600, 200, QColor(230, 230, 230)}, {600, 395, QColor(230, 230, 230)},
  };
  for (const Probe& p : probes) EXPECT_EQ(shot.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
  // Texts: some white pixels in the lower band from x 222 on, none before it.
  auto whiteIn = [&](int x0, int x1, int y0, int y1) {
    // Counts pixels lighter than 200 in the half-open box [x0, x1) × [y0, y1).
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (shot.pixelColor(x, y).lightness() > 200) ++n;
    return n;
  };
  // The lower band's text starts at x 222, the same 22 px inset as the notices text, so the 21
  // columns before it must stay dark.
  EXPECT_GT(whiteIn(222, 340, 352, 388), 20);
  EXPECT_EQ(whiteIn(200, 221, 352, 388), 0);
}

TEST_F(StudyCentreView, TheFirstUpdateOpensTheStudyCentreInABrowserThatCoversTheView) {
  // The browser dialog has to exist right after the first update, yet stays hidden until a paint.
  view.OnInitialUpdate();
  ASSERT_TRUE(view.m_webDlg.m_hWnd);
  EXPECT_FALSE(view.m_webDlg.IsWindowVisible()) << "hidden until the view paints";
  EXPECT_FALSE(view.m_strMonth.empty());
  ASSERT_TRUE(webtest::WaitForPage(view.m_webDlg.m_browser, "/sy/pages/pcclient2.html"));
  const auto pages = session.Pages("/sy/pages/pcclient2.html");
  ASSERT_EQ(pages.size(), 1u);
  // A synchronous paint is forced here because the browser only becomes visible once the view has
  // painted.
  view.Invalidate();
  view.UpdateWindow();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return view.m_webDlg.IsWindowVisible() != FALSE; }));
  // Both a shrink and a grow are tried; the browser's rect, taken into view client coordinates,
  // has to equal the whole client area each time.
  for (const CSize size : {CSize(1100, 700), CSize(800, 500), CSize(1300, 820)}) {
    view.MoveWindow(0, 0, size.cx, size.cy);
    wintest::Pump(20);
    CRect rc;
    view.m_webDlg.GetWindowRect(&rc);
    view.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(CPoint(0, 0), size));
  }
  view.SendMessage(WM_USER + 24, 1, 1114);
  view.SendMessage(WM_USER + 25, 0, 0);
  // The long pump gives any reload the two messages above might cause time to reach the session,
  // so the single-page count that follows means something.
  wintest::Pump(1500);
  EXPECT_EQ(session.Pages("/sy/pages/pcclient2.html").size(), 1u) << "opened once, never reloaded";
  const QImage shot = wintest::Grab(view);
  shot.save("screenshots/study_centre.png");
  EXPECT_EQ(shot.pixelColor(500, 20), QColor(0x2E, 0x7D, 0x32)) << "the page's own title bar shows";

  // The page's lesson list: a click on a lesson's link plays its replay in the same browser.
  const std::string where = webtest::Eval(
      view.m_webDlg.m_browser,
      "(function(){var a=document.querySelector('#lessons a');if(!a)return '';a.scrollIntoView();"
      "var r=a.getBoundingClientRect();return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
  // The script returns an empty string when the list has no link, and otherwise "x,y" for the
  // link's centre in viewport pixels after scrolling it into view.
  const auto comma = where.find(',');
  ASSERT_NE(comma, std::string::npos) << "the study centre lists no lesson: " << where;
  // Clicks go to the browser's input widget, whose coordinates match the page viewport the script
  // measured.
  QWidget* input = webtest::InputOf(view.m_webDlg.m_browser);
  ASSERT_NE(input, nullptr);
  const QPoint at(std::stoi(where.substr(0, comma)), std::stoi(where.substr(comma + 1)));
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(webtest::WaitForPage(view.m_webDlg.m_browser, "/sy/pages/replay.html?token=sample&lesson=1"));
  EXPECT_EQ(session.Pages("/sy/pages/replay.html").size(), 1u);
  wintest::Pump(300);
  // This shot is saved under the build directory, unlike the earlier ones, which go to a path
  // relative to the working directory.
  const QString shots = QString(VQ_BINARY_DIR) + "/screenshots";
  QDir().mkpath(shots);
  EXPECT_TRUE(wintest::Grab(view).save(shots + "/study_centre_lesson.png"));
}

}  // namespace
