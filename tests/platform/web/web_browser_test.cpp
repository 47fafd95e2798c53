// The browser control offscreen against the stand-in's pages: the engine starts with the first
// real page; pages get the session's cookies, post data and headers; the document host handler
// decides the context menu and the scroll bars; new windows go to the default browser for web
// addresses only; silent pages show no dialogs; the page takes its own keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWebEngineView>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/web/cookie_file.h"
#include "platform/web/web_browser.h"
#include "platform/win/shell_execute.h"
#include "tests/platform/web/web_test_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace {

using webtest::Eval;

// Processes of the web engine started by this test program.
int EngineProcesses() {
  // Counts only direct children: a process counts when the parent pid in its stat line equals this
  // program's pid and its command name begins with "QtWebEngine".
  int n = 0;
  const std::string self = std::to_string(getpid());
  // Entries of /proc that are not processes, or processes that exit before being read, give no
  // line and are skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) continue;
    // The command name sits in parentheses and may itself hold spaces or ')', so the last ')' ends
    // it; the state and the parent pid follow two characters later. Example: "123
    // (QtWebEngineProc) S 456 ..." gives state "S" and ppid "456".
    const size_t close = line.rfind(')');
    const size_t open = line.find('(');
    if (close == std::string::npos || open == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    // rfind with start 0 is a prefix test: it can only match at position 0.
    if (ppid == self && line.substr(open + 1, close - open - 1).rfind("QtWebEngine", 0) == 0) ++n;
  }
  return n;
}
using webtest::WaitForPage;

// Returning true from ShowContextMenu claims the menu, so the engine shows none of its own; menus
// counts the calls. The host flags ask for no border and no scroll bars, which the tests check as
// a scroll bar width of 0.
class Handler : public IDocHostUIHandler {
 public:
  bool ShowContextMenu(POINT) override {
    ++menus;
    return true;
  }
  DWORD GetHostInfo() override { return DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO; }
  int menus = 0;
};

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    // The cookie file is pointed into this test's own folder before the control exists; TearDown
    // clears it so no later test reads it.
    web::SetCookieFilePath(dir.File("cookies.txt"));
    ASSERT_TRUE(host.CreateTop(100, 100, 640, 480, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(browser.Create("", WS_VISIBLE, CRect(0, 0, 640, 480), &host, 1020));
    // The opener records each address and reports success, so no real browser is started; TearDown
    // restores the default with nullptr.
    win::SetBrowserOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    win::SetBrowserOpener(nullptr);
    web::SetCookieFilePath("");
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.port()) + path; }
  void Open(const std::string& path) {
    browser.Navigate(Url(path).c_str());
    // A failed ASSERT here returns only from Open; the calling test goes on to its next line.
    ASSERT_TRUE(WaitForPage(browser, path)) << path;
  }
  // Clicks the page until it has seen one click (the first may come before the page takes input).
  void ClickPage() {
    // The condition is checked before each click, so clicking stops as soon as the page has
    // counted one; at most 20 tries of 200 ms each.
    for (int i = 0; i < 20 && Eval(browser, "String(window.clicks || 0)") == "0"; ++i) {
      QTest::mouseClick(webtest::InputOf(browser), Qt::LeftButton, Qt::NoModifier, QPoint(320, 240));
      vqtest::PumpFor(200);
    }
    // Requiring exactly "1" also fails when two clicks landed.
    ASSERT_EQ(Eval(browser, "String(window.clicks || 0)"), "1") << "the click reached the page";
  }
  // Pages hand on a new window at most once in a few seconds, whichever test ran before.
  static void WaitOutTheLastNewWindow() { vqtest::PumpFor(3100); }
  // The requests of pages whose path starts with `part`.
  std::vector<Json::Value> Pages(const std::string& part) const {
    std::vector<Json::Value> out;
    for (const auto& r : server.Records("page"))
      if (r["path"].asString().rfind(part, 0) == 0) out.push_back(r);
    return out;
  }

  vqtest::TempDir dir;
  vqtest::StandIn server{"webapi_server.py"};
  wintest::Recorder host;
  CWebBrowser2 browser;
  std::vector<std::string> opened;
};

TEST_F(Browser, TheEngineStartsWithTheFirstRealPageAndEachLoadIsNotifiedInOrder) {
  std::vector<std::string> notices;
  browser.SetOnNavigateComplete([&](const std::string& url) { notices.push_back("navigate " + url); });
  browser.SetOnDocumentComplete([&](const std::string& url) { notices.push_back("document " + url); });
  // about:blank is shown without the engine: no view, no engine process.
  browser.Navigate("about:blank");
  vqtest::PumpFor(200);
  EXPECT_FALSE(browser.HasEngine());
  EXPECT_FALSE(web::EngineStarted());
  EXPECT_EQ(webtest::ViewOf(browser), nullptr);
  EXPECT_EQ(EngineProcesses(), 0);

  Open("/web/course?id=K0007");
  EXPECT_TRUE(web::EngineStarted());
  EXPECT_GT(EngineProcesses(), 0);
  EXPECT_EQ(Eval(browser, "document.getElementById('title').textContent"), "课程 K0007");
  // The notices come from the event loop, so the test waits for two and then checks their order
  // and that no third came.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return notices.size() >= 2; }));
  EXPECT_EQ(notices[0], "navigate " + Url("/web/course?id=K0007"));
  EXPECT_EQ(notices[1], "document " + Url("/web/course?id=K0007"));
  EXPECT_EQ(notices.size(), 2u);
  // The view follows the control's size.
  browser.MoveWindow(0, 0, 500, 300);
  EXPECT_EQ(webtest::ViewOf(browser)->size(), QSize(500, 300));
}

TEST_F(Browser, PagesGetTheSessionCookiesAndAReloadReplacesThem) {
  // Netscape cookie lines, tab separated: host, subdomains flag, path, secure flag, expiry (0 for
  // a session cookie), name, value; the "#HttpOnly_" prefix marks an HTTP-only cookie.
  std::ofstream(dir.File("cookies.txt")) << "# Netscape HTTP Cookie File\n"
                                         << "127.0.0.1\tFALSE\t/\tFALSE\t0\tJSESSIONID\tlogin-one\n"
                                         << "#HttpOnly_127.0.0.1\tFALSE\t/web\tFALSE\t4102444800\tuid\tU20260001\n"
                                         << "127.0.0.1\tFALSE\t/other\tFALSE\t0\televsewhere\tno\n"
                                         << "jilan.example\tTRUE\t/\tFALSE\t0\tforeign\tno\n";
  Open("/web/live?id=1");
  auto pages = Pages("/web/live?id=1");
  ASSERT_EQ(pages.size(), 1u);
  const std::string first = pages[0]["cookies"].asString();
  EXPECT_NE(first.find("JSESSIONID=login-one"), std::string::npos) << first;
  EXPECT_NE(first.find("uid=U20260001"), std::string::npos) << first;
  EXPECT_EQ(first.find("elsewhere"), std::string::npos) << "a cookie of another path";
  EXPECT_EQ(first.find("foreign"), std::string::npos) << "a cookie of another host";
  // uid is HTTP-only, so a script sees only JSESSIONID.
  EXPECT_EQ(Eval(browser, "document.cookie"), "JSESSIONID=login-one") << "HTTP-only stays hidden from scripts";

  // A new login writes the file anew: the next page has its cookies, and only those.
  std::ofstream(dir.File("cookies.txt")) << "127.0.0.1\tFALSE\t/\tFALSE\t0\tJSESSIONID\tlogin-two\n";
  Open("/web/live?id=2");
  pages = Pages("/web/live?id=2");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]["cookies"].asString(), "JSESSIONID=login-two");
  // An explicit reload takes the file as it stands, also when it looks unchanged.
  browser.ExecScript("document.cookie = 'JSESSIONID=page-set'");
  // Eval waits on a script round trip, so the page's assignment has run before the reload.
  Eval(browser, "1");
  web::ReloadCookies();
  Open("/web/live?id=3");
  // The cookie the page set is gone: the reload brought back the file's login-two.
  EXPECT_EQ(Pages("/web/live?id=3")[0]["cookies"].asString(), "JSESSIONID=login-two");
}

TEST_F(Browser, PostDataAndHeadersGoWithTheRequest) {
  // An empty variant leaves flags and target frame unset; the headers are CRLF separated.
  const COleVariant none;
  const COleVariant post("name=%E5%BC%A0&note=a+b");
  const COleVariant headers("Content-Type: application/x-www-form-urlencoded\r\nX-Vq-Test: yes\r\n");
  browser.Navigate(Url("/web/echo").c_str(), &none, &none, &post, &headers);
  // The request may come before the page is reported loaded, so the test waits on the server's
  // record.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !Pages("/web/echo").empty(); }, 15000));
  const Json::Value page = Pages("/web/echo")[0];
  EXPECT_EQ(page["method"].asString(), "POST");
  EXPECT_EQ(page["body"].asString(), "name=%E5%BC%A0&note=a+b");
  // The server's records key the headers in lower case.
  EXPECT_EQ(page["headers"]["x-vq-test"].asString(), "yes");
  EXPECT_EQ(page["headers"]["content-type"].asString(), "application/x-www-form-urlencoded");
}

TEST_F(Browser, WithTheHandlerThePageHasNoContextMenuAndNoScrollBars) {
  auto handler = std::make_shared<Handler>();
  // The handler is set before the first page, so that load already uses its host flags.
  browser.SetUIHandler(handler);
  Open("/web/tall");
  // A zero difference means the tall page has no vertical scroll bar.
  EXPECT_EQ(Eval(browser, "window.innerWidth - document.documentElement.clientWidth"), "0");
  EXPECT_EQ(Eval(browser, "window.innerHeight - document.documentElement.clientHeight"), "0");
  QTest::mouseClick(webtest::InputOf(browser), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return handler->menus > 0; }, 5000)) << "the right click reached the page";
  // After a pause, still no popup and exactly one call to the handler.
  vqtest::PumpFor(300);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(handler->menus, 1);
}

TEST_F(Browser, WithoutTheHandlerThePageKeepsTheEnginesMenuAndScrollBars) {
  Open("/web/tall");
  // Without the handler the same tall page keeps a bar of nonzero width.
  EXPECT_NE(Eval(browser, "window.innerWidth - document.documentElement.clientWidth"), "0");
  QTest::mouseClick(webtest::InputOf(browser), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
  ASSERT_TRUE(
      vqtest::PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000));
  // The engine's menu is closed so no popup outlives the test.
  QApplication::activePopupWidget()->close();
  vqtest::PumpFor(50);
}

TEST_F(Browser, NewWindowsOpenInTheDefaultBrowserOnlyForWebAddresses) {
  WaitOutTheLastNewWindow();
  const std::string live = Url("/web/live?id=9");
  Open("/web/popup?on=click&to=" + live);
  ClickPage();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !opened.empty(); }, 5000));
  EXPECT_EQ(opened, std::vector<std::string>{live});
  // The address went to the opener; the control did not request it.
  EXPECT_TRUE(Pages("/web/live?id=9").empty()) << "the engine itself never loads it";

  opened.clear();
  WaitOutTheLastNewWindow();
  // file: and data: targets are never handed to the opener.
  for (const char* to : {"file:///etc/passwd", "data:text/html,x"}) {
    Open(std::string("/web/popup?on=click&to=") + to);
    ClickPage();
  }
  const COleVariant none, blank("_blank");
  // The third argument names the target frame; "_blank" asks for a new window. An ftp address is
  // refused.
  browser.Navigate("ftp://127.0.0.1/x", &none, &blank);
  vqtest::PumpFor(500);
  EXPECT_TRUE(opened.empty());
  browser.Navigate(live.c_str(), &none, &blank);
  // Checked with no pumping: a web address is handed on within Navigate itself.
  EXPECT_EQ(opened, std::vector<std::string>{live});
  EXPECT_NE(browser.GetLocationURL().find("popup"), std::string::npos) << "a new window leaves this page";
}

// A page may start the desktop's browser only when the user clicked, and only once in a few
// seconds: not from a script alone (forty windows on load), nor thirty times for one click, nor
// again for a second click at once; a click after the pause opens one more.
TEST_F(Browser, ANewWindowNeedsAClickAndComesAtMostOnceInAFewSeconds) {
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> times;
  // Replaces the fixture's opener to note the time of each hand-off as well; TearDown still resets
  // it.
  win::SetBrowserOpener([&](const std::string& url) {
    opened.push_back(url);
    times.push_back(Clock::now());
    return true;
  });
  WaitOutTheLastNewWindow();
  const std::string live = Url("/web/live?id=7");
  Open("/web/popup?times=40&to=" + live);
  // times=40 makes the page's script open forty windows with no click.
  vqtest::PumpFor(1500);
  EXPECT_TRUE(opened.empty()) << opened.size() << " windows no click asked for";

  Open("/web/popup?on=click&times=30&to=" + live);
  ClickPage();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !opened.empty(); }, 3000));
  vqtest::PumpFor(500);
  EXPECT_EQ(opened.size(), 1u) << "one click, one window";
  // A second click at once, and one after the pause.
  QTest::mouseClick(webtest::InputOf(browser), Qt::LeftButton, Qt::NoModifier, QPoint(320, 240));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Eval(browser, "String(window.clicks)") == "2"; }, 3000));
  // Waits until 3.1 s after the first hand-off, past the pause; the result is not asserted.
  vqtest::PumpUntil([&] { return Clock::now() - times.front() > std::chrono::milliseconds(3100); }, 5000);
  QTest::mouseClick(webtest::InputOf(browser), Qt::LeftButton, Qt::NoModifier, QPoint(320, 240));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Eval(browser, "String(window.clicks)") == "3"; }, 3000));
  vqtest::PumpUntil([&] { return opened.size() >= 2; }, 3000);
  vqtest::PumpFor(500);
  EXPECT_EQ(opened, (std::vector<std::string>{live, live})) << "one for the first click, one after the pause";
  // Each pair of hand-offs must lie at least 2.9 s apart.
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(2900)) << "two within seconds";
  EXPECT_TRUE(Pages("/web/live?id=7").empty());
}

TEST_F(Browser, SilentPagesShowNoDialogs) {
  // Set before the page loads, so its dialogs are already silenced.
  browser.put_Silent(TRUE);
  EXPECT_TRUE(browser.get_Silent());
  Open("/web/live?id=3");
  // Silenced, alert does nothing, confirm gives false and prompt gives null, hence "false,null".
  EXPECT_EQ(Eval(browser, "alert('x'); String(confirm('y')) + ',' + String(prompt('z', 'w'))"), "false,null");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Browser, ThePageTakesItsOwnKeys) {
  Open("/web/form");
  // The field is focused by script first; the keys then go to the engine's input widget.
  ASSERT_EQ(Eval(browser, "document.getElementById('name').focus(); document.activeElement.id"), "name");
  QWidget* input = webtest::InputOf(browser);
  input->setFocus();
  QTest::keyClicks(input, "abc");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Eval(browser, "document.getElementById('name').value") == "abc"; }, 5000))
      << Eval(browser, "document.getElementById('name').value");
}

TEST_F(Browser, TheBodysAttributesAndStyleAreSetByScript) {
  // Without a page Eval gives an empty string.
  EXPECT_EQ(Eval(browser, "1"), "") << "no page, no script";
  Open("/web/course?id=K0001");
  browser.SetBodyAttribute("scroll", "no");
  browser.SetBodyStyle("overflow", "hidden");
  browser.SetBodyStyle("border", "none");
  EXPECT_EQ(Eval(browser, "document.body.getAttribute('scroll')"), "no");
  // Computed style shows the style setters reached the page's layout, not just the attribute.
  EXPECT_EQ(Eval(browser, "getComputedStyle(document.body).overflowY"), "hidden");
  EXPECT_EQ(Eval(browser, "getComputedStyle(document.body).borderTopStyle"), "none");
}

}  // namespace
