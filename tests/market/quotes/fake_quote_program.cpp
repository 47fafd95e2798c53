// A stand-in for an outside market-data program: one plain X11 window, for the quote host's tests
// and the end-to-end walk. The host starts it with the bare command line "admin", so besides its
// arguments it reads its switches from "<its own path>.conf" (key=value lines):
//   title=<UTF-8>      window title (default "FakeQuote")
//   size=WxH           first size (default 480x320)
//   color=RRGGBB       what it paints (default 3366cc)
//   table=1            draws a quote table on that colour, as a quote program shows (the demo's)
//   delay=<ms>         shows its window only after that long
//   fixed=1            size hints with minimum = maximum (a window that cannot be maximised)
//   launcher=<n>       starts itself as a child n generations down; only the last shows a window
//   nopid=1            sets no _NET_WM_PID (found through the X resource extension instead)
//   stay=1             without a display it waits to be ended instead of ending at once
//   report=<file>      appends its argv, working folder, pid, parent, and "term" when told to end
//                      (with where its window was then: "top" on the desktop, "inside" another)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_term = 0;
void OnTerm(int) { g_term = 1; }

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::map<std::string, std::string> Options(int argc, char** argv) {
  std::map<std::string, std::string> o;
  std::ifstream conf(SelfPath() + ".conf");
  for (std::string line; std::getline(conf, line);)
    if (auto eq = line.find('='); eq != std::string::npos) o[line.substr(0, eq)] = line.substr(eq + 1);
  for (int i = 1; i < argc; ++i) {  // --key=value overrides the file
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) continue;
    const auto eq = a.find('=');
    o[a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2)] =
        eq == std::string::npos ? "1" : a.substr(eq + 1);
  }
  return o;
}

void Report(const std::map<std::string, std::string>& o, const std::string& line) {
  auto it = o.find("report");
  if (it == o.end() || it->second.empty()) return;
  std::ofstream out(it->second, std::ios::app);
  out << getpid() << ' ' << line << '\n';
}

// A board of quotes as a market-data program opens with: a header row, then one row a stock with
// its last price and change, rises red and falls green as the exchanges' screens show them.
struct Quote {
  const char* code;
  const char* name;
  double last, previous;
  long volume;
};
constexpr Quote kBoard[] = {
    {"600519", "GZMT", 1688.00, 1672.50, 31250}, {"000001", "PAYH", 11.32, 11.41, 1043200},
    {"601318", "ZGPA", 52.18, 51.77, 402110},    {"600036", "ZSYH", 35.06, 35.30, 388760},
    {"000858", "WLY", 142.35, 139.90, 120340},   {"300750", "NDSD", 201.60, 204.15, 98870},
    {"601012", "LJGF", 18.44, 18.44, 670020},    {"002594", "BYD", 246.80, 241.02, 75410},
    {"600900", "CJDL", 28.71, 28.65, 220980},    {"000333", "MDJT", 71.09, 71.86, 143300},
    {"601888", "ZGZM", 66.50, 65.12, 90330},     {"600276", "HRYY", 46.02, 46.77, 201450},
};

XFontStruct* BoardFont(Display* d) {
  for (const char* name : {"-*-nimbus mono ps-bold-r-normal--18-*-*-*-*-*-iso8859-1",
                           "-*-*-bold-r-normal--18-*-*-*-m-*-iso8859-1", "9x15bold", "fixed"})
    if (XFontStruct* f = XLoadQueryFont(d, name)) return f;
  return nullptr;
}

void DrawBoard(Display* d, Window win, GC gc, XFontStruct* font, unsigned long back) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, win, &a)) return;
  XSetForeground(d, gc, back);
  XFillRectangle(d, win, gc, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
  if (font) XSetFont(d, gc, font->fid);
  const int line = font ? font->ascent + font->descent + 10 : 24;
  const int ascent = font ? font->ascent : 12;
  const int columns[] = {16, 120, 220, 340, 450, 560};
  const unsigned long header = 0xd0d040, plain = 0xe6e6e6, rise = 0xff3c3c, fall = 0x20d040, rule = 0x803030;
  auto text = [&](int column, int row, unsigned long colour, const std::string& t) {
    XSetForeground(d, gc, colour);
    XDrawString(d, win, gc, columns[column], 8 + row * line + ascent, t.c_str(), static_cast<int>(t.size()));
  };
  const char* titles[] = {"Code", "Name", "Last", "Change", "Chg%", "Volume"};
  for (int c = 0; c < 6; ++c) text(c, 0, header, titles[c]);
  XSetForeground(d, gc, rule);
  XDrawLine(d, win, gc, 0, line + 4, a.width, line + 4);
  int row = 1;
  for (const Quote& q : kBoard) {
    const double change = q.last - q.previous;
    const unsigned long colour = change > 0 ? rise : change < 0 ? fall : plain;
    char last[32], delta[32], percent[32], volume[32];
    std::snprintf(last, sizeof last, "%.2f", q.last);
    std::snprintf(delta, sizeof delta, "%+.2f", change);
    std::snprintf(percent, sizeof percent, "%+.2f%%", change * 100 / q.previous);
    std::snprintf(volume, sizeof volume, "%ld", q.volume);
    text(0, row, plain, q.code);
    text(1, row, plain, q.name);
    text(2, row, colour, last);
    text(3, row, colour, delta);
    text(4, row, colour, percent);
    text(5, row, 0x60c0ff, volume);
    XSetForeground(d, gc, rule);
    XDrawLine(d, win, gc, 0, (row + 1) * line + 4, a.width, (row + 1) * line + 4);
    ++row;
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto o = Options(argc, argv);
  struct sigaction sa {};
  sa.sa_handler = OnTerm;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  std::string args;
  for (int i = 0; i < argc; ++i) {  // piece by piece: GCC 12 -O3 -Wrestrict on `"|" + std::string`
    if (i) args += '|';
    args += argv[i];
  }
  char cwd[4096] = {};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  Report(o, "argv=" + args);
  Report(o, "cwd=" + std::string(cwd));
  Report(o, "ppid=" + std::to_string(getppid()));

  const int generations = o.count("launcher") ? std::atoi(o["launcher"].c_str()) : 0;
  if (generations > 0) {
    // A launcher: the next generation is this program again, one step fewer; it waits for it.
    const std::string self = SelfPath();
    std::string next = "--launcher=" + std::to_string(generations - 1);
    const pid_t child = fork();
    if (child == 0) {
      char* av[] = {argv[0], next.data(), nullptr};
      execv(self.c_str(), av);
      _exit(127);
    }
    while (!g_term) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return 0;
      usleep(20000);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    Report(o, "term");
    return 0;
  }

  if (o.count("delay")) {
    for (int left = std::atoi(o["delay"].c_str()); left > 0 && !g_term; left -= 20) usleep(20000);
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    Report(o, "nodisplay");
    if (!o.count("stay")) return 2;
    while (!g_term) usleep(20000);
    Report(o, "term");
    return 0;
  }
  int w = 480, h = 320;
  if (o.count("size")) std::sscanf(o["size"].c_str(), "%dx%d", &w, &h);
  const unsigned long color = o.count("color") ? std::strtoul(o["color"].c_str(), nullptr, 16) : 0x3366cc;
  const int screen = DefaultScreen(d);
  Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 40, 40, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                   0, 0, color);
  const std::string title = o.count("title") ? o["title"] : "FakeQuote";
  Xutf8SetWMProperties(d, win, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  XClassHint cls{const_cast<char*>("fakequote"), const_cast<char*>("FakeQuote")};
  XSetClassHint(d, win, &cls);
  if (!o.count("nopid")) {
    const long pid = getpid();
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
  }
  if (o.count("fixed")) {
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = w;
    hints->min_height = hints->max_height = h;
    XSetWMNormalHints(d, win, hints);
    XFree(hints);
  }
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, win, &deleteWindow, 1);
  XSelectInput(d, win, ExposureMask | StructureNotifyMask | KeyPressMask | FocusChangeMask | ButtonPressMask);
  XMapWindow(d, win);
  XFlush(d);
  Report(o, "window=" + std::to_string(win));

  const bool table = o.count("table") && o["table"] == "1";
  GC gc = table ? XCreateGC(d, win, 0, nullptr) : nullptr;
  XFontStruct* font = table ? BoardFont(d) : nullptr;

  pollfd pfd{ConnectionNumber(d), POLLIN, 0};
  bool running = true;
  while (running && !g_term) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) running = false;
      if (e.type == KeyPress) Report(o, "key");
      if (e.type == ButtonPress) Report(o, "click");
      if (e.type == FocusIn) Report(o, "focus");
      if (table && e.type == Expose && e.xexpose.count == 0) DrawBoard(d, win, gc, font, color);
      if (e.type == DestroyNotify && e.xdestroywindow.window == win) {
        // Someone else destroyed our window (its host went without handing it back).
        Report(o, "destroyed");
        running = false;
        win = 0;
      }
    }
    poll(&pfd, 1, 50);
  }
  if (g_term) {
    // Where its window was when it was told to end: back on the desktop, or still in a host.
    std::string where = "gone";
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (win && XQueryTree(d, win, &root, &parent, &kids, &n)) {
      where = parent == root ? "top" : "inside";
      if (kids) XFree(kids);
    }
    Report(o, "term window=" + where);
  }
  if (font) XFreeFont(d, font);
  if (gc) XFreeGC(d, gc);
  if (win) XDestroyWindow(d, win);
  XCloseDisplay(d);
  return 0;
}
