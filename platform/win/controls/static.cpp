/*
 * Static text control. WM_PAINT draws the core's GBK text in the window's font, using the
 * WM_CTLCOLORSTATIC colours returned by WindowSystem::ControlColors. SS_NOTIFY decides whether the
 * control is hit as client area and whether clicks go to the parent as WM_COMMAND notifications.
 */
#include "platform/win/controls/static.h"

#include <QPainter>

#include "platform/sys/codepage.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("STATIC", text, style, rect, parent, id);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  win::detail::WindowCore* c = Core();
  switch (message) {
    case WM_NCHITTEST:
      win::detail::NoteDefault(m_hWnd, message);
      // HTTRANSPARENT lets the input filter's hit test pass the pointer to the window beneath.
      return (GetStyle() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    // Nothing is erased here; the background is filled in WM_PAINT only when a back colour is
    // given, otherwise the parent's pixels show.
    case WM_ERASEBKGND: win::detail::NoteDefault(m_hWnd, message); return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      win::detail::NoteDefault(m_hWnd, message);
      // The low word carries the control id and the high word the notification, with the control's
      // handle in lParam. The notification is sent, so the parent handles it before this returns.
      if ((GetStyle() & SS_NOTIFY) && GetParent())
        GetParent()->SendMessage(
            WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c->id), message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK),
            reinterpret_cast<LPARAM>(m_hWnd));
      return 0;
    case WM_PAINT: {
      win::detail::NoteDefault(m_hWnd, message);
      const auto target = win::detail::CurrentPaintTarget(m_hWnd);
      if (!target.image) return 0;
      const auto colors = win::detail::WindowSystem::ControlColors(this, WM_CTLCOLORSTATIC);
      QPainter p(target.image);
      const QRect r = target.image->rect();
      if (colors.hasBack) p.fillRect(r, colors.back);
      p.setFont(win::detail::FontOfWindow(*c, QFont()));
      // Without a given text colour, the text is black when enabled and grey when disabled.
      p.setPen(colors.hasText ? colors.text : (IsWindowEnabled() ? QColor(0, 0, 0) : QColor(160, 160, 160)));
      const DWORD type = GetStyle() & SS_TYPEMASK;
      int flags = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
      // SS_CENTERIMAGE gives one vertically centred line; otherwise the text is top-aligned and
      // wrapped.
      flags |= (GetStyle() & SS_CENTERIMAGE) ? Qt::AlignVCenter : (Qt::AlignTop | Qt::TextWordWrap);
      p.drawText(r, flags, QString::fromStdString(sys::GbkToUtf8(c->text)));
      return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
