// The notification-area icon and a StatusNotifierItem host (standin/sni_watcher.py: the watcher
// and a panel that reads what registers), on a session bus of the test's own and a real X server.
// The host may start after the icon was added, go away and come back; it gets the icon, its
// picture and tip, and its clicks reach the window as the tray's callback message.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>
#include <string>

#include "platform/win/resource/resource.h"
#include "platform/win/tray.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/platform/win/windows/xserver_support.h"
#include "tests/support/session_bus.h"
#include "tests/support/standin.h"

using vqtest::StandIn;
using wintest::Recorder;

namespace {

constexpr UINT kCallback = WM_USER + 4;
constexpr UINT kId = 3;
const char kTipGbk[] = "\xF6\xAB\xE1\xB0\xB3\xB4\xB9\xC9";  // 霁岚炒股 in GBK
const char kTipUtf8[] = "霁岚炒股";

// A bus for the whole test program, started before the application touches the bus.
bool g_haveBus = false;

// Icon 130: 4 x 4, green with a half-transparent red corner, so the bytes the host reads show
// their order (alpha, red, green, blue).
HICON TestIcon() {
  static const QByteArray png = [] {
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(QColor(0, 160, 60));
    img.setPixel(0, 0, qRgba(200, 10, 20, 128));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
  }();
  win::resource::Register("ICON", 130, png.constData(), static_cast<size_t>(png.size()));
  return ::LoadIcon(nullptr, MAKEINTRESOURCE(130));
}
// What the host must read for it: row by row, 4 bytes a pixel.
std::string IconArgbHex() {
  std::string hex = "80c80a14";
  for (int i = 1; i < 16; ++i) hex += "ff00a03c";
  return hex;
}

class StatusNotifierHost : public testing::Test {
 protected:
  void SetUp() override {
    if (!xtest::HaveServer()) GTEST_SKIP() << "no Xvfb";
    if (!g_haveBus) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(frame.CreateTop(0, 0, 100, 100));
  }
  void TearDown() override {
    if (frame.m_hWnd) {
      NOTIFYICONDATA d;
      d.hWnd = frame.m_hWnd;
      d.uID = kId;
      Shell_NotifyIcon(NIM_DELETE, &d);
    }
  }

  bool AddIcon() {
    NOTIFYICONDATA d;
    d.hWnd = frame.m_hWnd;
    d.uID = kId;
    d.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    d.uCallbackMessage = kCallback;
    d.hIcon = TestIcon();
    std::strncpy(d.szTip, kTipGbk, sizeof d.szTip - 1);
    return Shell_NotifyIcon(NIM_ADD, &d);
  }
  bool Shown() {
    return xtest::WaitFor([&] { return win::TrayIconShown(frame.m_hWnd, kId); }, 8000);
  }
  static bool Has(const StandIn& host, const char* kind, size_t n = 1) {
    return xtest::WaitFor([&] { return host.Records(kind).size() >= n; }, 8000);
  }

  Recorder frame;
};

TEST_F(StatusNotifierHost, AHostStartedAfterTheIconWasAddedGetsItAndItsClicks) {
  ASSERT_FALSE(win::HaveNotificationArea());
  ASSERT_TRUE(AddIcon());
  // Past the layer's first looks for a tray (and Qt's, which it keeps for the process).
  wintest::Pump(1500);
  EXPECT_FALSE(win::TrayIconShown(frame.m_hWnd, kId));

  StandIn host("sni_watcher.py");
  ASSERT_TRUE(host.ok());
  EXPECT_TRUE(xtest::WaitFor([] { return win::HaveNotificationArea(); }, 5000));
  ASSERT_TRUE(Shown()) << "the host that came later has no icon";
  ASSERT_TRUE(Has(host, "item"));
  const auto item = host.Records("item").back();
  const std::string service = item["service"].asString();
  EXPECT_EQ(host.Records("register")[0]["service"].asString(), service);
  EXPECT_EQ(item["status"].asString(), "Active");
  EXPECT_EQ(item["tooltip_title"].asString(), kTipUtf8);
  EXPECT_EQ(item["title"].asString(), kTipUtf8);
  EXPECT_FALSE(item["item_is_menu"].asBool());  // the host asks for the menu by ContextMenu
  ASSERT_EQ(item["icons"].size(), 1u);
  EXPECT_EQ(item["icons"][0][0].asInt(), 4);
  EXPECT_EQ(item["icons"][0][1].asInt(), 4);
  EXPECT_EQ(item["icons"][0][2].asString(), IconArgbHex());

  // The host's actions come to the window as the tray's mouse messages: its click is the
  // double click that opens the main window, its menu request the right button.
  const struct {
    const char* method;
    UINT mouse;
  } clicks[] = {{"Activate", WM_LBUTTONDBLCLK}, {"ContextMenu", WM_RBUTTONUP}, {"SecondaryActivate", WM_MBUTTONUP}};
  size_t answered = 0;
  for (const auto& c : clicks) {
    frame.Clear();
    ASSERT_TRUE(host.Command("call " + service + " " + c.method + " 1270 1010"));
    ASSERT_TRUE(Has(host, "called", ++answered)) << c.method;
    EXPECT_EQ(host.Records("called").back()["error"].asString(), "") << c.method;
    ASSERT_TRUE(xtest::WaitFor([&] { return frame.Count(kCallback) == 1; })) << c.method;
    for (const auto& e : frame.log)
      if (e.msg == kCallback) {
        EXPECT_EQ(e.w, kId) << c.method;
        EXPECT_EQ(static_cast<UINT>(e.l), c.mouse) << c.method;
      }
  }
}

TEST_F(StatusNotifierHost, AHostThatRestartsGetsTheIconAgainAndSeesItsChangesAndItsEnd) {
  auto host = std::make_unique<StandIn>("sni_watcher.py");
  ASSERT_TRUE(host->ok());
  ASSERT_TRUE(AddIcon());
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(Has(*host, "item"));

  // A new tip is read again by the host.
  NOTIFYICONDATA d;
  d.hWnd = frame.m_hWnd;
  d.uID = kId;
  d.uFlags = NIF_TIP;
  std::strncpy(d.szTip, "vq", sizeof d.szTip - 1);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  EXPECT_TRUE(xtest::WaitFor([&] { return host->Records("item").back()["tooltip_title"].asString() == "vq"; }, 8000));

  // The panel ends (the close button must not hide the window to nothing meanwhile) and starts
  // again: it gets the icon without the program doing anything.
  host.reset();
  EXPECT_TRUE(xtest::WaitFor([] { return !win::HaveNotificationArea(); }));
  EXPECT_TRUE(xtest::WaitFor([&] { return !win::TrayIconShown(frame.m_hWnd, kId); }));
  StandIn again("sni_watcher.py");
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(Shown()) << "the restarted host has no icon";
  ASSERT_TRUE(Has(again, "item"));
  EXPECT_EQ(again.Records("item").back()["tooltip_title"].asString(), "vq");

  // Removing the icon takes it off the panel.
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_TRUE(Has(again, "gone"));
}

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::string(argv[i]) == "--gtest_list_tests";
  std::unique_ptr<vqtest::SessionBus> bus;
  if (!listing) {
    bus = std::make_unique<vqtest::SessionBus>();
    g_haveBus = !bus->address().empty();
    if (g_haveBus) setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
  }
  return xtest::RunTestsOnOwnServer(argc, argv);
}
