// The chooser, the restart prompt and the host's prompt, without a display of their own: the list
// from config.ini and hqconfig.ini fixtures, the buttons clicked as a user clicks them, what is
// written, the restart (lock, close, new process after the old), the link, the hunt's limit, and a
// start where nothing can be embedded.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "market/quotes/CHQDlg.h"
#include "market/quotes/CRestartDlg.h"
#include "market/quotes/CSelHqDlg.h"
#include "market/quotes/QuotesMessages.h"
#include "platform/sys/process.h"
#include "platform/win/app.h"
#include "platform/win/file_picker.h"
#include "platform/win/single_instance.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"
#include "tests/support/temp_dir.h"

namespace {

const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

// Reads the whole file in binary mode, so "\r\n" line ends survive and a comparison with an
// earlier read catches any rewrite byte for byte; a file that is missing reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// strncpy copies at most size - 1 bytes into the zero-initialised entry, so the last byte of each
// field stays zero and an over-long name is cut short but still terminated.
QuoteProgramEntry Entry(const char* name, const char* target) {
  QuoteProgramEntry e{};
  std::strncpy(e.name, name, sizeof e.name - 1);
  std::strncpy(e.target, target, sizeof e.target - 1);
  return e;
}

// Runs a dialog modally; `act` runs once it is up (and, for the chooser, its list filled). A
// dialog left open ends with -7.
template <class Dlg>
INT_PTR RunModal(Dlg& dlg, const std::function<bool(Dlg&)>& ready, const std::function<void(Dlg&)>& act) {
  // The timer fires from the event loop that DoModal runs, so `act` runs while the dialog is
  // modal, and its clicks and pumping happen inside that loop.
  QTimer poll;
  poll.setInterval(5);
  bool done = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // `done` makes `act` run once, although the timer keeps firing. Until then each tick waits for
    // the window to exist, to be visible and to pass `ready`.
    if (done || !dlg.m_hWnd || !dlg.IsWindowVisible() || !ready(dlg)) return;
    done = true;
    act(dlg);
  });
  poll.start();
  // This is a cap for a test whose `act` never closes the dialog. After 8000 ms a dialog that is
  // still modal ends with -7, so the result check fails instead of the run hanging.
  QTimer::singleShot(8000, [&] {
    if (dlg.IsModal()) dlg.EndDialog(-7);
  });
  // DoModal returns whatever code the dialog was ended with: IDOK or IDCANCEL from its buttons, or
  // -7 from the cap above.
  return dlg.DoModal();
}

// Clicks the centre of the child's window rectangle through the top-level window, the way a user's
// click arrives. It then pumps for up to 200 ms so the handler's effects show before the next
// check. A missing child fails and returns only from this helper.
void ClickChild(CWnd& top, int id) {
  CWnd* child = top.GetDlgItem(id);
  ASSERT_NE(child, nullptr) << id;
  CRect r;
  child->GetWindowRect(&r);
  wintest::Click(top, QPoint(r.CenterPoint().x, r.CenterPoint().y));
  vqtest::PumpUntilIdle(200);
}

// Collects the text of every row in the list's order, so tests can compare the whole list,
// including its "(默认)" marks, in one check.
std::vector<std::string> Rows(CSelHqDlg& d) {
  std::vector<std::string> rows;
  for (int i = 0; i < d.m_list.GetCount(); ++i) {
    std::string t;
    d.m_list.GetText(i, t);
    rows.push_back(t);
  }
  return rows;
}

// Each test runs with a fresh temporary folder as its working directory, because config.ini and
// hqconfig.ini are written by relative path and must not touch the real folder.
class InFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    old_ = here;
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    // config.ini recognises only TdxW.exe and hexin. The editor entry from `Installed` matches
    // neither name, so it never shows in the list.
    std::ofstream("config.ini") << "[HQ]\r\nexe=TdxW.exe,hexin\r\n";
  }
  void TearDown() override {
    // Clears the picker hook a test may have set, so no later test answers through a lambda whose
    // captures are gone.
    win::SetFilePicker(nullptr);
    (void)::chdir(old_.c_str());
  }
  // Replaces the shortcut scan with three fixed entries. With config.ini's names, only 通达信 and
  // then 同花顺 stay, in this order.
  static void Installed(CSelHqDlg& d) {
    d.m_installed = [] {
      return std::vector<QuoteProgramEntry>{Entry("通达信", "/opt/tdx/TdxW.exe"), Entry("编辑器", "/usr/bin/editor"),
                                            Entry("同花顺", "/opt/ths/hexin")};
    };
  }
  // The dialog sets m_nListFilled once its scan timer has filled the list. Tests that need the
  // rows use this as their `ready` check.
  static bool Filled(CSelHqDlg& d) { return d.m_nListFilled != 0; }
  vqtest::TempDir dir_;
  std::string old_;
};

// --- the chooser ---------------------------------------------------------------------------

TEST_F(InFolder, AHandPickedDefaultIsListedFirstSelectedAndLaterLeavesTheFileAlone) {
  // The default is hand-picked: its path is among no installed entries. It is expected first,
  // marked as the default, and selected.
  std::ofstream("hqconfig.ini") << "[HQ]\r\ndefaultexe=/home/u/bin/myquote\r\ndefaultname=用户默认行情\r\n";
  const std::string before = Slurp("hqconfig.ini");
  CSelHqDlg d;
  Installed(d);
  std::vector<std::string> rows;
  // -9 is neither 0 nor LB_ERR, so a value that was never read can't pass the selection check.
  int selected = -9;
  std::string status, statusBefore;
  // `ready` is always true here, so the status text is read before the scan fills the list. This
  // is the only time the "detecting" message can be seen.
  const INT_PTR result = RunModal<CSelHqDlg>(
      d, [](CSelHqDlg&) { return true; },
      [&](CSelHqDlg& dlg) {
        statusBefore = dlg.GetDlgItem(IDC_HQ_STATUS)->GetWindowTextString();
        // A failed ASSERT returns only from this lambda. The dialog then stays open until the 8 s
        // cap ends it with -7, and the result check fails too.
        ASSERT_TRUE(vqtest::PumpUntil([&] { return Filled(dlg); }, 3000)) << "the scan timer fills the list";
        rows = Rows(dlg);
        selected = dlg.m_list.GetCurSel();
        status = dlg.GetDlgItem(IDC_HQ_STATUS)->GetWindowTextString();
        QImage shot = wintest::Grab(dlg);
        shot.save(QString::fromStdString(std::string(VQ_BINARY_DIR) + "/tests/market/quotes/quote_chooser.png"));
        // The file is saved for inspection only; this pixel is the one thing checked in the shot.
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(102, 102, 102)) << "title band";
        // "Later" ends the dialog with IDCANCEL and must leave hqconfig.ini exactly as it was.
        ClickChild(dlg, IDC_HQ_LATER);
      });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(statusBefore, "正在检测您电脑上所安装的行情软件...");
  EXPECT_EQ(rows, (std::vector<std::string>{"用户默认行情(默认)", "通达信", "同花顺"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(status, "您的电脑上安装了以下行情软件");
  EXPECT_EQ(Slurp("hqconfig.ini"), before);
}

// With no hqconfig.ini nothing is preselected. Done does not close the dialog without a selection,
// and Set Default writes nothing until a row is chosen.
TEST_F(InFolder, SetDefaultWritesBothKeysAndDoneEndsWithOkOnlyWithARowSelected) {
  CSelHqDlg d;
  Installed(d);
  std::vector<std::string> rowsAfter;
  bool openAfterEmptyDone = false;
  std::string fileAfterSet;
  const INT_PTR result = RunModal<CSelHqDlg>(d, Filled, [&](CSelHqDlg& dlg) {
    ASSERT_EQ(dlg.m_list.GetCurSel(), LB_ERR) << "no default yet";
    ClickChild(dlg, IDC_HQ_DONE);
    // This is checked right after the click and its pump, so a dialog that Done had ended would
    // already be hidden or no longer modal.
    openAfterEmptyDone = dlg.IsModal() && dlg.IsWindowVisible();
    ClickChild(dlg, IDC_HQ_SET_DEFAULT);  // nothing selected: nothing written
    EXPECT_FALSE(std::filesystem::exists("hqconfig.ini"));
    // Row 1 is 同花顺: the list holds 通达信 and 同花顺 once the editor is filtered out. Its target
    // /opt/ths/hexin and its name are what must be written.
    dlg.m_list.SetCurSel(1);
    ClickChild(dlg, IDC_HQ_SET_DEFAULT);
    fileAfterSet = Slurp("hqconfig.ini");
    rowsAfter = Rows(dlg);
    ClickChild(dlg, IDC_HQ_DONE);
  });
  EXPECT_TRUE(openAfterEmptyDone);
  EXPECT_EQ(result, IDOK);
  EXPECT_NE(fileAfterSet.find("defaultexe=/opt/ths/hexin"), std::string::npos) << fileAfterSet;
  EXPECT_NE(fileAfterSet.find("defaultname=同花顺"), std::string::npos) << fileAfterSet;
  EXPECT_EQ(rowsAfter, (std::vector<std::string>{"通达信", "同花顺(默认)"}));
}

TEST_F(InFolder, PickingAFileSavesItByHandAndCancellingThePickerChangesNothing) {
  std::ofstream("hqconfig.ini") << "[HQ]\r\ndefaultexe=/opt/tdx/TdxW.exe\r\ndefaultname=通达信\r\n";
  const std::string before = Slurp("hqconfig.ini");
  std::string filter;
  bool answer = false;
  // The picker hook records the filter it was given and answers with `answer`. A cancel returns
  // false and leaves `path` alone; a pick returns true with a path.
  win::SetFilePicker([&](const std::string& f, std::string& path) {
    filter = f;
    if (answer) path = "/home/u/apps/myquote";
    return answer;
  });
  CSelHqDlg d;
  Installed(d);
  std::string afterCancel;
  bool openAfterCancel = false;
  const INT_PTR result = RunModal<CSelHqDlg>(d, Filled, [&](CSelHqDlg& dlg) {
    ClickChild(dlg, IDC_HQ_PICK_FILE);
    afterCancel = Slurp("hqconfig.ini");
    openAfterCancel = dlg.IsModal();
    // The same hook answers both clicks: the first cancels, and after this flip the second picks a
    // file, which saves it and ends the dialog with IDOK.
    answer = true;
    ClickChild(dlg, IDC_HQ_PICK_FILE);
  });
  EXPECT_EQ(filter, "Describe Files (*.exe)|*.exe|");
  EXPECT_EQ(afterCancel, before);
  EXPECT_TRUE(openAfterCancel);
  EXPECT_EQ(result, IDOK);
  const QuoteChoice now = ReadQuoteChoice();
  EXPECT_EQ(now.exe, "/home/u/apps/myquote");
  // A picked file is saved under the hand-picked default name, not under a name taken from the
  // file.
  EXPECT_EQ(now.name, "用户默认行情");
}

// --- the restart -------------------------------------------------------------------------

TEST_F(InFolder, RestartLetsGoOfTheLockClosesTheMainWindowAndStartsTheNewOneAfterTheOld) {
  // client.sh writes this marker only when it runs. Its absence while the old process lives shows
  // the new client waits for the old one.
  const std::string marker = dir_.File("started");
  std::ofstream("client.sh") << "#!/bin/sh\necho started > " << marker << "\n";
  ::chmod("client.sh", 0755);
  // A copy of /bin/sleep, given 30 seconds, stands in for the old client whose process the restart
  // must wait for.
  std::filesystem::copy_file("/bin/sleep", dir_.File("oldclient"));
  ::chmod(dir_.File("oldclient").c_str(), 0755);
  const int old = sys::StartProgram(dir_.File("oldclient"), {"old", "30"}, dir_.path());
  ASSERT_GT(old, 0);

  // The lock holds this name and run file. The restart must let go of it through
  // m_releaseInstance, or the new client would not be the first instance.
  win::SingleInstance lock("quotesRestartTest", dir_.File("run"));
  ASSERT_TRUE(lock.IsFirst());
  wintest::Recorder main;
  ASSERT_TRUE(main.CreateTop(0, 0, 300, 200));
  // The restart closes whatever app.m_pMainWnd points at. Pointing it at a recorder lets the
  // WM_CLOSE be counted.
  CWinApp app;  // the restart closes the application's main window
  app.m_pMainWnd = &main;

  CRestartDlg d;
  d.m_strProgram = dir_.File("client.sh");
  d.m_nWaitForPid = old;
  d.m_releaseInstance = [&] { lock.Release(); };
  std::string button;
  const INT_PTR result = RunModal<CRestartDlg>(
      d, [](CRestartDlg& dlg) { return dlg.m_pRestartBtn != nullptr; },
      [&](CRestartDlg& dlg) {
        button = dlg.m_pRestartBtn->GetWindowTextString();
        QImage shot = wintest::Grab(dlg);
        shot.save(QString::fromStdString(std::string(VQ_BINARY_DIR) + "/tests/market/quotes/quote_restart.png"));
        ClickChild(dlg, IDC_RESTART_NOW);
      });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(button, "立即重启");
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(main.Count(WM_CLOSE), 1);
  app.m_pMainWnd = nullptr;
  {
    // A second lock of the same name and file is first only if the dialog released the one above.
    // It is dropped at the brace, so the new client can take the lock.
    win::SingleInstance next("quotesRestartTest", dir_.File("run"));
    EXPECT_TRUE(next.IsFirst()) << "the new client is not turned away";
  }
  // 300 ms gives a client that started too early time to write the marker.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the new client started while the old one ran";
  ::kill(old, SIGTERM);
  ::waitpid(old, nullptr, 0);
  EXPECT_TRUE(vqtest::PumpUntil([&] { return std::filesystem::exists(marker); }, 5000));
}

// --- the host without a display to embed in -------------------------------------------------

TEST_F(InFolder, TheLinkOpensTheChooserAndTheHostTakesTheFocus) {
  wintest::Recorder frame;
  ASSERT_TRUE(frame.CreateTop(0, 0, 800, 500, WS_POPUP | WS_VISIBLE));
  CHQDlg host;
  int opened = 0;
  // The hook counts calls instead of opening the chooser, so the test needs no modal dialog.
  host.m_openChooser = [&](CWnd*) { ++opened; };
  ASSERT_TRUE(host.Create(CHQDlg::IDD, &frame));
  host.MoveWindow(0, 0, 800, 500);
  host.ShowWindow(SW_SHOW);
  EXPECT_FALSE(host.GetStyle() & WS_CAPTION);
  EXPECT_FALSE(host.GetStyle() & WS_THICKFRAME);
  QImage shot = wintest::Grab(host);
  shot.save(QString::fromStdString(std::string(VQ_BINARY_DIR) + "/tests/market/quotes/quote_host_prompt.png"));
  // The host paints a black background. Pixel (5, 5) is well away from the centred prompt.
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 0, 0));
  ASSERT_FALSE(host.m_rcLink.IsRectEmpty());
  // The link sits 35 pixels below the middle of the 500-pixel-high host (250 + 35 = 285) and is
  // centred on x = 400, within one pixel.
  EXPECT_EQ(host.m_rcLink.top, 500 / 2 + 35);
  EXPECT_NEAR(host.m_rcLink.CenterPoint().x, 400, 1);
  // The loops stop at the first pixel of the link colour (255, 153, 0) found inside the link
  // rectangle.
  bool orange = false;
  for (int x = host.m_rcLink.left; x < host.m_rcLink.right && !orange; ++x)
    for (int y = host.m_rcLink.top; y < host.m_rcLink.bottom && !orange; ++y)
      orange = shot.pixelColor(x, y) == QColor(255, 153, 0);
  EXPECT_TRUE(orange) << "the link in its colour";

  // A click away from the link at (20, 20) must not open the chooser, but it does give the host
  // the focus.
  wintest::Click(frame, wintest::ScreenOf(host, 20, 20));
  vqtest::PumpUntilIdle(100);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(::GetFocus(), host.m_hWnd);
  const CPoint link = host.m_rcLink.CenterPoint();
  wintest::Click(frame, wintest::ScreenOf(host, link.x, link.y));
  vqtest::PumpUntilIdle(100);
  EXPECT_EQ(opened, 1);
  host.DestroyWindow();
}

TEST_F(InFolder, TheHuntWalksSixHundredAndOneTimesThenStopsAndMatchesNoUnknownProcess) {
  wintest::Recorder frame;
  ASSERT_TRUE(frame.CreateTop(0, 0, 400, 300, WS_POPUP | WS_VISIBLE));
  CHQDlg host;
  int walks = 0;
  // A failed start leaves process id 0; a window whose process is unknown is never its.
  win::TopLevelWindow unknown;
  unknown.hwnd = frame.m_hWnd;
  unknown.pid = 0;
  unknown.visible = true;
  host.m_listWindows = [&] {
    ++walks;
    return std::vector<win::TopLevelWindow>{unknown};
  };
  ASSERT_TRUE(host.Create(CHQDlg::IDD, &frame));
  std::ofstream("notaprogram") << "text";
  // A text file can't be started, so the host is left with process id 0 and doesn't count the
  // program as its own.
  host.LaunchQuoteProgram(dir_.File("notaprogram"));
  EXPECT_EQ(host.m_nProcessId, 0);
  EXPECT_FALSE(host.m_bStartedByUs);
  // 700 calls but 601 walks: after its limit the hunt stops listing windows, and the extra 99
  // calls do nothing.
  for (int i = 0; i < 700; ++i) host.AdoptQuoteWindow();
  EXPECT_EQ(walks, 601);
  EXPECT_EQ(host.m_hQuoteWnd, nullptr);
  host.DestroyWindow();
}

TEST_F(InFolder, WithoutAnXDisplayTheProgramStillStartsAndTheHostSaysItCannotBeEmbedded) {
  const std::string folder = dir_.File("tdx");
  std::filesystem::create_directories(folder);
  const std::string prog = folder + "/quoteprog";
  std::filesystem::copy_file(VQ_FAKE_QUOTE_PROGRAM, prog);
  ::chmod(prog.c_str(), 0755);
  const std::string report = dir_.File("report.txt");
  std::ofstream(prog + ".conf") << "stay=1\nreport=" << report << "\n";
  std::ofstream("hqconfig.ini") << "[HQ]\r\ndefaultexe=" << prog << "\r\ndefaultname=x\r\n";

  // The guard restores DISPLAY when the test ends.
  vqtest::EnvGuard env;
  env.Unset("DISPLAY");  // the program finds no display either
  wintest::Recorder frame;
  ASSERT_TRUE(frame.CreateTop(0, 0, 900, 400, WS_POPUP | WS_VISIBLE));
  auto host = std::make_unique<CHQDlg>();
  ASSERT_TRUE(host->Create(CHQDlg::IDD, &frame));  // reads hqconfig.ini and starts the program
  host->MoveWindow(0, 0, 900, 400);
  host->ShowWindow(SW_SHOW);
  ASSERT_GT(host->m_nProcessId, 0);
  EXPECT_TRUE(host->m_bStartedByUs);
  // With no display, the host records that it can't embed and paints that instead. It still starts
  // the program.
  EXPECT_TRUE(host->m_bCannotEmbed);
  const std::string pid = std::to_string(host->m_nProcessId);
  // Each line in the report starts with the program's process id. Waiting for "nodisplay" ensures
  // the argv and cwd lines were written before they are searched.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Slurp(report).find("nodisplay") != std::string::npos; }, 5000));
  EXPECT_NE(Slurp(report).find(pid + " argv=admin\n"), std::string::npos) << Slurp(report);
  EXPECT_NE(Slurp(report).find(pid + " cwd=" + folder + "\n"), std::string::npos) << Slurp(report);
  QImage shot = wintest::Grab(*host);
  shot.save(QString::fromStdString(std::string(VQ_BINARY_DIR) + "/tests/market/quotes/quote_host_no_embedding.png"));
  const int programPid = host->m_nProcessId;
  host->DestroyWindow();  // ends the program it started
  // The "term" line shows the program got the end request from the host's destruction. It must not
  // be running afterwards.
  EXPECT_NE(Slurp(report).find(pid + " term"), std::string::npos) << Slurp(report);
  EXPECT_FALSE(sys::ChildRunning(programPid));
}

}  // namespace
