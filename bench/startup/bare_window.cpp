// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows one window, painted
// white, the size of the login dialog.
//
// With `--repaint COUNT WIDTH HEIGHT [X,Y,W,H ...]` it also times the yardstick of a title-bar
// repaint: a bar of that size drawn as a plain Qt program would draw the client's title bar (its
// 1 x 102 background column stretched over the bar, a 168 x 40 logo, a 24 x 24 user picture and
// two lines of text), with one child widget per X,Y,W,H (the client's picture buttons, at their
// places) that draws a translucent picture of its size. The bar is repainted at once COUNT times
// after one warm-up, two seconds after the window is shown (as the benchmark waits for the
// client's main window to settle); it prints "repaint_us=<all of them>".
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
class Bare : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// A translucent picture as the skin's are: premultiplied, an opaque shape on a clear ground.
QImage Picture(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(image.rect()).adjusted(2, 2, -2, -2));
  return image;
}

class PictureButton : public QWidget {
 public:
  PictureButton(QWidget* parent, const QRect& place) : QWidget(parent), picture_(Picture(place.size(), Qt::white)) {
    setGeometry(place);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

 private:
  QImage picture_;
};

class TitleBar : public QWidget {
 public:
  TitleBar(QWidget* parent, QSize size)
      : QWidget(parent),
        background_(1, 102, QImage::Format_RGB32),
        logo_(Picture(QSize(168, 40), QColor(39, 145, 222))),
        user_(Picture(QSize(24, 24), QColor(78, 96, 114))) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the bar covers itself
    resize(size);
    for (int y = 0; y < background_.height(); ++y)
      background_.setPixel(0, y, qRgb(0x22 - y / 8, 0x36 - y / 6, 0x4D - y / 6));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    p.drawImage(QRect(0, 0, w, h), background_);
    p.drawImage(10, (h - logo_.height()) / 2, logo_);
    p.setPen(Qt::white);
    p.drawText(QRect(w - 260, h / 2, 240, 20), Qt::AlignRight, QStringLiteral("学员 12345  个人中心"));
    p.drawImage(w - 290, h / 2, user_);
    p.setPen(QColor(255, 140, 0));
    p.drawText(QRect(w - 560, 10, 240, 30), Qt::AlignCenter, QStringLiteral("客服热线 : 400-000-0000"));
  }

 private:
  QImage background_, logo_, user_;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Bare window;
  window.setWindowTitle("bare window");
  window.resize(680, 430);
  if (argc >= 5 && std::strcmp(argv[1], "--repaint") == 0) {
    const int count = std::atoi(argv[2]);
    const QSize size(std::atoi(argv[3]), std::atoi(argv[4]));
    window.resize(std::max(680, size.width()), std::max(430, size.height() + 100));
    auto* bar = new TitleBar(&window, size);
    for (int i = 5; i < argc; ++i) {
      int x = 0, y = 0, w = 0, h = 0;
      if (std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h) == 4 && w > 0 && h > 0)
        new PictureButton(bar, QRect(x, y, w, h));
    }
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
