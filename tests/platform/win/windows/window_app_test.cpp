// The application object and its loop, the tray icon, the single instance and the work area.
#include <gtest/gtest.h>

#include <QTimer>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sys/debug_output.h"
#include "platform/win/app.h"
#include "platform/win/detail/local_socket.h"
#include "platform/win/screen.h"
#include "platform/win/single_instance.h"
#include "platform/win/tray.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/mapped.h"
#include "tests/support/pump.h"
#include "tests/support/temp_dir.h"

namespace {

struct App : CWinApp {
  std::vector<std::string> steps;
  bool initResult = true;
  int idleCalls = 0;
  wintest::Recorder main;
  BOOL InitInstance() override {
    steps.push_back("init");
    if (!initResult) return FALSE;
    main.CreateTop(0, 0, 100, 100);
    m_pMainWnd = &main;
    // The loop runs: a posted message, idle time, then the main window goes and the loop ends.
    main.PostMessage(WM_USER + 1);
    QTimer::singleShot(30, [this] { main.DestroyWindow(); });
    return TRUE;
  }
  BOOL OnIdle(LONG count) override {
    if (count == 0) ++idleCalls;
    return CWinApp::OnIdle(count);
  }
  int ExitInstance() override {
    steps.push_back("exit");
    return 7;
  }
};

TEST(Application, InitRunExitInOrderAndTheMainWindowEndsTheLoop) {
  App app;
  char arg0[] = "vqClient";
  char arg1[] = "-auto";
  char* argv[] = {arg0, arg1, nullptr};
  EXPECT_EQ(win::RunApplication(2, argv), 7);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "exit"}));
  EXPECT_EQ(app.main.Count(WM_USER + 1), 1);
  EXPECT_GT(app.idleCalls, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.m_lpCmdLine, "-auto");
  EXPECT_STREQ(GetCommandLineA(), "vqClient -auto");
  EXPECT_EQ(AfxGetApp(), &app);
}

TEST(Application, AFailedStartStillRunsExitInstance) {
  App app;
  app.initResult = false;
  char arg0[] = "vqClient";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(win::RunApplication(1, argv), 7);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "exit"}));
}

TEST(Tray, IconsAreAddedModifiedDeletedAndPostTheirCallback) {
  wintest::Recorder w;
  ASSERT_TRUE(w.CreateTop(0, 0, 10, 10));
  NOTIFYICONDATA d;
  d.hWnd = w.m_hWnd;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = WM_USER + 4;
  std::strcpy(d.szTip, "\xC1\xAA");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d));  // once per (window, id)
  auto state = win::GetTrayIcon(w.m_hWnd, 1);
  EXPECT_TRUE(state.exists);
  EXPECT_EQ(state.tip, "\xC1\xAA");
  win::ActivateTrayIcon(w.m_hWnd, 1, WM_LBUTTONDBLCLK);
  wintest::Pump();
  ASSERT_EQ(w.Count(WM_USER + 4), 1);
  EXPECT_EQ(w.log.back().w, 1u);
  EXPECT_EQ(w.log.back().l, static_cast<LPARAM>(WM_LBUTTONDBLCLK));
  d.uFlags = NIF_TIP;
  std::strcpy(d.szTip, "new");
  EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  EXPECT_EQ(win::GetTrayIcon(w.m_hWnd, 1).tip, "new");
  EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_FALSE(win::GetTrayIcon(w.m_hWnd, 1).exists);
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d));
}

TEST(SingleInstance, ASecondStartAsksTheFirstToShowItsWindow) {
  vqtest::TempDir dir;
  win::SingleInstance first("vqClient", dir.path());
  ASSERT_TRUE(first.IsFirst());
  int shows = 0;
  ASSERT_TRUE(first.ListenForShow([&] { ++shows; }));
  bool answered = false;
  {
    win::SingleInstance second("vqClient", dir.path());
    EXPECT_FALSE(second.IsFirst());
    // The second start runs while the first one's loop answers.
    std::thread asker([&] { answered = second.AskRunningToShow(2000); });
    EXPECT_TRUE(vqtest::PumpUntil([&] { return shows == 1; }, 3000));
    asker.join();
  }
  EXPECT_TRUE(answered);
  // Plain local sockets: Qt's network library (and its Kerberos and proxy libraries) stays out.
  EXPECT_FALSE(vqtest::Mapped("/libQt6Network.so"));
  first.Release();
  win::SingleInstance third("vqClient", dir.path());
  EXPECT_TRUE(third.IsFirst());  // the lock went with Release
}

// Only the one request is answered: another line, or more than a line's worth of bytes without
// an end, is dropped unanswered and shows nothing; the first start still answers afterwards.
TEST(SingleInstance, WhatIsNotTheRequestIsDroppedUnanswered) {
  vqtest::TempDir dir;
  win::SingleInstance first("vqClient", dir.path());
  int shows = 0;
  ASSERT_TRUE(first.ListenForShow([&] { ++shows; }));
  const std::string socket = dir.path() + "/vqClient.sock";
  struct stat st {};
  ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const std::string& request : {std::string("hello\n"), std::string(100, 's'), std::string("show")}) {
    std::string answer = "pending";
    std::thread asker([&] { answer = win::detail::AskLocalSocket(socket, request, 500); });
    vqtest::PumpFor(700);
    asker.join();
    EXPECT_EQ(answer, "") << request;
  }
  EXPECT_EQ(shows, 0);
  std::string answer;
  std::thread asker([&] { answer = win::detail::AskLocalSocket(socket, "show\n", 2000); });
  EXPECT_TRUE(vqtest::PumpUntil([&] { return shows == 1; }, 3000));
  asker.join();
  EXPECT_EQ(answer, "ok\n");
}

// A lock folder another user could reach: the start uses the user's own below the cache folder,
// says so, is the first, and a second start of the same user still finds it.
TEST(SingleInstance, AnUnusableFolderGivesWayToAPrivateOne) {
  vqtest::TempDir dir;
  vqtest::EnvGuard env;
  env.Set("XDG_CACHE_HOME", dir.File("cache"));
  const std::string open = dir.File("open");
  ::mkdir(open.c_str(), 0777);
  ::chmod(open.c_str(), 0777);
  const std::string theirs = dir.File("theirs");
  ::mkdir(theirs.c_str(), 0700);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }
  const std::string mine = dir.File("mine");
  ::mkdir(mine.c_str(), 0700);
  const std::string link = dir.File("link");
  ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
  std::vector<std::pair<std::string, std::string>> cases = {{open, "is open to other users"},
                                                            {link, "is not a folder"}};
  if (root) cases.emplace_back(theirs, "belongs to another user");
  for (const auto& [folder, why] : cases) {
    testing::internal::CaptureStderr();
    sys::SetDebugOutputEnabled(true);
    win::SingleInstance first("vqClient", folder);
    sys::SetDebugOutputEnabled(false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.IsFirst()) << folder;
    EXPECT_EQ(first.LockPath(), dir.File("cache/vqClient-instance/vqClient.lock")) << folder;
    EXPECT_NE(said.find(folder + " " + why), std::string::npos) << said;
    int shows = 0;
    ASSERT_TRUE(first.ListenForShow([&] { ++shows; }));
    win::SingleInstance second("vqClient", folder);
    EXPECT_FALSE(second.IsFirst()) << "the same user's client is found in the private folder";
    bool answered = false;
    std::thread asker([&] { answered = second.AskRunningToShow(2000); });
    EXPECT_TRUE(vqtest::PumpUntil([&] { return shows == 1; }, 3000));
    asker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(::access((folder + "/vqClient.lock").c_str(), F_OK), -1) << "nothing is put in " << folder;
  }

  // No usable cache folder either: a fresh private folder, and the start is the first.
  ASSERT_EQ(::chmod(dir.File("cache/vqClient-instance").c_str(), 0777), 0);
  win::SingleInstance fresh("vqClient", open);
  EXPECT_TRUE(fresh.IsFirst());
  const std::string folder = fresh.LockPath().substr(0, fresh.LockPath().rfind('/'));
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700 && st.st_uid == ::getuid()) << folder;
  fresh.Release();
  std::filesystem::remove_all(folder);
}

TEST(Screen, TheWorkAreaCanBeFixedForTests) {
  win::SetWorkAreaOverride(RECT{0, 0, 800, 560});
  RECT r;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0));
  EXPECT_EQ(CRect(r), CRect(0, 0, 800, 560));
  win::SetWorkAreaOverride(std::nullopt);
  EXPECT_GT(win::GetWorkArea().right, 0);
}

}  // namespace
