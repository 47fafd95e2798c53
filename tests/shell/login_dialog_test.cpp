// The login dialog against the stand-in web API: the whole fetch chain, refusals and failures,
// the guest session of the local quick registration, the remembered login and quick registration.
#include "tests/shell/shell_test_support.h"  // before Qt: tbb names a member "emit"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "comm/web/FixedText.h"
#include "platform/sys/atomic_file.h"
#include "platform/win/shell_execute.h"
#include "session/ProcessObjects.h"
#include "session/ShellMessages.h"
#include "session/ShellSettings.h"
#include "shell/CLoginDlg.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginFiles.h"
#include "shell/LoginStore.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"

namespace {

using shelltest::ShellFixture;

class LoginDialog : public ShellFixture {
 protected:
  // Shown and painted, with what waits for the first paint done (the stored login filled).
  void Open() {
    // Made with 1, the dialog's minimise button works; CloseCancelsAndMinimiseOnlyWhenEnabled
    // shows that with 0 it does nothing.
    dlg = std::make_unique<CLoginDlg>(1);
    ASSERT_TRUE(dlg->Create(CLoginDlg::kTemplateId, nullptr));
    dlg->ShowWindow(SW_SHOW);
    // m_bStartFinished marks the end of the work that waits for the first paint, such as filling
    // the stored login. Waiting for it lets every test start from the filled dialog.
    ASSERT_TRUE(vqtest::PumpUntil([&] { return dlg->m_bStartFinished; }, 3000));
  }
  void Type(const std::string& user, const std::string& password) {
    dlg->m_editUser.SetWindowText(user.c_str());
    dlg->m_editPassword.SetWindowText(password.c_str());
  }
  void TearDown() override {
    // The window may already be gone, for example after a test's own DestroyWindow.
    if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
    dlg.reset();
    ShellFixture::TearDown();
  }
  // Pumps until the chain has ended one way or the other.
  bool WaitIdle(int ms = 8000) {
    // m_bLoginRunning drops whether the chain ends in success, refusal or failure. This returns
    // false only if that takes longer than ms.
    return vqtest::PumpUntil([&] { return !dlg->m_bLoginRunning; }, ms);
  }
  std::string Status() const { return dlg->m_status.GetWindowTextString(); }
  std::string LogText() const {
    std::string text;
    sys::ReadWholeFile("log.txt", text);
    return text;
  }
  std::unique_ptr<CLoginDlg> dlg;
};

TEST_F(LoginDialog, OpensWithTheFocusInTheAccountAndTabGoesToThePassword) {
  Open();
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(CWnd::GetFocus(), &dlg->m_editUser);
  EXPECT_EQ(dlg->m_editUser.GetWindowTextString(), CLoginDlg::kUserCue);
  wintest::Key(dlg->m_editUser, Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), &dlg->m_editPassword);
  CRect r;
  dlg->GetWindowRect(&r);
  // The width is the 300-pixel form plus 40, plus the side picture's width, plus 20; for a picture
  // 200 wide that is 560. The height is the picture's height plus 42.
  EXPECT_EQ(r.Width(), 300 + 40 + dlg->m_sizeSide.cx + 20);
  EXPECT_EQ(r.Height(), dlg->m_sizeSide.cy + 42);
}

TEST_F(LoginDialog, AcceptedLoginRunsTheChainAndFillsTheSession) {
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  // The button is disabled at once by OnLogin, before any reply comes.
  EXPECT_FALSE(dlg->m_btnLogin.IsWindowEnabled());
  EXPECT_EQ(Status(), "正在验证登陆信息...");
  ASSERT_TRUE(WaitIdle());
  // messages holds the texts of the message boxes shown; front() is only streamed when the
  // expectation fails, so it is never read from an empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_FALSE(dlg->IsWindowVisible()) << "ended with OK";
  EXPECT_EQ(theApp.m_bLoggedIn, 1);
  EXPECT_EQ(web::TextOf(theApp.m_szNickName), "vq10086");
  EXPECT_EQ(web::TextOf(theApp.m_szDisplayName), "张伟");
  EXPECT_EQ(web::TextOf(theApp.m_szUserId), "U20260001");
  EXPECT_EQ(web::TextOf(theApp.m_szQQGroupLink), "http://qm.qq.example/jilan");
  EXPECT_EQ(net->GetClassAccount().account, 500123);
  EXPECT_EQ(net->GetClassAccount().group, 3);
  EXPECT_EQ(net->GetUserId(), "zhangwei88") << "the typed name is the id usage events carry";

  // The chain, in order, each signed request accepted by the server.
  std::vector<std::string> order;
  // Each recorded request is matched by path prefix against the five chain steps; requests to
  // other paths stay out of the order.
  for (const Json::Value& r : web->Records("request")) {
    const std::string path = r["path"].asString();
    for (const char* step : {"/acct/dl", "/live/currentWeekLives", "/publicVod/listShortTeachers",
                             "/publicVod/hotLatest", "/stock/clazz/getUserClazzes"})
      if (path.rfind(step, 0) == 0) {
        order.push_back(step);
        // Requests without a sign_ok record are not judged; only those the server reports on must
        // carry a valid signature.
        if (!r["sign_ok"].isNull()) {
          EXPECT_TRUE(r["sign_ok"].asBool()) << path;
        }
      }
  }
  const std::vector<std::string> expected = {"/acct/dl", "/live/currentWeekLives", "/publicVod/listShortTeachers",
                                             "/publicVod/hotLatest", "/stock/clazz/getUserClazzes"};
  EXPECT_EQ(order, expected);

  RememberedLogin saved;
  ASSERT_TRUE(ReadRememberedLogin("user.dat", saved));
  EXPECT_EQ(saved.remember, 1);
  EXPECT_EQ(saved.userName, "zhangwei88");
  EXPECT_EQ(saved.password, "jilan2026");

  // Seven cookies for the web host, all passed in one write. The first carries the user id with an
  // expiry, domain and path; the last carries the login time.
  const auto cookies = StandInCookies();
  ASSERT_EQ(cookies.size(), 7u);
  EXPECT_EQ(cookies[0].first, "http://" + WebHost());
  EXPECT_EQ(cookies[0].second.rfind("_tarsen_user_id=U20260001;expires = ", 0), 0u);
  EXPECT_NE(cookies[0].second.find(";domain=127.0.0.1;path=/"), std::string::npos);
  EXPECT_EQ(cookies[6].second.rfind("_tarsen_logined_mills=", 0), 0u);
  // No query text with ppp= may reach log.txt.
  EXPECT_EQ(LogText().find("ppp="), std::string::npos);
}

TEST_F(LoginDialog, TheSessionsCookiesAreStoredInOneWrite) {
  std::vector<std::size_t> writes;
  LoginStoreHooks hooks;
  // The hook takes the place of the cookie store and records how many cookies each call carries.
  hooks.setCookies = [&writes](const std::string&, const std::vector<std::string>& cookies) {
    writes.push_back(cookies.size());
    return true;
  };
  SetLoginStoreHooks(std::move(hooks));
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  const bool idle = WaitIdle();
  // The hooks are reset before the assertion because the lambda holds a reference to the local
  // writes. If a timeout returned first, the hooks would stay installed and point at a dead
  // vector.
  SetLoginStoreHooks({});
  ASSERT_TRUE(idle);
  EXPECT_EQ(writes, std::vector<std::size_t>{7});
}

TEST_F(LoginDialog, UncheckedRememberStillStoresThePasswordButNotTheFlag) {
  Open();
  // With remember unchecked, user.dat is still written with the password, and only its remember
  // flag becomes 0.
  dlg->m_checkRemember.SetCheck(BST_UNCHECKED);
  Type("lixiaomei", "meimei666");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  RememberedLogin saved;
  ASSERT_TRUE(ReadRememberedLogin("user.dat", saved));
  EXPECT_EQ(saved.remember, 0);
  EXPECT_EQ(saved.password, "meimei666");
}

TEST_F(LoginDialog, TypedAccountsThatCannotBeSentSendNothing) {
  Open();
  // abc is 3 characters, below the 6-16 range. The second attempt leaves the password cue text in
  // place, which counts as an empty password.
  Type("abc", "jilan2026");
  dlg->OnLogin();
  Type("zhangwei88", CLoginDlg::kPasswordCue);
  dlg->OnLogin();
  vqtest::PumpUntilIdle(300);
  const std::vector<std::string> expected = {"用户名长度为6-16位！", "账号或密码不能为空!"};
  EXPECT_EQ(messages, expected);
  EXPECT_TRUE(Requests("/acct/dl").empty());
  // Neither refused attempt disabled the button or sent a request.
  EXPECT_TRUE(dlg->m_btnLogin.IsWindowEnabled());
}

TEST_F(LoginDialog, RefusedLoginShowsTheServersTextAndGoesBackToIdle) {
  Open();
  Type("zhangwei88", "wrongpass");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "用户名或密码错误!");
  EXPECT_TRUE(dlg->m_btnLogin.IsWindowEnabled());
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(theApp.m_bLoggedIn, 0);
  // A refused login writes no user.dat and clears the status text.
  EXPECT_FALSE(std::filesystem::exists("user.dat"));
}

TEST_F(LoginDialog, AReplyThatIsNotJsonReEnablesTheButtonAndSaysSo) {
  // The test server answers /acct/dl with a reply that is not JSON.
  ASSERT_TRUE(web->Set("not_json", "1@/acct/dl"));
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  // This waits for the message rather than using WaitIdle, then checks that the running flag has
  // already dropped by the time the message shows.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !messages.empty(); }, 8000));
  EXPECT_EQ(messages[0], "登陆失败,服务器返回的信息无法识别!");
  EXPECT_TRUE(dlg->m_btnLogin.IsWindowEnabled());
  EXPECT_FALSE(dlg->m_bLoginRunning);
}

TEST_F(LoginDialog, EnterWhileALoginRunsSendsNoSecondLogin) {
  // The delay keeps the first login running while the later Enters and the direct OnLogin arrive.
  ASSERT_TRUE(web->Set("delay_ms", "800@/acct/dl"));
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->m_editPassword.SetFocus();
  wintest::Key(dlg->m_editPassword, Qt::Key_Return);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return dlg->m_bLoginRunning; }, 1000)) << "Enter logs in";
  wintest::Key(dlg->m_editPassword, Qt::Key_Return);
  wintest::Key(dlg->m_editPassword, Qt::Key_Return);
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  // Exactly one /acct/dl and one schedule request: the later attempts were dropped, not queued.
  EXPECT_EQ(Requests("/acct/dl").size(), 1u);
  EXPECT_EQ(Requests("/live/currentWeekLives").size(), 1u) << "one chain";
  EXPECT_EQ(theApp.m_bLoggedIn, 1);
}

TEST_F(LoginDialog, ATransportFailureSaysCheckTheNetworkAndNeverLogsTheAddress) {
  ASSERT_TRUE(web->Set("http_500", "1@/acct/dl"));
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "登陆失败,请检查网络!");
  EXPECT_TRUE(dlg->m_btnLogin.IsWindowEnabled());
  const std::string log = LogText();
  EXPECT_EQ(log.find("ppp="), std::string::npos);
  EXPECT_EQ(log.find("amlsYW4yMDI2"), std::string::npos) << "the password's Base64";
}

TEST_F(LoginDialog, ScheduleFailureEndsTheChainWithTheButtonEnabled) {
  // The failure is at the second step. The chain stops there, the status keeps that step's text,
  // no teacher request follows and no session is made.
  ASSERT_TRUE(web->Set("http_500", "1@/live/currentWeekLives"));
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(dlg->m_btnLogin.IsWindowEnabled());
  EXPECT_EQ(Status(), "正在获取直播信息...") << "the status text stays";
  EXPECT_TRUE(Requests("/publicVod/listShortTeachers").empty());
  EXPECT_EQ(theApp.m_bLoggedIn, 0);
}

TEST_F(LoginDialog, TeacherFailureSaysSoAndEndsTheChain) {
  ASSERT_TRUE(web->Set("http_500", "1@/publicVod/listShortTeachers"));
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(messages.size(), 1u);
  // A teacher-step failure has its own message and stops the chain before /publicVod/hotLatest.
  EXPECT_EQ(messages[0], "获取老师信息失败");
  EXPECT_TRUE(Requests("/publicVod/hotLatest").empty());
}

// -- guest sessions of the local quick registration --------------------------------------------

TEST_F(LoginDialog, UnknownAccountMatchingTheLocalOneStartsAGuestSessionWithANewNickname) {
  // The local quick account matches what is typed, but the server does not know the account, so
  // the local one decides.
  ASSERT_TRUE(WriteQuickAccount("", "guest0001", "pass0001"));
  Open();
  Type("guest0001", "pass0001");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(g_bGuestSession, 1);
  EXPECT_EQ(theApp.m_bLoggedIn, 1);
  EXPECT_EQ(web::TextOf(theApp.m_szDisplayName), "guest0001");
  EXPECT_EQ(web::TextOf(theApp.m_szUserId), TheShellSettings().guestUserId);
  // The new nickname begins with 游客 and is cached too, so a later guest login reuses it instead of
  // asking the server again.
  const std::string nick = web::TextOf(theApp.m_szNickName);
  EXPECT_EQ(nick.rfind("游客", 0), 0u) << nick;
  std::string cached;
  ASSERT_TRUE(ReadGuestNickName("", cached));
  EXPECT_EQ(cached, nick);
  EXPECT_EQ(Requests("/v1/user/ykno.shtml").size(), 1u);
  // A guest session carries account -1 in the net object.
  EXPECT_EQ(net->GetCurrentAccount().account, -1);
  RememberedLogin saved;
  ASSERT_TRUE(ReadRememberedLogin("user.dat", saved));
  EXPECT_EQ(saved.userName, "guest0001");
}

TEST_F(LoginDialog, ACachedGuestNicknameAsksForNoNewOne) {
  ASSERT_TRUE(WriteQuickAccount("", "guest0001", "pass0001"));
  // A cached nickname is used as is, and the guest-number request is never sent.
  ASSERT_TRUE(WriteGuestNickName("", "游客12345"));
  Open();
  Type("guest0001", "pass0001");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(web::TextOf(theApp.m_szNickName), "游客12345");
  EXPECT_TRUE(Requests("/v1/user/ykno.shtml").empty());
  EXPECT_EQ(theApp.m_bLoggedIn, 1);
}

TEST_F(LoginDialog, LocalNameWithAnotherPasswordIsAWrongPassword) {
  ASSERT_TRUE(WriteQuickAccount("", "guest0001", "pass0001"));
  Open();
  Type("guest0001", "pass9999");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(messages.size(), 1u);
  // The name matches the local account but the password does not, so this is a wrong password and
  // no guest session starts.
  EXPECT_EQ(messages[0], "密码错误!");
  EXPECT_EQ(g_bGuestSession, 0);
}

TEST_F(LoginDialog, UnknownAccountWithoutALocalOneShowsTheServersText) {
  Open();
  Type("nobody0001", "pass0001");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(messages.size(), 1u);
  // With no local account, the server's not-registered text is shown unchanged.
  EXPECT_EQ(messages[0], CLoginDlg::kNotRegistered);
}

TEST_F(LoginDialog, ALoginReplacesAGuestSessionBeforeTheChainEnds) {
  // A top-level recorder acts as the main window, so WM_LOGIN_CHANGED can be counted.
  wintest::Recorder main;
  ASSERT_TRUE(main.CreateTop(0, 0, 200, 100));
  theApp.m_pMainWnd = &main;
  g_bGuestSession = 1;
  Open();
  Type("zhangwei88", "jilan2026");
  dlg->OnLogin();
  // Checked as soon as the schedule request appears, right after /acct/dl was accepted, so the
  // guest flag must already be cleared before the chain ends.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !Requests("/live/currentWeekLives").empty(); }, 8000));
  EXPECT_EQ(g_bGuestSession, 0);
  EXPECT_EQ(main.Count(WM_LOGIN_CHANGED), 1);
  ASSERT_TRUE(WaitIdle());
  // Cleared before the recorder is destroyed, so theApp never points at a dead main window.
  theApp.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(LoginDialog, AGuestNicknameLongerThanItsFieldIsCut) {
  // A guest-number server that answers with a nickname of 100 bytes; the rest of the chain fails.
  WebApiSettings settings = request->settings();
  WebApiHooks hooks;
  hooks.fetch = [](const std::string& address) {
    WebFetchResult r;
    if (address.find("/acct/dl") != std::string::npos) {
      // /acct/dl answers status 0 with a fixed message; together with the matching local account,
      // this leads to the guest path.
      r.body =
          "{\"status\":0,\"msg\":\"\xE8\xAF\xA5\xE6\x89\x8B\xE6\x9C\xBA\xE5\x8F\xB7\xE6\x88\x96\xE6\x98\xAF"
          "\xE8\xB4\xA6\xE5\x8F\xB7\xE8\xBF\x98\xE6\x9C\xAA\xE6\xB3\xA8\xE5\x86\x8C!\"}";
    } else if (address.find("/v1/user/ykno.shtml") != std::string::npos) {
      // A 100-byte nickname, longer than the field it is copied into.
      r.body = "{\"status\":1,\"msg\":\"ok\",\"result\":\"" + std::string(100, 'n') + "\"}";
    } else {
      // Every other address fails with 500, so the chain ends after the guest session starts.
      r.status = 500;
    }
    return r;
  };
  // The running request object is shut down and uninstalled before its replacement is made, so
  // nothing reaches the old one while it is swapped out.
  request->Shutdown();
  InstallProcessObjects(nullptr, nullptr);
  request = std::make_unique<CThreadRequest>(settings, hooks);
  InstallProcessObjects(net.get(), request.get());
  ASSERT_TRUE(WriteQuickAccount("", "guest0001", "pass0001"));
  Open();
  Type("guest0001", "pass0001");
  dlg->OnLogin();
  ASSERT_TRUE(vqtest::PumpUntil([] { return g_bGuestSession == 1; }, 8000));
  // Cut to 63 characters plus the terminator. The untouched display name after it shows the copy
  // stayed inside the field.
  EXPECT_EQ(std::strlen(theApp.m_szNickName), 63u);
  EXPECT_EQ(web::TextOf(theApp.m_szDisplayName), "guest0001") << "the next field is untouched";
  std::string cached;
  ASSERT_TRUE(ReadGuestNickName("", cached));
  EXPECT_EQ(cached, std::string(63, 'n'));
  // The result is ignored: the rest of the chain fails on purpose, and this only lets it end
  // before TearDown.
  WaitIdle();
}

// -- the remembered login ----------------------------------------------------------------------

TEST_F(LoginDialog, RememberedLoginFillsTheFieldsAndAnUncheckedOneOnlyTheName) {
  // With remember flag 1, both fields are filled and the password is masked with '*'.
  ASSERT_TRUE(WriteRememberedLogin("user.dat", 1, "zhangwei88", "jilan2026"));
  Open();
  EXPECT_EQ(dlg->m_editUser.GetWindowTextString(), "zhangwei88");
  EXPECT_EQ(dlg->m_editPassword.GetWindowTextString(), "jilan2026");
  EXPECT_EQ(dlg->m_editPassword.GetPasswordChar(), '*');
  EXPECT_EQ(dlg->m_checkRemember.GetCheck(), BST_CHECKED);
  dlg->DestroyWindow();

  // With flag 0, only the name is filled, and the password keeps its cue text.
  ASSERT_TRUE(WriteRememberedLogin("user.dat", 0, "zhangwei88", "jilan2026"));
  Open();
  EXPECT_EQ(dlg->m_editUser.GetWindowTextString(), "zhangwei88");
  EXPECT_EQ(dlg->m_editPassword.GetWindowTextString(), CLoginDlg::kPasswordCue);
  EXPECT_EQ(dlg->m_checkRemember.GetCheck(), BST_CHECKED) << "checked whatever user.dat says";
}

// The stored login is read once the dialog shows (its key may come from the desktop keyring, which
// can be slow to answer), never while the dialog is being made; it fills only fields the user has
// not typed in yet; and a dialog that logs in unseen (the unattended start) reads it first.
class StoredLogin : public LoginDialog {
 protected:
  void SetUp() override {
    LoginDialog::SetUp();
    LoginStoreHooks store;
    // The sealing only adds a prefix; unprotect refuses any blob without it.
    store.protect = [](const std::string& plain, std::string& blob) {
      blob = "sealed:" + plain;
      return true;
    };
    store.unprotect = [this](const std::string& blob, std::string& plain) {
      // At each read this records whether the dialog existed and was visible, which is what the
      // StoredLogin tests check.
      readWhileShown.push_back(dlg && dlg->m_hWnd && dlg->IsWindowVisible());
      if (blob.rfind("sealed:", 0) != 0) return false;
      // 7 is the length of the prefix "sealed:".
      plain = blob.substr(7);
      return true;
    };
    SetLoginStoreHooks(std::move(store));
    // Written after the hooks are set, so user.dat holds a blob sealed by them.
    ASSERT_TRUE(WriteRememberedLogin("user.dat", 1, "zhangwei88", "jilan2026"));
  }
  void TearDown() override {
    LoginDialog::TearDown();
    SetLoginStoreHooks({});
  }
  void Make() {
    dlg = std::make_unique<CLoginDlg>(1);
    ASSERT_TRUE(dlg->Create(CLoginDlg::kTemplateId, nullptr));
  }
  std::vector<bool> readWhileShown;
};

TEST_F(StoredLogin, IsReadOnceTheDialogShowsAndFillsIt) {
  Make();
  // Creating the dialog alone must not read the stored login.
  EXPECT_TRUE(readWhileShown.empty()) << "read while the dialog was being made";
  dlg->ShowWindow(SW_SHOW);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !readWhileShown.empty(); }, 3000));
  EXPECT_TRUE(readWhileShown.front());
  EXPECT_EQ(dlg->m_editUser.GetWindowTextString(), "zhangwei88");
  EXPECT_EQ(dlg->m_editPassword.GetWindowTextString(), "jilan2026");
  // The opinions feed, asked for as the dialog opens, is asked for still.
  EXPECT_TRUE(vqtest::PumpUntil([&] { return !Requests("/opinion/findLatestOpinions").empty(); }, 5000));
}

TEST_F(StoredLogin, LeavesWhatTheUserTypedFirst) {
  Make();
  dlg->ShowWindow(SW_SHOW);
  // Typed before the read happens; these values must survive it.
  Type("lixiaomei", "meimei666");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !readWhileShown.empty(); }, 3000));
  EXPECT_EQ(dlg->m_editUser.GetWindowTextString(), "lixiaomei");
  EXPECT_EQ(dlg->m_editPassword.GetWindowTextString(), "meimei666");
}

TEST_F(StoredLogin, AHiddenDialogThatLogsInAtOnceSendsTheStoredAccount) {
  Make();
  // The dialog never shows, so the login itself must read the stored account before sending.
  dlg->ShowWindow(SW_HIDE);
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(Requests("/acct/dl").size(), 1u);
  EXPECT_EQ(theApp.m_bLoggedIn, 1);
  EXPECT_EQ(net->GetUserId(), "zhangwei88");
}

TEST_F(LoginDialog, AnOlderPlainUserDatIsReadAndRewrittenProtected) {
  // Builds the older plain layout: 260 bytes, the remember flag in byte 0, the name at offset 4
  // and the password at offset 132.
  std::string plain(260, '\0');
  plain[0] = 1;
  std::memcpy(plain.data() + 4, "lixiaomei", 9);
  std::memcpy(plain.data() + 132, "meimei666", 9);
  ASSERT_TRUE(sys::ReplaceFile("user.dat", plain));
  Open();
  EXPECT_EQ(dlg->m_editPassword.GetWindowTextString(), "meimei666");
  dlg->OnLogin();
  ASSERT_TRUE(WaitIdle());
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile("user.dat", bytes));
  // After a login the file is rewritten, larger than 264 bytes, and the password no longer appears
  // in it as plain text.
  EXPECT_GT(bytes.size(), 264u);
  EXPECT_EQ(bytes.find("meimei666"), std::string::npos);
}

TEST_F(LoginDialog, TheLinksOpenThePasswordAndRegistrationPages) {
  std::vector<std::string> opened;
  win::SetBrowserOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Open();
  const CRect forgot = dlg->m_rcForgot;
  // The first click lands 10 pixels in from the right end of the forgot link; the second lands on
  // the side picture at (100,200). The picture and the register button open the same page.
  wintest::Click(*dlg, wintest::ScreenOf(*dlg, forgot.right - 10, forgot.CenterPoint().y));
  wintest::Click(*dlg, wintest::ScreenOf(*dlg, 100, 200));  // the side picture
  dlg->SendMessage(WM_BUTTON_NOTIFY, 0, CLoginDlg::kRegisterId);
  win::SetBrowserOpener(nullptr);
  const std::string site = "http://" + WebHost();
  const std::vector<std::string> expected = {site + "/account/toForgetPswd.do",
                                             site + "/account/toRegisterPage.do?reg_source=14",
                                             site + "/account/toRegisterPage.do?reg_source=14"};
  EXPECT_EQ(opened, expected);
  EXPECT_FALSE(dlg->GetDlgItem(CLoginDlg::kQuickRegisterId)->IsWindowVisible()) << "never shown";
}

TEST_F(LoginDialog, CloseCancelsAndMinimiseOnlyWhenEnabled) {
  Open();
  // Made with 1, minimise iconifies the dialog.
  dlg->SendMessage(WM_BUTTON_NOTIFY, 0, CLoginDlg::kMinimiseId);
  EXPECT_TRUE(dlg->IsIconic());
  dlg->DestroyWindow();
  // Made with 0, minimise is ignored, while close still hides the dialog.
  dlg = std::make_unique<CLoginDlg>(0);
  ASSERT_TRUE(dlg->Create(CLoginDlg::kTemplateId, nullptr));
  dlg->ShowWindow(SW_SHOW);
  dlg->SendMessage(WM_BUTTON_NOTIFY, 0, CLoginDlg::kMinimiseId);
  EXPECT_FALSE(dlg->IsIconic());
  dlg->SendMessage(WM_BUTTON_NOTIFY, 0, CLoginDlg::kCloseId);
  EXPECT_FALSE(dlg->IsWindowVisible());
}

// -- quick registration ------------------------------------------------------------------------

class QuickRegistration : public ShellFixture {
 protected:
  void Open() {
    ASSERT_TRUE(dlg.Create(CQuickRegisterDlg::kTemplateId, nullptr));
    dlg.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (dlg.m_hWnd) dlg.DestroyWindow();
    ShellFixture::TearDown();
  }
  CQuickRegisterDlg dlg;
};

TEST_F(QuickRegistration, EmptyFieldsAreRefusedAndTheDialogStays) {
  Open();
  dlg.m_editUser.SetWindowText("guest0001");
  // Only the user field is set, so the empty password refuses the submit.
  dlg.OnSubmit();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "账号或密码不能设置为空!");
  EXPECT_TRUE(dlg.IsWindowVisible());
  // A refusal writes no files and keeps the dialog open.
  EXPECT_FALSE(std::filesystem::exists("user.txt"));
}

TEST_F(QuickRegistration, SuccessIsReportedOnlyAfterTheFilesAreWritten) {
  Open();
  dlg.m_editUser.SetWindowText("guest0001");
  dlg.m_editPassword.SetWindowText("pass0001");
  dlg.OnSubmit();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "快速注册成功！请牢记您的用户名和密码");
  // Success hides the dialog, and both fields can then be read back from the files.
  EXPECT_FALSE(dlg.IsWindowVisible());
  std::string name, password;
  ASSERT_TRUE(ReadQuickAccount("", name, password));
  EXPECT_EQ(name, "guest0001");
  EXPECT_EQ(password, "pass0001");
}

TEST_F(QuickRegistration, FilesThatCannotBeWrittenAreNoSuccess) {
  // A non-empty directory named password.txt cannot be replaced by a file, so the write fails.
  std::filesystem::create_directory("password.txt");  // nothing can replace it
  std::filesystem::create_directory("password.txt/x");
  Open();
  dlg.m_editUser.SetWindowText("guest0001");
  dlg.m_editPassword.SetWindowText("pass0001");
  dlg.OnSubmit();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0], "快速注册成功！请牢记您的用户名和密码");
  EXPECT_TRUE(dlg.IsWindowVisible()) << "the user can try again";
}

}  // namespace
