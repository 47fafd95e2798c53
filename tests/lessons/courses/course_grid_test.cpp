// The practical-course module: columns and cell places by width, latest and series modes, the
// series tabs, hover and click handing the course on by value, small views, and a screenshot.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "lessons/courses/CMfkView.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "comm/util/PaintUtil.h"
#include "comm/web/WebMessages.h"
#include "lessons/courses/CoursesMessages.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "tests/support/download_gate.h"
#include "tests/support/encoded_image.h"
#include "tests/support/pump.h"
#include "ui/UiMessages.h"

namespace {

TEST(CourseGridLayout, ColumnsAndMarginByWidth) {
  struct Case {
    int width, columns, margin;
  };
  const Case cases[] = {
      {1270, 5, 0},   {1271, 5, 0}, {1400, 5, 65}, {1269, 4, 127}, {1015, 4, 0},
      {1014, 3, 127}, {760, 3, 0},  {759, 3, 0},   {300, 3, 0},    {0, 3, 0},
  };
  for (const Case& c : cases) {
    const GridColumns g = LayOutGridColumns(c.width);
    EXPECT_EQ(g.columns, c.columns) << c.width;
    EXPECT_EQ(g.margin, c.margin) << c.width;
  }
}

TEST(CourseGridLayout, LatestRowsShowTheBannerAndAtMostColumnsLessOneCourses) {
  const GridPlacement p = LayOutLatest({10, 2, 0}, {5, 7}, -40);
  ASSERT_EQ(p.banners.size(), 3u);
  EXPECT_EQ(p.banners[1], CPoint(7, 258 - 40));
  ASSERT_EQ(p.courses[0].size(), 4u) << "a category of 10 still shows 4 with 5 columns";
  EXPECT_EQ(p.courses[0][0], CPoint(7 + 255, -40));
  EXPECT_EQ(p.courses[0][3], CPoint(7 + 4 * 255, -40));
  EXPECT_EQ(p.courses[1].size(), 2u);
  EXPECT_TRUE(p.courses[2].empty());
  EXPECT_EQ(p.contentHeight, 3 * 258);
  EXPECT_EQ(LayOutLatest({10}, {3, 0}, 0).courses[0].size(), 2u);
}

TEST(CourseGridLayout, SeriesCellsFillRowsLeftToRight) {
  const GridPlacement p = LayOutSeries(7, {3, 10}, 0);
  ASSERT_EQ(p.cells.size(), 7u);
  EXPECT_EQ(p.cells[2], CPoint(10 + 2 * 255, 0));
  EXPECT_EQ(p.cells[3], CPoint(10, 258));
  EXPECT_EQ(p.cells[6], CPoint(10, 516));
  EXPECT_EQ(p.contentHeight, 774);
  EXPECT_EQ(LayOutSeries(0, {4, 0}, 0).contentHeight, 258) << "an empty series keeps one row";
}

TEST(CourseGridLayout, ScrollingStaysInRangeAndAGridWithoutHeightKeepsAStep) {
  struct Case {
    int offset, delta, content, client, expected;
  };
  const Case cases[] = {
      {0, 30, 1000, 400, 0},     {0, -30, 1000, 400, -30}, {-590, -30, 1000, 400, -600},
      {-100, 250, 1000, 400, 0}, {0, -30, 300, 400, 0},    {0, -30, 1000, 0, -30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampScroll(c.offset, c.delta, c.content, c.client), c.expected) << c.offset << " " << c.delta;
  EXPECT_EQ(ScrollStep(2064, 720), 60);
  EXPECT_EQ(ScrollStep(2064, 0), 30);
  EXPECT_EQ(ScrollStep(2064, -5), 30);
}

// The grid's copy of the course map, brought up to date read by read: categories sorted as the
// map sorts them whenever they were first met, a course's later state replacing its cell, a reset
// dropping what was read.
TEST(CourseGridCopy, ChangesReadInAnyOrderGiveTheMapsOrder) {
  auto change = [](const std::string& category, size_t index, const std::string& id, bool picture = false) {
    CourseChange c{category, index, {}};
    SetFieldText(c.course.courseId, id);
    SetFieldText(c.course.classifyTypeName, "name of " + category);
    if (picture) c.course.picture = std::make_shared<WebPicture>();
    return c;
  };
  auto shape = [](const std::vector<CMfkViewDlg::Category>& cats) {
    std::string out;
    for (const auto& cat : cats) {
      out += cat.key + "(" + cat.name + "):";
      for (const auto& cell : cat.courses) out += " " + FieldText(cell.record.id) + (cell.source ? "*" : "");
      out += ";";
    }
    return out;
  };
  std::vector<CMfkViewDlg::Category> cats;
  struct Read {
    bool reset;
    std::vector<CourseChange> changed;
    std::string expected;
  };
  const Read reads[] = {
      {true, {change("5-e", 0, "K1")}, "5-e(name of 5-e): K1;"},
      {false, {change("2-b", 0, "K2"), change("5-e", 1, "K3")}, "2-b(name of 2-b): K2;5-e(name of 5-e): K1 K3;"},
      {false,
       {change("1-a", 0, "K4"), change("5-e", 0, "K1", true), change("8-h", 0, "K5")},
       "1-a(name of 1-a): K4;2-b(name of 2-b): K2;5-e(name of 5-e): K1* K3;8-h(name of 8-h): K5;"},
      {false, {}, "1-a(name of 1-a): K4;2-b(name of 2-b): K2;5-e(name of 5-e): K1* K3;8-h(name of 8-h): K5;"},
      {true, {change("3-c", 0, "K9")}, "3-c(name of 3-c): K9;"},
      {true, {}, ""},
  };
  for (const Read& r : reads) {
    CourseChanges changes;
    changes.reset = r.reset;
    changes.changed = r.changed;
    CMfkViewDlg::ApplyCourseChanges(cats, changes);
    EXPECT_EQ(shape(cats), r.expected);
  }
}

TEST(CourseView, PartsAreLaidOutAndSmallViewsGiveTheGridNoNegativeArea) {
  const MfkViewLayout l = LayOutMfkView(1300, 800, CSize(480, 60), CSize(322, 60));
  EXPECT_EQ(l.tabs, CRect(0, 0, 180, 800));
  EXPECT_EQ(l.bandGap, CRect(660, 0, 978, 60));
  EXPECT_EQ(l.strip, CRect(180, 60, 1300, 80));
  EXPECT_EQ(l.grid, CRect(180, 80, 1300, 800));
  const MfkViewLayout tiny = LayOutMfkView(100, 50, CSize(480, 60), CSize(322, 60));
  EXPECT_EQ(tiny.grid.Width(), 0);
  EXPECT_EQ(tiny.grid.Height(), 0);
}

void WriteText(const std::string& path, const char8_t* text) {
  std::ofstream(path, std::ios::binary) << reinterpret_cast<const char*>(text);
}

class CourseModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    QDir().mkpath(QString::fromStdString(session.dir.File("datafile")));
    QDir().mkpath(QString::fromStdString(session.dir.File("videoPicture/serisesPicture")));
    QImage red(160, 90, QImage::Format_RGB32);  // smaller than the picture area
    red.fill(QColor(200, 30, 30));
    ASSERT_TRUE(red.save(QString::fromStdString(session.dir.File("videoPicture/serisesPicture/z1.png"))));
    // Two series with tab pictures, one without; a picture name that tries to leave its folder.
    WriteText(session.dir.File("datafile/seriesData.json"),
              u8R"({"boutique":[
      {"className":"中枢理论","classList":[
        {"courseName":"中枢入门","videoId":"v1","teacher":"林晓岚","picName":"z1.png",
         "watchCount":"1200","collect":"30"},
        {"courseName":"中枢进阶","videoId":"v2","teacher":"林晓岚","picName":"..","watchCount":"9","collect":"2"}]},
      {"className":"短线擒龙","classList":[{"courseName":"龙头","videoId":"v3","picName":"z1.png"}]},
      {"className":"筹码","classList":[
        {"courseName":"筹码分布","videoId":"v4","picName":"../../datafile/seriesData.json"}]}]})");
    ASSERT_TRUE(session.LoadCourses());
    // The pictures arrive from the worker; the frame would forward WM_COURSES_READY.
    ASSERT_TRUE(vqtest::PumpUntil(
        [&] {
          for (const auto& [key, list] : session.request->GetCourseMap())
            for (const CourseInfo& c : list)
              if (c.picturePath[0] && !c.picture) return false;
          return true;
        },
        10000));
    ASSERT_TRUE(host.CreateTop(20, 20, 1300, 800, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1300, 800), &host, 0xE900));
    view.OnInitialUpdate();
    view.SendMessage(WM_COURSES_READY, 0, 0);
    view.SendMessage(WM_SERIES_READY, 0, 0);
    wintest::Grab(grid());
  }
  CMfkViewDlg& grid() { return view.m_gridDlg; }

  webbrotest::Session session;
  wintest::Recorder host;
  CMfkView view;
};

TEST_F(CourseModule, LatestModeShowsOneRowPerCategoryAndAClickOpensTheCourseByValue) {
  EXPECT_FALSE(view.GetStyle() & WS_BORDER);
  RECT rc;
  grid().GetWindowRect(&rc);
  EXPECT_EQ(rc.right - rc.left, 1120);
  EXPECT_EQ(rc.bottom - rc.top, 720);
  ASSERT_TRUE(grid().m_bLatestMode);
  const auto courses = session.request->GetCourseMap();
  ASSERT_EQ(grid().m_categories.size(), courses.size());
  EXPECT_EQ(grid().m_nColumns, 4) << "1120 - 19 wide";
  EXPECT_EQ(grid().m_nContentHeight, 258 * static_cast<int>(courses.size()));
  EXPECT_TRUE(grid().m_scroll.IsWindowVisible());
  // Visible cells: the first rows, at most 3 courses each after the banner.
  ASSERT_FALSE(grid().m_cells.empty());
  const CourseInfo& first = courses.begin()->second.front();
  const CourseCell cell = grid().m_cells[0];
  EXPECT_EQ(FieldText(cell.record.id), FieldText(first.courseId));
  EXPECT_EQ(cell.rect, CRect(grid().m_nMargin + 255, 0, grid().m_nMargin + 255 + 231, 139));
  for (const CourseCell& c : grid().m_cells)
    EXPECT_LT(c.rect.left, grid().m_nMargin + 4 * 255) << "column 4 stays empty";
  ASSERT_TRUE(grid().m_categories[0].courses[0].picture) << "a downloaded picture is decoded when first drawn";

  // Hover: the play icon is centred over the picture above the dark band.
  const CPoint inside(cell.rect.left + 20, cell.rect.top + 20);
  wintest::Mouse(host, QEvent::MouseMove, wintest::ScreenOf(grid(), inside.x, inside.y), Qt::NoButton);
  vqtest::PumpFor(50);
  EXPECT_TRUE(grid().m_bHovering);
  EXPECT_EQ(grid().m_rcHover, cell.rect);
  EXPECT_EQ(grid().m_ptPlayIcon, CPoint(cell.rect.left + (231 - 58) / 2, (139 - 34) / 2));
  const QImage hovered = wintest::Grab(grid());
  const QPoint iconCentre(grid().m_ptPlayIcon.x + 26, grid().m_ptPlayIcon.y + 29);
  EXPECT_EQ(hovered.pixelColor(iconCentre), QColor(255, 255, 255)) << "the play mark";
  // Leaving the cells clears the hover and the mark.
  wintest::Mouse(host, QEvent::MouseMove, wintest::ScreenOf(grid(), cell.rect.left - 10, 50), Qt::NoButton);
  vqtest::PumpFor(50);
  EXPECT_FALSE(grid().m_bHovering);
  EXPECT_TRUE(grid().m_rcHover.IsRectEmpty());
  EXPECT_NE(wintest::Grab(grid()).pixelColor(iconCentre), QColor(255, 255, 255));
  wintest::Mouse(host, QEvent::MouseMove, wintest::ScreenOf(grid(), inside.x, inside.y), Qt::NoButton);
  vqtest::PumpFor(50);
  ASSERT_TRUE(grid().m_bHovering);

  // The click: module 1016 with the course's own texts, valid after the grid repainted.
  wintest::Click(host, wintest::ScreenOf(grid(), inside.x, inside.y));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.opened.empty(); }));
  grid().SendMessage(WM_COURSES_READY, 0, 0);
  wintest::Grab(grid());
  ASSERT_EQ(session.opened.size(), 1u);
  EXPECT_EQ(session.opened[0].module, static_cast<WPARAM>(ID_MODULE_VIDEO));
  const VideoPageRecord& r = session.opened[0].record;
  EXPECT_EQ(FieldText(r.group), FieldText(first.category));
  EXPECT_EQ(FieldText(r.id), FieldText(first.courseId));
  EXPECT_EQ(FieldText(r.pageUrl), FieldText(first.playUrl));
  EXPECT_EQ(FieldText(r.title), FieldText(first.name));
  EXPECT_EQ(FieldText(r.replayId), FieldText(first.appVodVideoId));

  // A click between cells opens nothing.
  wintest::Click(host, wintest::ScreenOf(grid(), cell.rect.left - 10, 50));
  vqtest::PumpFor(100);
  EXPECT_EQ(session.opened.size(), 1u);

  // The wheel moves the content one step and never past either end.
  wintest::Wheel(host, wintest::ScreenOf(grid(), 400, 300), -120);
  vqtest::PumpFor(50);
  EXPECT_LT(grid().m_nScrollOffset, 0);
  for (int i = 0; i < 100; ++i) grid().SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-30), SCROLL_CONTENT_DELTA);
  EXPECT_EQ(grid().m_nScrollOffset, grid().m_nClientHeight - grid().m_nContentHeight);
  wintest::Wheel(host, wintest::ScreenOf(grid(), 400, 300), 120);
  vqtest::PumpFor(50);
  EXPECT_GT(grid().m_nScrollOffset, grid().m_nClientHeight - grid().m_nContentHeight);

  grid().SendMessage(WM_SCROLL_CONTENT, 0, 0);
  view.SendMessage(WM_BUTTON_NOTIFY, 0, ID_TAB_LATEST);
  EXPECT_EQ(grid().m_nScrollOffset, 0);
  vqtest::PumpFor(300);
  const QImage shot = wintest::Grab(view);
  QDir().mkpath(VQ_BINARY_DIR "/screenshots");
  ASSERT_TRUE(shot.save(VQ_BINARY_DIR "/screenshots/course_grid.png"));
  EXPECT_EQ(shot.pixelColor(700, 10), QColor(50, 51, 53)) << "between the band pictures";
  EXPECT_EQ(shot.pixelColor(700, 70), QColor(32, 35, 37)) << "the strip";
}

// The grid scales each picture once when it is decoded; what a paint shows must stay what
// stretching the decoded picture into the cell at paint time shows.
TEST_F(CourseModule, ACellShowsItsPictureAsStretchedIntoThePictureArea) {
  const CMfkViewDlg::CellData& cell = grid().m_categories[0].courses[0];
  ASSERT_TRUE(cell.picture);
  ASSERT_TRUE(cell.source);
  // Only what the cell draws is kept: the picture at the picture area's size.
  EXPECT_EQ(cell.picture->GetWidth(), 231);
  EXPECT_EQ(cell.picture->GetHeight(), 173);
  CImage whole;
  ASSERT_EQ(whole.Load(cell.source->bytes.data(), cell.source->bytes.size()), S_OK);
  ASSERT_GT(whole.GetWidth(), 231) << "the photo is larger than its place";
  MemDC direct;
  CreateMemDC(direct, nullptr, 0, 0, 231, 173);
  ASSERT_TRUE(direct.dc);
  direct.dc->SetStretchBltMode(HALFTONE);
  whole.Draw(direct.dc->GetSafeHdc(), CRect(0, 0, 231, 173));
  const QImage shot = wintest::Grab(grid());
  const int left = grid().m_nMargin + 255;
  int differing = 0;
  for (int y = 0; y < 139; ++y)  // above the translucent band
    for (int x = 0; x < 231; ++x) {
      const COLORREF want = direct.dc->GetPixel(x, y);
      const QColor got = shot.pixelColor(left + x, y);
      if (std::abs(got.red() - GetRValue(want)) > 2 || std::abs(got.green() - GetGValue(want)) > 2 ||
          std::abs(got.blue() - GetBValue(want)) > 2)
        ++differing;  // two levels of rounding apart at most (the copy is blitted once more)
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(CourseModule, ACourseWhosePictureDidNotLoadShowsTheDefaultAndIsLogged) {
  vqtest::InFolder folder{session.dir.path()};
  QDir().mkpath("videoPicture/serisesPicture");
  QImage blue(231, 173, QImage::Format_RGB32);
  blue.fill(QColor(20, 40, 220));
  ASSERT_TRUE(blue.save("videoPicture/serisesPicture/default.bmp"));
  grid().m_imgDefault.Load("videoPicture/serisesPicture/default.bmp");
  ASSERT_FALSE(grid().m_imgDefault.IsNull());
  auto& courses = grid().m_categories[0].courses;
  ASSERT_GE(courses.size(), 2u);
  for (auto& course : {&courses[0], &courses[1]}) {
    course->source.reset();
    course->picture.reset();
  }
  // The first with a path but no picture, the second without a path.
  courses[1].hasPicturePath = false;
  courses[1].picturePath.clear();
  const QImage shot = wintest::Grab(grid());
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(shot.pixelColor(grid().m_nMargin + 255 * (c + 1) + 100, 60), QColor(20, 40, 220)) << "course " << c;
  std::ifstream in("log.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find(courses[0].picturePath + " 没有加载成功\n"), std::string::npos) << log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("没有加载成功") == std::string::npos) continue;
    EXPECT_NE(line.find(courses[0].picturePath), std::string::npos) << "only the course with a path: " << line;
  }
}

// A picture far larger than its cell (a few kilobytes of PNG that would decode to 61 MiB) is
// refused from its header: the cell holds nothing of it and shows the default picture.
TEST_F(CourseModule, APictureFarLargerThanItsCellIsRefusedUnread) {
  QImage huge(4000, 4000, QImage::Format_RGB32);
  huge.fill(QColor(200, 30, 30));
  const QByteArray bytes = vqtest::Encode(huge, "PNG");
  ASSERT_LT(bytes.size(), 1 << 20);
  auto& cell = grid().m_categories[0].courses[0];
  auto picture = std::make_shared<WebPicture>();
  picture->path = cell.picturePath;
  picture->bytes.assign(bytes.begin(), bytes.end());
  cell.source = picture;
  cell.decoded = false;
  cell.picture.reset();
  const QImage shot = wintest::Grab(grid());
  EXPECT_TRUE(cell.decoded);
  EXPECT_FALSE(cell.picture);
  EXPECT_NE(shot.pixelColor(grid().m_nMargin + 255 + 100, 60), QColor(200, 30, 30));
}

TEST_F(CourseModule, SeriesTabsShowTheirCoursesAndUnsafePictureNamesAreNotUsed) {
  // Tabs: "最新推荐" and the two series with a picture; "短线擒龙" has none.
  ASSERT_EQ(view.m_tabDlg.m_seriesTabs.size(), 2u);
  EXPECT_EQ(view.m_tabDlg.m_seriesTabs[0].first, 1050);
  EXPECT_EQ(view.m_tabDlg.m_seriesTabs[1].first, 1052);
  RECT rc;
  view.m_tabDlg.m_seriesTabs[1].second->GetWindowRect(&rc);
  RECT column;
  view.m_tabDlg.GetWindowRect(&column);
  EXPECT_EQ(rc.top - column.top, 40 + 60 * 2);

  // Clicking "最新推荐" while it is checked does nothing.
  CMnStockBtn& latest = *view.m_tabDlg.m_pLatest;
  RECT lr;
  latest.GetClientRect(&lr);
  wintest::Click(host, wintest::ScreenOf(latest, 20, 20));
  vqtest::PumpFor(100);
  EXPECT_TRUE(grid().m_bLatestMode);

  CMnStockBtn& zhongshu = *view.m_tabDlg.m_seriesTabs[0].second;
  wintest::Click(host, wintest::ScreenOf(zhongshu, 20, 20));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !grid().m_bLatestMode; }));
  EXPECT_EQ(zhongshu.m_bChecked, 1);
  EXPECT_EQ(latest.m_bChecked, 0);
  ASSERT_EQ(grid().m_seriesCells.size(), 2u);
  EXPECT_TRUE(grid().m_seriesCells[0].source);
  EXPECT_FALSE(grid().m_seriesCells[1].source) << "\"..\" names no file";
  EXPECT_FALSE(grid().m_seriesCells[1].hasPicturePath);
  EXPECT_FALSE(grid().m_scroll.IsWindowVisible());
  const QImage shot = wintest::Grab(grid());
  EXPECT_EQ(shot.pixelColor(grid().m_nMargin + 100, 60), QColor(200, 30, 30)) << "the series picture";
  EXPECT_EQ(shot.pixelColor(grid().m_nMargin + 159, 89), QColor(200, 30, 30));
  for (const QPoint p : {QPoint(160, 60), QPoint(200, 60), QPoint(100, 90), QPoint(100, 120)})
    EXPECT_NE(shot.pixelColor(grid().m_nMargin + p.x(), p.y()), QColor(200, 30, 30))
        << p.x() << "," << p.y() << ": drawn at its own size, not stretched";
  ASSERT_EQ(grid().m_cells.size(), 2u);
  EXPECT_EQ(grid().m_cells[1].rect.left, grid().m_nMargin + 255);

  wintest::Click(host, wintest::ScreenOf(grid(), grid().m_cells[1].rect.left + 5, 5));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.opened.empty(); }));
  const VideoPageRecord& r = session.opened[0].record;
  EXPECT_EQ(FieldText(r.group), "中枢理论");
  EXPECT_EQ(FieldText(r.id), "v2");
  EXPECT_EQ(FieldText(r.title), "中枢进阶");
  EXPECT_EQ(FieldText(r.replayId), "");

  // A picture name that climbs out of the picture folder loads nothing from outside it.
  view.SendMessage(WM_BUTTON_NOTIFY, 0, 1052);
  ASSERT_EQ(grid().m_seriesCells.size(), 1u);
  EXPECT_FALSE(grid().m_seriesCells[0].source);
  // An id without a series empties the grid.
  view.SendMessage(WM_BUTTON_NOTIFY, 0, 1099);
  EXPECT_TRUE(grid().m_seriesCells.empty());

  // The series list arriving again rebuilds the tabs.
  view.SendMessage(WM_SERIES_READY, 0, 0);
  EXPECT_EQ(view.m_tabDlg.m_seriesTabs.size(), 2u);
}

// A hot list arriving while the grid is shown, from a web client of its own whose pictures come
// only as the test lets them through, and whose notices reach the grid through a main window that
// relays a burst as one notice, as the main frame does.
class CoursesArriving : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    arriving = std::make_unique<webbrotest::ArrivingCourses>(session, [this]() -> CWnd* { return &view; });
    request = arriving->request.get();
    gate = arriving->gate;
    Show(host, view);
  }
  void TearDown() override { arriving.reset(); }

  static void Show(wintest::Recorder& window, CMfkView& v) {
    ASSERT_TRUE(window.CreateTop(20, 20, 1300, 800, WS_POPUP | WS_VISIBLE));
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(v.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1300, 800), &window, 0xE900));
    v.OnInitialUpdate();
  }
  CMfkViewDlg& grid() { return view.m_gridDlg; }
  size_t Courses() {
    size_t n = 0;
    for (const auto& [key, list] : request->GetCourseMap()) n += list.size();
    return n;
  }
  size_t Pictures() {
    size_t n = 0;
    for (const auto& [key, list] : request->GetCourseMap())
      for (const CourseInfo& c : list) n += c.picture != nullptr;
    return n;
  }
  // Lets `pictures` more pictures through and waits until the grid painted after their notices.
  void Arrive(int pictures) { ASSERT_TRUE(arriving->Arrive(pictures)); }
  int notices() const { return arriving->relay.notices; }
  // What a grid made now, reading the whole course map at once, shows scrolled as this one is.
  QImage FreshShot() {
    wintest::Recorder otherHost;
    CMfkView other;
    Show(otherHost, other);
    other.m_gridDlg.SendMessage(WM_COURSES_READY, 0, 0);
    wintest::Grab(other.m_gridDlg);  // the content height comes with the first paint
    other.m_gridDlg.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(grid().m_nScrollOffset), SCROLL_CONTENT_DELTA);
    EXPECT_EQ(other.m_gridDlg.m_nScrollOffset, grid().m_nScrollOffset);
    return wintest::Grab(other.m_gridDlg);
  }
  void ExpectSameAsFresh(const char* when) {
    const QImage shot = wintest::Grab(grid());
    EXPECT_TRUE(shot == FreshShot()) << when;
  }
  void ScrollToEnd() {
    grid().SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-100000), SCROLL_CONTENT_DELTA);
    ASSERT_LT(grid().m_nScrollOffset, 0);
  }
  QColor PictureCentreOf(const QImage& shot, int column) const {
    return shot.pixelColor(view.m_gridDlg.m_nMargin + 255 * column + 115, 70);
  }

  webbrotest::Session session;
  wintest::Recorder host;
  CMfkView view;
  std::unique_ptr<webbrotest::ArrivingCourses> arriving;
  CThreadRequest* request = nullptr;
  std::shared_ptr<vqtest::DownloadGate> gate;
};

// Whatever point of the burst the grid read at, it shows what a grid reading the whole map shows:
// every course in its category's row, with its picture once that came, those out of sight too.
// The list comes last category first, so rows arrive above the rows already shown and the
// pictures of the rows out of sight come before those in sight.
TEST_F(CoursesArriving, TheGridShowsWhatTheMapHoldsAtEveryPointOfTheBurst) {
  session.web.Set("reversed_courses");
  request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Courses() == 20 && notices() >= 20; }, 10000));
  vqtest::PumpUntilIdle(200);
  ExpectSameAsFresh("the courses without pictures");
  ASSERT_EQ(grid().m_categories.size(), 8u);
  EXPECT_EQ(FieldText(grid().m_categories[0].courses[0].record.id), "K0003") << "stored in reply order";
  const QImage bare = wintest::Grab(grid());

  Arrive(2);  // the last row's two courses, out of sight
  ExpectSameAsFresh("two pictures out of sight");
  ScrollToEnd();
  const QImage end = wintest::Grab(grid());
  ExpectSameAsFresh("two pictures, scrolled to them");
  const int lastRow = 258 * 7 + grid().m_nScrollOffset;
  EXPECT_NE(end.pixelColor(grid().m_nMargin + 255 + 115, lastRow + 70),
            bare.pixelColor(grid().m_nMargin + 255 + 115, 70))
      << "the last row shows its picture";
  grid().SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(100000), SCROLL_CONTENT_DELTA);
  Arrive(15);  // every row but the first
  ExpectSameAsFresh("every picture but the first row's");
  EXPECT_EQ(PictureCentreOf(wintest::Grab(grid()), 1), PictureCentreOf(bare, 1));
  Arrive(1);  // K0003, the first row's first course
  const QImage one = wintest::Grab(grid());
  EXPECT_NE(PictureCentreOf(one, 1), PictureCentreOf(bare, 1)) << "the picture replaced the empty cell";
  EXPECT_EQ(PictureCentreOf(one, 2), PictureCentreOf(bare, 2)) << "K0002 has none yet";
  ExpectSameAsFresh("K0003's picture");
  Arrive(2);
  ExpectSameAsFresh("every picture");
  for (const auto& cat : grid().m_categories)
    for (const auto& cell : cat.courses) EXPECT_TRUE(cell.source) << FieldText(cell.record.id);
  ScrollToEnd();
  ExpectSameAsFresh("every picture, the last rows");
  ASSERT_TRUE(grid().m_categories.back().courses.front().picture) << "drawn, so decoded";
}

// A new reply replaces the list: courses it no longer holds are gone, texts that changed show.
TEST_F(CoursesArriving, ANewReplyReplacesWhatTheGridShows) {
  gate->Allow(1 << 20);
  request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return notices() >= 40; }, 10000));
  vqtest::PumpUntilIdle(200);
  ExpectSameAsFresh("the first reply");
  ASSERT_EQ(grid().m_categories.size(), 8u);
  EXPECT_EQ(grid().m_categories[0].courses[0].teacher, "") << "no teacher list yet";

  // The teachers arrive, and the next list holds three courses, all of the first category.
  request->RequestTeachers(host.m_hWnd);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return host.Count(WM_WEBDATA_READY) > 0; }, 10000));
  session.web.Set("courses", "3");
  const int before = notices();
  request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return notices() >= before + 6; }, 10000));
  vqtest::PumpUntilIdle(200);
  const QImage shot = wintest::Grab(grid());
  ASSERT_EQ(grid().m_categories.size(), 1u);
  ASSERT_EQ(grid().m_categories[0].courses.size(), 3u);
  EXPECT_NE(grid().m_categories[0].courses[0].teacher, "") << "the new reply's texts";
  EXPECT_EQ(shot.pixelColor(grid().m_nMargin + 100, 258 + 100), shot.pixelColor(5, 400)) << "the second row is gone";
  ExpectSameAsFresh("the second reply");
}

// Notices between two paints are read once, by the paint: the copy stays as it was until then,
// and that one read brings every change of the burst.
TEST_F(CoursesArriving, NoticesBetweenTwoPaintsAreReadOnceByThePaint) {
  request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Courses() == 20 && notices() >= 20; }, 10000));
  vqtest::PumpUntilIdle(200);
  wintest::Grab(grid());
  const CourseMapMark read = grid().m_courseMark;
  ASSERT_FALSE(grid().m_categories[0].courses[0].source);
  arriving->relay.main.answer = nullptr;  // the test hands the notices on itself, with no paint between them
  gate->Allow(3);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Pictures() == 3; }, 10000));
  for (int i = 0; i < 3; ++i) grid().SendMessage(WM_COURSES_READY, 0, 0);
  EXPECT_TRUE(grid().m_courseMark == read) << "nothing read before the paint";
  EXPECT_FALSE(grid().m_categories[0].courses[0].source);
  wintest::Grab(grid());
  EXPECT_FALSE(grid().m_courseMark == read);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(grid().m_categories[0].courses[i].source) << i;
  EXPECT_TRUE(grid().m_courseMark == request->GetCourseChanges(grid().m_courseMark).mark) << "up to date";
}

TEST_F(CourseModule, AViewLowerThanTheBandOrWithoutHeightPaintsAndScrollsSafely) {
  for (const CSize size : {CSize(1300, 60), CSize(1300, 80), CSize(150, 0), CSize(1300, 81)}) {
    view.MoveWindow(0, 0, size.cx, size.cy);
    grid().SendMessage(WM_COURSES_READY, 0, 0);
    wintest::Grab(view);
    wintest::Grab(grid());
    RECT rc;
    grid().GetClientRect(&rc);
    EXPECT_GE(rc.bottom, 0);
    EXPECT_GT(grid().m_scroll.m_nStep, 0) << size.cy;
    grid().SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-30), SCROLL_CONTENT_WHEEL);
    grid().SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-30), SCROLL_CONTENT_DELTA);
    EXPECT_LE(grid().m_nScrollOffset, 0);
    EXPECT_GE(grid().m_nScrollOffset, std::min(grid().m_nClientHeight - grid().m_nContentHeight, 0));
  }
}

}  // namespace
