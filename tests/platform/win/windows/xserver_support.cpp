/*
 * Runs window tests against a private Xvfb and observes them from a second X connection.
 * StartServer spawns Xvfb with -displayfd, reads the display number from a pipe and points DISPLAY
 * at it. StartWindowManager can add one of three window managers and polls until it owns WM_S0 and
 * has set _NET_SUPPORTING_WM_CHECK. Outside acts on our windows as another client would, and fakes
 * pointer input through XTest functions loaded with dlopen. The server and window-manager pids
 * live in file globals, and StopServer stops the window manager before Xvfb. RunTestsOnOwnServer
 * starts the server (unless only listing tests), picks the Qt platform, runs the tests inside a
 * QApplication and then stops the server.
 */
#include "tests/platform/win/windows/xserver_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/detail/window_core.h"
#include "tests/support/pump.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xtest {
namespace {

// Pid of the spawned Xvfb; -1 when there is none, and every check is "> 0".
pid_t g_server = -1;

// Starts a program that dies with the test, also when the test crashes. It leads a process group
// of its own, so what it starts in turn (a session bus and its services) ends with it.
pid_t Spawn(char* const argv[], std::initializer_list<const char*> env = {}) {
  // Taken before fork so the child can tell whether the parent already exited before prctl took
  // effect, in which case the death signal would never come and the child quits at once.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  // The parent gets the child's pid, or -1 when fork failed; only the child goes on.
  if (pid != 0) return pid;
  // Making the child a group leader is what lets EndGroup's kill(-leader) reach everything it
  // starts.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  // putenv keeps the pointers rather than copying, which holds here because the child execs
  // straight after.
  for (const char* e : env) putenv(const_cast<char*>(e));
  execvp(argv[0], argv);
  _exit(127);
}

void EndGroup(pid_t leader) {
  // A negative pid signals the whole process group, but only the leader is reaped.
  kill(-leader, SIGTERM);
  waitpid(leader, nullptr, 0);
}
pid_t g_wm = -1;

// The header keeps the display as void* so it needs no Xlib; this casts it back.
Display* D(void* d) { return static_cast<Display*>(d); }

// XTest is looked up at run time: only its run-time library is installed.
struct XTestCalls {
  // Null when the library or the symbol is missing, in which case PointerTo and Button send
  // nothing.
  int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*button)(Display*, unsigned, int, unsigned long) = nullptr;
  XTestCalls() {
    // The handle is never closed, so the function pointers stay valid for the whole run.
    if (void* lib = dlopen("libXtst.so.6", RTLD_NOW)) {
      motion = reinterpret_cast<decltype(motion)>(dlsym(lib, "XTestFakeMotionEvent"));
      button = reinterpret_cast<decltype(button)>(dlsym(lib, "XTestFakeButtonEvent"));
    }
  }
};
// Function-local static: the library is looked up once, on first use.
XTestCalls& Calls() {
  static XTestCalls calls;
  return calls;
}

// WM_S0 is the manager selection for screen 0; it has an owner only while a window manager holds
// the screen.
bool SelectionOwned(Display* d) { return XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False)) != 0; }

// A window manager that finished starting announces itself on the root window.
bool Announced(Display* d) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for one 32-bit WINDOW item; n == 1 means the property is there and names a window.
  const int r = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                   False, XA_WINDOW, &type, &format, &n, &after, &data);
  if (data) XFree(data);
  return r == Success && n == 1;
}

}  // namespace

bool StartServer() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Xvfb picks a free display itself and writes its number, then a newline, to this descriptor.
  std::string fd = std::to_string(fds[1]);
  char prog[] = "/usr/bin/Xvfb";
  char displayfd[] = "-displayfd";
  char screen[] = "-screen";
  char zero[] = "0";
  char geometry[] = "1280x1024x24";
  char nolisten[] = "-nolisten";
  char tcp[] = "tcp";
  char* argv[] = {prog, displayfd, fd.data(), screen, zero, geometry, nolisten, tcp, nullptr};
  g_server = Spawn(argv);
  if (g_server <= 0) return false;
  // Closing our copy of the write end lets read return end-of-file if Xvfb dies without writing,
  // instead of blocking.
  close(fds[1]);
  std::string number;
  char ch;
  while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  close(fds[0]);
  // Nothing read means Xvfb failed or exited before it announced a display.
  if (number.empty()) {
    StopServer();
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void StopServer() {
  // The window manager is a client of this server, so it goes first.
  StopWindowManager();
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = -1;
  }
}

bool HaveServer() { return g_server > 0; }

// Meaningful only while g_wm > 0.
WindowManager g_wmKind = WindowManager::kOpenbox;

bool StartWindowManager(WindowManager wm) {
  // The same kind already running is reused rather than restarted.
  if (g_wm > 0 && g_wmKind == wm) return true;
  StopWindowManager();
  char openbox[] = "/usr/bin/openbox";
  char metacity[] = "/usr/bin/metacity";
  char bus[] = "/usr/bin/dbus-run-session";
  char dashes[] = "--";
  char xfwm4[] = "/usr/bin/xfwm4";
  char sm[] = "--sm-disable";
  char composite[] = "--no-composite";
  char xfwmComposite[] = "--compositor=off";
  char xfwmSm[] = "--sm-client-disable";
  char* openboxArgs[] = {openbox, sm, nullptr};
  char* metacityArgs[] = {metacity, sm, composite, nullptr};
  char* xfwm4Args[] = {bus, dashes, xfwm4, xfwmComposite, xfwmSm, nullptr};
  // Any value other than kOpenbox or kMetacity picks the xfwm4 command.
  char** argv = wm == WindowManager::kOpenbox ? openboxArgs : wm == WindowManager::kMetacity ? metacityArgs : xfwm4Args;
  // For xfwm4, argv[0] is dbus-run-session, so xfwm4's own binary is checked separately.
  if (access(argv[0], X_OK) != 0 || (wm == WindowManager::kXfwm4 && access(xfwm4, X_OK) != 0)) return false;
  // Metacity reads its settings through GSettings: the memory backend needs no session bus.
  if (wm == WindowManager::kMetacity) g_wm = Spawn(argv, {"GSETTINGS_BACKEND=memory"});
  else if (wm == WindowManager::kXfwm4) g_wm = Spawn(argv, {"NO_AT_BRIDGE=1"});
  else g_wm = Spawn(argv);
  if (g_wm <= 0) {
    g_wm = -1;
    return false;
  }
  g_wmKind = wm;
  Outside x;
  if (!x.ok()) return false;
  // 800 polls 25 ms apart bound the wait at about 20 seconds.
  for (int i = 0; i < 800; ++i) {
    if (SelectionOwned(D(x.display)) && Announced(D(x.display))) {
      usleep(300000);  // it manages the windows that are already there
      return true;
    }
    int status = 0;
    // WNOHANG reaps a window manager that already exited, so a dead one ends the wait early.
    if (waitpid(g_wm, &status, WNOHANG) == g_wm) break;
    usleep(25000);
  }
  g_wm = -1;
  return false;
}

void StopWindowManager() {
  // No-op when none is running.
  if (g_wm <= 0) return;
  EndGroup(g_wm);
  g_wm = -1;
}

bool WindowManagerRunning() { return g_wm > 0; }

// Connects to whatever DISPLAY names; null when no server answers, which ok() reports.
Outside::Outside() { display = XOpenDisplay(nullptr); }
Outside::~Outside() {
  if (display) XCloseDisplay(D(display));
}

// Waits until the server has handled every request sent so far, so later queries see their
// effects.
void Outside::Sync() { XSync(D(display), False); }

// IsViewable means mapped with all ancestors mapped as well.
bool Outside::Viewable(unsigned long w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(D(display), w, &a)) return false;
  return a.map_state == IsViewable;
}

unsigned long Outside::FocusWindow() {
  Window w = 0;
  int revert = 0;
  // The result may also be None or PointerRoot rather than a window.
  XGetInputFocus(D(display), &w, &revert);
  return w;
}

QSize Outside::MinimumSizeHint(unsigned long w) {
  XSizeHints hints{};
  long supplied = 0;
  // An empty QSize when the window has no normal hints or no minimum size among them.
  if (!XGetWMNormalHints(D(display), w, &hints, &supplied) || !(hints.flags & PMinSize)) return QSize();
  return QSize(hints.min_width, hints.min_height);
}

QRect Outside::Geometry(unsigned long w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(D(display), w, &a)) return QRect();
  int x = 0, y = 0;
  Window child;
  // Translating the window's own origin to root coordinates gives its screen position; the size
  // comes from the attributes.
  XTranslateCoordinates(D(display), w, DefaultRootWindow(D(display)), 0, 0, &x, &y, &child);
  return QRect(x, y, a.width, a.height);
}

void Outside::MoveResize(unsigned long w, const QRect& r) {
  XMoveResizeWindow(D(display), w, r.x(), r.y(), static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
  Sync();
}

void Outside::Iconify(unsigned long w) {
  XIconifyWindow(D(display), w, DefaultScreen(D(display)));
  Sync();
}

void Outside::PointerTo(QPoint p) {
  // Screen -1 means the pointer's current screen; the pump lets our Qt loop take the resulting
  // events.
  if (Calls().motion) Calls().motion(D(display), -1, p.x(), p.y(), 0);
  Sync();
  vqtest::PumpFor(30);
}

void Outside::Button(bool down) {
  // Button 1 is the left button.
  if (Calls().button) Calls().button(D(display), 1, down ? True : False, 0);
  Sync();
  vqtest::PumpFor(30);
}

unsigned long Outside::CreateForeign(const QRect& r, const std::string& title, const std::string& cls) {
  Display* d = D(display);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), r.x(), r.y(), static_cast<unsigned>(r.width()),
                                       static_cast<unsigned>(r.height()), 0, 0, 0x336699);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  // XClassHint takes non-const char*, so the instance name is a copy; name and class are both cls.
  std::string instance = cls;
  XClassHint hint{instance.data(), const_cast<char*>(cls.c_str())};
  XSetClassHint(d, w, &hint);
  XMapWindow(d, w);
  Sync();
  return w;
}

void Outside::UseForeign(unsigned long w) {
  Display* d = D(display);
  // The server's time now, from a property change on the window.
  XSelectInput(d, w, PropertyChangeMask);
  // A zero-length change still produces a PropertyNotify, whose timestamp is the server's current
  // time; XWindowEvent blocks for it, which is why the mask is selected first.
  const Atom stamp = XInternAtom(d, "VQ_TEST_STAMP", False);
  XChangeProperty(d, w, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent e;
  XWindowEvent(d, w, PropertyChangeMask, &e);
  const unsigned long now = e.xproperty.time;
  // A fresh user time makes the window count as just used when a window manager weighs focus
  // requests.
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&now), 1);
  // Activated as the user's click on it would: through the window manager when there is one.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 2;  // from a pager: the user asked
  ev.xclient.data.l[1] = static_cast<long>(now);
  // EWMH requests go to the root with these masks so the window manager receives them; the raise
  // and focus below act even with no window manager.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToParent, now);
  Sync();
}

int Outside::WmState(unsigned long w) {
  Display* d = D(display);
  const Atom state = XInternAtom(d, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  int value = -1;
  // Xlib hands format-32 data back as longs; the first is the state.
  if (XGetWindowProperty(d, w, state, 0, 2, False, state, &type, &format, &n, &after, &data) == Success && data &&
      format == 32 && n >= 1)
    value = static_cast<int>(reinterpret_cast<const long*>(data)[0]);
  if (data) XFree(data);
  return value;
}

int Outside::InitialState(unsigned long w) {
  XWMHints* hints = XGetWMHints(D(display), w);
  const int value = hints && (hints->flags & StateHint) ? hints->initial_state : -1;
  if (hints) XFree(hints);
  return value;
}

unsigned long Outside::TransientFor(unsigned long w) {
  Window owner = 0;
  return XGetTransientForHint(D(display), w, &owner) ? owner : 0;
}

std::vector<std::string> Outside::AtomList(unsigned long w, const char* property) {
  Display* d = D(display);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> out;
  // At most 64 items are read; atoms beyond that are left out.
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 64, False, XA_ATOM, &type, &format, &n, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < n; ++i) {
      char* name = XGetAtomName(d, atoms[i]);
      // A name that cannot be read becomes "" so the list keeps one entry per atom.
      out.emplace_back(name ? name : "");
      if (name) XFree(name);
    }
  }
  if (data) XFree(data);
  return out;
}

int Outside::StackingIndex(unsigned long w) {
  Display* d = D(display);
  const Window root = DefaultRootWindow(d);
  // Up to the child of the root that holds it: the frame a window manager made for it.
  Window top = w;
  // Climbs to the root's direct child; with no frame the loop stops at w itself.
  for (;;) {
    Window r = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, top, &r, &parent, &kids, &n)) return -1;
    if (kids) XFree(kids);
    // A parent of 0 means w is the root.
    if (parent == root || parent == 0) break;
    top = parent;
  }
  Window r = 0, parent = 0, *kids = nullptr;
  unsigned int n = 0;
  int index = -1;
  // XQueryTree lists the root's children bottom to top, so a higher index is higher in the stack.
  if (XQueryTree(d, root, &r, &parent, &kids, &n))
    for (unsigned int i = 0; i < n; ++i)
      if (kids[i] == top) index = static_cast<int>(i);
  if (kids) XFree(kids);
  return index;
}

void Outside::Destroy(unsigned long w) {
  XDestroyWindow(D(display), w);
  Sync();
}

int RunTestsOnOwnServer(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests starts no server and uses the offscreen platform.
  const bool listing = testing::GTEST_FLAG(list_tests);
  const bool haveX = !listing && StartServer();
  // Set before QApplication exists, since Qt reads it when the application is constructed.
  setenv("QT_QPA_PLATFORM", haveX ? "xcb" : "offscreen", 1);
  int rc = 0;
  {
    // Scoped so the application and its X connection are gone before StopServer kills Xvfb.
    QApplication app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  StopServer();
  return rc;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) vqtest::PumpFor(10);
  // The last check counts, so a condition met right at the time limit still succeeds.
  return done();
}

unsigned long NativeOf(const CWnd& wnd) {
  QWidget* w = wnd.Core()->widget;
  // 0 when the window has no widget; winId is that of the top-level widget.
  return w ? static_cast<unsigned long>(w->window()->winId()) : 0;
}

QImage GrabScreen(const QRect& r) {
  QScreen* s = QGuiApplication::primaryScreen();
  // Window id 0 grabs the given rectangle of the whole screen; RGB32 makes the pixels comparable.
  return s->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace xtest
