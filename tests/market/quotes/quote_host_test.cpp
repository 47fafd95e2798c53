// The quote host on a real X server of the test's own, each test without a window manager, under
// openbox and under xfwm4, with the stand-in quote program: started with "admin" in its folder and
// adopted, following the host's size, ended with the host after its window was handed back; an
// already running program adopted and left running with its window back on the desktop; a
// fixed-size window never adopted; windows of a launcher's child, a late window and one without
// _NET_WM_PID; a click giving the embedded window the focus; the demo's quote board inside the
// client. Screenshots of the program inside the client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "market/quotes/CHQDlg.h"
#include "market/quotes/CSelHqDlg.h"
#include "platform/sys/process.h"
#include "platform/win/desktop.h"
#include "platform/win/detail/own_window.h"
#include "platform/win/opengl.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/platform/win/windows/xserver_support.h"
#include "tests/support/temp_dir.h"
#include "ui/SkinResources.h"

// Xlib last: its macros (None, Status, ...) clash with names in our headers.
#include <X11/Xlib.h>

namespace {

// Reads the report as text; a missing file gives an empty string, so searches in it simply fail.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

enum class Desk { kNone, kOpenbox, kXfwm4 };

// Every test runs three times, once per Desk value: with no window manager, under openbox, and
// under xfwm4.
class QuoteHost : public testing::TestWithParam<Desk> {
 protected:
  void SetUp() override {
    // main falls back to the offscreen platform without an X server, so every test here is skipped
    // then.
    if (!xtest::HaveServer()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // Without a window manager, any manager left running by an earlier parameter is stopped. A
    // manager that can't be started skips the test rather than failing it.
    if (GetParam() == Desk::kNone) {
      xtest::StopWindowManager();
    } else if (!xtest::StartWindowManager(GetParam() == Desk::kOpenbox ? xtest::WindowManager::kOpenbox
                                                                       : xtest::WindowManager::kXfwm4)) {
      GTEST_SKIP() << "no " << Tag();
    }
    // `x` is the test's own X connection, used to look at windows from outside the client.
    ASSERT_TRUE(x.ok());
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    old_ = here;
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    // The frame is a popup at (100, 80). Hosting waits until X reports it viewable, so adoption
    // doesn't race the frame's mapping.
    ASSERT_TRUE(frame.CreateTop(100, 80, 820, 560, WS_POPUP));
    frame.ShowWindow(SW_SHOW);
    ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(xtest::NativeOf(frame)); }));
    wintest::Pump(60);
  }
  void TearDown() override {
    // Order matters: the host goes first so it can hand back or end its program, then the frame.
    // Programs the test started itself are ended next, with a 500 ms grace. The working directory
    // is restored only if SetUp saved it.
    if (host && host->m_hWnd) host->DestroyWindow();
    host.reset();
    if (frame.m_hWnd) frame.DestroyWindow();
    for (int pid : ours_) sys::EndProgram(pid, 500);
    wintest::Pump(50);
    if (!old_.empty()) (void)::chdir(old_.c_str());
  }
  std::string Tag() const {
    return GetParam() == Desk::kNone ? "nowm" : GetParam() == Desk::kOpenbox ? "openbox" : "xfwm4";
  }

  // The stand-in program as `name` in a folder of its own, with its switches.
  std::string Program(const std::string& name, const std::string& conf) {
    // Each program gets a folder of its own, so the host's cwd for it can be checked. Its .conf
    // names the shared report first, then the test's switches.
    const std::string folder = dir_.File(name + "-folder");
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name;
    std::filesystem::copy_file(VQ_FAKE_QUOTE_PROGRAM, path, std::filesystem::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
    std::ofstream(path + ".conf") << "report=" << report() << "\n" << conf;
    return path;
  }
  std::string report() const { return dir_.File("report.txt"); }
  // The host reads this hqconfig.ini when it is created, so Choose must come before MakeHost.
  void Choose(const std::string& path) {
    std::ofstream("hqconfig.ini") << "[HQ]\r\ndefaultexe=" << path << "\r\ndefaultname=stand-in\r\n";
  }
  // The host as the view makes it: a child filling (here most of) its parent, hunting quickly.
  void MakeHost(int w = 700, int h = 480) {
    host = std::make_unique<CHQDlg>();
    // m_nHuntMs is set to 100 before Create, so the window hunt ticks quickly from the start.
    host->m_nHuntMs = 100;
    ASSERT_TRUE(host->Create(CHQDlg::IDD, &frame));
    // The host is placed inside the frame at (10, 40), which is (110, 120) on screen.
    host->MoveWindow(10, 40, w, h);
    host->ShowWindow(SW_SHOW);
  }
  bool WaitAdopted(int ms = 20000) {
    return xtest::WaitFor([&] { return host->m_hQuoteWnd != nullptr; }, ms);
  }
  // GetWindowRect gives screen coordinates. As a QRect they compare directly with the X geometry
  // of the adopted window.
  QRect HostOnScreen() const {
    CRect r;
    host->GetWindowRect(&r);
    return QRect(r.left, r.top, r.Width(), r.Height());
  }
  void Shoot(const std::string& what) {
    CRect r;
    frame.GetWindowRect(&r);
    xtest::GrabScreen(QRect(r.left, r.top, r.Width(), r.Height()))
        .save(QString::fromStdString(std::string(VQ_BINARY_DIR) + "/tests/market/quotes/quote_host_" + what + "_" +
                                     Tag() + ".png"));
  }
  // Asks the X server for a window's parent and returns 0 if the query fails. The list of children
  // it also returns is freed.
  unsigned long Parent(unsigned long id) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(static_cast<Display*>(x.display), id, &root, &parent, &kids, &n)) return 0;
    if (kids) XFree(kids);
    return parent;
  }

  xtest::Outside x;
  vqtest::TempDir dir_;
  std::string old_;
  wintest::Recorder frame;
  std::unique_ptr<CHQDlg> host;
  std::vector<int> ours_;
};

// Turns each Desk into the suffix of the test names.
std::string NameOf(const testing::TestParamInfo<Desk>& info) {
  return info.param == Desk::kNone ? "NoWindowManager" : info.param == Desk::kOpenbox ? "Openbox" : "Xfwm4";
}

TEST_P(QuoteHost, AStartedProgramIsAdoptedFollowsTheHostAndEndsWithItAfterItsWindowIsHandedBack) {
  const std::string prog = Program("quoteprog", "color=cc2200\nsize=320x200\n");
  Choose(prog);
  MakeHost();
  ASSERT_GT(host->m_nProcessId, 0);
  EXPECT_TRUE(host->m_bStartedByUs);
  // On failure the report is printed, because it shows how far the program got.
  ASSERT_TRUE(WaitAdopted()) << Slurp(report());
  const std::string pid = std::to_string(host->m_nProcessId);
  EXPECT_NE(Slurp(report()).find(pid + " argv=admin\n"), std::string::npos) << Slurp(report());
  EXPECT_NE(Slurp(report()).find(pid + " cwd=" + dir_.File("quoteprog-folder") + "\n"), std::string::npos);

  // This is the X id of the adopted window, used for every check from the X side.
  const unsigned long id = win::ForeignNativeId(host->m_hQuoteWnd);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Parent(id), win::NativeWindowId(host->m_hWnd)) << "a child of the host's own window";
  // The adopted window must cover exactly the host's on-screen rectangle.
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == HostOnScreen(); })) << "fills the host";
  // The host's centre pixel must be the program's configured colour cc2200, proving the program
  // draws inside the client.
  ASSERT_TRUE(xtest::WaitFor([&] {
    const QRect h = HostOnScreen();
    return xtest::GrabScreen(QRect(h.center(), QSize(1, 1))).pixelColor(0, 0) == QColor(0xcc, 0x22, 0x00);
  })) << "the program's own pixels inside the client";
  Shoot("embedded");
  // Once adopted, the program's window must be gone from the desktop's list of top-level windows.
  for (const auto& t : win::TopLevelWindows()) EXPECT_NE(t.nativeId, id) << "no longer a top-level window";

  // Shrinking the host to 520×300 must resize the embedded window to match.
  host->MoveWindow(10, 40, 520, 300);
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == HostOnScreen(); })) << "follows the host's size";
  EXPECT_EQ(x.Geometry(id).size(), QSize(520, 300));

  // The process id is kept before the host is destroyed, so the check that the program ended does
  // not depend on the host.
  const int programPid = host->m_nProcessId;
  host->DestroyWindow();
  EXPECT_FALSE(sys::ChildRunning(programPid));
  const std::string said = Slurp(report());
  EXPECT_NE(said.find(pid + " term window=top"), std::string::npos) << "handed back before it was ended: " << said;
  EXPECT_EQ(said.find("destroyed"), std::string::npos) << "its window died with the host: " << said;
}

// A web page opened later in the same frame (GL content in a window of its own inside a child of
// the frame, as the web view is) leaves the program where it was: alive, inside the host, at the
// host's place, and the frame keeps its native window.
TEST_P(QuoteHost, AWebPageOpenedLaterInTheFrameLeavesTheProgramInPlace) {
  Choose(Program("quoteprog", "color=cc2200\nsize=320x200\n"));
  wintest::Recorder area;
  // The host lives in a child area with control id 300. The area's move to (10, 40) puts the host
  // at (110, 120) on screen: frame (100, 80) + (10, 40).
  ASSERT_TRUE(area.CreateChild(frame, 0, 0, 820, 560, 300));
  host = std::make_unique<CHQDlg>();
  host->m_nHuntMs = 100;
  ASSERT_TRUE(host->Create(CHQDlg::IDD, &area));
  host->MoveWindow(0, 0, 700, 480);
  host->ShowWindow(SW_SHOW);
  area.MoveWindow(10, 40, 800, 500);  // the frame lays its module area out under its bars
  ASSERT_TRUE(WaitAdopted()) << Slurp(report());
  const unsigned long id = win::ForeignNativeId(host->m_hQuoteWnd);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == HostOnScreen(); }));
  EXPECT_EQ(HostOnScreen().topLeft(), QPoint(110, 120));

  // The frame's native id is recorded before the GL window exists. After the page is shown it must
  // still be the same.
  const unsigned long frameNative = win::NativeWindowId(frame.m_hWnd);
  wintest::Recorder pageArea;
  ASSERT_TRUE(pageArea.CreateChild(frame, 0, 0, 200, 30, 301));
  win::PrepareOpenGl();
  // NewOwnWindow gives the page area a native window of its own, and the QOpenGLWidget draws
  // inside it, as a web view would.
  std::unique_ptr<QWidget> own(win::detail::NewOwnWindow(pageArea.m_hWnd));
  ASSERT_NE(own, nullptr);
  auto* page = new QOpenGLWidget(own.get());
  page->setGeometry(0, 0, 200, 30);
  page->show();
  wintest::Pump(300);
  EXPECT_EQ(win::NativeWindowId(frame.m_hWnd), frameNative) << "the frame keeps its native window";
  EXPECT_TRUE(x.Viewable(id));
  EXPECT_EQ(Parent(id), win::NativeWindowId(host->m_hWnd));
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == HostOnScreen(); }));
  EXPECT_TRUE(xtest::WaitFor([&] {
    const QRect h = HostOnScreen();
    return xtest::GrabScreen(QRect(h.center(), QSize(1, 1))).pixelColor(0, 0) == QColor(0xcc, 0x22, 0x00);
  }));
  EXPECT_EQ(Slurp(report()).find("destroyed"), std::string::npos) << Slurp(report());
  // Teardown goes innermost first: the GL window, its area, the host, then the host's area. The
  // fixture destroys the frame later.
  own.reset();
  pageArea.DestroyWindow();
  host->DestroyWindow();
  area.DestroyWindow();
}

TEST_P(QuoteHost, ARunningProgramIsAdoptedWithoutASecondStartAndKeepsRunningWithItsWindowBack) {
  const std::string prog = Program("runningquote", "color=00aa44\n");
  // The test starts the program itself and adds it to ours_, so TearDown ends it. The host must
  // find and reuse this process rather than start another.
  const int pid = sys::StartProgram(prog, {"runningquote"}, dir_.path());
  ASSERT_GT(pid, 0);
  ours_.push_back(pid);
  // The report gets a "window=" line once the program's window exists, so the host can adopt it at
  // once.
  ASSERT_TRUE(xtest::WaitFor([&] { return Slurp(report()).find("window=") != std::string::npos; }, 15000))
      << Slurp(report());
  Choose(prog);
  MakeHost();
  EXPECT_EQ(host->m_nProcessId, pid);
  EXPECT_FALSE(host->m_bStartedByUs);
  ASSERT_TRUE(WaitAdopted());
  const unsigned long id = win::ForeignNativeId(host->m_hQuoteWnd);
  EXPECT_EQ(Parent(id), win::NativeWindowId(host->m_hWnd));
  Shoot("adopted-running");

  host->DestroyWindow();
  wintest::Pump(100);
  EXPECT_TRUE(sys::ChildRunning(pid)) << "not ended: the client did not start it";
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Viewable(id); })) << "its window is on the desktop again";
  EXPECT_NE(Parent(id), win::NativeWindowId(frame.m_hWnd));
  EXPECT_EQ(Slurp(report()).find("destroyed"), std::string::npos);
  // The window outlives our whole window tree too.
  frame.DestroyWindow();
  wintest::Pump(100);
  EXPECT_TRUE(x.Viewable(id));
}

TEST_P(QuoteHost, AFixedSizeWindowIsNeverAdopted) {
  Choose(Program("fixedquote", "fixed=1\nsize=300x200\n"));
  MakeHost();
  ASSERT_GT(host->m_nProcessId, 0);
  ASSERT_TRUE(xtest::WaitFor([&] { return Slurp(report()).find("window=") != std::string::npos; }, 15000))
      << Slurp(report());
  // The program's window exists, but it is fixed-size. More than six further hunt ticks without
  // adoption show the hunt went on and still refused it.
  const int before = host->m_nHuntTicks;
  xtest::WaitFor([&] { return host->m_nHuntTicks > before + 6; }, 15000);  // loaded machines tick late
  EXPECT_GT(host->m_nHuntTicks, before + 6) << "still hunting";
  EXPECT_EQ(host->m_hQuoteWnd, nullptr);
  const std::string said = Slurp(report());
  const auto at = said.find("window=");
  // "window=" is 7 characters long; stoul reads the X id in the digits that follow.
  const unsigned long id = std::stoul(said.substr(at + 7));
  EXPECT_TRUE(x.Viewable(id)) << "shown on its own";
  EXPECT_NE(Parent(id), win::NativeWindowId(host->m_hWnd));
}

TEST_P(QuoteHost, WindowsOfALaunchersChildALateWindowAndOneWithoutItsPidAreAdopted) {
  struct Case {
    const char* name;
    const char* conf;
  } cases[] = {
      {"launcherquote", "launcher=3\n"},  // three generations down
      {"latequote", "delay=1200\n"},
      {"nopidquote", "nopid=1\n"},  // found through the X resource extension
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The report is removed before each case, so lines from the case before can't satisfy this
    // one.
    std::filesystem::remove(report());
    Choose(Program(c.name, c.conf));
    MakeHost();
    ASSERT_GT(host->m_nProcessId, 0);
    ASSERT_TRUE(WaitAdopted()) << Slurp(report());
    const int owner = win::ProcessOfWindow(host->m_hQuoteWnd);
    EXPECT_GT(owner, 0);
    // The launcher's window belongs to a process three generations down. Three parent hops from
    // its owner lead back to the process the host started.
    if (std::string(c.name) == "launcherquote") {
      EXPECT_NE(owner, host->m_nProcessId);
      int up = owner;
      for (int i = 0; i < 3; ++i) up = sys::GetParentProcessId(up);
      EXPECT_EQ(up, host->m_nProcessId);
    } else {
      EXPECT_EQ(owner, host->m_nProcessId);
    }
    const int pid = host->m_nProcessId;
    host->DestroyWindow();
    // The host is reset after each case, so the next MakeHost reads the new hqconfig.ini and
    // starts the next program.
    host.reset();
    EXPECT_FALSE(sys::ChildRunning(pid));
  }
}

// The demo's stand-in program draws a board of quotes, as a quote program opens with: inside the
// client it shows its header and its rises (red) and falls (green) on its own background.
TEST_P(QuoteHost, TheDemoProgramsQuoteBoardShowsInsideTheClient) {
  Choose(Program("boardquote", "color=1d3557\ntable=1\n"));
  MakeHost(760, 480);
  ASSERT_TRUE(WaitAdopted()) << Slurp(report());
  const unsigned long id = win::ForeignNativeId(host->m_hQuoteWnd);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == HostOnScreen(); }));
  // Sorts every pixel of the host's screen area: the exact background 1d3557, reddish rises,
  // greenish falls, and a yellowish header whose red and green are both high.
  const auto kinds = [&] {
    const QImage shot = xtest::GrabScreen(HostOnScreen());
    int back = 0, rise = 0, fall = 0, header = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        back += c == QColor(0x1d, 0x35, 0x57);
        rise += c.red() > 200 && c.green() < 100 && c.blue() < 100;
        fall += c.green() > 180 && c.red() < 80 && c.blue() < 120;
        header += c.red() > 180 && c.green() > 180 && c.blue() < 100;
      }
    return std::array<int, 4>{back, rise, fall, header};
  };
  ASSERT_TRUE(xtest::WaitFor([&] {
    const auto k = kinds();
    // This waits until the board is painted: more than 200 pixels each of rises and falls, and
    // more than 50 of the header.
    return k[1] > 200 && k[2] > 200 && k[3] > 50;
  })) << "rises, falls and the header: "
      << kinds()[1] << " " << kinds()[2] << " " << kinds()[3];
  // More than half of the 760×480 host area (182400 pixels) must be the program's own background.
  EXPECT_GT(kinds()[0], 760 * 480 / 2) << "on the program's own background";
  Shoot("board");
}

TEST_P(QuoteHost, AClickInTheEmbeddedWindowGivesItTheKeyboardFocus) {
  Choose(Program("focusquote", ""));
  MakeHost();
  ASSERT_TRUE(WaitAdopted());
  const unsigned long id = win::ForeignNativeId(host->m_hQuoteWnd);
  ::SetFocus(host->m_hWnd);
  wintest::Pump(100);
  const QRect h = HostOnScreen();
  // The pointer and button go through the test's own X connection, as a user's click would arrive.
  x.PointerTo(h.center());
  x.Button(true);
  x.Button(false);
  EXPECT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == id; })) << x.FocusWindow();
  EXPECT_TRUE(xtest::WaitFor([&] { return Slurp(report()).find("click") != std::string::npos; }))
      << "the click itself reaches the program";
}

TEST_P(QuoteHost, TheChooserOpensOverTheClientWithItsList) {
  std::ofstream("config.ini") << "[HQ]\r\nexe=TdxW.exe,hexin\r\n";
  std::ofstream("hqconfig.ini") << "[HQ]\r\ndefaultexe=/opt/ths/hexin\r\ndefaultname=同花顺\r\n";
  CSelHqDlg chooser(&frame);
  chooser.m_installed = [] {
    std::vector<QuoteProgramEntry> v(2);
    std::strcpy(v[0].name, "通达信");
    std::strcpy(v[0].target, "/opt/tdx/TdxW.exe");
    std::strcpy(v[1].name, "同花顺");
    std::strcpy(v[1].target, "/opt/ths/hexin");
    return v;
  };
  QTimer poll;
  poll.setInterval(20);
  bool done = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The check waits until the chooser exists and its list is filled, then pumps 300 ms so the
    // rows get painted before the grab.
    if (done || !chooser.m_hWnd || !chooser.m_nListFilled) return;
    done = true;
    wintest::Pump(300);
    CRect r;
    chooser.GetWindowRect(&r);
    const QImage shot = xtest::GrabScreen(QRect(r.left, r.top, r.Width(), r.Height()));
    shot.save(
        QString::fromStdString(std::string(VQ_BINARY_DIR) + "/tests/market/quotes/quote_chooser_" + Tag() + ".png"));
    CRect list;
    chooser.m_list.GetWindowRect(&list);
    int dark = 0;  // the rows' text
    // The list's screen rectangle is shifted by the dialog's top-left corner into the coordinates
    // of the grabbed image.
    for (int y = list.top - r.top; y < list.bottom - r.top; ++y)
      for (int x = list.left - r.left; x < list.right - r.left; ++x)
        if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50) << "the list shows its rows";
    // Ending the dialog with IDCANCEL returns from DoModal. `done` proves the check ran and was
    // not skipped.
    chooser.EndDialog(IDCANCEL);
  });
  poll.start();
  EXPECT_EQ(chooser.DoModal(), IDCANCEL);
  EXPECT_TRUE(done);
}

// The empty prefix keeps test names as QuoteHost.<test>/<NameOf suffix>.
INSTANTIATE_TEST_SUITE_P(, QuoteHost, testing::Values(Desk::kNone, Desk::kOpenbox, Desk::kXfwm4), NameOf);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest runs first so the list_tests flag is known. A run that only lists tests starts
  // no X server.
  const bool listing = testing::GTEST_FLAG(list_tests);
  const bool haveX = !listing && xtest::StartServer();
  // The platform must be set before QApplication is built: xcb with the test's X server, offscreen
  // without one.
  setenv("QT_QPA_PLATFORM", haveX ? "xcb" : "offscreen", 1);
  int rc = 0;
  {
    // Skin resources exist only while the QApplication does. The server is stopped after the
    // application is gone.
    QApplication app(argc, argv);
    CreateSkinResources();
    rc = RUN_ALL_TESTS();
    DeleteSkinResources();
  }
  xtest::StopServer();
  return rc;
}
