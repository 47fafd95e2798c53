// CMbDlg: geometry with one and two buttons, texts and their layout, what DoModal returns, the
// notice pop-up's button text and actions, dragging by the band.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstring>
#include <functional>

#include "platform/win/app.h"
#include "platform/win/shell_execute.h"
#include "tests/support/pump.h"
#include "tests/ui/ui_test_support.h"
#include "ui/CMbDlg.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

using uitest::Qc;

// Returns the child's window rectangle in the parent's client coordinates.
CRect PlaceIn(const CWnd& parent, const CWnd& child) {
  RECT rc;
  child.GetWindowRect(&rc);
  parent.ScreenToClient(&rc);
  return rc;
}

// Runs the box modally; `act` runs once the box is up. A box left open ends with -7.
INT_PTR RunModal(CMbDlg& box, const std::function<void(CMbDlg&)>& act) {
  // Polling every 5 ms waits until the box exists, is visible and has its OK button. The done flag
  // then makes the action run only once.
  QTimer poll;
  poll.setInterval(5);
  bool done = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done || !box.m_hWnd || !box.IsWindowVisible() || !box.m_pOkBtn) return;
    done = true;
    act(box);
  });
  poll.start();
  // If the action fails to close the box, this ends it after three seconds, so DoModal cannot
  // block the run.
  QTimer::singleShot(3000, [&] {
    if (box.IsModal()) box.EndDialog(-7);
  });
  return box.DoModal();
}

// The click goes 10, 10 inside the button, in screen coordinates, and is delivered to the box.
void ClickOn(CMbDlg& box, CWnd& button) { wintest::Click(box, wintest::ScreenOf(button, 10, 10)); }

TEST(MessageBox, OneButtonGeometryAndColours) {
  CMbDlg box(nullptr, FALSE);
  ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
  RECT rc;
  box.GetClientRect(&rc);
  // The layout below expects a 300 x 200 client area with a 30 x 30 close button at the top right.
  // The lone OK button, 80 wide, is centred: (300 - 80) / 2 = 110.
  EXPECT_EQ(CRect(rc), CRect(0, 0, 300, 200));
  ASSERT_TRUE(box.m_pCloseBtn && box.m_pOkBtn);
  EXPECT_EQ(box.m_pCancelBtn, nullptr);
  EXPECT_EQ(PlaceIn(box, *box.m_pCloseBtn), CRect(270, 2, 300, 32));
  EXPECT_EQ(box.m_pCloseBtn->GetDlgCtrlID(), 1001);
  EXPECT_EQ(PlaceIn(box, *box.m_pOkBtn), CRect(110, 150, 190, 180));
  EXPECT_EQ(box.m_pOkBtn->GetDlgCtrlID(), 1002);
  EXPECT_EQ(box.m_pOkBtn->GetWindowTextString(), "确定");
  EXPECT_EQ(box.m_pOkBtn->m_style.face, g_skin.colors[4]);
  EXPECT_EQ(box.m_pOkBtn->m_style.pressedFace, g_skin.colors[19]);
  EXPECT_STREQ(box.GetNotice().caption, "操作提示");
  EXPECT_EQ(box.GetNotice().actionCode, 3);
  EXPECT_EQ(box.m_nBandHeight, 35);
}

TEST(MessageBox, TwoButtonGeometryAndColours) {
  // With confirm set there are two 80-wide buttons, 20 apart and centred together, at 60..140 and
  // 160..240.
  CMbDlg box(nullptr, TRUE);
  ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
  ASSERT_TRUE(box.m_pOkBtn && box.m_pCancelBtn);
  EXPECT_EQ(PlaceIn(box, *box.m_pOkBtn), CRect(60, 150, 140, 180));
  EXPECT_EQ(PlaceIn(box, *box.m_pCancelBtn), CRect(160, 150, 240, 180));
  EXPECT_EQ(box.m_pCancelBtn->GetDlgCtrlID(), 1003);
  EXPECT_EQ(box.m_pCancelBtn->GetWindowTextString(), "取消");
  EXPECT_EQ(box.m_pOkBtn->m_style.face, g_skin.colors[19]);
  EXPECT_EQ(box.m_pCancelBtn->m_style.face, g_skin.colors[36]);
  EXPECT_EQ(box.m_pCancelBtn->m_style.pressedFace, g_skin.colors[36]);
}

struct Answer {
  BOOL confirm;
  const char* button;  // "ok", "cancel", "close"
  INT_PTR result;
};

// Only the OK button yields IDOK. The close button yields IDCANCEL whether or not a cancel button
// exists, and in every case the window is destroyed after DoModal returns.
TEST(MessageBox, DoModalAnswersOkOnlyForTheOkButton) {
  const Answer answers[] = {{FALSE, "ok", IDOK},
                            {FALSE, "close", IDCANCEL},
                            {TRUE, "ok", IDOK},
                            {TRUE, "cancel", IDCANCEL},
                            {TRUE, "close", IDCANCEL}};
  for (const Answer& a : answers) {
    CMbDlg box(nullptr, a.confirm);
    box.SetText("确定要撤单吗？");
    const INT_PTR r = RunModal(box, [&](CMbDlg& b) {
      CWnd& target = std::strcmp(a.button, "ok") == 0       ? static_cast<CWnd&>(*b.m_pOkBtn)
                     : std::strcmp(a.button, "cancel") == 0 ? static_cast<CWnd&>(*b.m_pCancelBtn)
                                                            : static_cast<CWnd&>(*b.m_pCloseBtn);
      ClickOn(b, target);
    });
    EXPECT_EQ(r, a.result) << a.confirm << " " << a.button;
    EXPECT_EQ(box.m_hWnd, nullptr);
  }
}

// Rows of the client area that hold ink (dark pixels) between the band and the button row.
std::vector<int> InkRows(const QImage& img, int from, int to) {
  // A row counts as ink if any pixel in it, two pixels in from each side, is darker than lightness
  // 128. The margin keeps the outline out.
  std::vector<int> rows;
  for (int y = from; y < to; ++y)
    for (int x = 2; x < img.width() - 2; ++x)
      if (img.pixelColor(x, y).lightness() < 128) {
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST(MessageBox, LinesAreCentredAsABlockBetweenBandAndButtons) {
  CMbDlg box(nullptr, FALSE);
  // Each SetText call adds one line, so three calls give the three lines checked below.
  box.SetText("委托成功");
  box.SetText("证券代码 600000");
  box.SetText("委托数量 100");
  ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
  box.ShowWindow(SW_SHOW);
  const QImage img = wintest::Grab(box);
  EXPECT_EQ(img.pixelColor(150, 10), QColor(52, 52, 52));     // the band
  EXPECT_EQ(img.pixelColor(0, 100), QColor(52, 52, 52));      // the outline
  EXPECT_EQ(img.pixelColor(150, 40), QColor(255, 255, 255));  // white below the band
  // h = 19: text top = 115 / 2 - (3 x 19 + 2 x 6) / 2 = 23; lines at 58, 83 and 108.
  EXPECT_EQ(box.m_nTextTop, 23);
  // Rows 36 to 148 lie between the 35-high band and the button row at 150. Any ink there must fall
  // inside one of the three 19-high lines, which are spaced 25 apart (19 + 6).
  const std::vector<int> rows = InkRows(img, 36, 149);
  ASSERT_FALSE(rows.empty());
  for (int y : rows) {
    const bool inLine = (y >= 58 && y < 77) || (y >= 83 && y < 102) || (y >= 108 && y < 127);
    EXPECT_TRUE(inLine) << y;
  }
  // The dark pixels of each line must centre within 3 pixels of the middle of the 300-wide box.
  for (int top : {58, 83, 108}) {
    int left = 300, right = -1;
    for (int y = top; y < top + 19; ++y)
      for (int x = 1; x < 299; ++x)
        if (img.pixelColor(x, y).lightness() < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_LT(left, right) << top;
    EXPECT_NEAR((left + right) / 2.0, 149.5, 3.0) << top;  // centred
  }
}

TEST(MessageBox, WebNoticeLaysOutTitleAndTwoBodyLinesFromTheTop) {
  CMbDlg box(nullptr, FALSE);
  ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
  NoticeRecord n;
  // The red run becomes the title, and the long body must wrap onto two lines. The colours let the
  // title and body pixels be told apart below.
  n.runs.push_back(TextRun{"今日公告", 3, RGB(255, 0, 0)});
  n.runs.push_back(TextRun{
      std::string(20, 'x') + " 本周直播课程安排已经更新，请同学们按时参加学习，错过的课程可以在回放中观看全部内容", 1,
      RGB(0, 0, 0)});
  std::strcpy(n.actionText, "https://example.org/notice");
  std::strcpy(n.caption, "系统消息");
  n.actionCode = 2;
  box.SetNotice(n);
  box.ShowWindow(SW_SHOW);
  const QImage img = wintest::Grab(box);
  // Title in font 5 (30 high) at 35 + 20; the body at 35 + 30 + 6 + 20, two lines of 19.
  int redTop = 999, redBottom = -1, blackTop = 999, blackBottom = -1, blackLeft = 999;
  for (int y = 36; y < 149; ++y)
    for (int x = 1; x < 299; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80) redTop = std::min(redTop, y), redBottom = std::max(redBottom, y);
      if (c.lightness() < 80) {
        blackTop = std::min(blackTop, y);
        blackBottom = std::max(blackBottom, y);
        blackLeft = std::min(blackLeft, x);
      }
    }
  // The red title must lie from 55 to 84, and the dark body must start at 91 and reach past 110,
  // which means a second line. Its left edge lies between 20 and 23.
  EXPECT_GE(redTop, 55);
  EXPECT_LT(redBottom, 85);
  EXPECT_GE(blackTop, 91);
  EXPECT_LT(blackBottom, 129);
  EXPECT_GT(blackBottom, 110);  // a second line
  EXPECT_GE(blackLeft, 20);
  EXPECT_LE(blackLeft, 23);  // left-aligned
}

// The fixture registers a recorder window as the app's main window and records what the notice
// actions do. The browser opener logs each address, and WM_OPEN_MODULE is logged with its module
// id and its string.
class NoticePopup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main.CreateTop(0, 0, 200, 100));
    app.m_pMainWnd = &main;
    ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
    win::SetBrowserOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    main.answer = [this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
      if (msg != WM_OPEN_MODULE) return false;
      modules.emplace_back(static_cast<int>(w), reinterpret_cast<const char*>(l));
      r = 0;
      return true;
    };
  }
  // The opener is reset and the main window is unhooked before the windows are destroyed.
  void TearDown() override {
    win::SetBrowserOpener(nullptr);
    app.m_pMainWnd = nullptr;
    box.DestroyWindow();
    main.DestroyWindow();
  }
  // Builds a notice with a red title, the given action code and text, a fixed lesson id and
  // caption, and an optional button text, then shows the box.
  void Show(int action, const char* text, const char* button = "") {
    NoticeRecord n;
    n.runs.push_back(TextRun{"开课提醒", 3, RGB(255, 0, 0)});
    n.actionCode = action;
    std::strcpy(n.actionText, text);
    std::strcpy(n.lessonId, "L2026");
    std::strcpy(n.caption, "上课提醒");
    std::strcpy(n.buttonText, button);
    box.SetNotice(n);
    box.ShowWindow(SW_SHOW);
  }
  void Press(CWnd& button) {
    ClickOn(box, button);
    wintest::Pump();
  }
  CWinApp app;
  wintest::Recorder main;
  CMbDlg box{nullptr, FALSE};
  std::vector<std::string> opened;
  std::vector<std::pair<int, std::string>> modules;
};

TEST_F(NoticePopup, ButtonTextChangesOnlyWhenTheNoticeHasOne) {
  Show(1, "", "进入直播");
  EXPECT_EQ(box.m_pOkBtn->GetWindowTextString(), "进入直播");
  // An empty button text keeps the last one, while the caption is replaced by each notice.
  Show(1, "", "");
  EXPECT_EQ(box.m_pOkBtn->GetWindowTextString(), "进入直播");
  EXPECT_STREQ(box.GetNotice().caption, "上课提醒");
}

TEST_F(NoticePopup, AFullTextFieldWithoutTerminatorEndsAtItsField) {
  // A sender may fill the whole array; the next field (the action code, 1) must not be read on.
  NoticeRecord n;
  n.actionCode = 1;
  std::memset(n.buttonText, 'B', sizeof n.buttonText);
  box.SetNotice(n);
  // The button text is exactly the whole array, with no bytes taken from the next field.
  EXPECT_EQ(box.m_pOkBtn->GetWindowTextString(), std::string(sizeof n.buttonText, 'B'));
}

TEST_F(NoticePopup, LessonNoticeOpensTheLiveModuleOnThatLesson) {
  // Action 1 hides the box and asks the main window to open ID_MODULE_LIVE with the notice's
  // lesson id. No browser is involved.
  Show(1, "");
  Press(*box.m_pOkBtn);
  EXPECT_FALSE(box.IsWindowVisible());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].first, ID_MODULE_LIVE);
  EXPECT_EQ(modules[0].second, "L2026");
  EXPECT_TRUE(opened.empty());
}

TEST_F(NoticePopup, CloseButtonOnlyHides) {
  // The close button hides the box and runs no action, and the same box can show the next notice.
  Show(2, "https://example.org/a");
  Press(*box.m_pCloseBtn);
  EXPECT_FALSE(box.IsWindowVisible());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(modules.empty());
  Show(2, "https://example.org/b");  // the same window shows the next notice
  EXPECT_TRUE(box.IsWindowVisible());
}

TEST_F(NoticePopup, WebNoticeOpensOnlyWebAddresses) {
  const struct {
    const char* text;
    bool opens;
  } cases[] = {{"https://example.org/news?id=7", true}, {"HTTP://example.org/", true},
               {"file:///etc/passwd", false},           {"/usr/bin/xterm", false},
               {"javascript:alert(1)", false},          {"http://", false},
               {"https://example.org/a b", false},      {"", false}};
  for (const auto& c : cases) {
    opened.clear();
    Show(2, c.text);
    Press(*box.m_pOkBtn);
    EXPECT_FALSE(box.IsWindowVisible()) << c.text;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.text;
    if (c.opens && !opened.empty()) {
      EXPECT_EQ(opened[0], c.text);
    }
  }
  opened.clear();
  Show(5, "https://example.org/");  // other action codes only close
  Press(*box.m_pOkBtn);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(modules.empty());
}

TEST_F(NoticePopup, DraggedByTheBandOnly) {
  // The box is placed at 400, 300 so the drag results can be checked against fixed screen
  // coordinates.
  box.SetWindowPos(nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Show(3, "");
  const auto hit = [&](int x, int y) {
    const QPoint p = wintest::ScreenOf(box, x, y);
    return box.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x(), p.y()));
  };
  EXPECT_EQ(hit(100, 10), HTCAPTION);
  // The top 35 rows, the band, answer HTCAPTION, and row 35 is already client area.
  EXPECT_EQ(hit(100, 34), HTCAPTION);
  EXPECT_EQ(hit(100, 35), HTCLIENT);
  wintest::Drag(box, wintest::ScreenOf(box, 100, 15), wintest::ScreenOf(box, 140, 45));
  RECT rc;
  box.GetWindowRect(&rc);
  // Dragging the band by (40, 30) moves the 300 x 200 box from 400, 300 to 440, 330.
  EXPECT_EQ(CRect(rc), CRect(440, 330, 740, 530));
  wintest::Drag(box, wintest::ScreenOf(box, 100, 80), wintest::ScreenOf(box, 150, 120));
  box.GetWindowRect(&rc);
  // Dragging from below the band leaves the box where it was.
  EXPECT_EQ(CRect(rc), CRect(440, 330, 740, 530));
}

}  // namespace
