// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows one window, painted
// white, the size of the login dialog.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {
class Bare : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Bare window;
  window.setWindowTitle("bare window");
  window.resize(680, 430);
  window.show();
  return app.exec();
}
