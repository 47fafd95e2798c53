// Run: build/bench/bench/courses/courses_bench (Release). Starts the web API stand-in itself;
// SLOW_MS sets how long the stand-in takes for each feed picture (default 500).
#include <benchmark/benchmark.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "lessons/community/CVqQuanContentDlg.h"
#include "lessons/courses/CMfkView.h"
#include "lessons/video/CVideoView.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/window_bench.h"
#include "comm/util/PaintUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/WebMessages.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "ui/SkinResources.h"

namespace {

struct Rig {
  Rig() {
    session.LoadCourses();
    vqtest::PumpUntil(
        [&] {
          for (const auto& [key, list] : session.request->GetCourseMap())
            for (const CourseInfo& c : list)
              if (c.picturePath[0] && !c.picture) return false;
          return true;
        },
        15000);
    frame.CreateTop(0, 0, 1920, 1080, WS_POPUP | WS_VISIBLE);
    frame.ShowWindow(SW_SHOW);
  }
  webbrotest::Session session;
  wintest::Recorder frame;
  std::unique_ptr<CMfkView> grid;    // made by the grid benchmarks; goes before the frame
  std::unique_ptr<CVideoView> page;  // made by the video page's benchmark
};

// The grid and the video page fill the same frame: the one measured is shown alone, as the
// other, shown over it, would keep it from being painted (whichever benchmark ran first).
void ShowAlone(CWnd& view) {
  Rig& rig = vqbench::TheRig<Rig>();
  for (CWnd* other : {static_cast<CWnd*>(rig.grid.get()), static_cast<CWnd*>(rig.page.get())})
    if (other && other != &view) other->ShowWindow(SW_HIDE);
  view.ShowWindow(SW_SHOW);
  vqtest::PumpUntilIdle(100);
}

// CPU time of the calling thread: what the GUI thread itself spent, whatever else the machine ran.
qint64 ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest gap between the ticks of a 1 ms timer on the GUI thread from Start to Stop (what a
// user waits for the window), when it ended, the most GUI-thread CPU time between two ticks (the
// window's own longest piece of work), and the GUI thread's CPU time in all.
class GuiStallWatch {
 public:
  GuiStallWatch() {
    tick_.setInterval(1);
    QObject::connect(&tick_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    last_ = worst_ = worstAt_ = worstCpu_ = 0;
    lastCpu_ = firstCpu_ = ThreadCpuNs();
    tick_.start();
  }
  void Stop() {
    Tick();
    tick_.stop();
    cpu_ = ThreadCpuNs() - firstCpu_;
  }
  double WorstMs() const { return worst_ / 1e6; }
  double WorstAtMs() const { return worstAt_ / 1e6; }
  double WorstCpuMs() const { return worstCpu_ / 1e6; }
  double CpuMs() const { return cpu_ / 1e6; }
  double ElapsedMs() const { return static_cast<double>(clock_.elapsed()); }

 private:
  void Tick() {
    const qint64 now = clock_.nsecsElapsed(), cpu = ThreadCpuNs();
    if (now - last_ > worst_) {
      worst_ = now - last_;
      worstAt_ = now;
    }
    worstCpu_ = std::max(worstCpu_, cpu - lastCpu_);
    last_ = now;
    lastCpu_ = cpu;
  }
  QTimer tick_;
  QElapsedTimer clock_;
  qint64 last_ = 0, worst_ = 0, worstAt_ = 0, worstCpu_ = 0, lastCpu_ = 0, firstCpu_ = 0, cpu_ = 0;
};

OpinionInfo FiftyPictures(const webbrotest::Session& s, int round) {
  OpinionInfo o;
  o.publishTime = 0;
  o.userNickname = "股海老船长";
  o.content = "今天大盘缩量震荡。";
  for (int i = 0; i < 50; ++i) {
    OpinionImage im;
    const std::string name = "opinion/thumb_" + std::to_string(round) + "_" + std::to_string(i) + ".png";
    im.thumbnailUrl = s.Url("/" + name);
    im.bigImageUrl = s.Url("/" + name);
    o.images.push_back(im);
  }
  return o;
}

// The body pane of a post page shows 50 thumbnails that the stand-in answers after 500 ms each;
// a 1 ms timer on the GUI thread measures the longest gap between its ticks until all are drawn.
void BM_FeedLongestGuiStallWhile50PicturesLoad(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  rig.session.web.Set("slow_picture", std::getenv("SLOW_MS") ? std::getenv("SLOW_MS") : "500");
  double longest = 0, longestAt = 0, total = 0, longestCpu = 0;
  // Counted over the whole run: every repetition starts with pictures of names never fetched, in a
  // folder of its own, as the first one does.
  static int round = 0;
  for (auto _ : state) {
    ++round;
    const std::string folder = rig.session.dir.File("feed" + std::to_string(round));
    std::filesystem::create_directories(folder);
    FeedPictureCache::Options options;
    options.folder = folder;
    auto cache = std::make_shared<FeedPictureCache>(options);
    CVqQuanContentDlg pane;
    pane.m_pictures = cache;
    pane.SetOpinion(FiftyPictures(rig.session, round));
    pane.Create(CVqQuanContentDlg::kTemplateId, &rig.frame);
    pane.MoveWindow(0, 0, 1000, 1000);
    pane.ShowWindow(SW_SHOW);
    wintest::Grab(pane);  // the first paint, before any picture; it starts the fetches
    QElapsedTimer settle;
    settle.start();
    vqtest::PumpUntilIdle(200);  // what showing the pane left to do
    state.counters["settle_ms"] = settle.elapsed();
    GuiStallWatch watch;
    watch.Start();
    auto all = [&] {
      for (const OpinionImage& im : pane.m_opinion.images)
        if (!cache->Find(im.thumbnailUrl, nullptr)) return false;
      return true;
    };
    while (!all() && watch.ElapsedMs() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    watch.Stop();
    if (watch.WorstMs() > longest) {
      longest = watch.WorstMs();
      longestAt = watch.WorstAtMs();
    }
    longestCpu = std::max(longestCpu, watch.WorstCpuMs());
    total += watch.ElapsedMs();
    pane.DestroyWindow();
  }
  rig.session.web.Clear("slow_picture");
  state.counters["longest_stall_ms"] = longest;
  // The most GUI-thread CPU time between two ticks: the feed's own longest piece of work.
  state.counters["longest_busy_cpu_ms"] = longestCpu;
  state.counters["stall_ended_at_ms"] = longestAt;
  state.counters["all_shown_ms"] = total / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_FeedLongestGuiStallWhile50PicturesLoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 1 ms timer with nothing to load, for as long: what the machine alone does to the GUI
// thread (other processes, the scheduler). The feed's figure is read beside this one.
void BM_IdleEventLoopLongestGapBaseline(benchmark::State& state) {
  double longest = 0, longestCpu = 0;
  for (auto _ : state) {
    GuiStallWatch watch;
    watch.Start();
    while (watch.ElapsedMs() < 7000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    watch.Stop();
    longest = std::max(longest, watch.WorstMs());
    longestCpu = std::max(longestCpu, watch.WorstCpuMs());
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["longest_busy_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_IdleEventLoopLongestGapBaseline)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One paint of the full course grid (latest mode) in a 1920 x 1080 view.
CMfkView& TheGrid() {
  Rig& rig = vqbench::TheRig<Rig>();
  if (!rig.grid) {
    rig.grid = std::make_unique<CMfkView>();
    rig.grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &rig.frame, AFX_IDW_PANE_FIRST);
    rig.grid->OnInitialUpdate();
    rig.grid->SendMessage(WM_COURSES_READY, 0, 0);
    vqtest::PumpUntilIdle(300);
    wintest::Grab(rig.grid->m_gridDlg);
  }
  ShowAlone(*rig.grid);
  return *rig.grid;
}

void BM_PaintFullCourseGrid1920x1080(benchmark::State& state) {
  CMfkViewDlg& grid = TheGrid().m_gridDlg;
  for (auto _ : state) benchmark::DoNotOptimize(wintest::Grab(grid));
  CRect rc;
  grid.GetClientRect(&rc);
  state.counters["cells"] = static_cast<double>(grid.m_cells.size());
  state.counters["rows"] = static_cast<double>(grid.m_categories.size());
  state.counters["columns"] = grid.m_nColumns;
  state.counters["width"] = rc.Width();
  state.counters["height"] = rc.Height();
}
BENCHMARK(BM_PaintFullCourseGrid1920x1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A hot list of N courses fetched while `view` is shown, by a web client of its own (a new
// picture folder each repetition, so every picture is downloaded and decoded anew): it posts
// WM_COURSES_READY to the main window for every course and every picture, the main window relays
// a burst as one notice (as the main frame does) and the view reads the courses and repaints. From
// the request until `shown` reaches `expected` (the view holds every course it lists with its
// picture): the longest GUI stall, the longest piece of GUI work, and the GUI thread's CPU time in
// all (and per course: linear when it stays flat from 750 to 1,500).
void CoursesArriveWhileShown(benchmark::State& state, CWnd& view, const std::function<int()>& shown, int expected) {
  Rig& rig = vqbench::TheRig<Rig>();
  const int count = static_cast<int>(state.range(0));
  webbrotest::CoursesRelay relay([&view] { return &view; });
  const WebApiSettings settings = rig.session.StandInSettings();
  double longest = 0, longestCpu = 0, cpu = 0, elapsed = 0;
  int least = expected;
  rig.session.web.Set("courses", std::to_string(count));
  static int round = 0;
  // The stand-in draws each picture in Python the first time it is asked for it (seconds for a
  // long list), then keeps it: it is asked for every picture once before anything is measured, so
  // every repetition of every benchmark meets it warm alike.
  static int warmedUpTo = 0;
  if (count > warmedUpTo) {
    const std::string folder = rig.session.dir.File("warm" + std::to_string(count));
    std::filesystem::create_directories(folder);
    WebApiHooks hooks;
    hooks.currentFolder = [folder] { return folder; };
    CThreadRequest warm(settings, hooks);
    warm.RequestHotCourses(nullptr);
    vqtest::PumpUntil(
        [&] {
          int loaded = 0;
          for (const auto& [key, list] : warm.GetCourseMap())
            for (const CourseInfo& c : list) loaded += c.picture != nullptr;
          return loaded >= count;
        },
        600000);
    warmedUpTo = count;
  }
  for (auto _ : state) {
    const std::string folder = rig.session.dir.File("courses" + std::to_string(++round));
    std::filesystem::create_directories(folder);
    WebApiHooks hooks;
    hooks.currentFolder = [folder] { return folder; };
    hooks.mainWindow = [&relay] { return relay.hwnd(); };
    CThreadRequest request(settings, hooks);
    InstallProcessObjects(rig.session.netAsk.get(), &request);
    relay.notices = relay.relayed = 0;
    GuiStallWatch watch;
    watch.Start();
    request.RequestHotCourses(nullptr);
    // Looking at every course is the benchmark's own work, not the view's: it looks at most every
    // 20 ms and its CPU time is left out of the GUI figure.
    qint64 lookingNs = 0;
    QElapsedTimer sinceLook;
    sinceLook.start();
    auto done = [&] {
      if (sinceLook.elapsed() < 20) return false;
      sinceLook.restart();
      const qint64 before = ThreadCpuNs();
      const bool all = shown() >= expected;
      lookingNs += ThreadCpuNs() - before;
      return all;
    };
    // Sleeps until the next event (the watch ticks every millisecond): the overload with a time
    // limit spins for all of it, and its spinning was most of the GUI thread's CPU time.
    while (!done() && watch.ElapsedMs() < 120000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    watch.Stop();
    vqtest::PumpUntilIdle(100);  // spins while a message is pending: not the view's time
    least = std::min(least, shown());
    longest = std::max(longest, watch.WorstMs());
    longestCpu = std::max(longestCpu, watch.WorstCpuMs());
    cpu += watch.CpuMs() - lookingNs / 1e6;
    elapsed += watch.ElapsedMs();
    // The rig's own client and courses back before this one goes.
    InstallProcessObjects(rig.session.netAsk.get(), rig.session.request.get());
    view.SendMessage(WM_COURSES_READY, 0, 0);
    vqtest::PumpUntilIdle(100);
  }
  rig.session.web.Clear("courses");
  // Fewer than expected: some course did not reach the view with its picture in two minutes.
  state.counters["least_shown"] = least;
  state.counters["expected"] = expected;
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["longest_stall_ms"] = longest;
  state.counters["longest_busy_cpu_ms"] = longestCpu;
  state.counters["gui_cpu_ms"] = cpu / n;
  state.counters["gui_cpu_us_per_course"] = cpu / n * 1000 / count;
  state.counters["all_shown_ms"] = elapsed / n;
  state.counters["notices"] = relay.notices;
  state.counters["relayed"] = relay.relayed;
}

void BM_GridWhileCoursesAndPicturesArrive(benchmark::State& state) {
  CMfkView& view = TheGrid();
  CMfkViewDlg& grid = view.m_gridDlg;
  auto shown = [&] {
    int cells = 0;
    for (const auto& cat : grid.m_categories)
      for (const auto& cell : cat.courses) cells += cell.source != nullptr || !cell.hasPicturePath;
    return cells;
  };
  CoursesArriveWhileShown(state, view, shown, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GridWhileCoursesAndPicturesArrive)
    ->Arg(750)
    ->Arg(1500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same list while the video page of course K0004 is shown: its related-courses strip lists
// every other course of K0004's category (the stand-in's list repeats 3 of every 20 courses
// there), each with its picture once it came.
void BM_VideoPageWhileCoursesAndPicturesArrive(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  std::unique_ptr<CVideoView>& page = rig.page;
  if (!page) {
    page = std::make_unique<CVideoView>();
    page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &rig.frame, AFX_IDW_PANE_FIRST + 1);
    page->OnInitialUpdate();
    page->m_webDlg.ShowWindow(SW_SHOW);
  }
  ShowAlone(*page);
  std::string category;
  for (const auto& [key, list] : rig.session.request->GetCourseMap())
    for (const CourseInfo& c : list)
      if (FieldText(c.courseId) == "K0004") category = key;
  SetFieldText(page->m_webDlg.m_szSeriesKey, category);
  SetFieldText(page->m_webDlg.m_szCurrentId, "K0004");
  page->m_webDlg.LoadRelatedCourses();
  auto shown = [&] {
    int rows = 0;
    for (const auto& r : page->m_webDlg.GetRelatedRows()) rows += !r.fromSeries && (r.image || r.picturePath.empty());
    return rows;
  };
  int related = -1;  // K0004 itself is not listed
  for (int i = 0; i < state.range(0); ++i) related += i % 20 >= 3 && i % 20 <= 5;
  CoursesArriveWhileShown(state, *page, shown, related);
}
BENCHMARK(BM_VideoPageWhileCoursesAndPicturesArrive)
    ->Arg(750)
    ->Arg(1500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same scene with a bare QPainter: the background, each row's banner, each visible course's
// picture scaled into its cell, the translucent band, the text band and its three texts.
struct BareScene {
  BareScene() {
    CMfkViewDlg& grid = TheGrid().m_gridDlg;
    grid.GetClientRect(&rc);
    for (const auto& [key, list] : vqbench::TheRig<Rig>().session.request->GetCourseMap())
      for (const CourseInfo& c : list)
        if (picture.isNull() && c.picture) picture.load(QString::fromStdString(c.picturePath));
    banner = QImage(231, 234, QImage::Format_RGB32);
    banner.fill(QColor(30, 116, 184));
    font = QFont(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    columns = grid.m_nColumns;
    margin = grid.m_nMargin;
    rows = std::min<int>(static_cast<int>(grid.m_categories.size()), rc.Height() / 258 + 1);
    for (int r = 0; r < rows; ++r)
      perRow.push_back(std::min<int>(columns - 1, static_cast<int>(grid.m_categories[r].courses.size())));
  }
  void Draw(QPainter& p) const {
    p.setFont(font);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(QRect(0, 0, rc.Width(), rc.Height()), QColor(22, 22, 22));
    for (int r = 0; r < rows; ++r) {
      const int y = 258 * r;
      p.drawImage(margin, y, banner);
      for (int c = 1; c <= perRow[r]; ++c) {
        const int x = margin + 255 * c;
        if (!picture.isNull()) p.drawImage(QRect(x, y, 231, 173), picture);
        p.fillRect(x, y + 139, 231, 34, QColor(0, 0, 0, 150));
        p.fillRect(x, y + 173, 231, 61, QColor(255, 255, 255));
        p.setPen(Qt::black);
        p.drawText(x + 15, y + 173, 216, 30, Qt::AlignVCenter, texts[0]);
        p.drawText(x + 15, y + 203, 100, 30, Qt::AlignVCenter, texts[1]);
        p.drawText(x + 130, y + 203, 100, 30, Qt::AlignVCenter, texts[2]);
      }
    }
  }
  CRect rc;
  QImage picture, banner;
  QFont font;
  const QString texts[3] = {QStringLiteral("K线组合：早晨之星与黄昏之星"), QStringLiteral("赵铭"),
                            QStringLiteral("1200")};
  int columns = 0, margin = 0, rows = 0;
  std::vector<int> perRow;
};

void BM_BareQPainterSameGrid(benchmark::State& state) {
  const BareScene scene;
  QImage image(scene.rc.Width(), scene.rc.Height(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    scene.Draw(p);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterSameGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The grid's own drawing alone: what its paint draws, into a memory context of the grid's size,
// without the window system's part of a paint (its surfaces and the grab). Set beside the bare
// QPainter figure above.
void BM_GridRenderOnly1920x1080(benchmark::State& state) {
  CMfkViewDlg& grid = TheGrid().m_gridDlg;
  CRect rc;
  grid.GetClientRect(&rc);
  MemDC surface;
  CreateMemDC(surface, nullptr, 0, 0, rc.Width(), rc.Height());
  for (auto _ : state) grid.Render(*surface.dc, rc);
  state.counters["cells"] = static_cast<double>(grid.m_cells.size());
}
BENCHMARK(BM_GridRenderOnly1920x1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A plain Qt widget of the grid's size that paints the bare scene, grabbed as the grid is: what a
// paint costs in this harness whoever draws (Qt's grab, the widget's own surface).
class BareWidget : public QWidget {
 public:
  explicit BareWidget(const BareScene& scene) : scene_(scene) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(scene.rc.Width(), scene.rc.Height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    scene_.Draw(p);
  }

 private:
  const BareScene& scene_;
};

void BM_BareWidgetGrabbedSameGrid(benchmark::State& state) {
  const BareScene scene;
  BareWidget widget(scene);
  widget.show();
  for (auto _ : state) benchmark::DoNotOptimize(widget.grab().toImage());
}
BENCHMARK(BM_BareWidgetGrabbedSameGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
