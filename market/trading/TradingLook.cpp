#include "market/trading/TradingLook.h"

#include "market/trading/TradingFigures.h"
#include "ui/CFrameDlg.h"
#include "ui/SkinResources.h"

namespace {
constexpr COLORREF kBandGrey = RGB(115, 115, 115);
COLORREF Slot(int i) { return g_skin.colors[i]; }
}  // namespace

const OrderFormStyle& OrderFormLook() {
  static const OrderFormStyle s{kBandGrey, Slot(3), Slot(33), Slot(6),
                                Slot(4), Slot(3), kBandGrey, Slot(3), Slot(14),
                                Slot(3), Slot(6), Slot(6),
                                Slot(19),
                                &g_skin.fonts[1], &g_skin.fonts[0]};
  return s;
}

const QuotePanelStyle& QuotePanelLook() {
  static const QuotePanelStyle s{Slot(3), kBandGrey, Slot(3), Slot(33),
                                 Slot(2), Slot(5), Slot(17), Slot(6), Slot(5), Slot(2),
                                 &g_skin.fonts[1]};
  return s;
}

const SummaryStyle& SummaryLook() {
  static const SummaryStyle s{RGB(30, 30, 30), kBandGrey, Slot(3), Slot(33), Slot(6), Slot(5), Slot(2), Slot(6),
                              &g_skin.pens[1], &g_skin.fonts[1]};
  return s;
}

const TabStripStyle& TabStripLook() {
  static const TabStripStyle s{Slot(16), Slot(19), Slot(3), &g_skin.fonts[3]};
  return s;
}

const TradingViewStyle& TradingViewLook() {
  static const TradingViewStyle s{Slot(35), Slot(34), RGB(102, 102, 102)};
  return s;
}

COLORREF SummarySignColour(double value) {
  const SummaryStyle& s = SummaryLook();
  const int sign = SignOf(value, 0.0001);
  return sign > 0 ? s.rise : sign < 0 ? s.fall : s.neutral;
}

const StockListStyle& StockListLook() {
  static const StockListStyle s{Slot(36), Slot(3), Slot(6), Slot(5), Slot(2), Slot(3), Slot(35), Slot(33),
                                RGB(202, 202, 202), Slot(4), Slot(3), Slot(4), RGB(30, 110, 168),
                                &g_skin.fonts[1], &g_skin.pens[2]};
  return s;
}

COLORREF PositionSignColour(double value) {
  const StockListStyle& s = StockListLook();
  const int sign = SignOf(value, 0.001);
  return sign > 0 ? s.rise : sign < 0 ? s.fall : s.text;
}

void DressSidePanel(CFrameDlg& panel, const char* title, COLORREF back, COLORREF band, COLORREF titleColour) {
  panel.m_strTitle = title;
  panel.m_clrBack = back;
  panel.m_clrBand = band;
  panel.m_clrTitle = titleColour;
  panel.m_bShowTag = FALSE;
  panel.m_nTitleFormat = 0x25;
  panel.m_nBandBitmap = 0;
}
