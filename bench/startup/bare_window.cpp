// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows one window, painted
// white, the size of the login dialog. With `--repaint COUNT WIDTH HEIGHT` it also times the
// yardstick of a title-bar repaint: a plain child widget of that size, painted white, repainted at
// once COUNT times after one warm-up, two seconds after the window is shown (as the benchmark
// waits for the client's main window to settle); it prints "repaint_us=<all of them>".
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
class Bare : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Bare window;
  window.setWindowTitle("bare window");
  window.resize(680, 430);
  if (argc == 5 && std::strcmp(argv[1], "--repaint") == 0) {
    const int count = std::atoi(argv[2]);
    window.resize(std::max(680, std::atoi(argv[3])), std::max(430, std::atoi(argv[4]) + 100));
    auto* bar = new Bare(&window);
    bar->setGeometry(0, 0, std::atoi(argv[3]), std::atoi(argv[4]));
    QTimer::singleShot(2000, bar, [bar, count] {
      bar->repaint();
      QElapsedTimer timer;
      timer.start();
      for (int i = 0; i < count; ++i) bar->repaint();
      std::printf("repaint_us=%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
      std::fflush(stdout);
    });
  }
  window.show();
  return app.exec();
}
