// The end-to-end walk's control line: what it reports of windows and tray icons, and that a posted
// message and a tray click reach their window. A client thread talks to it while the GUI thread
// runs the loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/test_control.h"
#include "platform/win/tray.h"
#include "platform/win/wnd.h"
#include "tests/support/pump.h"
#include "tests/support/recorder_window.h"
#include "tests/support/temp_dir.h"

namespace {

// Each byte becomes two lowercase hex digits, high nibble first (byte 0xC1 gives "c1"); the
// control line reports titles and tips in this form, so the expected answers are built from the
// same GBK bytes.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The window handle's integer value in decimal, the form the control commands take and report.
std::string Handle(HWND hwnd) { return std::to_string(reinterpret_cast<std::uintptr_t>(hwnd)); }

// Sends the lines one by one from a thread of its own and collects the answers.
std::vector<std::string> Converse(const std::string& path, const std::vector<std::string>& lines) {
  std::vector<std::string> answers;
  std::atomic<bool> done{false};
  // The client runs on its own thread because the server answers through the GUI thread's loop,
  // which PumpUntil keeps running here until done is set or 10000 ms pass.
  std::thread client([&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // a{} zeroed the struct and only size - 1 bytes are copied, so the path stays terminated.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      std::string pending;
      for (const std::string& line : lines) {
        const std::string out = line + "\n";
        // A short write ends the conversation; answers then has fewer entries, and each test
        // checks the count.
        if (write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) break;
        // Reads go on until a newline is pending; bytes after it are kept for the next answer.
        while (pending.find('\n') == std::string::npos) {
          char chunk[4096];
          const ssize_t n = read(fd, chunk, sizeof chunk);
          // Zero or negative means the line closed or failed; with no newline pending the loop
          // then stops.
          if (n <= 0) break;
          pending.append(chunk, static_cast<std::size_t>(n));
        }
        const auto nl = pending.find('\n');
        if (nl == std::string::npos) break;
        answers.push_back(pending.substr(0, nl));
        pending.erase(0, nl + 1);
      }
    }
    close(fd);
    done = true;
  });
  vqtest::PumpUntil([&] { return done.load(); }, 10000);
  client.join();
  return answers;
}

class TestControl : public ::testing::Test {
 protected:
  // The socket lives in a fresh temporary folder for each test.
  void SetUp() override { ASSERT_TRUE(win::StartTestControl(path)); }
  vqtest::TempDir folder;
  std::string path = folder.File("run/control");  // run/ is made 0700
};

TEST(TestControlSwitch, OnlyTheExplicitSwitchNamesASocket) {
  struct Case {
    std::vector<std::string> args;
    std::string socket;
  } cases[] = {
      {{"vqClient"}, ""},
      {{"vqClient", "-auto"}, ""},
      {{"vqClient", "--test-control=/run/x/c", "-auto"}, "/run/x/c"},
      {{"--test-control=/program/itself"}, ""},
      {{"vqClient", "--test-control"}, ""},
  };
  for (Case& c : cases) {
    std::vector<char*> argv;
    for (auto& a : c.args) argv.push_back(a.data());
    // The count is passed alongside argv; the last argument labels a failing case.
    EXPECT_EQ(win::TestControlSocket(static_cast<int>(argv.size()), argv.data()), c.socket) << c.args.back();
  }
  // An empty path starts nothing.
  EXPECT_FALSE(win::StartTestControl(""));
}

// A socket another user could reach, or a file that is not ours to replace: nothing listens.
TEST(TestControlSwitch, NothingListensOutsideAFolderOfTheUsersOwn) {
  vqtest::TempDir dir;
  const std::string open = dir.File("open");
  ::mkdir(open.c_str(), 0777);
  ::chmod(open.c_str(), 0777);
  // A folder writable by everyone is refused, and no socket is left in it.
  EXPECT_FALSE(win::StartTestControl(open + "/control"));
  EXPECT_NE(::access((open + "/control").c_str(), F_OK), 0);
  const std::string link = dir.File("link");
  // A link to the user's own folder is refused too, and nothing appears in the folder it points
  // to.
  ASSERT_EQ(::symlink(dir.path().c_str(), link.c_str()), 0);
  EXPECT_FALSE(win::StartTestControl(link + "/control"));
  EXPECT_NE(::access(dir.File("control").c_str(), F_OK), 0);
  const std::string file = dir.File("not-a-socket");
  ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
  // An existing regular file at the path makes the start fail, and the file is still a regular
  // file afterwards.
  EXPECT_FALSE(win::StartTestControl(file));
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "another file is never removed for the socket";
}

TEST_F(TestControl, ReportsWindowsAndTheirChildren) {
  const std::string title = sys::Utf8ToGbk("霁岚炒股");
  CWnd frame, button, hidden;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, title.c_str(), WS_POPUP | WS_VISIBLE, RECT{100, 50, 700, 450}, nullptr, 0));
  ASSERT_TRUE(button.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{10, 20, 110, 60}, &frame, 1009));
  ASSERT_TRUE(hidden.Create(nullptr, "", WS_CHILD, RECT{0, 0, 5, 5}, &frame, 1001));
  vqtest::PumpUntilIdle();

  const auto answers = Converse(path, {"top", "children " + Handle(frame.GetSafeHwnd()), "nonsense"});
  ASSERT_EQ(answers.size(), 3u);
  // The frame is created at (100,50) and is 600 × 400; the field after the handle is 1 because it
  // is visible, and the title follows in hex.
  EXPECT_NE(answers[0].find(Handle(frame.GetSafeHwnd()) + " 1 100 50 600 400 " + Hex(title) + ";"), std::string::npos)
      << answers[0];
  // The child reports its id, then 1 for visible, then its position on the screen: the frame's
  // 100,50 plus the child's 10,20 gives 110 70, then 100 × 40.
  EXPECT_NE(answers[1].find(Handle(button.GetSafeHwnd()) + " 1009 1 110 70 100 40;"), std::string::npos) << answers[1];
  // The child made without WS_VISIBLE reports 0 after its id.
  EXPECT_NE(answers[1].find(Handle(hidden.GetSafeHwnd()) + " 1001 0 "), std::string::npos) << answers[1];
  // rfind from position 0 tests whether the answer starts with "error".
  EXPECT_EQ(answers[2].rfind("error", 0), 0u);

  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // only the user may drive the program
  ASSERT_EQ(stat(folder.File("run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TestControl, PostsMessagesAndTrayClicks) {
  vqtest::RecorderWindow target;
  NOTIFYICONDATA icon;
  icon.hWnd = target.hwnd();
  icon.uID = 7;
  icon.uFlags = NIF_MESSAGE | NIF_TIP;
  icon.uCallbackMessage = 1028;
  const std::string tip = sys::Utf8ToGbk("霁岚炒股");
  std::strncpy(icon.szTip, tip.c_str(), sizeof icon.szTip - 1);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &icon));

  const std::string h = Handle(target.hwnd());
  // "post" sends message 1027 with wParam 1014 and lParam 0; "tray" lists the window's icons as id
  // and hex tip; "trayclick" makes icon 7 send its callback 1028 with wParam 7 and lParam 517.
  const auto answers = Converse(path, {"post " + h + " 1027 1014 0", "tray " + h, "trayclick " + h + " 7 517"});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], "ok");
  EXPECT_EQ(answers[1], "7 " + Hex(tip) + ";");
  EXPECT_EQ(answers[2], "ok");
  // Posted messages arrive only while the loop runs, so the queue is drained before the recorder
  // is read.
  vqtest::PumpUntilIdle();
  const auto opened = target.Of(1027);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].wParam, 1014u);
  const auto tray = target.Of(1028);
  ASSERT_EQ(tray.size(), 1u);
  EXPECT_EQ(tray[0].wParam, 7u);
  EXPECT_EQ(tray[0].lParam, 517);
  Shell_NotifyIcon(NIM_DELETE, &icon);
}

// The start-up benchmark's repaint: the window painted at once, one warm-up and the count asked
// for, the time of the counted ones in microseconds; a dead handle or no count is an error.
TEST_F(TestControl, RepaintsAWindowAtOnceTheTimesAskedFor) {
  struct Counted : CWnd {
    int paints = 0;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg == WM_PAINT) ++paints;
      return CWnd::WindowProc(msg, w, l);
    }
  } bar;
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  ASSERT_TRUE(bar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 102}, &frame, 1));
  vqtest::PumpUntilIdle();
  // Reset after the paints caused by showing the windows, so only the repaint command's paints are
  // counted.
  bar.paints = 0;
  const std::string h = Handle(bar.GetSafeHwnd());
  // A count of 5 gives five counted paints plus one warm-up, six in all; a count of 0 and a handle
  // that is no window are both errors.
  const auto answers = Converse(path, {"repaint " + h + " 5", "repaint " + h + " 0", "repaint 12345 3"});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_FALSE(answers[0].empty());
  // The first answer must be all digits: the time of the counted paints in microseconds.
  EXPECT_EQ(answers[0].find_first_not_of("0123456789"), std::string::npos) << answers[0];
  EXPECT_EQ(bar.paints, 6);
  EXPECT_EQ(answers[1], "error");
  EXPECT_EQ(answers[2], "error");
}

}  // namespace
