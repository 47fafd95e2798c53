// The installer's windows on a real X server (Xvfb, started here; Qt's offscreen platform when
// there is none): the main window and its three pages by geometry, messages and pixels, the
// folder picker, a whole installation from a payload made here, and a screenshot of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "installer/lib/InstallerMessages.h"
#include "installer/lib/InstallerSettings.h"
#include "installer/lib/InstallerWindows.h"
#include "platform/sys/codepage.h"
#include "platform/win/controls/button.h"
#include "platform/win/folder_picker.h"
#include "platform/win/resource/resource.h"
#include "tests/installer/zip_maker.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"
#include "ui/SkinResources.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Set by main through RunTestsOnXvfb: true when an X server is up. Screenshots then grab the whole
// screen instead of one window, and the real folder picker test runs instead of skipping.
bool g_haveX = false;

// Pumps the event loop in 20 ms slices until done holds or ms have passed, then asks done once
// more, so a condition that became true during the last slice still counts. The default wait is 8
// seconds.
bool WaitFor(const std::function<bool()>& done, int ms = 8000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) wintest::Pump(20);
  return done();
}

// Each call creates the screenshots folder under the build tree if needed; for example
// "folder_page" gives screenshots/installer_folder_page.png there.
std::string ShotPath(const std::string& name) {
  const std::string dir = std::string(VQ_BINARY_DIR) + "/screenshots";
  fs::create_directories(dir);
  return dir + "/installer_" + name + ".png";
}

// The whole screen where there is one (the real picture of what the user sees), else the window.
void Screenshot(const CWnd& wnd, const std::string& name) {
  QImage image;
  // grabWindow(0) takes the root window, so the picture includes anything drawn outside the
  // dialog, such as a modal picker.
  if (g_haveX) image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  else image = wintest::Grab(wnd);
  image.save(QString::fromStdString(ShotPath(name)));
}

// Converts a COLORREF through the GetRValue/GetGValue/GetBValue macros, so pixel checks compare
// the same three channels the code painted with.
QColor Rgb(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Takes the child's screen rectangle and maps it into the parent's client coordinates, so it works
// however deep the child sits.
CRect RectIn(const CWnd& child, const CWnd& parent) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

// Counts calls to Quit instead of ending the program, so tests can check that the installer asked
// to quit while the test process keeps running.
struct TestInstaller : Cvq_InstallDlg {
  using Cvq_InstallDlg::Cvq_InstallDlg;
  int quits = 0;
  void Quit() override { ++quits; }
};

class InstallerWindow : public ::testing::Test {
 protected:
  // Points HOME and the XDG folders into the temporary directory, so the default folder, desktop
  // entry and menu entries all land there. The tests also write their config.ini into the cwd
  // folder made here.
  void SetUp() override {
    CreateSkinResources();
    env_.Set("HOME", dir_.File("home"));
    env_.Set("XDG_DATA_HOME", dir_.File("home/.local/share"));
    env_.Set("XDG_CONFIG_HOME", dir_.File("home/.config"));
    env_.Set("XDG_DATA_DIRS", dir_.File("usr/share"));
    env_.Set("VQ_REGISTRY_DIR", dir_.File("hive"));
    env_.Set("VQ_INSTALL_SCOPE", "user");
    fs::create_directories(dir_.File("home/.config"));
    fs::create_directories(dir_.File("cwd"));
    // Kept so TearDown can go back to the starting directory after this test's cwd change.
    old_ = fs::current_path();
    fs::current_path(dir_.File("cwd"));
    // Reports go to loopback only, whatever a payload's config.ini lacks.
    InstallerSettings settings = InstallerSettings::Get();
    settings.usageServer = "127.0.0.1";
    settings.updateHost = "127.0.0.1:1";
    InstallerSettings::Set(settings);
    // Message boxes are recorded rather than shown, so tests can count them and read their text
    // without a modal box blocking.
    SetInstallerMessageBox([this](CWnd*, const std::string& text) { boxes_.push_back(text); });
    // The updater is never launched: each request is recorded as "program|folder" and reported as
    // a success.
    SetUpdaterStarter([this](const std::string& program, const std::string& folder) {
      started_.push_back(program + "|" + folder);
      return true;
    });
  }
  // The window is destroyed while the hooks still point at this fixture's vectors. The hooks are
  // then reset to empty, so the next test starts without this test's lambdas.
  void TearDown() override {
    if (dlg_ && dlg_->m_hWnd) dlg_->DestroyWindow();
    dlg_.reset();
    SetInstallerMessageBox({});
    SetUpdaterStarter({});
    win::SetFolderPicker({});
    fs::current_path(old_);
  }
  // Builds the dialog over the fixture's shared state_ at a fixed position. It then waits until
  // the Qt window is exposed, so geometry and pixel reads come after the first paint, and pumps
  // 100 ms more.
  void Open() {
    dlg_ = std::make_unique<TestInstaller>(state_);
    ASSERT_TRUE(dlg_->Create(kTemplateMain));
    dlg_->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg_->ShowWindow(SW_SHOW);
    QWidget* w = dlg_->Core()->widget;
    ASSERT_TRUE(WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
    wintest::Pump(100);
  }
  // Looks up a control of the folder page by id and treats it as a button; only checkbox ids are
  // passed.
  CButton* Check(int id) { return static_cast<CButton*>(dlg_->m_dlgSelDir.GetDlgItem(id)); }

  vqtest::TempDir dir_;
  vqtest::EnvGuard env_;
  fs::path old_;
  InstallState state_;
  std::unique_ptr<TestInstaller> dlg_;
  std::vector<std::string> boxes_, started_;
};

// All three pages share the area below the 43-pixel title band. The close button sits 13 pixels
// from the right edge, centred in the band: a 20-pixel-high button would get top (43-20)/2 = 11.
TEST_F(InstallerWindow, MainWindowAndFolderPageLayout) {
  Open();
  CRect client;
  dlg_->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 688);
  EXPECT_EQ(client.Height(), 367);
  for (CWnd* page : {static_cast<CWnd*>(&dlg_->m_dlgSelDir), static_cast<CWnd*>(&dlg_->m_dlgProgress),
                     static_cast<CWnd*>(&dlg_->m_dlgFinish)})
    EXPECT_EQ(RectIn(*page, *dlg_), CRect(0, 43, 688, 367));
  EXPECT_TRUE(dlg_->m_dlgSelDir.IsWindowVisible());
  EXPECT_FALSE(dlg_->m_dlgProgress.IsWindowVisible());
  EXPECT_FALSE(dlg_->m_dlgFinish.IsWindowVisible());
  const CRect close = RectIn(*dlg_->m_pCloseBtn, *dlg_);
  EXPECT_EQ(close.right, 688 - 13);
  EXPECT_EQ(close.top, (43 - close.Height()) / 2);

  CSelDirDlg& page = dlg_->m_dlgSelDir;
  // a is the page's y coordinate where the controls below the picture start, and cx is the page
  // width. Pixel checks on the whole dialog add 43 for the title band.
  const int a = 189, cx = 688;
  struct Expect {
    CWnd* wnd;
    CRect rect;
  } layout[] = {{page.GetDlgItem(IDC_FOLDER_LABEL), CRect(30, a + 5, 130, a + 25)},
                {&page.m_editFolder, CRect(30, a + 25, cx - 118, a + 60)},
                {page.m_pBrowseBtn.get(), CRect(cx - 118, a + 25, cx - 30, a + 60)},
                {page.GetDlgItem(IDC_DESKTOP_ICON), CRect(30, a + 65, 150, a + 85)},
                {page.GetDlgItem(IDC_RUN_AFTER), CRect(170, a + 65, 290, a + 85)},
                {page.m_pCancelBtn.get(), CRect(cx - 130, a + 80, cx - 30, a + 115)},
                {page.m_pInstallBtn.get(), CRect(cx - 240, a + 80, cx - 140, a + 115)}};
  for (const Expect& e : layout) {
    ASSERT_NE(e.wnd, nullptr);
    EXPECT_EQ(RectIn(*e.wnd, page), e.rect) << e.wnd->GetDlgCtrlID();
  }
  EXPECT_EQ(Check(IDC_DESKTOP_ICON)->GetCheck(), BST_CHECKED);
  EXPECT_EQ(Check(IDC_RUN_AFTER)->GetCheck(), BST_CHECKED);
  // The default folder is the XDG data home plus the product folder with a trailing slash,
  // compared in GBK because the edit box holds GBK text.
  EXPECT_EQ(page.m_editFolder.GetWindowTextString(),
            sys::Utf8ToGbk(dir_.File("home/.local/share/") + sys::GbkToUtf8("霁岚炒股") + "/"));

  // Grabs only the dialog, so the coordinates below are dialog-client coordinates.
  const QImage shot = wintest::Grab(*dlg_);
  EXPECT_EQ(shot.pixelColor(300, 5), Rgb(RGB(36, 36, 36))) << "the title band";
  EXPECT_EQ(shot.pixelColor(5, 43 + 189 + 2), Rgb(RGB(45, 45, 45))) << "below the picture";
  EXPECT_EQ(shot.pixelColor(300, 43 + 189 + 2), Rgb(RGB(45, 45, 45)));
  EXPECT_NE(shot.pixelColor(10, 43 + 10), Rgb(RGB(45, 45, 45))) << "the picture";
  // Each button face is sampled 5 pixels in and 17 down, about mid-height of the 35-pixel-tall
  // buttons laid out above.
  EXPECT_EQ(shot.pixelColor(cx - 240 + 5, 43 + a + 80 + 17), Rgb(RGB(65, 126, 253))) << "install button face";
  EXPECT_EQ(shot.pixelColor(cx - 130 + 5, 43 + a + 80 + 17), Rgb(RGB(119, 119, 119))) << "cancel button face";
  // Somewhere in the title text, the title colour.
  bool title = false;
  // The title is antialiased text, so the test searches the band's left region for one pixel of
  // exactly the title colour rather than checking a fixed point.
  for (int x = 20; x < 120 && !title; ++x)
    for (int y = 10; y < 33 && !title; ++y) title = shot.pixelColor(x, y) == Rgb(RGB(122, 124, 136));
  EXPECT_TRUE(title);
  // The checkbox labels are white on the dark band.
  bool white = false;
  // The search starts 16 pixels into the checkbox control and covers its 20-pixel height.
  for (int x = 30 + 16; x < 140 && !white; ++x)
    for (int y = 43 + a + 65; y < 43 + a + 85 && !white; ++y) white = shot.pixelColor(x, y) == QColor(255, 255, 255);
  EXPECT_TRUE(white);
  Screenshot(*dlg_, "folder_page");
}

// The stub picker returns a path ending in three slashes. The edit box shows them collapsed, with
// the product folder and one slash appended; a picker that returns false leaves the text as it
// was.
TEST_F(InstallerWindow, BrowseAppendsTheProductFolder) {
  Open();
  std::string asked;
  win::SetFolderPicker([&](const std::string& title, std::string& path) {
    asked = title;
    path = "/data/apps///";
    return true;
  });
  dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDC_BROWSE);
  EXPECT_EQ(asked, "请选择目录");
  EXPECT_EQ(dlg_->m_dlgSelDir.m_editFolder.GetWindowTextString(), "/data/apps/霁岚炒股/");
  win::SetFolderPicker([&](const std::string&, std::string&) { return false; });
  dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDC_BROWSE);
  EXPECT_EQ(dlg_->m_dlgSelDir.m_editFolder.GetWindowTextString(), "/data/apps/霁岚炒股/") << "cancel keeps the text";
}

// Sending IDC_BROWSE blocks inside the modal picker, so a 200 ms timer does the user's part from
// within that loop. The first time it sees the visible QFileDialog, it reads the title and takes a
// screenshot; on every tick it sets the directory and queues accept.
TEST_F(InstallerWindow, RealFolderPickerOnTheDisplay) {
  if (!g_haveX) GTEST_SKIP() << "no Xvfb";
  Open();
  fs::create_directories(dir_.File("pick/here"));
  dlg_->m_dlgSelDir.m_editFolder.SetWindowText(dir_.File("pick").c_str());
  std::string title;
  bool shot = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!picker || !picker->isVisible()) return;
    if (!shot) {
      wintest::Pump(300);
      title = picker->windowTitle().toStdString();
      QGuiApplication::primaryScreen()->grabWindow(0).toImage().save(QString::fromStdString(ShotPath("folder_picker")));
      shot = true;
    }
    picker->setDirectory(QString::fromStdString(dir_.File("pick/here")));
    // Queued, so accept runs after the timer handler returns rather than inside it.
    QMetaObject::invokeMethod(picker, "accept", Qt::QueuedConnection);
  });
  timer.start(200);
  dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDC_BROWSE);
  // Runs only after the picker's loop has ended, so the timer cannot fire into a later test.
  timer.stop();
  EXPECT_TRUE(shot);
  EXPECT_EQ(title, sys::GbkToUtf8("请选择目录"));
  EXPECT_EQ(dlg_->m_dlgSelDir.m_editFolder.GetWindowTextString(), dir_.File("pick/here") + "/霁岚炒股/");
}

TEST_F(InstallerWindow, BadFoldersAreRefusedOnTheFolderPage) {
  Open();
  // Empty, relative, root and blank folders must each raise exactly one box and leave the folder
  // page showing without moving to the progress page.
  for (const char* folder : {"", "relative/dir", "/", "   "}) {
    boxes_.clear();
    dlg_->m_dlgSelDir.m_editFolder.SetWindowText(folder);
    dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDOK);
    EXPECT_EQ(boxes_.size(), 1u) << folder;
    EXPECT_TRUE(dlg_->m_dlgSelDir.IsWindowVisible()) << folder;
    EXPECT_FALSE(dlg_->m_dlgProgress.IsWindowVisible()) << folder;
  }
  // A folder inside another user's folder: the box names the folder at fault.
  const std::string theirs = dir_.File("theirs");
  fs::create_directories(theirs);
  // This part runs only as root, and only when handing the folder to uid 65534 succeeds; otherwise
  // it is skipped without a failure.
  if (::geteuid() == 0 && ::chown(theirs.c_str(), 65534, 65534) == 0) {
    boxes_.clear();
    dlg_->m_dlgSelDir.m_editFolder.SetWindowText((theirs + "/霁岚炒股/").c_str());
    dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDOK);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "安装位置属于其他用户: " + theirs);
    EXPECT_FALSE(dlg_->m_dlgProgress.IsWindowVisible());
    // A refused folder must not be created, not even the product folder inside it.
    EXPECT_FALSE(fs::exists(theirs + "/" + sys::GbkToUtf8("霁岚炒股")));
  }
}

TEST_F(InstallerWindow, WholeInstallationThroughThePages) {
  vqtest::StandIn usage("usage_server.py");
  vqtest::StandIn web("http_basic.py");
  ASSERT_TRUE(usage.ok() && web.ok());
  std::ofstream(dir_.File("cwd/config.ini"))
      << "[update]\nupdatehost=127.0.0.1:" << web.port() << "\n[DownLoadSource]\nsource=site7\n";
  vqtest::ZipMaker zip;
  zip.File("config.ini", "[log]\nip=127.0.0.1\nport=" + std::to_string(usage.port()) + "\n");
  zip.File("version.data", "3.1.4");
  zip.File("vqUpdate", "#!/bin/sh\n", 0755);
  zip.File("vq_Uninstall", "#!/bin/sh\n", 0755);
  // Three hundred files of 2000 to 2299 bytes, so the last one, f299, must be 2299 bytes long, as
  // checked after the install.
  for (int i = 0; i < 300; ++i) zip.File("datafile/f" + std::to_string(i), std::string(2000 + i, 'd'));
  const std::string payload = zip.Bytes();
  // Installs the zip as resource ZIP/146, where the installer reads its payload. The test clears
  // it at its end so later tests do not see this payload.
  win::resource::Register("ZIP", 146, payload.data(), payload.size());

  Open();
  const std::string folder = dir_.File("target/") + sys::GbkToUtf8("霁岚炒股");
  Check(IDC_RUN_AFTER)->SetCheck(BST_UNCHECKED);
  // Trailing separators and blanks are appended on purpose; state_ must hold the folder without
  // them.
  dlg_->m_dlgSelDir.m_editFolder.SetWindowText((sys::Utf8ToGbk(folder) + "//  ").c_str());
  dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDOK);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(state_.m_szInstallFolder, sys::Utf8ToGbk(folder)) << "trailing blanks and separators dropped";
  EXPECT_FALSE(dlg_->m_dlgSelDir.IsWindowVisible());
  EXPECT_TRUE(dlg_->m_dlgProgress.IsWindowVisible());
  wintest::Pump(150);
  Screenshot(*dlg_, "progress_page");

  // Closing is refused while the progress page shows.
  dlg_->SendMessage(WM_BUTTON_NOTIFY, 0, IDC_CLOSE_BUTTON);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "安装进行中，请稍等");
  EXPECT_TRUE(dlg_->IsWindowVisible());
  // The page keeps painting while the worker writes files.
  const QImage during = wintest::Grab(dlg_->m_dlgProgress);
  EXPECT_EQ(during.pixelColor(5, 189 + 5), Rgb(RGB(45, 45, 45)));

  // Extracting 300 entries and reporting can take a while, so this waits up to 30 seconds instead
  // of the default 8.
  ASSERT_TRUE(WaitFor([&] { return dlg_->m_dlgFinish.IsWindowVisible(); }, 30000));
  EXPECT_FALSE(dlg_->m_dlgProgress.IsWindowVisible());
  EXPECT_EQ(dlg_->m_dlgProgress.m_progress.GetPos(), 99);
  EXPECT_EQ(dlg_->m_dlgFinish.GetDlgItem(IDC_FINISH_TEXT)->GetWindowTextString(), "安装成功!");
  EXPECT_TRUE(dlg_->m_dlgFinish.m_pStartBtn->IsWindowVisible());
  EXPECT_TRUE(started_.empty()) << "run flag off: nothing started before the button";
  EXPECT_EQ(std::ifstream(folder + "/datafile/f299").rdbuf() != nullptr, true);
  // 2000 + 299 bytes, the size given to the last file above.
  EXPECT_EQ(fs::file_size(folder + "/datafile/f299"), 2299u);
  EXPECT_TRUE(fs::exists(folder + "/install-record.ini"));
  EXPECT_TRUE(fs::exists(dir_.File("home/Desktop/") + sys::GbkToUtf8("霁岚炒股") + ".desktop"));
  EXPECT_TRUE(fs::exists(dir_.File("home/.local/share/applications/") + sys::GbkToUtf8("霁岚炒股") + "/" +
                         sys::GbkToUtf8("卸载") + ".desktop"));
  const auto reports = usage.WaitForRecords("request", 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["command"].asInt(), 1000004);
  const auto gets = web.WaitForRecords("request", 1);
  ASSERT_EQ(gets.size(), 1u);
  // The download source from the cwd config.ini must reach the update host's request as a query
  // parameter.
  EXPECT_NE(gets[0]["path"].asString().find("&downloadSource=site7"), std::string::npos);
  wintest::Pump(100);
  Screenshot(*dlg_, "finish_page");

  // The finish page starts the updater of the folder and ends the program.
  dlg_->m_dlgFinish.SendMessage(WM_BUTTON_NOTIFY, 0, IDOK);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], folder + "/vqUpdate|" + folder);
  EXPECT_EQ(dlg_->quits, 1);
  // Closing is allowed now.
  boxes_.clear();
  // Once the finish page shows, close needs no confirmation: no box appears and the window hides.
  dlg_->SendMessage(WM_BUTTON_NOTIFY, 0, IDC_CLOSE_BUTTON);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(dlg_->IsWindowVisible());
  win::resource::Register("ZIP", 146, nullptr, 0);
}

// The run-after box keeps its default checked state. On success the updater starts and Quit is
// called straight away, so the finish page never appears; the test waits on quits instead.
TEST_F(InstallerWindow, RunAfterInstallStartsTheUpdaterWithoutTheFinishPage) {
  vqtest::ZipMaker zip;
  zip.File("config.ini", "[log]\nip=127.0.0.1\nport=1\n");
  zip.File("vqUpdate", "#!/bin/sh\n", 0755);
  const std::string payload = zip.Bytes();
  win::resource::Register("ZIP", 146, payload.data(), payload.size());
  std::ofstream(dir_.File("cwd/config.ini")) << "[update]\nupdatehost=127.0.0.1:1\n";
  Open();
  const std::string folder = dir_.File("run");
  dlg_->m_dlgSelDir.m_editFolder.SetWindowText(folder.c_str());
  dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDOK);
  ASSERT_TRUE(WaitFor([&] { return dlg_->quits > 0; }, 30000));
  EXPECT_FALSE(dlg_->m_dlgFinish.IsWindowVisible());
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], folder + "/vqUpdate|" + folder);
  win::resource::Register("ZIP", 146, nullptr, 0);
}

// The entry with a bad CRC makes the installation fail even though run-after is still checked. The
// finish text must name the entry, the start button stays hidden, and neither the updater nor Quit
// is triggered.
TEST_F(InstallerWindow, FailedInstallationSaysWhatFailedAndStartsNothing) {
  vqtest::ZipMaker zip;
  zip.File("config.ini", "[log]\nip=127.0.0.1\nport=1\n");
  zip.File("vqUpdate", "#!/bin/sh\n", 0755);
  vqtest::ZipItem bad;
  bad.name = "datafile/broken.dat";
  bad.data = "x";
  bad.badCrc = true;
  zip.Add(bad);
  const std::string payload = zip.Bytes();
  win::resource::Register("ZIP", 146, payload.data(), payload.size());
  std::ofstream(dir_.File("cwd/config.ini")) << "[update]\nupdatehost=127.0.0.1:1\n";
  Open();
  dlg_->m_dlgSelDir.m_editFolder.SetWindowText(dir_.File("failing").c_str());
  dlg_->m_dlgSelDir.SendMessage(WM_BUTTON_NOTIFY, 0, IDOK);  // "运行软件" still checked
  ASSERT_TRUE(WaitFor([&] { return dlg_->m_dlgFinish.IsWindowVisible(); }, 30000));
  const std::string text = dlg_->m_dlgFinish.GetDlgItem(IDC_FINISH_TEXT)->GetWindowTextString();
  EXPECT_EQ(text.find("安装成功"), std::string::npos);
  EXPECT_NE(text.find("datafile/broken.dat"), std::string::npos) << text;
  EXPECT_FALSE(dlg_->m_dlgFinish.m_pStartBtn->IsWindowVisible());
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(dlg_->quits, 0);
  wintest::Pump(100);
  Screenshot(*dlg_, "finish_page_failed");
  win::resource::Register("ZIP", 146, nullptr, 0);
}

}  // namespace

// Runs every test on a 1024x768 24-bit Xvfb screen when one can be started, and reports through
// g_haveX whether it was.
int main(int argc, char** argv) { return vqtest::RunTestsOnXvfb(argc, argv, "1024x768x24", g_haveX); }
