/*
 * Progress bar whose setters send PBM_ messages to the control itself. DefWindowProc keeps range,
 * position and step in the window's core and repaints only when the position actually moves, or
 * when the range changes. WM_PAINT draws a grey track and a green bar whose width is proportional
 * to the position.
 */
#include "platform/win/controls/progress.h"

#include <QPainter>

#include <algorithm>

#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_progress32", "", style, rect, parent, id);
}

// The low bound travels in wParam and the high bound in lParam; SetRange widens its shorts through
// here.
void CProgressCtrl::SetRange32(int low, int high) { SendMessage(PBM_SETRANGE, static_cast<WPARAM>(low), high); }
int CProgressCtrl::SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
int CProgressCtrl::GetPos() const {
  return static_cast<int>(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS));
}
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  win::detail::WindowCore* c = Core();
  // Clamps between the smaller and larger bound, so a reversed range works: with range (100, 0),
  // position 150 becomes 100.
  auto clampPos = [c](int p) {
    return std::clamp(p, std::min(c->rangeLow, c->rangeHigh), std::max(c->rangeLow, c->rangeHigh));
  };
  auto moveTo = [&](int p) {
    const int old = c->pos;
    c->pos = p;
    if (old != p) Invalidate();
    return old;
  };
  // Passing through intptr_t lets a negative int sent as WPARAM come back negative.
  const int arg = static_cast<int>(static_cast<std::intptr_t>(wParam));
  switch (message) {
    case PBM_SETRANGE:
      c->rangeLow = arg;
      c->rangeHigh = static_cast<int>(lParam);
      // The old position is pulled into the new range; the repaint is unconditional because the
      // bar's scale changes even when the position does not.
      moveTo(clampPos(c->pos));
      Invalidate();
      return 0;
    case PBM_SETPOS: return moveTo(clampPos(arg));
    case PBM_GETPOS: return c->pos;
    case PBM_DELTAPOS: return moveTo(clampPos(c->pos + arg));
    case PBM_SETSTEP: {
      const int old = c->step;
      c->step = arg;
      return old;
    }
    case PBM_STEPIT: {
      int p = c->pos + c->step;
      // Only the top end wraps: range 0..100, position 95, step 10 gives 105, then 0 + 5 = 5. A
      // result below the low end is clamped instead.
      if (p > c->rangeHigh) p = c->rangeLow + (p - c->rangeHigh);  // wraps, as Windows does
      return moveTo(clampPos(p));
    }
    // Returning 1 reports the background as erased; WM_PAINT fills it all.
    case WM_ERASEBKGND: win::detail::NoteDefault(m_hWnd, message); return 1;
    case WM_PAINT: {
      win::detail::NoteDefault(m_hWnd, message);
      const auto target = win::detail::CurrentPaintTarget(m_hWnd);
      if (!target.image) return 0;
      QPainter p(target.image);
      const QRect r = target.image->rect();
      p.fillRect(r, QColor(230, 230, 230));
      // For example, width 200, range 0..50, position 20 gives 200 * 20 / 50 = 80 pixels. An empty
      // or reversed range draws no bar.
      const int span = c->rangeHigh - c->rangeLow;
      const int filled =
          span > 0 ? static_cast<int>(static_cast<long long>(r.width()) * (c->pos - c->rangeLow) / span) : 0;
      p.fillRect(QRect(0, 0, filled, r.height()), QColor(6, 176, 37));
      p.setPen(QColor(188, 188, 188));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
