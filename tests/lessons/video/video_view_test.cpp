// The video page views: the player size appended to outside-service addresses within the field,
// a course record opened in a 1300 x 800 view (page, usage event, title, strip), a second course
// from the strip replacing all three, null records ignored, and the advanced-course page.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "lessons/video/CVideoView.h"
#include "lessons/video/CVipVideoView.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QDir>
#include <QImage>

#include <cstring>

#include "comm/usage/UsageEvent.h"
#include "platform/sys/codepage.h"
#include "session/ShellMessages.h"
#include "tests/platform/web/web_test_support.h"
#include "tests/support/pump.h"

namespace {

VideoPageRecord Record(const std::string& group, const std::string& id, const std::string& url,
                       const std::string& title) {
  VideoPageRecord r;
  SetFieldText(r.group, group);
  SetFieldText(r.id, id);
  SetFieldText(r.pageUrl, url);
  SetFieldText(r.title, title);
  return r;
}

TEST(VideoPageAddress, OutsideServiceAddressesGetThePlayerSizeWithinTheField) {
  struct Case {
    std::string url;
    std::string expected;
  };
  const std::string longUrl = "http://yuntv.letv.example/play?vu=" + std::string(470, 'x');
  const Case cases[] = {
      {"http://yuntv.letv.example/bcloud.html?uu=a&vu=b",
       "http://yuntv.letv.example/bcloud.html?uu=a&vu=b&width=1000&height=760"},
      {"http://vod.jilan.example/course/K0001?token=ck0001", "http://vod.jilan.example/course/K0001?token=ck0001"},
      {"", ""},
      {longUrl, (longUrl + "&width=1000&height=760").substr(0, 511)},
  };
  for (const Case& c : cases) {
    const VideoPageRecord r = Record("g", "K1", c.url, "t");
    EXPECT_EQ(VideoPageAddress(r, 1000, 760), c.expected) << c.url;
  }
  // A writer that filled the whole field left no terminator: the copy still ends inside it.
  VideoPageRecord full;
  // Fills pageUrl to its last byte with no terminator, then fills replayId with 'R' so that any
  // read running past pageUrl would bring an 'R' into the result.
  std::memset(full.pageUrl, 'l', sizeof full.pageUrl);
  std::memcpy(full.pageUrl, "http://letv/", 12);
  std::memset(full.replayId, 'R', sizeof full.replayId);
  const std::string address = VideoPageAddress(full, 1000, 760);
  // The result is 511 characters, one less than the filled field, so the copy stops at the field's
  // end rather than looking for a terminator that is not there.
  EXPECT_EQ(address.size(), 511u);
  EXPECT_EQ(address.find('R'), std::string::npos);
}

class VideoView : public ::testing::Test {
 protected:
  // Each test gets a 1300 x 800 top-level host and a bordered child view filling it.
  // OnInitialUpdate is called by hand after Create, so the view's own setup has run before any
  // test step.
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(host.CreateTop(20, 20, 1300, 800, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1300, 800), &host, 0xE900));
    view.OnInitialUpdate();
  }
  // PostMessageOwned delivers the record asynchronously, so tests wait for the page to load rather
  // than assuming it opened when this returns.
  void Open(const VideoPageRecord& record) { PostMessageOwned(view.m_hWnd, WM_OPEN_VIDEO_PAGE, 0, record); }
  CWebBrowser2& browser() { return view.m_webDlg.m_browser; }

  webbrotest::Session session;
  wintest::Recorder host;
  CVideoView view;
};

TEST_F(VideoView, InA1300By800ViewTheOutsidePlayerGets1000By760) {
  // The view was created with WS_BORDER yet must not report it, so creation or setup removes the
  // style.
  EXPECT_FALSE(view.GetStyle() & WS_BORDER);
  EXPECT_FALSE(view.m_webDlg.IsWindowVisible()) << "hidden until a page opens";
  // In a 1300 x 800 view the player is 1000 x 760: 300 narrower and 40 shorter. The 900 x 600
  // resize below keeps those offsets, giving 600 x 560.
  EXPECT_EQ(view.m_webDlg.m_nVideoWidth, 1000);
  EXPECT_EQ(view.m_webDlg.m_nVideoHeight, 760);
  Open(Record("g", "K0001", session.Url("/web/video?id=K0001&src=letv"), "看懂分时图的第一课"));
  ASSERT_TRUE(webtest::WaitForPage(browser(), "/web/video"));
  EXPECT_TRUE(view.m_webDlg.IsWindowVisible());
  const auto pages = session.Pages("/web/video");
  ASSERT_EQ(pages.size(), 1u);
  // The first address gets the player size appended, and the page's own "size" element shows the
  // same 1000 x 760.
  EXPECT_EQ(pages[0]["path"].asString(), "/web/video?id=K0001&src=letv&width=1000&height=760");
  EXPECT_EQ(webtest::Eval(browser(), "document.getElementById('size').textContent"), "1000 x 760");
  EXPECT_EQ(view.m_webDlg.GetPageTitle(), "看懂分时图的第一课");
  EXPECT_EQ(view.m_webDlg.GetWindowTextString(), "看懂分时图的第一课");
  // The usage event arrives after the page, so the test pumps until one is recorded. Its text1 and
  // text2 carry the course id and the title, hex-encoded.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.UsageEvents().empty(); }));
  const auto event = session.UsageEvents()[0];
  EXPECT_EQ(event["event_kind"].asInt(), USAGE_KIND_PUBLIC_VOD_PAGE);
  EXPECT_EQ(event["text1"].asString(), webbrotest::Hex("K0001"));
  EXPECT_EQ(event["text2"].asString(), webbrotest::Hex("看懂分时图的第一课"));

  // Other addresses open as they are; the page follows the view's size.
  Open(Record("g", "K0002", session.Url("/web/video?id=K0002"), "t"));
  ASSERT_TRUE(webtest::WaitForPage(browser(), "id=K0002"));
  EXPECT_EQ(session.Pages("/web/video?id=K0002")[0]["path"].asString(), "/web/video?id=K0002");
  // MoveWindow resizes synchronously, so the new player size and the dialog's full-view rectangle
  // can be checked straight afterwards.
  view.MoveWindow(0, 0, 900, 600);
  EXPECT_EQ(view.m_webDlg.m_nVideoWidth, 600);
  EXPECT_EQ(view.m_webDlg.m_nVideoHeight, 560);
  RECT rc;
  view.m_webDlg.GetWindowRect(&rc);
  EXPECT_EQ(rc.right - rc.left, 900);
  EXPECT_EQ(rc.bottom - rc.top, 600);
}

TEST_F(VideoView, ASecondCourseFromTheStripReplacesPageTitleAndStrip) {
  // Looks up the category key whose course list holds K0004, so the opened record names the group
  // the related strip is built from.
  ASSERT_TRUE(session.LoadCourses());
  std::string category;
  for (const auto& [key, list] : session.request->GetCourseMap())
    for (const CourseInfo& c : list)
      if (std::string(c.courseId) == "K0004") category = key;
  // The stand-in's play addresses name a host of the school; the first page is the stand-in's own.
  Open(Record(category, "K0004", session.Url("/web/course?id=K0004"), "K线组合：早晨之星与黄昏之星"));
  ASSERT_TRUE(webtest::WaitForPage(browser(), "/web/course?id=K0004"));
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& r : view.m_webDlg.GetRelatedRows()) out.push_back(FieldText(r.record.id));
    return out;
  };
  // The strip shows the category's other courses, leaving out the one that is open.
  EXPECT_EQ(ids(), (std::vector<std::string>{"K0005", "K0006"}));

  // The strip's click goes to the main window, which hands the record on as the frame does.
  const CRect title = view.m_webDlg.GetRelatedRows()[0].title;
  // Clicks 5 pixels into the first row's title at half its height, in screen coordinates. The
  // click lands in session.opened, and the test reopens that record itself with a local address.
  wintest::Click(host, wintest::ScreenOf(view.m_webDlg, title.left + 5, title.top + title.Height() / 2));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.opened.empty(); }));
  VideoPageRecord next = session.opened[0].record;
  SetFieldText(next.pageUrl, session.Url("/web/course?id=K0005"));
  Open(next);
  ASSERT_TRUE(webtest::WaitForPage(browser(), "/web/course?id=K0005"));
  EXPECT_EQ(webtest::Eval(browser(), "document.getElementById('title').textContent"), sys::GbkToUtf8("课程 K0005"))
      << "pages speak UTF-8";
  EXPECT_EQ(view.m_webDlg.GetPageTitle(), "MACD背离的识别与应用");
  // After K0005 opens, K0004 comes back into the strip and K0005 leaves it. m_szCurrentId follows
  // the change.
  EXPECT_EQ(ids(), (std::vector<std::string>{"K0004", "K0006"}));
  EXPECT_EQ(FieldText(view.m_webDlg.m_szCurrentId), "K0005");

  // A null record changes nothing.
  view.PostMessage(WM_OPEN_VIDEO_PAGE, 0, 0);
  vqtest::PumpFor(200);
  EXPECT_EQ(view.m_webDlg.GetPageTitle(), "MACD背离的识别与应用");

  // Pictures arriving later refresh the strip from the lists.
  view.SendMessage(WM_COURSES_READY, 0, 0);
  EXPECT_EQ(ids(), (std::vector<std::string>{"K0004", "K0006"}));

  vqtest::PumpFor(300);
  const QImage shot = wintest::Grab(view);
  QDir().mkpath(VQ_BINARY_DIR "/screenshots");
  ASSERT_TRUE(shot.save(VQ_BINARY_DIR "/screenshots/video_page.png"));
  // One pixel lies inside the first 1000 columns and the other beyond them, so each checks the
  // background colour of its own region.
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(50, 51, 53));
  EXPECT_EQ(shot.pixelColor(1005, 5), QColor(62, 141, 214));
}

// The advanced-course view does not set m_bCoursePage. A null entry leaves the browser without an
// engine, and a real entry fills the 800 x 600 view. No usage event is recorded, even after 300
// ms.
TEST(VipVideoView, OpensTheEntrysPageWithoutAPageKind) {
  webbrotest::Session session;
  ASSERT_TRUE(session.ok());
  wintest::Recorder host;
  ASSERT_TRUE(host.CreateTop(20, 20, 800, 600, WS_POPUP | WS_VISIBLE));
  CVipVideoView view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &host, 0xE900));
  view.OnInitialUpdate();
  EXPECT_FALSE(view.m_webDlg.m_bCoursePage);
  view.PostMessage(WM_OPEN_VIP_VIDEO, 0, 0);
  vqtest::PumpFor(100);
  EXPECT_FALSE(view.m_webDlg.m_browser.HasEngine()) << "a null entry is ignored";
  VideoPageRecord entry;
  SetFieldText(entry.pageUrl, session.Url("/web/live?id=V1"));
  SetFieldText(entry.title, "高级课");
  PostMessageOwned(view.m_hWnd, WM_OPEN_VIP_VIDEO, 0, entry);
  ASSERT_TRUE(webtest::WaitForPage(view.m_webDlg.m_browser, "/web/live?id=V1"));
  EXPECT_TRUE(view.m_webDlg.IsWindowVisible());
  RECT rc;
  view.m_webDlg.m_browser.GetWindowRect(&rc);
  EXPECT_EQ(rc.right - rc.left, 800);
  EXPECT_EQ(rc.bottom - rc.top, 600);
  vqtest::PumpFor(300);
  EXPECT_TRUE(session.UsageEvents().empty());
}

}  // namespace
