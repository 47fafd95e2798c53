// The study centre's own panels, made directly (the view keeps them without windows): the class
// column, the live-lesson notices, the course card with its introduction pop-up, the lesson
// list, and the view passing the wheel and the month choice on to them.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "lessons/courses/CMyCourseLeftTab.h"
#include "lessons/courses/CMyCourseListDlg.h"
#include "lessons/courses/CMyLiveCourseNoticeDlg.h"
#include "lessons/courses/CMyLiveDlg.h"
#include "lessons/courses/CVIPDownLoadDlg.h"
#include "lessons/courses/CVipCourseIntroduceDlg.h"
#include "lessons/courses/CVipCourseView.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <string>
#include <vector>

#include "tests/platform/web/web_test_support.h"
#include "tests/support/machine_zone.h"
#include "tests/support/pump.h"
#include "ui/UiMessages.h"

namespace {

// Pixels of a colour in a rectangle of a picture.
int CountColour(const QImage& shot, const CRect& r, const QColor& colour) {
  // Tests each study-centre panel as a child of a Recorder host window, which logs the messages
  // panels send up; Sent filters that log by message. Pure helpers are checked by tables, then
  // windows by geometry (ChildRect), colours in grabbed screenshots (CountColour) and messages
  // sent straight to them: WM_BUTTON_NOTIFY, WM_SCROLL_CONTENT, WM_TIMER and the study messages.
  // Pop-ups run modally, so a test arms a single-shot QTimer to inspect and close them from inside
  // the modal loop. A longer guard ends them with -7 if that close fails. Replays are checked via
  // session.opened after pumping, after the panel's own data has changed.
  int n = 0;
  // The rectangle is clamped to the image and right and bottom are exclusive, so CRect(0, 0, 200,
  // 50) covers at most 10,000 pixels.
  for (int y = std::max<int>(0, r.top); y < std::min<int>(r.bottom, shot.height()); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(r.right, shot.width()); ++x)
      if (shot.pixelColor(x, y) == colour) ++n;
  return n;
}

// Maps the child's screen rectangle into the parent's client coordinates, the form in which
// layouts are asserted.
CRect ChildRect(const CWnd& parent, const CWnd& child) {
  CRect rc;
  child.GetWindowRect(&rc);
  parent.ScreenToClient(&rc);
  return rc;
}

TEST(StudyCentreSamples, CountdownInDaysHoursAndMinutesNeverNegative) {
  struct Case {
    long seconds;
    const char* text;
  };
  // Leftover seconds are dropped: 59 gives 0 minutes and 61 gives 1. 3 x 86400 + 7200 + 300 reads
  // 3 days, 2 hours, 5 minutes. A negative difference clamps to zero.
  const Case cases[] = {
      {0, "0天0小时0分"},
      {59, "0天0小时0分"},
      {61, "0天0小时1分"},
      {3600 + 120, "0天1小时2分"},
      {86400 * 3 + 7200 + 300, "3天2小时5分"},
      {-90, "0天0小时0分"},  // a start already passed
  };
  // Each case is an offset from one fixed local instant, so only the difference matters.
  const std::time_t now = vqtest::LocalSeconds(2015, 7, 1, 10, 0);
  for (const Case& c : cases) EXPECT_EQ(CountdownText(now, now + c.seconds), c.text) << c.seconds;
}

TEST(StudyCentreSamples, LessonsOfAMonthOrAll) {
  const std::vector<StudyLesson> all = SampleLessons();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0].time, "2015-07-11 12:15");
  // Months are picked by label text. The all-lessons label returns the full list, while a month
  // without lessons or an empty label returns an empty one.
  const auto august = LessonsOfMonth(all, "8月");
  ASSERT_EQ(august.size(), 2u);
  EXPECT_EQ(august[0].number, 3);
  EXPECT_EQ(august[0].time, "2015-08-11 12:15");
  EXPECT_EQ(LessonsOfMonth(all, "全部").size(), 12u);
  EXPECT_TRUE(LessonsOfMonth(all, "1月").empty());
  EXPECT_TRUE(LessonsOfMonth(all, "").empty());
}

TEST(StudyCentreSamples, TheCardsLabelledLines) {
  // Each line is "label : value". Two lines are checked only by their label prefix, since their
  // values are not pinned here.
  const std::vector<std::string> lines = CourseCardLines(SampleCourseCard());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "课程卡 : VQ20150501");
  EXPECT_EQ(lines[1], "有效期 : 2015-05-01~2016-04-30");
  EXPECT_EQ(lines[2].rfind("开班时间 : ", 0), 0u);
  EXPECT_EQ(lines[6].rfind("微信 : ", 0), 0u);
  EXPECT_EQ(CourseCardMonths(), (std::vector<std::string>{"7月", "8月", "9月", "10月", "11月", "12月"}));
}

TEST(StudyCentreLayout, ClassColumnStacksTeachersAndTheirTabs) {
  // Trace for teachers with 4 and 2 tabs: the notice tab spans 0..50 and the first picture
  // 60..120. Tabs of 40 start at 130, so the fourth ends at 290. The second picture starts 10
  // below, at 300, and its tabs run 370..410 and 410..450, giving contentHeight 450.
  const ClassTabPlaces p = LayOutClassTabs({4, 2}, 200, 0);
  EXPECT_EQ(p.noticeTab, CRect(0, 0, 200, 50));
  ASSERT_EQ(p.pictures.size(), 2u);
  EXPECT_EQ(p.pictures[0], CRect(20, 60, 80, 120));
  ASSERT_EQ(p.classTabs.size(), 6u);
  EXPECT_EQ(p.classTabs[0], CRect(0, 130, 200, 170));
  EXPECT_EQ(p.classTabs[3], CRect(0, 250, 200, 290));
  EXPECT_EQ(p.pictures[1].top, 290 + 10);
  EXPECT_EQ(p.classTabs[4], CRect(0, 370, 200, 410));
  EXPECT_EQ(p.contentHeight, 450);
  EXPECT_TRUE(p.empty.IsRectEmpty());
  // A -100 offset shifts every rectangle up by 100, so the first tab goes from 130 to 30.
  // contentHeight stays 450.
  const ClassTabPlaces scrolled = LayOutClassTabs({4, 2}, 200, -100);
  EXPECT_EQ(scrolled.classTabs[0].top, 30);
  EXPECT_EQ(scrolled.contentHeight, 450);
  const ClassTabPlaces none = LayOutClassTabs({}, 200, 0);
  // With no teachers, only the empty rectangle below the notice tab is set.
  EXPECT_EQ(none.empty, CRect(0, 50, 200, 130));
}

class StudyCentrePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    // A visible top-level popup at (30, 30), 1000 by 700, hosts the panels and records what they
    // send.
    ASSERT_TRUE(host.CreateTop(30, 30, 1000, 700, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    QDir().mkpath("screenshots");
  }
  std::vector<std::pair<WPARAM, LPARAM>> Sent(UINT msg) const {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const auto& e : host.log)
      if (e.msg == msg) out.emplace_back(e.w, e.l);
    return out;
  }

  webbrotest::Session session;
  wintest::Recorder host;
};

TEST_F(StudyCentrePanels, ClassColumnChecksOneTabAndReportsItsNumberAndId) {
  CMyCourseLeftTab tabs;
  ASSERT_TRUE(tabs.Create(CMyCourseLeftTab::kTemplateId, &host));
  tabs.MoveWindow(0, 0, 200, 300);
  tabs.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  // The default teachers give 8 class tabs with ids 1114 onwards, plus the notice tab 1113, which
  // starts checked.
  ASSERT_EQ(tabs.m_classTabs.size(), 8u);
  EXPECT_EQ(tabs.m_pNoticeTab->GetDlgCtrlID(), 1113);
  EXPECT_TRUE(tabs.m_pNoticeTab->m_bChecked);
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(tabs.m_classTabs[k].id, 1114 + k);
  EXPECT_EQ(ChildRect(tabs, *tabs.m_classTabs[0].button), CRect(0, 130, 200, 170));
  const QImage shot = wintest::Grab(tabs);
  shot.save("screenshots/study_class_tabs.png");
  EXPECT_EQ(shot.pixelColor(100, 55), QColor(22, 22, 22)) << "the dark column";
  EXPECT_GT(CountColour(shot, CRect(0, 0, 200, 50), QColor(198, 91, 0)), 1000) << "the checked tab";

  struct Case {
    UINT id;
    WPARAM number;
  };
  // The number sent is the id minus 1113: 1119 gives 6, 1114 gives 1, and the notice tab gives 0.
  // The id itself rides in lParam.
  for (const Case c : {Case{1119, 6}, Case{1114, 1}, Case{1113, 0}}) {
    host.Clear();
    tabs.SendMessage(WM_BUTTON_NOTIFY, 0, c.id);
    wintest::Pump(30);
    const auto sent = Sent(WM_STUDY_CLASS_CHOSEN);
    ASSERT_EQ(sent.size(), 1u) << c.id;
    EXPECT_EQ(sent[0], std::make_pair(c.number, static_cast<LPARAM>(c.id)));
    // The notice tab and all class tabs are summed, so exactly one check across the whole column
    // is required.
    int checked = tabs.m_pNoticeTab->m_bChecked;
    for (const auto& t : tabs.m_classTabs) {
      checked += t.button->m_bChecked;
      EXPECT_EQ(t.button->m_bChecked != 0, t.id == c.id) << t.id;
    }
    EXPECT_EQ(checked, 1) << "one tab checked";
  }
  host.Clear();
  // An id outside the column sends nothing.
  tabs.SendMessage(WM_BUTTON_NOTIFY, 0, 4242);
  wintest::Pump(30);
  EXPECT_TRUE(Sent(WM_STUDY_CLASS_CHOSEN).empty()) << "not a tab of the column";
}

TEST_F(StudyCentrePanels, ClassColumnScrollsWithinItsContentAndSaysWhenEmpty) {
  CMyCourseLeftTab tabs;
  ASSERT_TRUE(tabs.Create(CMyCourseLeftTab::kTemplateId, &host));
  tabs.MoveWindow(0, 0, 200, 300);
  tabs.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  // 50 + 2 x (80 + 4 x 40) = 530 pixels of content in 300.
  EXPECT_EQ(tabs.m_nContentHeight, 530);
  EXPECT_TRUE(tabs.m_scroll.IsWindowVisible());
  EXPECT_EQ(tabs.m_scroll.GetDlgCtrlID(), 1042);
  // A positive amount moves the content up, which makes the offset negative.
  tabs.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(30), SCROLL_CONTENT_WHEEL);
  EXPECT_LT(tabs.m_nScrollOffset, 0);
  for (int i = 0; i < 40; ++i) tabs.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(30), SCROLL_CONTENT_WHEEL);
  // The offset clamps at height minus content: 300 - 530 = -230.
  EXPECT_EQ(tabs.m_nScrollOffset, 300 - 530) << "stops at the end";
  EXPECT_EQ(ChildRect(tabs, *tabs.m_classTabs[7].button).bottom, 300) << "the last tab sits on the bottom";
  for (int i = 0; i < 40; ++i) tabs.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-30), SCROLL_CONTENT_WHEEL);
  EXPECT_EQ(tabs.m_nScrollOffset, 0);
  // At 600 tall the 530 pixels of content fit, so the scroll bar hides and further wheel steps
  // leave the offset at 0.
  tabs.MoveWindow(0, 0, 200, 600);
  wintest::Pump(20);
  EXPECT_FALSE(tabs.m_scroll.IsWindowVisible()) << "everything fits";
  tabs.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(30), SCROLL_CONTENT_WHEEL);
  EXPECT_EQ(tabs.m_nScrollOffset, 0);

  CMyCourseLeftTab empty;
  // Clearing m_teachers before Create yields no tabs, and grey text is drawn in the empty
  // rectangle that LayOutClassTabs reserves.
  empty.m_teachers.clear();
  ASSERT_TRUE(empty.Create(CMyCourseLeftTab::kTemplateId, &host));
  empty.MoveWindow(300, 0, 200, 300);
  empty.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  EXPECT_TRUE(empty.m_classTabs.empty());
  const QImage shot = wintest::Grab(empty);
  EXPECT_GT(CountColour(shot, CRect(0, 50, 200, 130), QColor(150, 150, 150)), 30) << "无高级课记录";
}

TEST_F(StudyCentrePanels, NoticesShowLessonsCountDownEveryMinuteAndOpenTheReplayByValue) {
  std::time_t now = vqtest::LocalSeconds(2026, 3, 10, 9, 0);
  CMyLiveCourseNoticeDlg notices;
  // An injected clock fixes the countdowns, and the test advances now later to trigger a tick.
  notices.m_clock = [&] { return now; };
  ASSERT_TRUE(notices.Create(CMyLiveCourseNoticeDlg::kTemplateId, &host));
  notices.MoveWindow(0, 0, 800, 400);
  EXPECT_FALSE(notices.m_bTimerStarted) << "the first paint starts the timer";
  notices.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  const QImage shot = wintest::Grab(notices);
  shot.save("screenshots/study_notices.png");
  EXPECT_TRUE(notices.m_bTimerStarted);
  ASSERT_EQ(notices.m_buttons.size(), 3u);
  const char* captions[] = {"正在直播", "等待开课", "等待开课"};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(notices.m_buttons[k]->GetDlgCtrlID(), static_cast<int>(2114 + k));
    EXPECT_EQ(notices.m_buttons[k]->GetWindowTextString(), captions[k]);
    EXPECT_EQ(ChildRect(notices, *notices.m_buttons[k]),
              CRect(670, 40 + 110 * static_cast<int>(k), 770, 70 + 110 * static_cast<int>(k)));
  }
  EXPECT_EQ(shot.pixelColor(680, 45), QColor(235, 105, 9)) << "on air";
  EXPECT_EQ(shot.pixelColor(680, 155), QColor(0, 160, 233)) << "waiting";
  // The lesson on air has no countdown. Lesson 1 starts 2026-03-11 11:30, which from 03-10 09:00
  // is 1 day, 2 hours, 30 minutes.
  EXPECT_EQ(notices.m_countdowns, (std::vector<std::string>{"", "1天2小时30分", "6天5小时0分"}));
  EXPECT_EQ(LiveTimeText(notices.m_lessons[1]), "直播时间 : 2026-03-11 11:30");
  EXPECT_GT(CountColour(shot, CRect(120, 84 + 110, 400, 104 + 110), QColor(235, 105, 9)), 20) << "the countdown shows";

  now += 60;
  // The clock moves 60 s and the timer message is delivered by hand. After the repaint the
  // countdown has dropped by one minute.
  notices.SendMessage(WM_TIMER, LiveNoticeLook().timerId, 0);
  wintest::Grab(notices);
  EXPECT_EQ(notices.m_countdowns[1], "1天2小时29分");

  // The record travels by value: the list is emptied before the main window reads it.
  notices.SendMessage(WM_BUTTON_NOTIFY, 0, 2115);
  notices.m_lessons.clear();
  // The module is ID_MODULE_VIPVIDEO, and the record carries the title and replay URL of lesson
  // 102 even though m_lessons was emptied.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.opened.empty(); }, 3000));
  EXPECT_EQ(session.opened[0].module, static_cast<WPARAM>(ID_MODULE_VIPVIDEO));
  const VideoPageRecord& r = session.opened[0].record;
  EXPECT_EQ(FieldText(r.title), "第2课 趋势线的画法");
  EXPECT_EQ(FieldText(r.pageUrl), session.Url("/sy/pages/replay.html?token=sample&lesson=102"));
  notices.DestroyWindow();
  // Destroying the window clears m_bTimerStarted, tying the timer to the window's life.
  EXPECT_FALSE(notices.m_bTimerStarted);

  CMyLiveCourseNoticeDlg none;
  // With samples off there are no rows and no buttons; instead grey text is drawn in the middle.
  none.m_bSamples = false;
  ASSERT_TRUE(none.Create(CMyLiveCourseNoticeDlg::kTemplateId, &host));
  none.MoveWindow(0, 0, 800, 300);
  none.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  EXPECT_TRUE(none.m_buttons.empty());
  EXPECT_GT(CountColour(wintest::Grab(none), CRect(250, 130, 550, 170), QColor(122, 122, 122)), 30)
      << "本月无高级课直播";
}

TEST_F(StudyCentrePanels, NoticesScrollByTheWheelWithinTheirRows) {
  CMyLiveCourseNoticeDlg notices;
  ASSERT_TRUE(notices.Create(CMyLiveCourseNoticeDlg::kTemplateId, &host));
  notices.MoveWindow(0, 0, 800, 200);
  notices.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  // Three rows of 110 make 330 of content in 200. Each step is 30, so the first button moves from
  // 40 to 10. The offset clamps at 200 - 330 = -130, and one step back gives -100.
  EXPECT_EQ(notices.m_nContentHeight, 330);
  notices.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(30), SCROLL_CONTENT_WHEEL);
  EXPECT_EQ(notices.m_nScrollOffset, -30);
  EXPECT_EQ(ChildRect(notices, *notices.m_buttons[0]).top, 10);
  for (int i = 0; i < 10; ++i) notices.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(30), SCROLL_CONTENT_WHEEL);
  EXPECT_EQ(notices.m_nScrollOffset, -130);
  notices.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-30), SCROLL_CONTENT_WHEEL);
  EXPECT_EQ(notices.m_nScrollOffset, -100);
}

TEST_F(StudyCentrePanels, CourseCardChecksTheCurrentMonthAndPostsTheChosenMonthsText) {
  CMyLiveDlg card;
  // The clock is fixed in September, so the 9月 tab starts checked.
  card.m_clock = [] { return vqtest::LocalSeconds(2026, 9, 3, 8, 0); };
  std::vector<std::pair<std::string, LPARAM>> months;
  host.answer = [&](UINT msg, WPARAM w, LPARAM l, LRESULT&) {
    // Copies the string the wParam points at as the message arrives, together with the tab id from
    // lParam.
    if (msg == WM_STUDY_MONTH_CHOSEN && w) months.emplace_back(*reinterpret_cast<const std::string*>(w), l);
    return false;
  };
  ASSERT_TRUE(card.Create(CMyLiveDlg::kTemplateId, &host));
  card.MoveWindow(0, 0, 700, 360);
  card.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  ASSERT_EQ(card.m_months.size(), 6u);
  for (const auto& m : card.m_months) EXPECT_EQ(m.button->m_bChecked != 0, m.text == "9月") << m.text;
  EXPECT_EQ(card.m_strCourse, "趋势交易高级课");
  const QImage shot = wintest::Grab(card);
  shot.save("screenshots/study_course_card.png");
  // Month tabs are 80 apart from x 20. The third tab (9月) shows blue, while the first one is the
  // unchecked grey.
  EXPECT_EQ(shot.pixelColor(20 + 80 * 2 + 3, 303), QColor(0, 160, 233)) << "9月 checked";
  EXPECT_EQ(shot.pixelColor(20 + 3, 303), QColor(240, 240, 240));
  EXPECT_GT(CountColour(shot, CourseCardLinkRect(700), QColor(0, 160, 233)), 20) << "the link";

  card.SendMessage(WM_BUTTON_NOTIFY, 0, card.m_months[4].id);
  // The tab's text goes with the message: the tabs may be gone when it arrives.
  card.m_months[4].text = "changed";
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !months.empty(); }, 2000));
  // The post carries the original 11月 text and id 1205, so the text was copied before the tab was
  // renamed.
  EXPECT_EQ(months[0], std::make_pair(std::string("11月"), static_cast<LPARAM>(1205)));
  for (const auto& m : card.m_months) EXPECT_EQ(m.button->m_bChecked != 0, m.id == 1205u);

  // Class number 3 switches the course name. Numbers 0 and 5 then leave it unchanged.
  card.SendMessage(WM_STUDY_CLASS_CHOSEN, 3, 1116);
  EXPECT_EQ(card.m_strCourse, "短线擒牛高级课");
  for (WPARAM w : {WPARAM{0}, WPARAM{5}}) {
    card.SendMessage(WM_STUDY_CLASS_CHOSEN, w, 0);
    EXPECT_EQ(card.m_strCourse, "短线擒牛高级课") << w;
  }
  host.answer = nullptr;
}

TEST_F(StudyCentrePanels, TheLinkOpensTheIntroductionWithTheStudyCentrePage) {
  CMyLiveDlg card;
  ASSERT_TRUE(card.Create(CMyLiveDlg::kTemplateId, &host));
  card.MoveWindow(0, 0, 700, 360);
  card.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  CRect geometry, band, close, browser;
  QImage shot;
  bool pageShown = false;
  QTimer look;
  look.setSingleShot(true);
  // This runs inside the modal loop the click starts. It waits for the page, records geometry and
  // the browser's rectangle, waits for the page's green title bar, grabs, then posts the close id.
  QObject::connect(&look, &QTimer::timeout, [&] {
    CVipCourseIntroduceDlg* intro = card.m_pIntroduction;
    if (!intro) return;
    pageShown = webtest::WaitForPage(intro->m_webDlg.m_browser, "/sy/pages/pcclient2.html");
    intro->GetClientRect(&geometry);
    band = intro->m_rcBand;
    close = ChildRect(*intro, *intro->m_pCloseBtn);
    browser = ChildRect(*intro, intro->m_webDlg);
    // The page's own title bar shows under the band once the page has drawn.
    vqtest::PumpUntil([&] { return wintest::Grab(*intro).pixelColor(500, 56) == QColor(0x2E, 0x7D, 0x32); }, 5000);
    shot = wintest::Grab(*intro);
    intro->PostMessage(WM_BUTTON_NOTIFY, 0, CVipCourseIntroduceDlg::kCloseId);
  });
  look.start(100);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    // A guard that never fires stays active, which the later isActive check relies on.
    if (card.m_pIntroduction) card.m_pIntroduction->EndDialog(-7);
  });
  guard.start(20000);
  const CRect link = CourseCardLinkRect(700);
  // The click lands inside the link rectangle. SendMessage returns only after the modal
  // introduction closes, so the checks below read what look captured.
  card.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link.left + 10, link.top + 5));
  EXPECT_EQ(card.m_pIntroduction, nullptr) << "closed by its button";
  EXPECT_TRUE(guard.isActive()) << "closed by its button, not by the guard";
  EXPECT_TRUE(pageShown);
  EXPECT_EQ(geometry, CRect(0, 0, 765, 416));
  EXPECT_EQ(band, CRect(0, 0, 765, 36));
  EXPECT_EQ(close.right, 765 - 13);
  EXPECT_EQ(close.top + close.bottom, 36);
  ASSERT_FALSE(shot.isNull());
  shot.save("screenshots/study_introduction.png");
  EXPECT_EQ(shot.pixelColor(100, 5), QColor(0, 160, 233));
  EXPECT_EQ(shot.pixelColor(500, 56), QColor(0x2E, 0x7D, 0x32)) << "the study-centre page";
  EXPECT_EQ(browser, CRect(0, 36, 765, 416)) << "the page fills the window below the band";
  EXPECT_GT(CountColour(shot, CRect(330, 0, 440, 36), QColor(255, 255, 255)), 20) << "课程介绍";
  EXPECT_EQ(session.Pages("/sy/pages/pcclient2.html").size(), 1u);

  // The page count stays at one after a click away from the link.
  card.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_EQ(session.Pages("/sy/pages/pcclient2.html").size(), 1u) << "a click off the link opens nothing";
}

TEST_F(StudyCentrePanels, LessonListRefillsByMonthAndOpensReplaysAndTheDownload) {
  CMyCourseListDlg list;
  ASSERT_TRUE(list.Create(CMyCourseListDlg::kTemplateId, &host));
  list.MoveWindow(0, 0, 800, 420);
  list.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  ASSERT_EQ(list.m_lessons.size(), 12u);
  ASSERT_EQ(list.m_buttons.size(), 12u);
  EXPECT_EQ(list.m_buttons[0].replay->GetDlgCtrlID(), 2115);
  EXPECT_EQ(list.m_buttons[11].replay->GetDlgCtrlID(), 2126);
  EXPECT_EQ(list.m_buttons[0].download->GetDlgCtrlID(), 12116);
  // Row 1's buttons sit at y 90..120: replay at 550..650 and download at 660..780.
  EXPECT_EQ(ChildRect(list, *list.m_buttons[1].replay), CRect(550, 90, 650, 120));
  EXPECT_EQ(ChildRect(list, *list.m_buttons[1].download), CRect(660, 90, 780, 120));
  const QImage shot = wintest::Grab(list);
  shot.save("screenshots/study_lesson_list.png");
  EXPECT_EQ(shot.pixelColor(555, 25), QColor(0, 160, 233));
  EXPECT_EQ(shot.pixelColor(665, 25), QColor(235, 105, 9));

  const std::string october = "10月";
  // wParam points at the month text and lParam holds the tab id. October keeps two lessons, and
  // the buttons are rebuilt with ids again from 2115, so the second one is 2116.
  list.SendMessage(WM_STUDY_MONTH_CHOSEN, reinterpret_cast<WPARAM>(&october), 1204);
  ASSERT_EQ(list.m_lessons.size(), 2u);
  EXPECT_EQ(list.m_lessons[0].title, "第7课 均线系统实战");
  EXPECT_EQ(list.m_buttons.size(), 2u);
  EXPECT_EQ(list.m_buttons[1].replay->GetDlgCtrlID(), 2116);

  // Pressing 2116 opens October's second row, then the list refills at once. The opened record
  // still names that row, showing it was copied at the press.
  list.SendMessage(WM_BUTTON_NOTIFY, 0, 2116);
  const std::string all = "全部";
  list.SendMessage(WM_STUDY_MONTH_CHOSEN, reinterpret_cast<WPARAM>(&all), 0);
  EXPECT_EQ(list.m_lessons.size(), 12u);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.opened.empty(); }, 3000));
  EXPECT_EQ(session.opened[0].module, static_cast<WPARAM>(ID_MODULE_VIPVIDEO));
  EXPECT_EQ(FieldText(session.opened[0].record.title), "第8课 量价关系精讲") << "the row pressed, by value";
  EXPECT_EQ(FieldText(session.opened[0].record.pageUrl), session.Url("/sy/pages/replay.html?token=sample&lesson=8"));

  CRect download;
  QTimer look;
  look.setSingleShot(true);
  // This runs inside the download dialog's modal loop: it reads the client rectangle and posts the
  // close.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!list.m_pDownload) return;
    list.m_pDownload->GetClientRect(&download);
    list.m_pDownload->PostMessage(WM_BUTTON_NOTIFY, 0, CVIPDownLoadDlg::kCloseId);
  });
  look.start(100);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (list.m_pDownload) list.m_pDownload->EndDialog(-7);
  });
  guard.start(5000);
  // 12116 + 5 is the sixth row's download button. SendMessage returns once the modal dialog has
  // closed.
  list.SendMessage(WM_BUTTON_NOTIFY, 0, 12116 + 5);
  EXPECT_EQ(list.m_pDownload, nullptr);
  EXPECT_TRUE(guard.isActive()) << "closed by its close button";
  EXPECT_EQ(download, CRect(0, 0, 765, 416)) << "the courseware download dialog";
}

TEST_F(StudyCentrePanels, TheViewMakesNoPanelButPassesTheWheelAndTheMonthToThoseThatExist) {
  CVipCourseView view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &host, 0xE900));
  // None of the four panels gets a window from OnInitialUpdate.
  view.OnInitialUpdate();
  EXPECT_FALSE(view.m_noticeDlg.m_hWnd);
  EXPECT_FALSE(view.m_classTabs.m_hWnd);
  EXPECT_FALSE(view.m_courseCard.m_hWnd);
  EXPECT_FALSE(view.m_lessonList.m_hWnd);
  // WM_MOUSEWHEEL carries screen coordinates and puts the delta in wParam's high word, so the
  // helper converts a client point first.
  auto wheel = [&](int x, int y, short delta) {
    const QPoint at = wintest::ScreenOf(view, x, y);
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(at.x(), at.y()));
  };
  wheel(500, 300, -120);  // nothing made: nothing happens

  ASSERT_TRUE(view.m_lessonList.Create(CMyCourseListDlg::kTemplateId, &view));
  view.m_lessonList.MoveWindow(200, 300, 800, 300);
  ASSERT_TRUE(view.m_classTabs.Create(CMyCourseLeftTab::kTemplateId, &view));
  view.m_classTabs.MoveWindow(0, 40, 200, 300);
  view.m_lessonList.ShowWindow(SW_SHOW);
  view.m_classTabs.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  // (500, 400) lies inside the lesson list at (200, 300, 800, 300). One notch of -120 scrolls it
  // by 30 and +120 brings it back, while the class column stays still.
  wheel(500, 400, -120);
  EXPECT_EQ(view.m_lessonList.m_nScrollOffset, -30) << "the panel under the pointer scrolls down";
  EXPECT_EQ(view.m_classTabs.m_nScrollOffset, 0);
  wheel(500, 400, 120);
  EXPECT_EQ(view.m_lessonList.m_nScrollOffset, 0);
  // (100, 100) falls in the class column, which spans y 40..340.
  wheel(100, 100, -120);
  EXPECT_LT(view.m_classTabs.m_nScrollOffset, 0);
  EXPECT_EQ(view.m_lessonList.m_nScrollOffset, 0);
  wheel(600, 100, -120);  // over neither
  EXPECT_EQ(view.m_lessonList.m_nScrollOffset, 0);

  const std::string month = "12月";
  // The view forwards the month to the lesson list, leaving two December lessons. A class choice
  // afterwards leaves the list as it is.
  view.SendMessage(WM_STUDY_MONTH_CHOSEN, reinterpret_cast<WPARAM>(&month), 1206);
  ASSERT_EQ(view.m_lessonList.m_lessons.size(), 2u);
  EXPECT_EQ(view.m_lessonList.m_lessons[0].month, 12);
  view.SendMessage(WM_STUDY_CLASS_CHOSEN, 2, 1115);
  EXPECT_EQ(view.m_lessonList.m_lessons.size(), 2u) << "a class choice changes nothing";
}

}  // namespace
