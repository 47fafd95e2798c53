// The browser dialog: its layout, the usage event of each page kind, the page styling of holders
// that enable the handler (and the control's defaults for those that do not), the keys that never
// close it, the related-courses strip (current course excluded, clicks post a record of their
// own), the top bar's icons and colours.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "comm/usage/UsageEvent.h"
#include "comm/web/CThreadRequest.h"
#include "session/CWebBroDlg.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "tests/platform/web/web_test_support.h"
#include "tests/support/pump.h"
#include "ui/UiMessages.h"

namespace {

using webbrotest::Hex;
using webtest::Eval;
using webtest::WaitForPage;

TEST(WebBroLayout, BrowserFillsTheDialogOrLeavesTheBarAndTheStrip) {
  struct Case {
    CSize client;
    bool coursePage;
    CRect browser, bar, header, body;
  };
  const Case cases[] = {
      {{800, 600}, false, {0, 0, 800, 600}, {}, {}, {}},
      {{1300, 800}, true, {0, 40, 1000, 800}, {0, 0, 1000, 40}, {1000, 0, 1300, 40}, {1000, 40, 1300, 800}},
      {{300, 40}, true, {0, 40, 0, 40}, {0, 0, 0, 40}, {0, 0, 300, 40}, {0, 40, 300, 40}},
  };
  for (const Case& c : cases) {
    const WebBroLayout l = LayOutWebBro(c.client, c.coursePage, 300, 40);
    EXPECT_EQ(l.browser, c.browser) << c.client.cx;
    EXPECT_EQ(l.bar, c.bar) << c.client.cx;
    EXPECT_EQ(l.stripHeader, c.header) << c.client.cx;
    EXPECT_EQ(l.stripBody, c.body) << c.client.cx;
  }
}

class WebBro : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(host.CreateTop(100, 100, 1000, 700, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
  }
  void Make(bool coursePage, int handlerOff) {
    dlg.m_bCoursePage = coursePage;
    dlg.m_nHandlerOff = handlerOff;
    if (coursePage) dlg.m_nStripWidth = 300;
    ASSERT_TRUE(dlg.Create(CWebBroDlg::kTemplateId, &host));
    dlg.MoveWindow(0, 0, 1000, 700);
    dlg.ShowWindow(SW_SHOW);
  }
  void Open(const std::string& path) {
    dlg.OpenPage(session.Url(path).c_str());
    ASSERT_TRUE(WaitForPage(dlg.m_browser, path)) << path;
  }

  webbrotest::Session session;
  wintest::Recorder host;
  CWebBroDlg dlg;
};

TEST_F(WebBro, EachKnownPageKindReportsItsUsageEventWithBothTexts) {
  Make(false, 1);
  struct Case {
    const char* kind;
    int usage;
  };
  const Case cases[] = {{"live_live", USAGE_KIND_LIVE},
                        {"", 0},
                        {"live_vod", USAGE_KIND_LIVE_VOD_PAGE},
                        {"other", 0},
                        {"public_void", USAGE_KIND_PUBLIC_VOD_PAGE}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "L2026" + std::to_string(++n);
    dlg.SetPageInfo(c.kind, id, "盘前早参：开盘前瞻");
    dlg.OpenPage(session.Url("/web/live?id=" + id).c_str());
  }
  ASSERT_TRUE(vqtest::PumpUntil([&] { return session.UsageEvents().size() >= 3; }, 5000));
  vqtest::PumpFor(300);
  const auto events = session.UsageEvents();
  ASSERT_EQ(events.size(), 3u) << "nothing for an empty or unknown kind";
  const int kinds[] = {USAGE_KIND_LIVE, USAGE_KIND_LIVE_VOD_PAGE, USAGE_KIND_PUBLIC_VOD_PAGE};
  const char* ids[] = {"L20261", "L20263", "L20265"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["command"].asInt(), 1000002);
    EXPECT_EQ(events[i]["event_kind"].asInt(), kinds[i]);
    EXPECT_EQ(events[i]["text1"].asString(), Hex(ids[i]));
    EXPECT_EQ(events[i]["text2"].asString(), Hex("盘前早参：开盘前瞻"));
  }
  EXPECT_EQ(PageKindUsage("live_live"), 3);
  EXPECT_EQ(PageKindUsage("LIVE_LIVE"), 0);
}

TEST_F(WebBro, WithTheHandlerPagesHaveNoMenuNoScrollBarsAndAPlainBody) {
  Make(false, 0);
  Open("/web/tall");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Eval(dlg.m_browser, "document.body.getAttribute('scroll')") == "no"; }));
  EXPECT_EQ(Eval(dlg.m_browser, "getComputedStyle(document.body).overflowY"), "hidden");
  EXPECT_EQ(Eval(dlg.m_browser, "getComputedStyle(document.body).borderTopStyle"), "none");
  EXPECT_EQ(Eval(dlg.m_browser, "window.innerWidth - document.documentElement.clientWidth"), "0");
  EXPECT_EQ(Eval(dlg.m_browser, "window.innerHeight - document.documentElement.clientHeight"), "0");
  QTest::mouseClick(webtest::InputOf(dlg.m_browser), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  vqtest::PumpFor(1500);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // A second page is styled too (the handler goes with every navigation).
  Open("/web/course?id=K0002");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Eval(dlg.m_browser, "document.body.getAttribute('scroll')") == "no"; }));
}

TEST_F(WebBro, WithTheHandlerOffPagesKeepTheControlsDefaults) {
  Make(false, 1);
  Open("/web/tall");
  vqtest::PumpFor(300);
  EXPECT_EQ(Eval(dlg.m_browser, "document.body.getAttribute('scroll')"), "");
  EXPECT_EQ(Eval(dlg.m_browser, "getComputedStyle(document.body).overflowY"), "visible");
  EXPECT_NE(Eval(dlg.m_browser, "window.innerWidth - document.documentElement.clientWidth"), "0");
  QTest::mouseClick(webtest::InputOf(dlg.m_browser), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  ASSERT_TRUE(vqtest::PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  QApplication::activePopupWidget()->close();
}

TEST_F(WebBro, EnterAndEscapeNeverCloseItAndEnterStillReachesTheForm) {
  Make(false, 0);
  Open("/web/form");
  wintest::Key(dlg, Qt::Key_Escape);
  wintest::Key(dlg, Qt::Key_Return, Qt::NoModifier, "\r");
  vqtest::PumpFor(100);
  EXPECT_TRUE(dlg.IsWindowVisible());
  ASSERT_EQ(Eval(dlg.m_browser, "document.getElementById('name').focus(); document.activeElement.id"), "name");
  QWidget* input = webtest::InputOf(dlg.m_browser);
  input->setFocus();
  QTest::keyClicks(input, "abc");
  QTest::keyClick(input, Qt::Key_Escape);
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.Pages("/web/echo").empty(); }, 10000))
      << "Enter submitted the form";
  EXPECT_EQ(session.Pages("/web/echo")[0]["body"].asString(), "name=abc&note=");
  EXPECT_TRUE(dlg.IsWindowVisible());
}

// The related-courses strip of a course page, with the course lists of the stand-in.
class Strip : public WebBro {
 protected:
  void SetUp() override {
    WebBro::SetUp();
    ASSERT_TRUE(session.LoadCourses());
    for (const auto& [key, list] : session.request->GetCourseMap())
      for (const CourseInfo& c : list)
        if (std::string(c.courseId) == "K0004") category = key;
    ASSERT_FALSE(category.empty());
    Make(true, 0);
    SetFieldText(dlg.m_szSeriesKey, category);
    SetFieldText(dlg.m_szCurrentId, "K0004");
    dlg.SetPageTitle("K线组合：早晨之星与黄昏之星");
    dlg.LoadRelatedCourses();
  }
  QPoint TitleOf(int row) const {
    const CRect r = dlg.GetRelatedRows()[row].title;
    return wintest::ScreenOf(dlg, r.left + 5, r.top + r.Height() / 2);
  }
  std::string category;
};

TEST_F(Strip, ListsTheOtherCoursesOfTheKeyAndAClickPostsItsOwnRecord) {
  const auto& rows = dlg.GetRelatedRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(FieldText(rows[0].record.id), "K0005");
  EXPECT_EQ(FieldText(rows[1].record.id), "K0006");
  EXPECT_EQ(rows[0].name, "MACD背离的识别与应用");
  // Rows: y = 40 + 95 / 2 + i * 95 - 30; the picture at the strip's left + 20.
  EXPECT_EQ(rows[0].picture, CRect(720, 57, 800, 117));
  EXPECT_EQ(rows[1].picture, CRect(720, 152, 800, 212));
  EXPECT_EQ(rows[0].title.left, 810);
  EXPECT_EQ(rows[0].title.right, 990);

  wintest::Click(host, TitleOf(1));
  // Whatever the strip does before the main window reads the message, the record is the click's.
  SetFieldText(dlg.m_szCurrentId, "K0006");
  dlg.LoadRelatedCourses();
  dlg.UpdateWindow();
  ASSERT_EQ(FieldText(dlg.GetRelatedRows()[1].record.id), "K0005");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.opened.empty(); }));
  ASSERT_EQ(session.opened.size(), 1u);
  const auto& m = session.opened[0];
  EXPECT_EQ(m.module, static_cast<WPARAM>(ID_MODULE_VIDEO));
  EXPECT_EQ(FieldText(m.record.id), "K0006");
  EXPECT_EQ(FieldText(m.record.group), category);
  EXPECT_EQ(FieldText(m.record.title), "成交量透露的主力意图");
  EXPECT_NE(FieldText(m.record.pageUrl).find("/course/K0006"), std::string::npos);
  EXPECT_EQ(FieldText(m.record.replayId), "");
}

// Each notice brings the strip to what the lists hold now, as a strip loading them afresh has it:
// pictures that came after the rows were made, courses a longer list appends, courses gone.
TEST_F(Strip, EachLoadShowsWhatTheListsHoldNow) {
  auto rowsOf = [](const CWebBroDlg& d) {
    std::vector<std::string> out;
    for (const auto& r : d.GetRelatedRows())
      out.push_back(FieldText(r.record.id) + " " + r.name + (r.image ? " picture" : " none"));
    return out;
  };
  auto fresh = [&] {
    CWebBroDlg other;
    SetFieldText(other.m_szSeriesKey, category);
    SetFieldText(other.m_szCurrentId, "K0004");
    other.LoadRelatedCourses();
    return rowsOf(other);
  };
  auto allPictures = [&](size_t courses) {
    size_t n = 0, with = 0;
    for (const auto& [key, list] : session.request->GetCourseMap())
      for (const CourseInfo& c : list) {
        ++n;
        with += c.picture != nullptr;
      }
    return n == courses && with == courses;
  };
  ASSERT_TRUE(vqtest::PumpUntil([&] { return allPictures(20); }, 10000));
  dlg.LoadRelatedCourses();
  EXPECT_EQ(rowsOf(dlg), fresh());
  EXPECT_EQ(rowsOf(dlg),
            (std::vector<std::string>{"K0005 MACD背离的识别与应用 picture", "K0006 成交量透露的主力意图 picture"}));

  // A longer list, read at whatever points of its burst the notices fall on.
  session.web.Set("courses", "40");
  session.request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] {
        dlg.LoadRelatedCourses();
        return allPictures(40);
      },
      10000));
  dlg.LoadRelatedCourses();
  const auto longer = rowsOf(dlg);
  EXPECT_EQ(longer, fresh());
  ASSERT_EQ(longer.size(), 5u) << "K0005, K0006 and the repeats K0024 to K0026";
  EXPECT_EQ(longer[2].substr(0, 6), "K0024 ");
  EXPECT_EQ(dlg.GetRelatedRows()[4].row, 4);
  EXPECT_EQ(dlg.GetRelatedRows()[4].picture.top, dlg.GetRelatedRows()[0].picture.top + 4 * dlg.m_nRowHeight);

  // A list without the key's category empties the strip.
  session.web.Set("courses", "3");
  session.request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return allPictures(3); }, 10000));
  dlg.LoadRelatedCourses();
  EXPECT_TRUE(dlg.GetRelatedRows().empty());
}

// Each course picture is stretched into the strip's 80 x 60 once, when it comes: the strip keeps
// it at that size and shows the file's picture as a smooth reduction draws it.
TEST_F(Strip, EachPictureIsKeptAtTheStripsSizeAndShowsAsItsFileReduced) {
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] {
        dlg.LoadRelatedCourses();
        for (const auto& r : dlg.GetRelatedRows())
          if (!r.image) return false;
        return true;
      },
      10000));
  const QImage shot = wintest::Grab(dlg);
  ASSERT_EQ(dlg.GetRelatedRows().size(), 2u);
  for (const auto& r : dlg.GetRelatedRows()) {
    EXPECT_EQ(r.image->GetWidth(), CWebBroDlg::kPictureWidth) << r.name;
    EXPECT_EQ(r.image->GetHeight(), CWebBroDlg::kPictureHeight) << r.name;
    const QImage file(QString::fromStdString(r.source->path));
    ASSERT_GT(file.width(), 2 * CWebBroDlg::kPictureWidth) << "a reduction that averages whole areas";
    const QImage reduced = file.scaled(CWebBroDlg::kPictureWidth, CWebBroDlg::kPictureHeight, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < reduced.height(); ++y)
      for (int x = 0; x < reduced.width(); ++x)
        differing += shot.pixel(r.picture.left + x, r.picture.top + y) != reduced.pixel(x, y);
    EXPECT_EQ(differing, 0) << r.name;
  }
}

TEST_F(Strip, AnUnknownKeyLeavesTheStripEmpty) {
  SetFieldText(dlg.m_szSeriesKey, "9-none");
  dlg.LoadRelatedCourses();
  EXPECT_TRUE(dlg.GetRelatedRows().empty());
}

TEST_F(Strip, PaintsTheBarTheStripAndHighlightsTheHoveredTitle) {
  vqtest::PumpFor(100);
  QImage shot = wintest::Grab(dlg);
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(50, 51, 53)) << "top bar";
  EXPECT_EQ(shot.pixelColor(705, 5), QColor(62, 141, 214)) << "strip header";
  EXPECT_EQ(shot.pixelColor(705, 300), QColor(32, 35, 37)) << "strip body";
  auto titleColours = [&](const QImage& img, int row) {
    const CRect r = dlg.GetRelatedRows()[row].title;
    int blue = 0, orange = 0;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y) {
        const QColor c = img.pixelColor(x, y);
        if (c.blue() > 150 && c.red() < 80) ++blue;
        if (c.red() > 150 && c.blue() < 80) ++orange;
      }
    return std::make_pair(blue, orange);
  };
  EXPECT_GT(titleColours(shot, 0).first, 10);
  EXPECT_EQ(titleColours(shot, 0).second, 0);
  wintest::Mouse(host, QEvent::MouseMove, TitleOf(0));
  vqtest::PumpFor(50);
  EXPECT_EQ(dlg.m_nHovered, 0);
  shot = wintest::Grab(dlg);
  EXPECT_GT(titleColours(shot, 0).second, 10) << "hovered title in orange";
  EXPECT_EQ(titleColours(shot, 1).second, 0);
  wintest::Mouse(host, QEvent::MouseMove, wintest::ScreenOf(dlg, 750, 600));
  vqtest::PumpFor(50);
  EXPECT_EQ(dlg.m_nHovered, -1);
}

TEST_F(Strip, TheBarsIconsPressWithoutARequest) {
  vqtest::PumpFor(100);
  wintest::Grab(dlg);
  const CRect count = dlg.GetCountIconRect(), collect = dlg.GetCollectIconRect();
  ASSERT_FALSE(count.IsRectEmpty());
  EXPECT_LT(collect.right, count.left);
  EXPECT_GT(count.right, 600);
  // Course pictures may still be arriving; anything else would be a request of the icons.
  auto requests = [&] {
    size_t n = 0;
    for (const auto& r : session.web.Records("request"))
      if (r["path"].asString().find(".png") == std::string::npos) ++n;
    return n;
  };
  const size_t before = requests();
  wintest::Click(host, wintest::ScreenOf(dlg, count.left + 2, count.top + 2));
  wintest::Click(host, wintest::ScreenOf(dlg, collect.left + 2, collect.top + 2));
  vqtest::PumpFor(200);
  EXPECT_TRUE(dlg.m_bCountPressed);
  EXPECT_TRUE(dlg.m_bCollectPressed);
  EXPECT_EQ(requests(), before);
  EXPECT_TRUE(session.opened.empty());
}

// A list longer than the strip arriving while the strip is shown, from a web client of its own
// whose pictures come only as the test lets them through, its notices relayed to the dialog as
// the main frame relays them. At 1000 x 700 the strip shows 7 rows.
class StripArriving : public ::testing::Test {
 protected:
  // Counts the paints the notices bring.
  class PaintCountingDlg : public CWebBroDlg {
   public:
    int paints = 0;

   protected:
    void OnPaint() override {
      ++paints;
      CWebBroDlg::OnPaint();
    }
  };

  void SetUp() override {
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(session.LoadCourses());
    for (const auto& [key, list] : session.request->GetCourseMap())
      for (const CourseInfo& c : list)
        if (std::string(c.courseId) == "K0004") category = key;
    ASSERT_FALSE(category.empty());
    arriving = std::make_unique<webbrotest::ArrivingCourses>(session, [this]() -> CWnd* { return &dlg; });
    ASSERT_TRUE(host.CreateTop(100, 100, 1000, 700, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    dlg.m_bCoursePage = true;
    dlg.m_nHandlerOff = 0;
    dlg.m_nStripWidth = 300;
    ASSERT_TRUE(dlg.Create(CWebBroDlg::kTemplateId, &host));
    dlg.MoveWindow(0, 0, 1000, 700);
    dlg.ShowWindow(SW_SHOW);
    SetFieldText(dlg.m_szSeriesKey, category);
    SetFieldText(dlg.m_szCurrentId, "K0004");
  }
  void TearDown() override { arriving.reset(); }
  // The strip as the dialog shows it now, without a paint of its own.
  QImage ShownStrip() const { return dlg.Core()->backing.copy(700, 0, 300, 700); }

  webbrotest::Session session;
  wintest::Recorder host;
  PaintCountingDlg dlg;
  std::unique_ptr<webbrotest::ArrivingCourses> arriving;
  std::string category;
};

// The pictures come in list order; K0004's category holds the courses at 3, 4, 5, 23, 24, 25,
// ... of the list's 100, so its rows are K0005, K0006, K0024 ... K0045 in sight and K0046 ... K0086
// below. A notice repaints the strip only when a row in sight changed, and after every notice the
// strip shows what a full repaint draws.
TEST_F(StripArriving, ANoticeRepaintsTheStripOnlyWhenARowInSightChanged) {
  session.web.Set("courses", "100");
  arriving->request->RequestHotCourses(nullptr);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return arriving->relay.notices >= 100; }, 10000));
  vqtest::PumpUntilIdle(200);
  ASSERT_EQ(dlg.GetRelatedRows().size(), 14u);
  EXPECT_LT(dlg.GetRelatedRows()[6].picture.top, 700);
  EXPECT_GE(dlg.GetRelatedRows()[7].picture.top, 700);
  struct Step {
    int pictures;
    const char* what;
    bool repaints;
  };
  const Step steps[] = {
      {3, "pictures of other categories", false},
      {1, "the current course's own", false},
      {1, "the first row's", true},
      {40, "up to the last row in sight's", true},
      {1, "the first row below's", false},
      {54, "the rest, below the strip or of other categories", false},
  };
  for (const Step& step : steps) {
    dlg.paints = 0;
    ASSERT_TRUE(arriving->Arrive(step.pictures)) << step.what;
    EXPECT_EQ(dlg.paints > 0, step.repaints) << step.what << ": " << dlg.paints << " paints";
    const QImage shown = ShownStrip();
    wintest::Grab(dlg);
    EXPECT_TRUE(shown == ShownStrip()) << step.what;
  }
  for (const auto& r : dlg.GetRelatedRows()) EXPECT_TRUE(r.image) << "below the strip too: " << r.name;
}

}  // namespace
