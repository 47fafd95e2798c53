// The profit curve keeps the picture of its plot between paints and draws only the crosshair over
// it: a new reply and the crosshair coming and going must show exactly what a panel made afresh
// with the same data shows.
#include <gtest/gtest.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "market/trading/account/CYkLineDlg.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

constexpr int kWidth = 600, kHeight = 430;

// Sixty days from 2026-10-01; `wave` shapes the account line.
DayMap Days(double base, double amplitude, double wave) {
  DayMap out;
  for (int d = 0; d < 60; ++d) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 9;
    t.tm_mday = 1 + d;
    t.tm_isdst = -1;
    std::mktime(&t);
    char key[16], value[32];
    std::strftime(key, sizeof key, "%Y-%m-%d", &t);
    std::snprintf(value, sizeof value, "%f", base + amplitude * std::sin(d / wave));
    out[key] = value;
  }
  return out;
}

struct Panel {
  Panel(const DayMap& index, const DayMap& account) {
    frame.CreateTop(0, 0, kWidth, kHeight);
    frame.ShowWindow(SW_SHOW);
    curve.Create(&frame);
    curve.MoveWindow(0, 0, kWidth, kHeight);
    curve.ShowWindow(SW_SHOW);
    curve.TakeCurve(0, CMD_QUERY_INDEX_KLINE, index);
    curve.TakeCurve(0, CMD_QUERY_PROFIT_CURVE, account);
    vqtest::PumpUntilIdle(100);
  }
  ~Panel() {
    curve.DestroyWindow();
    frame.DestroyWindow();
  }
  QImage Shot() {
    vqtest::PumpUntilIdle(50);
    return wintest::Grab(curve);
  }
  void MoveMouse(int x, int y) {
    wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(curve, x, y), Qt::NoButton);
    vqtest::PumpUntilIdle(50);
  }
  wintest::Recorder frame;
  CYkLineDlg curve;
};

const DayMap kIndex = Days(3800, 120, 7);
const DayMap kAccountA = Days(1.0, 0.05, 5);
const DayMap kAccountB = Days(1.0, 0.08, 3);

TEST(CurvePicture, ANewReplyShowsAsAFreshPanelDrawsIt) {
  Panel panel(kIndex, kAccountA);
  const QImage before = panel.Shot();
  panel.curve.TakeCurve(0, CMD_QUERY_PROFIT_CURVE, kAccountB);
  const QImage after = panel.Shot();
  Panel fresh(kIndex, kAccountB);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, fresh.Shot());
}

TEST(CurvePicture, TheCrosshairIsDrawnOverThePictureAndLeavesNoTrace) {
  Panel panel(kIndex, kAccountA);
  const QImage plain = panel.Shot();
  const CurvePlot p = panel.curve.Plot();
  ASSERT_TRUE(p.drawable);
  panel.MoveMouse(p.plot.left + p.plot.Width() / 3, p.plot.top + 20);
  ASSERT_TRUE(panel.curve.CrosshairState().shown);
  const QImage crossed = panel.Shot();
  EXPECT_NE(crossed, plain);
  // The crosshair's vertical line crosses the plot in black.
  const int x = panel.curve.CrosshairState().x;
  EXPECT_EQ(crossed.pixelColor(x, p.plot.top + p.plot.Height() / 2), QColor(0, 0, 0));
  panel.MoveMouse(5, 5);
  ASSERT_FALSE(panel.curve.CrosshairState().shown);
  EXPECT_EQ(panel.Shot(), plain);
}

}  // namespace
