/*
 * Serves the test control line, which answers one text command per line with facts about windows,
 * timers and tray icons, or posts messages and tray clicks into the window layer. StartTestControl
 * checks the socket's folder with PrivateFolderProblem and removes only a leftover socket at the
 * path. It then hands Answer to a LocalLineServer owned by a ControlLine parented to the
 * application object. Answer reads the command word, and for every command except top and timers
 * it then reads a decimal window handle. Each record it returns is a set of space-separated fields
 * ended by a semicolon.
 */
#include "platform/win/test_control.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/win/detail/local_socket.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/message_core.h"
#include "platform/win/single_instance.h"
#include "platform/win/timers.h"
#include "platform/win/tray.h"
#include "platform/win/wnd.h"

namespace win {
namespace {

// Writes two lowercase hex digits per byte, high nibble first, so GBK titles never break the
// space-separated line; for example, byte 0xA1 gives "a1".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Text(HWND hwnd) {
  char buffer[512] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

HWND HandleOf(const std::string& word) {
  // Parses the decimal form that Number prints; a missing or non-numeric word gives 0, which is a
  // null handle.
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(word.c_str(), nullptr, 10)));
}

std::string Number(HWND hwnd) { return std::to_string(reinterpret_cast<std::uintptr_t>(hwnd)); }

std::string Geometry(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
         std::to_string(r.bottom - r.top);
}

// Walks depth first: each child is written, then its own children, before its next sibling. A
// handle without a CWnd reports id 0.
void Children(HWND parent, std::string& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    CWnd* wnd = CWnd::FromHandle(child);
    out += Number(child) + " " + std::to_string(wnd ? wnd->GetDlgCtrlID() : 0) + " " +
           std::to_string(IsWindowVisible(child) ? 1 : 0) + " " + Geometry(child) + ";";
    Children(child, out);
  }
}

// The control line lives as long as the application object.
class ControlLine : public QObject {
 public:
  // Being parented to the application lets Qt delete the object, and the server with it, together
  // with the application object.
  explicit ControlLine(QObject* parent) : QObject(parent) {}
  detail::LocalLineServer server;
};

std::string Answer(const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  // Skips widgets with no handle, no CWnd or a WS_CHILD style, so only top-level windows of the
  // layer are listed.
  if (command == "top") {
    std::string out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      const HWND w = detail::HandleOf(widget);
      CWnd* wnd = w ? CWnd::FromHandle(w) : nullptr;
      if (!wnd || (wnd->GetStyle() & WS_CHILD)) continue;
      out +=
          Number(w) + " " + std::to_string(IsWindowVisible(w) ? 1 : 0) + " " + Geometry(w) + " " + Hex(Text(w)) + ";";
    }
    return out;
  }
  if (command == "timers") {
    std::string out;
    // The class field is typeid's implementation-defined name of the dynamic CWnd type, or "-"
    // when the handle has no CWnd.
    for (const RunningTimer& t : RunningTimers()) {
      CWnd* wnd = t.hwnd ? CWnd::FromHandle(t.hwnd) : nullptr;
      out += Number(t.hwnd) + " " + std::to_string(t.id) + " " + std::to_string(t.periodMs) + " " +
             std::to_string(t.ticks) + " " + std::to_string(t.hwnd && IsWindowVisible(t.hwnd) ? 1 : 0) + " " +
             (wnd ? typeid(*wnd).name() : "-") + ";";
    }
    return out;
  }
  std::string handle;
  in >> handle;
  // Every later command takes a handle as its second word; an unknown command word also consumes
  // one before the final error.
  const HWND hwnd = HandleOf(handle);
  if (command == "children") {
    std::string out;
    Children(hwnd, out);
    return out;
  }
  if (command == "post") {
    unsigned long long msg = 0, wParam = 0;
    long long lParam = 0;
    in >> msg >> wParam >> lParam;
    // Numbers missing from the line stay 0.
    return PostMessage(hwnd, static_cast<UINT>(msg), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))
               ? "ok"
               : "error";
  }
  if (command == "tray") {
    std::string out;
    // GetTrayIcon answers one id at a time, so every id from 0 to 0xFFFF is tried, which is 65536
    // lookups.
    for (UINT id = 0; id <= 0xFFFF; ++id) {
      const TrayIconState icon = GetTrayIcon(hwnd, id);
      if (icon.exists) out += std::to_string(id) + " " + Hex(icon.tip) + ";";
    }
    return out;
  }
  if (command == "trayclick") {
    unsigned id = 0, mouse = 0;
    in >> id >> mouse;
    ActivateTrayIcon(hwnd, id, mouse);
    // Answers "ok" whatever happened; ActivateTrayIcon posts nothing when the icon or its callback
    // message is missing.
    return "ok";
  }
  if (command == "repaint") {
    int count = 0;
    in >> count;
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd || count <= 0) return "error";
    const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    // Makes one untimed warm-up redraw, then `count` timed ones, and stops early if a redraw
    // destroyed the window.
    wnd->RedrawWindow(nullptr, nullptr, flags);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count && IsWindow(hwnd); ++i) wnd->RedrawWindow(nullptr, nullptr, flags);
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(spent).count());
  }
  return "error unknown command";
}

}  // namespace

std::string TestControlSocket(int argc, char** argv) {
  const std::size_t n = std::strlen(kTestControlSwitch);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kTestControlSwitch, n) == 0) return argv[i] + n;
  return {};
}

bool StartTestControl(const std::string& socket) {
  if (socket.empty() || !QCoreApplication::instance()) return false;
  // Whoever may reach the socket drives the program: it lives only in a folder of the user's own.
  const std::size_t slash = socket.rfind('/');
  // Takes the folder part of the path: "s" gives ".", "/s" gives "/", and "a/b/s" gives "a/b".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : socket.substr(0, slash);
  const std::string why = PrivateFolderProblem(folder);
  if (!why.empty()) {
    OutputDebugStringA(("test control: " + folder + " " + why + "; not listening\n").c_str());
    return false;
  }
  // Only a socket left by an earlier run is replaced, never another file.
  struct stat st {};
  // lstat does not follow links, so a link at the path counts as "not a socket" and the start is
  // refused.
  if (::lstat(socket.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return false;
    ::unlink(socket.c_str());
  }
  auto* line = new ControlLine(QCoreApplication::instance());
  auto answer = [](const std::string& text) -> std::optional<std::string> {
    // Trims whitespace around the incoming line, such as a trailing carriage return, and appends
    // the newline that ends every answer.
    return Answer(QByteArray::fromStdString(text).trimmed().toStdString()) + "\n";
  };
  // The walk keeps its line open between its questions, which may be a minute apart; its
  // helper opens a new one after a pause (scripts/lib/clientenv.py, Control).
  detail::LocalLineServer::Limits limits;
  limits.maxLine = 64 * 1024;
  limits.maxClients = 4;
  limits.idleMs = 120 * 1000;
  if (!line->server.Listen(socket, answer, limits)) {
    // If listening fails, the ControlLine is deleted at once rather than left under the
    // application.
    delete line;
    return false;
  }
  return true;
}

}  // namespace win
