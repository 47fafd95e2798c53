// The courseware download dialog: its geometry and rows, the folder it downloads into, a download
// off the GUI thread that reports success or failure and leaves no partial file, and closing or
// cancelling that downloads nothing.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "lessons/courses/CVIPDownLoadDlg.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <chrono>
#include <filesystem>

#include "comm/util/HttpUtil.h"
#include "platform/sys/codepage.h"
#include "platform/win/folder_picker.h"
#include "tests/support/pump.h"
#include "ui/UiMessages.h"

namespace {

// Checks the courseware download dialog in two layers: table tests pin the pure helpers for row
// layout, the download folder and the outcome text, and fixture tests drive a live dialog. The
// fixture swaps in a scripted folder picker and an m_report hook that records each outcome code.
// It clicks rows by sending WM_BUTTON_NOTIFY with their ids. The web session's switches slow, fail
// or cut the server's reply, so the tests can see a download run in the background, fail without
// leaving a file, or outlive a closed window. TempRequests counts the transfers that actually
// reached the server.
TEST(CoursewareLayout, RowsFollowEachOther38PixelsApart) {
  struct Case {
    int i;
    CoursewareRowPlace expected;
  };
  const CRect client(0, 0, 765, 416);
  // Rows step 38 pixels down. For row 1 the line is at y 74 and the button spans 46..74; row 2
  // adds 38, giving 112 and 84..112. textTop is two pixels above the line minus the 16 passed in,
  // so 72 - 16 for row 1.
  const Case cases[] = {
      {1, {CPoint(29, 74), CPoint(607, 74), 72 - 16, CRect(636, 46, 736, 74)}},
      {2, {CPoint(29, 112), CPoint(607, 112), 110 - 16, CRect(636, 84, 736, 112)}},
      {3, {CPoint(29, 150), CPoint(607, 150), 148 - 16, CRect(636, 122, 736, 150)}},
  };
  for (const Case& c : cases) {
    // Streaming c.i names the failing row in the message.
    const CoursewareRowPlace p = LayOutCoursewareRow(client, c.i, 16);
    EXPECT_EQ(p.lineFrom, c.expected.lineFrom) << c.i;
    EXPECT_EQ(p.lineTo, c.expected.lineTo) << c.i;
    EXPECT_EQ(p.textTop, c.expected.textTop) << c.i;
    EXPECT_EQ(p.button, c.expected.button) << c.i;
  }
}

TEST(CoursewareLayout, TheDownloadFolderHasOneSeparatorBeforeItsName) {
  // The name comes from a GBK literal converted to UTF-8, so every expectation below is a UTF-8
  // string.
  const std::string name = sys::GbkToUtf8("高级课课件与作业下载");
  struct Case {
    std::string picked, expected;
  };
  // Each picked path ends in a different run of separators: none, several forward slashes, a
  // backslash, or a mixed run. All of them collapse to exactly one "/" before the name, and the
  // root "/" gives "/" + name, not "//" + name.
  const Case cases[] = {
      {"/", "/" + name},
      {"/home/u/下载", "/home/u/下载/" + name},
      {"/home/u/dl///", "/home/u/dl/" + name},
      {"/home/u/dl\\", "/home/u/dl/" + name},
      {"/data/\\/", "/data/" + name},
  };
  for (const Case& c : cases) EXPECT_EQ(CoursewareFolder(c.picked), c.expected) << c.picked;
}

TEST(CoursewareLayout, TheOutcomeSaysSuccessOnlyForZero) {
  struct Case {
    int code;
    const char* text;
  };
  // Only 0 yields the success text. HTTP statuses like 404, negative codes and other numbers such
  // as 12029 all share the one failure text.
  const Case cases[] = {
      {0, "下载完成"}, {404, "下载失败，请稍后重试"}, {-1, "下载失败，请稍后重试"}, {12029, "下载失败，请稍后重试"}};
  for (const Case& c : cases) EXPECT_STREQ(CoursewareOutcomeText(c.code), c.text) << c.code;
}

class CoursewareDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    target = session.dir.File("picked");
    QDir().mkpath(QString::fromStdString(target));
    // The hook records every title, so titles.size() counts the downloads that got as far as the
    // picker. Clearing pick makes it behave like a cancelled picker. Otherwise it returns target
    // with a trailing slash, which CoursewareFolder reduces to one separator.
    win::SetFolderPicker([this](const std::string& title, std::string& path) {
      titles.push_back(title);
      if (!pick) return false;
      path = target + "/";
      return true;
    });
    // Only the outcome code is kept; the path is checked through dlg.m_outcomes instead.
    dlg.m_report = [this](const CVIPDownLoadDlg::Outcome& o) { reported.push_back(o.code); };
    ASSERT_TRUE(dlg.Create(CVIPDownLoadDlg::kTemplateId, nullptr));
    dlg.ShowWindow(SW_SHOW);
    // The pump lets the first paint run, which is what makes the row buttons visible.
    wintest::Pump(30);
  }
  // The picker lambda captures this, so it is removed before the fixture is destroyed.
  void TearDown() override { win::SetFolderPicker({}); }

  // The row's file name is GBK-converted the same way as the folder name, so the path matches what
  // the dialog writes.
  std::string FinalFile() const { return CoursewareFolder(target) + "/" + sys::GbkToUtf8("0111第一周 QA.jpg"); }
  // rfind with start position 0 is a prefix test on the request path.
  size_t TempRequests() const {
    size_t n = 0;
    for (const auto& r : session.web.Records("request"))
      if (r["path"].asString().rfind("/temp/", 0) == 0) ++n;
    return n;
  }
  // The control id travels in lParam and wParam is 0, as a button notification does.
  void Press(UINT id) { dlg.SendMessage(WM_BUTTON_NOTIFY, 0, id); }

  webbrotest::Session session;
  std::string target;
  bool pick = true;
  std::vector<std::string> titles;
  std::vector<int> reported;
  // Declared last, so it is destroyed first, before the vectors its m_report lambda writes into.
  CVIPDownLoadDlg dlg;
};

TEST_F(CoursewareDialog, GeometryBandAndThreeRowsWithTheirButtons) {
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 765, 416));
  EXPECT_EQ(dlg.m_rcBand, CRect(0, 0, 765, 36));
  ASSERT_TRUE(dlg.m_pCloseBtn);
  CRect close;
  dlg.m_pCloseBtn->GetWindowRect(&close);
  dlg.ScreenToClient(&close);
  EXPECT_EQ(close.right, 765 - 13);
  // top + bottom equal to 36 puts the button's centre at y 18, the middle of the band.
  EXPECT_EQ(close.top + close.bottom, 36) << "centred in the band";
  EXPECT_EQ(dlg.m_pCloseBtn->GetDlgCtrlID(), 1001);
  ASSERT_EQ(dlg.m_rows.size(), 3u);
  const QImage shot = wintest::Grab(dlg);
  QDir().mkpath("screenshots");
  shot.save("screenshots/courseware_download.png");
  for (size_t i = 0; i < 3; ++i) {
    const auto& row = dlg.m_rows[i];
    // Ids run consecutively from 22117, so the rows are 22117, 22118 and 22119: the ids the
    // download tests press.
    EXPECT_EQ(row.id, 22117 + i);
    EXPECT_EQ(row.fileName, "0111第一周 QA.jpg");
    ASSERT_TRUE(row.button->IsWindowVisible()) << "shown by the first paint";
    CRect rc;
    row.button->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    // i = 0 gives (636, 46, 736, 74), the same rectangle LayOutCoursewareRow gives for row 1.
    EXPECT_EQ(rc, CRect(636, 8 + 38 * static_cast<int>(i + 1), 736, 36 + 38 * static_cast<int>(i + 1)));
    EXPECT_EQ(shot.pixelColor(rc.left + 3, rc.top + 3), QColor(0, 160, 233));
  }
  EXPECT_EQ(shot.pixelColor(300, 5), QColor(0, 160, 233));
  EXPECT_EQ(shot.pixelColor(0, 200), QColor(209, 209, 209)) << "the frame";
  EXPECT_EQ(shot.pixelColor(300, 300), QColor(255, 255, 255));
  // A point in the band hit-tests as HTCAPTION, so dragging the band moves the dialog.
  EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0,
                            MAKELPARAM(wintest::ScreenOf(dlg, 200, 20).x(), wintest::ScreenOf(dlg, 200, 20).y())),
            HTCAPTION);
}

TEST_F(CoursewareDialog, ARowDownloadsIntoTheFolderOffTheGuiThreadAndReportsSuccess) {
  // The server holds the picture for 700 ms, so the transfer is still running when Press returns.
  ASSERT_TRUE(session.web.Set("slow_picture", "700"));
  Press(22118);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "请选择目录");
  EXPECT_TRUE(dlg.m_bDownloading) << "the handler returned while the file is still coming";
  EXPECT_TRUE(reported.empty());
  // m_bDownloading is still set, so this press must not reach the picker.
  Press(22117);
  EXPECT_EQ(titles.size(), 1u) << "no second download while one runs";
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !reported.empty(); }, 10000));
  EXPECT_EQ(reported, std::vector<int>{0});
  EXPECT_FALSE(dlg.m_bDownloading);
  ASSERT_EQ(dlg.m_outcomes.size(), 1u);
  EXPECT_EQ(dlg.m_outcomes[0].path, FinalFile());
  QFile file(QString::fromStdString(FinalFile()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QImage::fromData(file.readAll()).isNull());
  // One /temp/ request means the rejected second press fetched nothing.
  EXPECT_EQ(TempRequests(), 1u);
}

TEST_F(CoursewareDialog, AFailedDownloadIsReportedAndLeavesNoFileUnderTheFinalName) {
  for (const char* fault : {"fail_picture", "cut_body"}) {
    // Each fault is set for one run and cleared afterwards, so the two runs do not mix.
    ASSERT_TRUE(session.web.Set(fault, "1@/temp/"));
    reported.clear();
    Press(22119);
    ASSERT_TRUE(vqtest::PumpUntil([&] { return !reported.empty(); }, 10000)) << fault;
    EXPECT_NE(reported[0], 0) << fault;
    EXPECT_FALSE(std::filesystem::exists(FinalFile())) << fault;
    ASSERT_TRUE(session.web.Clear(fault));
  }
  std::error_code ec;
  // The error_code overload keeps a missing target from throwing. After both failures only
  // directories may remain: no partial file under any name.
  for (const auto& e : std::filesystem::recursive_directory_iterator(target, ec))
    EXPECT_TRUE(e.is_directory()) << "left behind: " << e.path();
}

TEST_F(CoursewareDialog, ACutDownloadKeepsTheFileAnEarlierOneLeft) {
  // An earlier file is written under the final name before a cut transfer runs.
  std::filesystem::create_directories(CoursewareFolder(target));
  {
    QFile old(QString::fromStdString(FinalFile()));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("last week's courseware");
  }
  ASSERT_TRUE(session.web.Set("cut_body", "1@/temp/"));
  Press(22117);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !reported.empty(); }, 10000));
  EXPECT_NE(reported[0], 0);
  QFile file(QString::fromStdString(FinalFile()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The failed transfer must leave the earlier content intact rather than replace it.
  EXPECT_EQ(file.readAll(), QByteArray("last week's courseware")) << "never the cut body under the final name";
}

TEST_F(CoursewareDialog, ClosingWhileADownloadRunsReturnsAtOnceAndTheTransferFinishesAlone) {
  // A server slower than the close may take, well within the transfer's own time-outs.
  const int timeout = HttpUtilTimeoutMs();
  SetHttpUtilTimeoutMs(10000);
  ASSERT_TRUE(session.web.Set("slow_picture", "3000"));
  Press(22117);
  ASSERT_TRUE(dlg.m_bDownloading);
  const auto before = std::chrono::steady_clock::now();
  dlg.DestroyWindow();
  // Under 1.5 s, while the server holds the reply for 3 s, shows DestroyWindow did not wait for
  // the transfer.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1500)) << "the close waited";
  EXPECT_FALSE(dlg.m_hWnd);
  // The transfer goes on in the background; its outcome goes to a window that is gone.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return std::filesystem::exists(FinalFile()); }, 10000));
  // An extra pump gives any late outcome time to arrive before checking that none was recorded.
  wintest::Pump(300);
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(dlg.m_outcomes.empty());
  SetHttpUtilTimeoutMs(timeout);
}

TEST_F(CoursewareDialog, CancellingThePickerOrClosingDownloadsNothing) {
  pick = false;
  Press(22117);
  wintest::Pump(300);
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_FALSE(dlg.m_bDownloading);
  EXPECT_TRUE(reported.empty());
  dlg.DestroyWindow();

  CVIPDownLoadDlg modal;
  QTimer guard1;
  guard1.setSingleShot(true);
  // After 200 ms, once DoModal's loop runs, this timer posts the close id. guard2 ends the dialog
  // with -7 only if it is still modal after 4 s. A close that failed therefore shows as -7 instead
  // of hanging the test.
  QObject::connect(&guard1, &QTimer::timeout, [&] {
    if (modal.m_hWnd) modal.PostMessage(WM_BUTTON_NOTIFY, 0, CVIPDownLoadDlg::kCloseId);
  });
  guard1.start(200);
  QTimer guard2;
  guard2.setSingleShot(true);
  QObject::connect(&guard2, &QTimer::timeout, [&] {
    if (modal.IsModal()) modal.EndDialog(-7);
  });
  guard2.start(4000);
  EXPECT_EQ(modal.DoModal(), IDCANCEL);
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_EQ(TempRequests(), 0u);
  // The picker count is unchanged, no request was made and no folder was created, so closing
  // started nothing.
  EXPECT_FALSE(std::filesystem::exists(CoursewareFolder(target)));
}

}  // namespace
