// The test card the stand-in SDK draws into the window it is given: a child widget over the
// whole window, beneath the window's own children, letting the mouse through to the window.
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <map>
#include <utility>

#include "platform/player/standin_engine.h"
#include "platform/win/detail/window_bridge.h"

namespace player_standin::detail {
namespace {

// The largest bold font, up to `largest` pixels, in which every line fits `width`; a long
// replay id in a small video area would otherwise run off both edges.
QFont FittingFont(QFont font, const QString& lines, int width, int largest) {
  font.setBold(true);
  for (int size = largest;; --size) {
    font.setPixelSize(size);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= width || size <= 8) return font;
  }
}

class TestCard : public QWidget {
 public:
  TestCard(QWidget* parent, std::shared_ptr<CardState> state) : QWidget(parent), state_(std::move(state)) {
    setObjectName("vq-player-card");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    timer_.setParent(this);  // found by its card
    connect(&timer_, &QTimer::timeout, this, [this] {
      {
        std::lock_guard<std::mutex> lock(state_->mutex);
        ++state_->frames;
      }
      update();
    });
    lower();
    show();
  }
  ~TestCard() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->shown = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
      QTimer::singleShot(0, this, [this] { lower(); });
    return false;
  }

  // Frames come only while the card can be seen: a hidden tab or window wakes nobody.
  void showEvent(QShowEvent*) override { timer_.start(100); }
  void hideEvent(QHideEvent*) override { timer_.stop(); }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    bool live;
    uint64_t frames;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      live = state_->live;
      frames = state_->frames;
    }
    p.fillRect(r, QColor(18, 22, 30));
    // Colour bars across the upper two thirds.
    static const QColor bars[] = {QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192), QColor(0, 192, 0),
                                  QColor(192, 0, 192),   QColor(192, 0, 0),   QColor(0, 0, 192)};
    const int barH = r.height() * 2 / 3;
    for (int i = 0; i < 7; ++i) {
      const int x0 = r.width() * i / 7, x1 = r.width() * (i + 1) / 7;
      p.fillRect(QRect(x0, 0, x1 - x0, barH), bars[i]);
    }
    // A moving marker shows frames arriving.
    const int markX = r.width() > 40 ? static_cast<int>(frames * 8 % static_cast<uint64_t>(r.width() - 40)) : 0;
    p.fillRect(QRect(markX, barH, 40, 6), live ? QColor(230, 60, 60) : QColor(60, 160, 230));
    p.setPen(Qt::white);
    const QString clock = QDateTime::currentDateTime().toString("HH:mm:ss");
    const QString text = QString::fromStdString(state_->Text());
    const QString lines = QString("%1\n%2  frame %3").arg(text, clock).arg(static_cast<qulonglong>(frames));
    p.setFont(FittingFont(p.font(), lines, r.width() - 16, std::max(12, std::min(28, r.height() / 14))));
    const QRect band(0, barH + 8, r.width(), r.height() - barH - 8);
    p.drawText(band, Qt::AlignHCenter | Qt::AlignTop, lines);
    // The badge: LIVE in red, VOD in blue.
    const QRect badge(12, 12, 90, 34);
    p.fillRect(badge, live ? QColor(200, 30, 30) : QColor(30, 110, 200));
    p.drawText(badge, Qt::AlignCenter, live ? "LIVE" : "VOD");
  }

 private:
  std::shared_ptr<CardState> state_;
  QTimer timer_;
};

std::map<const CardState*, QPointer<TestCard>>& Cards() {
  static std::map<const CardState*, QPointer<TestCard>> cards;  // GUI thread only
  return cards;
}

template <class F>
void OnGui(F work) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) work();
  else QMetaObject::invokeMethod(app, work, Qt::QueuedConnection);
}

void Remove(const CardState* key) {
  auto found = Cards().find(key);
  if (found == Cards().end()) return;
  if (found->second) delete found->second.data();
  Cards().erase(found);
}

}  // namespace

void ShowCard(HWND window, std::shared_ptr<CardState> state) {
  OnGui([window, state = std::move(state)] {
    Remove(state.get());
    QWidget* host = win::detail::WidgetOf(window);
    if (!host) return;
    Cards()[state.get()] = new TestCard(host, state);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->shown = true;
  });
}

void HideCard(const std::shared_ptr<CardState>& state) {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->shown = false;
  }
  const CardState* key = state.get();
  OnGui([key] { Remove(key); });
}

bool CardShown(const std::shared_ptr<CardState>& state) {
  std::lock_guard<std::mutex> lock(state->mutex);
  return state->shown;
}

}  // namespace player_standin::detail
