// The community feed: ages (minutes, hours, days, future), first lines, the list's and the body
// pane's layout, cache names of hostile addresses, the picture cache against the stand-in (once,
// off the GUI thread, failures not retried at every paint), the list in a test frame (lines,
// hover, scrolling, a click opening the post page), the post page (head photo, rows of
// thumbnails, scrolling to the last one, a long text read whole) and the viewer (scaled to fit).
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "lessons/community/CVqQuanDlg.h"
#include "lessons/community/FeedLayout.h"
#include "lessons/community/FeedText.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "comm/web/WebMessages.h"
#include "platform/win/screen.h"
#include "tests/support/pump.h"
#include "ui/UiMessages.h"

namespace {

std::string LocalDate(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d", &local);
  return text;
}

TEST(FeedText, AgesInMinutesHoursOrTheDateAndAFutureTimeIsJustNow) {
  const int64_t now = 1767225600;  // a fixed moment
  struct Case {
    int64_t ageSeconds;
    std::string text;
  };
  const Case cases[] = {
      {0, "0分钟前"},
      {30 * 60, "30分钟前"},
      {59 * 60 + 59, "59分钟前"},
      {3600, "1小时前"},
      {5 * 3600, "5小时前"},
      {12 * 3600 + 3599, "12小时前"},
      {13 * 3600, LocalDate(now - 13 * 3600)},
      {3 * 86400, LocalDate(now - 3 * 86400)},
      {-1, "刚刚"},
      {-2 * 3600, "刚刚"},
  };
  // Times are in milliseconds, and adding 999 puts each one nearly a second later. An age of 59
  // min 59 s must still truncate to 59 minutes, and 12 h 3599 s to 12 hours, while exactly 13
  // hours switches to the local date. Negative ages are future times and read as the just-now
  // text.
  for (const Case& c : cases)
    EXPECT_EQ(FormatOpinionAge((now - c.ageSeconds) * 1000 + 999, now), c.text) << c.ageSeconds;
  EXPECT_EQ(LocalDate(now - 3 * 86400).size(), 5u) << "month and day, no year";
}

TEST(FeedText, TheListShowsTheTextUpToItsFirstLineBreak) {
  struct Case {
    const char* text;
    const char* first;
  };
  const Case cases[] = {
      {"一行", "一行"}, {"第一行\n第二行", "第一行"}, {"第一行\r\n第二行", "第一行"}, {"\n后面", ""}, {"", ""}};
  // FirstLine stops at the first \n and drops a \r before it; a text that starts with a break
  // yields an empty first line.
  for (const Case& c : cases) EXPECT_EQ(FirstLine(c.text), c.first) << c.text;
}

TEST(FeedLayout, ListLinesAndTheirHitRectangles) {
  // Lines sit 30 apart from y 10, shifted by the scroll offset: index 2 with offset -10 starts at
  // 10 + 60 - 10 = 60 and ends 16 lower.
  const FeedLinePlace wide = LayOutFeedLine(CRect(0, 0, 600, 400), 2, -10, 16);
  EXPECT_EQ(wide.nick, CPoint(30, 60));
  EXPECT_EQ(wide.text, CRect(150, 60, 370, 76));
  EXPECT_EQ(wide.age, CPoint(520, 60));
  EXPECT_EQ(wide.hit, CRect(30, 60, 560, 76));
  EXPECT_EQ(LayOutFeedLine(CRect(0, 0, 519, 400), 0, 0, 16).text, CRect(150, 10, 419, 26)) << "519 is not wider";
  // Content height is 10 plus 30 per line: 4 lines give 130, and no lines leave only the top
  // margin of 10.
  EXPECT_EQ(FeedContentHeight(4), 130);
  EXPECT_EQ(FeedContentHeight(0), 10);
}

TEST(FeedLayout, PicturesPerRowByWidth) {
  const std::pair<int, int> cases[] = {{750, 6}, {749, 5}, {698, 5}, {630, 5}, {629, 4},
                                       {510, 4}, {509, 3}, {390, 3}, {389, 2}, {0, 2}};
  // A row holds n pictures when the width reaches 30 + 120n, so 750 gives 6, 749 only 5 and 390
  // gives 3. The count never drops below 2, even at width 0.
  for (const auto& [width, n] : cases) EXPECT_EQ(PicturesPerRow(width), n) << width;
}

TEST(FeedLayout, TextLinesByTheEstimate) {
  // Each byte measures 10, so a width of 100 takes 10 bytes a line. Fifteen bytes wrap to 2 lines,
  // 250 to 25, and a trailing break adds no line.
  const auto tenEach = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    std::string text;
    int lines;
  };
  const Case cases[] = {
      {"abcdefghijklmno", 2},
      {"abc", 1},
      {"abc\nabcdefghijkl\nxyz", 3},
      {"abc\r\nabcdefghijkl\r\nxyz", 3},
      {"\n", 1},
      {"abcdefghij\n", 1},
      {"abc\n" + std::string(250, 'x'), 1 + 25},
  };
  for (const Case& c : cases) EXPECT_EQ(EstimateTextLines(c.text, 100, tenEach), c.lines) << c.text;
  // A zero width still returns a finite count rather than dividing by zero.
  EXPECT_EQ(EstimateTextLines("abc", 0, tenEach), 31) << "no width: no division by zero";
}

TEST(FeedLayout, BodyPaneRowsOfThumbnailsAndAContentHeightThatCoversEverything) {
  // A page 700 wide has a 698-wide body: rows of 5.
  const FeedBodyPlace p = LayOutFeedBody(698, CSize(560, 70), 40, 7, 0);
  // The 560x70 banner is centred in 698 at (698 - 560) / 2 = 69, 20 from the top. The 200x30
  // notice is centred below it, and the 40-high text runs from y 150 to 190.
  EXPECT_EQ(p.banner, CRect(69, 20, 629, 90));
  EXPECT_EQ(p.notice, CRect(249, 100, 449, 130));
  EXPECT_EQ(p.text, CRect(30, 150, 678, 190));
  ASSERT_EQ(p.cells.size(), 7u);
  // Thumbnails are 100 square on a 120 pitch, starting at the text's bottom, five to a row at this
  // width. The sixth therefore opens a second row at 190 + 120 = 310.
  EXPECT_EQ(p.cells[0], CRect(30, 190, 130, 290));
  EXPECT_EQ(p.cells[4], CRect(510, 190, 610, 290));
  EXPECT_EQ(p.cells[5], CRect(30, 310, 130, 410));
  EXPECT_EQ(p.contentHeight, 190 + 240) << "banner, notice, text and two rows";
  // A post without pictures still reserves one 120 row. Without a banner the text starts 80
  // higher, giving 110 + 120.
  EXPECT_EQ(LayOutFeedBody(698, CSize(560, 70), 40, 0, 0).contentHeight, 190 + 120) << "one row without pictures";
  EXPECT_EQ(LayOutFeedBody(698, CSize(0, 0), 40, 0, 0).contentHeight, 110 + 120);
  // Scrolling by -50 moves the cells but not the content height: the seventh cell, in the second
  // row and second column, lands at 310 - 50 = 260.
  const FeedBodyPlace scrolled = LayOutFeedBody(698, CSize(560, 70), 40, 7, -50);
  EXPECT_EQ(scrolled.contentHeight, p.contentHeight);
  EXPECT_EQ(scrolled.cells[6], CRect(150, 260, 250, 360));
}

TEST(FeedLayout, PostPageHeaderAndViewerFit) {
  // In a 700x530 page with a 30-square close button, the band is the top 30 rows and the button
  // ends 13 from the right. The nickname starts 10 past the head photo, and the body sits one
  // pixel inside the frame under the rule. Without a photo the nickname starts at 76.
  const FeedPagePlace with = LayOutFeedPage(CRect(0, 0, 700, 530), CSize(30, 30), true);
  EXPECT_EQ(with.band, CRect(0, 0, 700, 30));
  EXPECT_EQ(with.close, CRect(657, 0, 687, 30));
  EXPECT_EQ(with.head, CRect(10, 47, 46, 83));
  EXPECT_EQ(with.nickLeft, 56);
  EXPECT_EQ(with.nickCentre, 65);
  EXPECT_EQ(with.ruleY, 100);
  EXPECT_EQ(with.body, CRect(1, 101, 699, 529));
  EXPECT_EQ(LayOutFeedPage(CRect(0, 0, 700, 530), CSize(30, 30), false).nickLeft, 76);

  struct Case {
    CSize picture, area, shown;
  };
  // Pictures that fit keep their size. A 2400x1600 one is bound by width and scaled by 1280/2400
  // to 1280x853, with the height truncated. An empty picture stays 0x0.
  const Case cases[] = {
      {CSize(480, 360), CSize(1280, 1024), CSize(480, 360)},  {CSize(2400, 1600), CSize(1280, 1024), CSize(1280, 853)},
      {CSize(500, 3000), CSize(1280, 1024), CSize(165, 993)}, {CSize(1280, 994), CSize(1280, 1024), CSize(1280, 994)},
      {CSize(0, 0), CSize(1280, 1024), CSize(0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitViewerPicture(c.picture, c.area), c.shown) << c.picture.cx << "x" << c.picture.cy;
}

TEST(FeedCache, NamesAreTheAddressHashWithASafeExtensionInsideTheCacheFolder) {
  const std::string urls[] = {
      "http://h/opinion/..",       "http://h/opinion/",      "http://h/opinion/..\\..\\x.png",
      "http://h/a.png?x=1.exe",    "http://h/a.PHP",         "http://h/a.JPG",
      "http://h/a.png?v=1",        "http://h/a.png?v=2",     "",
      "http://h/../../etc/passwd", "http://h/a.png#../../b",
  };
  // Only a picture extension in the path survives, lowercased; a query or fragment is not read as
  // the extension, and anything else becomes .img.
  const char* ext[] = {".img", ".img", ".png", ".png", ".img", ".jpg", ".png", ".png", ".img", ".img", ".png"};
  std::set<std::string> names;
  for (size_t i = 0; i < std::size(urls); ++i) {
    const std::string name = FeedCacheName(urls[i]);
    // Every name is the 16-character prefix, then 32 lowercase hex digits at positions 16 to 47,
    // then the extension from 48, with no further slash, backslash or '..'.
    EXPECT_EQ(name.rfind("latestCoursePic/", 0), 0u) << urls[i];
    EXPECT_EQ(name.find('/', 16), std::string::npos) << urls[i];
    EXPECT_EQ(name.find('\\'), std::string::npos) << urls[i];
    EXPECT_EQ(name.find(".."), std::string::npos) << urls[i];
    EXPECT_EQ(name.substr(48), ext[i]) << urls[i];
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 16), 48u) << urls[i];
    names.insert(name);
  }
  // The query still feeds the hash, so v=1 and v=2 get different files, while the same address
  // maps to the same name each time.
  EXPECT_EQ(names.size(), std::size(urls)) << "no two addresses share a file";
  EXPECT_EQ(FeedCacheName("http://h/a.png"), FeedCacheName("http://h/a.png"));
}

// Runs `act` once `up` holds, inside whatever loop is running (modal ones too).
void WhenUp(QTimer& poll, std::function<bool()> up, std::function<void()> act) {
  // Polling every 10 ms from a timer lets the check run inside the nested modal loops a click
  // starts. The timer stops before act, so act runs once. The lambda holds poll by reference, so
  // the caller's timer must outlive the loop.
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&poll, up = std::move(up), act = std::move(act)] {
    if (!up()) return;
    poll.stop();
    act();
  });
  poll.start();
}

class Feed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    // Each test gets a fresh session whose temporary directory becomes the picture cache's root
    // folder.
    folder = session.dir.path();
  }
  // The default 30-second retry keeps a failed picture failed for the length of a test.
  std::shared_ptr<FeedPictureCache> Cache(std::chrono::milliseconds retry = std::chrono::milliseconds(30000)) {
    FeedPictureCache::Options o;
    o.folder = folder;
    o.retryAfter = retry;
    return std::make_shared<FeedPictureCache>(o);
  }
  // Counts the recorded requests whose path contains part, to prove how many downloads reached the
  // web server.
  size_t Requests(const std::string& part) const {
    size_t n = 0;
    for (const auto& r : session.web.Records("request"))
      if (r["path"].asString().find(part) != std::string::npos) ++n;
    return n;
  }
  std::vector<OpinionInfo> LoadOpinions(size_t count) {
    session.request->RequestOpinions();
    // The wait is capped at 10 seconds and its result is ignored, so callers check the size of
    // what comes back.
    vqtest::PumpUntil([&] { return session.request->GetOpinions().size() == count; }, 10000);
    return session.request->GetOpinions();
  }
  // An opinion with `n` pictures of the stand-in.
  OpinionInfo WithPictures(int n, const std::string& text) {
    OpinionInfo o;
    // Half an hour old, in milliseconds, so the list shows a minutes age.
    o.publishTime = (static_cast<int64_t>(std::time(nullptr)) - 1800) * 1000;
    o.userNickname = "股海老船长";
    o.content = text;
    o.headPhotoPath = "/latestCoursePic/user_01.png";
    o.headPhotoUrl = session.Url("/head/user_01.png");
    for (int i = 0; i < n; ++i) {
      OpinionImage im;
      im.thumbnailUrl = session.Url("/opinion/thumb_90_" + std::to_string(i) + ".png");
      im.bigImageUrl = session.Url("/opinion/big_90_" + std::to_string(i) + ".png");
      im.thumbnailPath = "/latestCoursePic/thumb_90_" + std::to_string(i) + ".png";
      im.bigImagePath = "/latestCoursePic/big_90_" + std::to_string(i) + ".png";
      o.images.push_back(im);
    }
    return o;
  }

  webbrotest::Session session;
  std::string folder;
  wintest::Recorder frame;
};

TEST_F(Feed, APictureIsFetchedOnceOffTheGuiThreadAndReusedFromDiskLater) {
  ASSERT_TRUE(frame.CreateTop(0, 0, 100, 100, WS_POPUP));
  const std::string url = session.Url("/opinion/thumb_01_0.png");
  ASSERT_TRUE(session.web.Set("slow_picture", "500"));
  {
    auto cache = Cache();
    // The server holds the picture back 500 ms. Both first lookups must return null at once rather
    // than block the GUI thread, and the second must not start another fetch.
    EXPECT_EQ(cache->Find(url, frame.m_hWnd), nullptr) << "nothing waits for the network";
    EXPECT_EQ(cache->Find(url, frame.m_hWnd), nullptr);
    ASSERT_TRUE(vqtest::PumpUntil([&] { return frame.Count(WM_FEED_PICTURE) > 0; }, 5000));
    EXPECT_EQ(frame.Count(WM_FEED_PICTURE), 1) << "one notice per arrival and window";
    auto image = cache->Find(url, frame.m_hWnd);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 120);
    // Later lookups return the same decoded object, no further fetch or request happens, and the
    // file now exists on disk.
    EXPECT_EQ(cache->Find(url, frame.m_hWnd), image) << "decoded once";
    EXPECT_EQ(cache->Fetches(), 1);
    EXPECT_EQ(Requests("/opinion/thumb_01_0.png"), 1u);
    EXPECT_TRUE(std::filesystem::exists(cache->FileOf(url)));
  }
  ASSERT_TRUE(session.web.Clear("slow_picture"));
  // A new cache over the same folder acts as a later run. Its first lookup is still null while the
  // disk file loads, but no second request reaches the server.
  auto later = Cache();  // a later run: the file is there
  frame.Clear();
  EXPECT_EQ(later->Find(url, frame.m_hWnd), nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return later->Find(url, frame.m_hWnd) != nullptr; }, 5000));
  EXPECT_EQ(Requests("/opinion/thumb_01_0.png"), 1u) << "no second download";
}

TEST_F(Feed, AFailedPictureIsNotAskedForAtEveryPaintButAgainAfterAWhile) {
  ASSERT_TRUE(frame.CreateTop(0, 0, 100, 100, WS_POPUP));
  ASSERT_TRUE(session.web.Set("fail_picture"));
  const std::string url = session.Url("/opinion/thumb_02_0.png");
  // With a 400 ms retry window, one failed fetch must not be repeated by 50 immediate lookups.
  // After 450 ms of pumping, the next lookup starts fetch number two, which succeeds now that
  // failures are off.
  auto cache = Cache(std::chrono::milliseconds(400));
  cache->Find(url, frame.m_hWnd);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return cache->Failed(url); }, 5000));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(cache->Find(url, frame.m_hWnd), nullptr);
  EXPECT_EQ(cache->Fetches(), 1);
  EXPECT_EQ(Requests("/opinion/thumb_02_0.png"), 1u);
  EXPECT_FALSE(std::filesystem::exists(cache->FileOf(url)));
  ASSERT_TRUE(session.web.Clear("fail_picture"));
  vqtest::PumpFor(450);
  EXPECT_EQ(cache->Find(url, frame.m_hWnd), nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return cache->Find(url, frame.m_hWnd) != nullptr; }, 5000));
  EXPECT_EQ(cache->Fetches(), 2);
}

TEST_F(Feed, WhatIsNoPictureByItsContentIsNotKept) {
  ASSERT_TRUE(frame.CreateTop(0, 0, 100, 100, WS_POPUP));
  // The server answers with content that is not a picture; the cache must mark it failed and leave
  // its folder empty.
  ASSERT_TRUE(session.web.Set("fake_picture"));
  const std::string url = session.Url("/opinion/thumb_03_0.png");
  auto cache = Cache();
  cache->Find(url, frame.m_hWnd);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return cache->Failed(url); }, 5000));
  EXPECT_EQ(Requests("/opinion/thumb_03_0.png"), 1u);
  EXPECT_FALSE(std::filesystem::exists(cache->FileOf(url))) << "a page under a picture's name";
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(cache->FileOf(url)).parent_path()))
      << "nor under another name";
}

TEST_F(Feed, HostileAddressesWriteOnlyHashNamedFilesInTheCacheFolder) {
  ASSERT_TRUE(frame.CreateTop(0, 0, 100, 100, WS_POPUP));
  ASSERT_TRUE(session.web.Set("hostile_urls"));
  // This setting yields 12 opinions, the first with 4 pictures whose addresses point outside the
  // cache folder.
  const auto opinions = LoadOpinions(12);
  ASSERT_FALSE(opinions.empty());
  ASSERT_EQ(opinions[0].images.size(), 4u);
  auto cache = Cache();
  for (const OpinionImage& im : opinions[0].images) {
    cache->Find(im.thumbnailUrl, frame.m_hWnd);
    cache->Find(im.bigImageUrl, frame.m_hWnd);
  }
  // Waits until each thumbnail has either failed or decoded; a null window asks without requesting
  // a notice.
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] {
        for (const OpinionImage& im : opinions[0].images)
          if (!cache->Failed(im.thumbnailUrl) && !cache->Find(im.thumbnailUrl, nullptr)) return false;
        return true;
      },
      8000));
  EXPECT_TRUE(cache->Find(opinions[0].images[3].thumbnailUrl, nullptr)) << "the address with a query";
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.is_directory()) continue;
    const std::string rel = std::filesystem::relative(e.path(), folder).string();
    if (rel.rfind("latestCoursePic/", 0) != 0) continue;
    // Every file under the prefix is 16 + 32 + 4 = 52 characters: prefix, hash and a
    // four-character extension.
    EXPECT_EQ(rel.size(), 16u + 32 + 4) << rel;
  }
  for (const char* outside : {"x.png", "../x.png", "opinion", "latestCoursePic/.."})
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / outside) &&
                 std::filesystem::is_regular_file(std::filesystem::path(folder) / outside))
        << outside;
}

class FeedList : public Feed {
 protected:
  void SetUp() override {
    Feed::SetUp();
    // A visible 520x400 top-level frame hosts the list, whose hit rectangles and pixels the tests
    // read.
    ASSERT_TRUE(frame.CreateTop(30, 30, 520, 400, WS_POPUP | WS_VISIBLE));
    frame.ShowWindow(SW_SHOW);
  }
  void Make(int height) {
    // The cache is set before Create so the first paint can already use it.
    list.m_pictures = Cache();
    ASSERT_TRUE(list.Create(CVqQuanDlg::kTemplateId, &frame));
    list.MoveWindow(0, 0, 520, height);
    list.ShowWindow(SW_SHOW);
  }
  CVqQuanDlg list;
};

TEST_F(FeedList, LinesComeWithTheOpinionsAndTheBarShowsOnlyWhenTheyDoNotFit) {
  ASSERT_TRUE(session.web.Set("opinions", "4"));
  Make(400);
  EXPECT_TRUE(list.m_items.empty());
  session.request->RequestOpinions();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return list.m_items.size() == 4; }, 10000))
      << "WM_OPINIONS_READY reached the list";
  const QImage shot = wintest::Grab(list);
  // Four lines take 10 + 4 * 30 = 130, under the 400-high view, so the bar stays hidden and empty
  // space shows the background colour.
  EXPECT_EQ(list.m_nContentHeight, 130);
  EXPECT_FALSE(list.m_scroll.IsWindowVisible());
  EXPECT_EQ(shot.pixelColor(400, 300), QColor(15, 16, 20));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list.m_items[i].opinion.userNickname, session.request->GetOpinions()[i].userNickname);
    EXPECT_EQ(list.m_items[i].hit.top, 10 + 30 * static_cast<int>(i));
    EXPECT_EQ(list.m_items[i].hit.left, 30);
    EXPECT_EQ(list.m_items[i].hit.right, 480);
  }
  ASSERT_TRUE(session.web.Set("opinions", "12"));
  session.request->RequestOpinions();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return list.m_items.size() == 12; }, 10000));
  list.MoveWindow(0, 0, 520, 200);
  wintest::Grab(list);
  // Twelve lines need 10 + 12 * 30 = 370, more than the 200-high view, so the bar appears.
  EXPECT_EQ(list.m_nContentHeight, 370);
  EXPECT_TRUE(list.m_scroll.IsWindowVisible());
  // Wheel requests from the parent move the lines one bar step at a time, never past the ends.
  for (int i = 0; i < 40; ++i) list.SendMessage(WM_SCROLL_CONTENT, 10, SCROLL_CONTENT_WHEEL);
  // Forty steps of 10 would pass the end, so the offset stops at 200 - 370 = -170, and the last
  // line's top moves to 10 + 330 - 170 = 170.
  EXPECT_EQ(list.m_nScrollOffset, 200 - 370);
  wintest::Grab(list);
  EXPECT_EQ(list.m_items[11].hit.top, 10 + 330 - 170);
  list.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-10), SCROLL_CONTENT_WHEEL);
  // One step back raises the offset by the bar's step of 19.
  EXPECT_EQ(list.m_nScrollOffset, 200 - 370 + 19);
  // Taller again: everything fits, the offset returns to 0.
  list.MoveWindow(0, 0, 520, 400);
  // Once the content fits again, the offset must not stay negative and the bar hides.
  EXPECT_EQ(list.m_nScrollOffset, 0);
  EXPECT_FALSE(list.m_scroll.IsWindowVisible());
}

TEST_F(FeedList, HoverHighlightsExactlyTheLineUnderThePointerAndAFutureTimeIsJustNow) {
  ASSERT_TRUE(session.web.Set("future_opinion"));
  ASSERT_TRUE(session.web.Set("long_text"));
  LoadOpinions(12);
  Make(400);
  wintest::Grab(list);
  ASSERT_EQ(list.m_items.size(), 12u);
  EXPECT_EQ(FormatOpinionAge(list.m_items[0].opinion.publishTime), "刚刚");
  const CRect hit = list.m_items[2].hit;
  wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(list, hit.left + 5, hit.top + 3), Qt::NoButton);
  vqtest::PumpFor(50);
  for (size_t i = 0; i < list.m_items.size(); ++i) EXPECT_EQ(list.m_items[i].highlighted, i == 2 ? 1 : 0) << i;
  const QImage shot = wintest::Grab(list);
  QDir().mkpath("screenshots");
  shot.save("screenshots/feed_list.png");
  // Counts pixels of exactly the given colour inside r, clipped to the shot's width.
  auto inkOf = [&](const CRect& r, QColor colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < std::min<int>(r.right, shot.width()); ++x)
        if (shot.pixelColor(x, y) == colour) ++n;
    return n;
  };
  // Orange ink appears only in the highlighted line; the next line shows only the grey text
  // colour.
  EXPECT_GT(inkOf(list.m_items[2].hit, QColor(223, 122, 41)), 10) << "the highlighted line";
  EXPECT_EQ(inkOf(list.m_items[3].hit, QColor(223, 122, 41)), 0);
  EXPECT_GT(inkOf(list.m_items[3].hit, QColor(193, 193, 193)), 10);
  // The long text shows its first line only: nothing drawn between two lines.
  EXPECT_EQ(inkOf(CRect(150, list.m_items[0].hit.bottom + 1, 370, list.m_items[1].hit.top - 1), QColor(193, 193, 193)),
            0);
  // A new fetch rebuilds the items and drops the highlight.
  list.SendMessage(WM_OPINIONS_READY, 0, 0);
  // Rebuilding on WM_OPINIONS_READY resets every highlight.
  for (const FeedItem& item : list.m_items) EXPECT_EQ(item.highlighted, 0);
}

TEST_F(FeedList, AClickOnALineOpensItsPostPage) {
  const auto opinions = LoadOpinions(12);
  Make(400);
  wintest::Grab(list);
  std::string shownNick, shownText;
  CRect page;
  QTimer poll;
  // The click runs the post page's modal loop. The poll reads the page once it is visible,
  // rebuilds the list under it, then presses its close button.
  WhenUp(
      poll, [&] { return list.m_pOpenPost && list.m_pOpenPost->IsWindowVisible(); },
      [&] {
        shownNick = list.m_pOpenPost->m_opinion.userNickname;
        shownText = list.m_pOpenPost->m_contentDlg.m_opinion.content;
        list.m_pOpenPost->GetWindowRect(&page);
        // The list may be rebuilt while the page is up; the page keeps its own copy.
        list.SendMessage(WM_OPINIONS_READY, 0, 0);
        list.m_pOpenPost->PostMessage(WM_BUTTON_NOTIFY, 0, CVqQuanDlgplayDlg::kCloseId);
      });
  // Ends any page still open after 8 seconds, so a missed close cannot hang the test.
  QTimer guard1;
  guard1.setSingleShot(true);
  QObject::connect(&guard1, &QTimer::timeout, [&] {
    if (list.m_pOpenPost) list.m_pOpenPost->EndDialog(-7);
  });
  guard1.start(8000);
  const CRect hit = list.m_items[1].hit;
  wintest::Click(frame, wintest::ScreenOf(list, hit.left + 40, hit.top + 3));
  EXPECT_EQ(list.m_pOpenPost, nullptr) << "closed";
  EXPECT_EQ(shownNick, opinions[1].userNickname);
  EXPECT_EQ(shownText, opinions[1].content);
  EXPECT_EQ(page.Width(), 700);
  EXPECT_EQ(page.Height(), 530);
  // A click beside the lines opens nothing.
  bool opened = false;
  QTimer poll2;
  WhenUp(
      poll2, [&] { return list.m_pOpenPost != nullptr; },
      [&] {
        opened = true;
        list.m_pOpenPost->EndDialog(IDCANCEL);
      });
  // x 10 lies left of the hit area, which starts at 30, so no page may open.
  wintest::Click(frame, wintest::ScreenOf(list, 10, hit.top + 3));
  vqtest::PumpFor(100);
  EXPECT_FALSE(opened);
}

class PostPage : public Feed {
 protected:
  void Open(const OpinionInfo& o) {
    // The opinion and cache go in before Create, and 30 pumps let the first layout and paints
    // happen.
    page.SetOpinion(o);
    page.SetPictures(Cache());
    ASSERT_TRUE(page.Create(CVqQuanDlgplayDlg::kTemplateId, nullptr));
    page.ShowWindow(SW_SHOW);
    wintest::Pump(30);
  }
  CVqQuanContentDlg& body() { return page.m_contentDlg; }
  // A cell in view counts as drawn unless its centre, clamped into the shot, still has the colour
  // (240, 240, 240).
  bool ThumbnailsDrawn(size_t n) {
    const QImage shot = wintest::Grab(body());
    for (size_t i = 0; i < n && i < body().m_cells.size(); ++i) {
      const CRect& c = body().m_cells[i].rect;
      if (c.bottom <= 0 || c.top >= shot.height()) continue;
      if (shot.pixelColor(c.left + 50, std::clamp<int>(c.top + 50, 0, shot.height() - 1)) == QColor(240, 240, 240))
        return false;
    }
    return true;
  }
  CVqQuanDlgplayDlg page;
};

TEST_F(PostPage, SevenPicturesInRowsOfFiveScrollToTheLastThumbnail) {
  // Slow enough that the first paints come before any picture, even on a loaded machine.
  ASSERT_TRUE(session.web.Set("slow_picture", "1500"));
  Open(WithPictures(7,
                    "今天大盘缩量震荡。\n明天关注半导体板块。\n北向资金小幅流入。\n控制仓位。\n等待确认。\n不追高。"));
  CRect client;
  page.GetClientRect(&client);
  // The client is 700x530 and the body sits inside the frame below the header, where
  // LayOutFeedPage places it.
  EXPECT_EQ(client, CRect(0, 0, 700, 530));
  CRect rc;
  body().GetWindowRect(&rc);
  page.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(1, 101, 699, 529));
  wintest::Grab(page);
  wintest::Grab(body());
  ASSERT_EQ(body().m_cells.size(), 7u);
  // With rows of five on the 698 body, the sixth cell wraps to x 30 one pitch lower, and the
  // seventh sits beside it at 150.
  EXPECT_EQ(body().m_cells[5].rect.left, 30) << "the sixth picture starts the second row";
  EXPECT_EQ(body().m_cells[5].rect.top, body().m_cells[0].rect.top + 120);
  EXPECT_EQ(body().m_cells[6].rect.left, 150);
  // Pictures are held back 1500 ms, so the first paint shows unfilled cells and no head photo.
  EXPECT_FALSE(ThumbnailsDrawn(7)) << "the paint did not wait for the slow pictures";
  EXPECT_FALSE(page.m_bHeadDrawn);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return ThumbnailsDrawn(7) && page.m_bHeadDrawn; }, 8000));
  wintest::Grab(page);
  EXPECT_TRUE(page.m_bHeadDrawn);
  QDir().mkpath("screenshots");
  wintest::Grab(page).save("screenshots/feed_post.png");
  // The wheel over the body scrolls it until the last row shows whole.
  const int view = body().m_nViewHeight;
  ASSERT_GT(body().m_nContentHeight, view);
  // Sixty notches down clamp the offset to view minus content, with the last cell whole in view;
  // sixty notches up return it to 0.
  for (int i = 0; i < 60; ++i) wintest::Wheel(page, wintest::ScreenOf(body(), 300, 200), -120);
  vqtest::PumpFor(50);
  wintest::Grab(body());
  EXPECT_EQ(body().m_nScrollOffset, view - body().m_nContentHeight);
  EXPECT_LE(body().m_cells[6].rect.bottom, view);
  EXPECT_GE(body().m_cells[6].rect.top, 0);
  for (int i = 0; i < 60; ++i) wintest::Wheel(page, wintest::ScreenOf(body(), 300, 200), 120);
  vqtest::PumpFor(50);
  EXPECT_EQ(body().m_nScrollOffset, 0);
}

TEST_F(PostPage, ALongTextScrollsAndIsReadWhole) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "第" + std::to_string(i) + "段：复盘要点，控制仓位，等待确认信号。\n";
  text += "■■■■■■■■■■■■■■■■";  // the last line: solid squares, easy to see
  Open(WithPictures(1, text));
  wintest::Grab(body());
  // More than 12 pixels per line for all 60 lines shows that every line counts in the height.
  EXPECT_GT(body().m_nTextBlock, 60 * 12) << "every line counts";
  // Rows of the pane where the squares' line shows: most of its width dark.
  auto squaresRows = [&](const QImage& shot) {
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y) {
      int dark = 0;
      for (int x = 30; x < 130; ++x)
        if (shot.pixelColor(x, y).lightness() < 80) ++dark;
      if (dark > 60) ++rows;
    }
    return rows;
  };
  EXPECT_EQ(squaresRows(wintest::Grab(body())), 0) << "the end of the text is below the view at first";
  // 3000 pixels of wheel requests, far past the overflow, must stop exactly at view minus content.
  for (int i = 0; i < 300; ++i) body().SendMessage(WM_SCROLL_CONTENT, 10, SCROLL_CONTENT_WHEEL);
  const QImage shot = wintest::Grab(body());
  shot.save("screenshots/feed_post_long.png");
  EXPECT_EQ(body().m_nScrollOffset, body().m_nViewHeight - body().m_nContentHeight);
  EXPECT_GT(squaresRows(shot), 4) << "scrolled to the end, the last line shows";
  ASSERT_EQ(body().m_cells.size(), 1u);
  EXPECT_LE(body().m_cells[0].rect.bottom, body().m_nViewHeight) << "and the picture under it";
}

TEST_F(PostPage, WithoutHeadPhotoTheNicknameStartsFurtherLeftAndNoPictureStillKeepsARow) {
  OpinionInfo o = WithPictures(0, "短文");
  // Without a head photo path the page must neither request nor draw a head.
  o.headPhotoPath.clear();
  Open(o);
  wintest::Grab(page);
  wintest::Grab(body());
  vqtest::PumpFor(300);
  wintest::Grab(page);
  EXPECT_FALSE(page.m_bHeadDrawn);
  EXPECT_EQ(Requests("/head/"), 0u);
  const QImage shot = wintest::Grab(page);
  int ink = 0;
  // The nickname colour must be absent where the nickname would start with a photo, from x 56 to
  // 75.
  for (int y = 55; y < 75; ++y)
    for (int x = 56; x < 76; ++x)
      if (shot.pixelColor(x, y) == QColor(32, 92, 153)) ++ink;
  EXPECT_EQ(ink, 0) << "the nickname starts at 76";
  // Content height matches the layout's, which keeps one empty 120 row under the text when there
  // are no pictures.
  const FeedBodyPlace p = LayOutFeedBody(698, CSize(body().m_imgBanner.GetWidth(), body().m_imgBanner.GetHeight()),
                                         body().m_nTextBlock, 0, 0);
  EXPECT_EQ(body().m_nContentHeight, p.contentHeight);
  EXPECT_EQ(body().m_nContentHeight, p.text.bottom + 120);
}

TEST_F(PostPage, AThumbnailClickOpensTheBigPictureScaledToTheScreenOrNothingWhenItFails) {
  // A 1280x1024 work area sets the viewer's limits; it is cleared again at the end.
  win::SetWorkAreaOverride(RECT{0, 0, 1280, 1024});
  ASSERT_TRUE(session.web.Set("huge_picture"));
  Open(WithPictures(2, "看图"));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return ThumbnailsDrawn(2); }, 8000));
  CRect viewer;
  QImage shown;
  QTimer poll;
  WhenUp(
      poll, [&] { return body().m_pOpenViewer && body().m_pOpenViewer->IsWindowVisible(); },
      [&] {
        body().m_pOpenViewer->GetWindowRect(&viewer);
        shown = wintest::Grab(*body().m_pOpenViewer);
        body().m_pOpenViewer->PostMessage(WM_BUTTON_NOTIFY, 0, CVqQuanImageDlg::kCloseId);
      });
  QTimer guard2;
  guard2.setSingleShot(true);
  QObject::connect(&guard2, &QTimer::timeout, [&] {
    if (body().m_pOpenViewer) body().m_pOpenViewer->EndDialog(-7);
  });
  guard2.start(10000);
  const CRect cell = body().m_cells[0].rect;
  wintest::Click(page, wintest::ScreenOf(body(), cell.left + 50, cell.top + 50));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !viewer.IsRectEmpty(); }, 10000));
  // The huge picture scales to 1280x853, as FitViewerPicture computes, plus the 30-pixel band, and
  // stays within the work area.
  EXPECT_EQ(viewer.Width(), 1280);
  EXPECT_EQ(viewer.Height(), 853 + 30);
  EXPECT_GE(viewer.top, 0);
  EXPECT_LE(viewer.bottom, 1024);
  shown.save("screenshots/feed_viewer.png");
  EXPECT_EQ(shown.pixelColor(600, 10), QColor(22, 22, 22));
  // These white corner pixels are the picture's frame, which shows only if the whole picture has
  // been scaled into view.
  EXPECT_EQ(shown.pixelColor(1, 31), QColor(255, 255, 255)) << "the picture's frame, scaled into view";
  EXPECT_EQ(shown.pixelColor(1278, 30 + 851), QColor(255, 255, 255));

  // A big picture that cannot be had opens nothing.
  ASSERT_TRUE(session.web.Set("fail_picture", "1@/opinion/big_"));
  viewer = CRect();
  bool opened = false;
  QTimer poll2;
  WhenUp(
      poll2, [&] { return body().m_pOpenViewer != nullptr; },
      [&] {
        opened = true;
        body().m_pOpenViewer->EndDialog(IDCANCEL);
      });
  const CRect second = body().m_cells[1].rect;
  wintest::Click(page, wintest::ScreenOf(body(), second.left + 50, second.top + 50));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return page.m_pictures->Failed(body().m_cells[1].bigUrl); }, 8000));
  vqtest::PumpFor(200);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(body().m_strPendingBig.empty());
  win::SetWorkAreaOverride(std::nullopt);
}

// -- what the panes and the pop-ups have in common --------------------------------------------

TEST_F(PostPage, EachPaneKeepsItsBarOnItsRightEdgeAtItsOwnWidth) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "第" + std::to_string(i) + "段：控制仓位。\n";
  Open(WithPictures(1, text));
  wintest::Grab(body());
  LoadOpinions(12);
  ASSERT_TRUE(frame.CreateTop(30, 30, 520, 200, WS_POPUP | WS_VISIBLE));
  CVqQuanDlg list;
  list.m_pictures = Cache();
  ASSERT_TRUE(list.Create(CVqQuanDlg::kTemplateId, &frame));
  list.MoveWindow(0, 0, 520, 200);
  list.ShowWindow(SW_SHOW);
  wintest::Grab(list);
  struct Case {
    const char* what;
    CFeedScrollPane& pane;
    int bar;
  };
  // The list's bar is 5 wide and the body's is 10, each flush with its pane's right edge and full
  // height.
  for (const Case& c : {Case{"the list", list, 5}, Case{"the post body", body(), 10}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.pane.m_scroll.IsWindowVisible()) << "the content does not fit";
    CRect client, bar;
    c.pane.GetClientRect(&client);
    c.pane.m_scroll.GetWindowRect(&bar);
    c.pane.ScreenToClient(&bar);
    EXPECT_EQ(bar, CRect(client.right - c.bar, 0, client.right, client.bottom));
  }
}

TEST_F(PostPage, ThePageAndTheViewerAreDraggedByTheirBandAndClosedByTheButtonInIt) {
  Open(WithPictures(0, "短文"));
  CVqQuanImageDlg viewer;
  viewer.m_nWidth = 400;
  viewer.m_nHeight = 300;
  ASSERT_TRUE(viewer.Create(CVqQuanImageDlg::kTemplateId, nullptr));
  viewer.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  // Both pop-ups share CBandPopupDlg: a 30-high band, and a close button with id 1001 ending 13
  // from the right and centred vertically in the band.
  for (CBandPopupDlg* dlg : {static_cast<CBandPopupDlg*>(&page), static_cast<CBandPopupDlg*>(&viewer)}) {
    SCOPED_TRACE(dlg == &page ? "the post page" : "the viewer");
    CRect client;
    dlg->GetClientRect(&client);
    EXPECT_EQ(dlg->m_rcBand, CRect(0, 0, client.Width(), 30));
    ASSERT_TRUE(dlg->m_pCloseBtn && dlg->m_pCloseBtn->GetSafeHwnd());
    EXPECT_EQ(dlg->m_pCloseBtn->GetDlgCtrlID(), 1001);
    CRect close;
    dlg->m_pCloseBtn->GetWindowRect(&close);
    dlg->ScreenToClient(&close);
    EXPECT_EQ(close.right, client.Width() - 13);
    EXPECT_EQ(close.top + close.bottom, 30) << "centred in the band";
    auto hit = [&](int x, int y) {
      const QPoint p = wintest::ScreenOf(*dlg, x, y);
      return dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x(), p.y()));
    };
    // Answering HTCAPTION inside the band makes the system drag the window by it; below the band
    // the answer differs.
    EXPECT_EQ(hit(100, 15), HTCAPTION);
    EXPECT_NE(hit(100, 60), HTCAPTION);
    ASSERT_TRUE(dlg->IsWindowVisible());
    dlg->SendMessage(WM_BUTTON_NOTIFY, 0, CBandPopupDlg::kCloseId);
    EXPECT_FALSE(dlg->IsWindowVisible()) << "closed by its button";
  }
}

}  // namespace
