/*
 * Implements the default behaviour of the Win32 BUTTON class over a Qt-backed window.
 * DefWindowProc turns mouse and space-key messages into the pushed and pressing flags of the
 * window's core. A completed press goes through Click, which toggles an auto check box or runs the
 * radio group walk, then sends BN_CLICKED inside WM_COMMAND to the parent. Standard kinds are
 * painted with QPainter on the current paint target, and owner-drawn buttons are handed to the
 * parent through WM_DRAWITEM. The check state lives in the core's check field, so GetCheck and
 * SetCheck are thin BM_GETCHECK and BM_SETCHECK wrappers.
 */
#include "platform/win/controls/button.h"

#include <QPainter>

#include "platform/sys/codepage.h"
#include "platform/win/cursor.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

namespace {

// The button kind is the part of the style under BS_TYPEMASK; every painting and click decision
// below keys on it.
DWORD TypeOf(const CWnd& b) { return b.GetStyle() & BS_TYPEMASK; }
bool IsCheckKind(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX; }
bool IsRadioKind(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// The control ID goes in the low word of wParam and the notification code in the high word, with
// the button's handle as lParam; a button with no parent notifies nobody.
void Notify(CWnd& b, WORD code) {
  if (CWnd* parent = b.GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.GetDlgCtrlID()), code),
                        reinterpret_cast<LPARAM>(b.m_hWnd));
}

// Auto radio buttons: checking one clears the others of its group (WS_GROUP starts a group).
void CheckInGroup(CWnd& b) {
  // The siblings are the parent widget's Qt children that map back to a CWnd with WS_CHILD, in the
  // order Qt lists them; a button not found among them changes nothing.
  CWnd* parent = b.GetParent();
  QWidget* pw = parent ? parent->Core()->widget.data() : nullptr;
  if (!pw) return;
  std::vector<CWnd*> siblings;
  for (QObject* o : pw->children())
    if (auto* w = qobject_cast<QWidget*>(o))
      if (CWnd* c = win::detail::WndOf(w); c && (c->GetStyle() & WS_CHILD)) siblings.push_back(c);
  auto me = std::find(siblings.begin(), siblings.end(), &b);
  if (me == siblings.end()) return;
  // Walks back to the nearest sibling with WS_GROUP, or to the first sibling if none has it; the
  // group then runs forward up to the next WS_GROUP. With siblings A (WS_GROUP), B, C, D
  // (WS_GROUP) and b = C, the group is A, B and C.
  auto first = me;
  while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    if (it != first && ((*it)->GetStyle() & WS_GROUP)) break;
    // Only other auto radio buttons are cleared, through BM_SETCHECK so each repaints; plain radio
    // buttons and other kinds in the group keep their state.
    if (*it != &b && TypeOf(**it) == BS_AUTORADIOBUTTON) (*it)->SendMessage(BM_SETCHECK, BST_UNCHECKED);
  }
  b.SendMessage(BM_SETCHECK, BST_CHECKED);
}

void Click(CWnd& b) {
  const DWORD t = TypeOf(b);
  win::detail::WindowCore* c = b.Core();
  // Any non-zero state, indeterminate included, becomes unchecked. Plain check boxes and radio
  // buttons only notify, which leaves the parent to set the check.
  if (t == BS_AUTOCHECKBOX) {
    c->check = c->check ? BST_UNCHECKED : BST_CHECKED;
    b.Invalidate();
  } else if (t == BS_AUTORADIOBUTTON) {
    CheckInGroup(b);
  }
  Notify(b, BN_CLICKED);
}

void PaintStandard(CWnd& b) {
  // Draws into the image of the paint in progress; with no such image nothing is drawn.
  const auto target = win::detail::CurrentPaintTarget(b.m_hWnd);
  if (!target.image) return;
  win::detail::WindowCore* c = b.Core();
  QPainter p(target.image);
  const QRect r = target.image->rect();
  QFont font = win::detail::FontOfWindow(*c, QFont());
  p.setFont(font);
  // The caption is held as GBK and converted for Qt; every '&' is dropped, so mnemonic markers
  // never show.
  const QString text = QString::fromStdString(sys::GbkToUtf8(c->text)).remove('&');
  const bool enabled = b.IsWindowEnabled();
  const QColor ink = enabled ? QColor(0, 0, 0) : QColor(160, 160, 160);
  const DWORD t = TypeOf(b);
  if (IsCheckKind(t) || IsRadioKind(t)) {
    // As on Windows, check boxes and radio buttons take their text colours from WM_CTLCOLORSTATIC.
    const auto colors = win::detail::WindowSystem::ControlColors(&b, WM_CTLCOLORSTATIC);
    if (colors.hasBack) p.fillRect(r, colors.back);
    const QColor label = colors.hasText && enabled ? colors.text : ink;
    // The box is 13 pixels square, shrunk to the height of a shorter control, and centred
    // vertically at the left edge.
    const int box = std::min(13, r.height());
    const QRect br(0, (r.height() - box) / 2, box, box);
    p.setRenderHint(QPainter::Antialiasing, IsRadioKind(t));
    p.setPen(QColor(51, 51, 51));
    p.setBrush(c->pushed ? QColor(204, 228, 247) : QColor(255, 255, 255));
    if (IsRadioKind(t)) p.drawEllipse(br.adjusted(0, 0, -1, -1));
    else p.drawRect(br.adjusted(0, 0, -1, -1));
    if (c->check == BST_CHECKED && IsRadioKind(t)) {
      p.setBrush(ink);
      p.drawEllipse(br.adjusted(3, 3, -4, -4));
    } else if (c->check == BST_CHECKED) {
      // A check mark in the white box, as Windows draws it (a filled square reads as unchecked).
      const auto at = [&](int x, int y) { return QPoint(br.left() + x * box / 13, br.top() + y * box / 13); };
      p.setPen(QPen(ink, 2));
      const QPoint mark[] = {at(3, 6), at(5, 8), at(9, 3)};
      p.drawPolyline(mark, 3);
    }
    p.setPen(label);
    p.drawText(r.adjusted(box + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    return;
  }
  // The group box frame starts 6 pixels down, so the caption, drawn from the top and 8 pixels in,
  // sits across its upper line.
  if (t == BS_GROUPBOX) {
    p.setPen(QColor(160, 160, 160));
    p.drawRect(r.adjusted(0, 6, -1, -1));
    p.setPen(ink);
    p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    return;
  }
  // A pressed push button is filled light blue and its text shifts one pixel right and down; the
  // default button or the focused one gets a blue frame.
  p.fillRect(r, c->pushed ? QColor(204, 228, 247) : QColor(225, 225, 225));
  p.setPen(t == BS_DEFPUSHBUTTON || win::detail::WindowSystem::Focus() == b.m_hWnd ? QColor(0, 120, 215)
                                                                                   : QColor(173, 173, 173));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setPen(ink);
  p.drawText(r.translated(c->pushed ? 1 : 0, c->pushed ? 1 : 0), Qt::AlignCenter, text);
}

void PaintOwnerDrawn(CWnd& b) {
  CWnd* parent = b.GetParent();
  if (!parent) return;
  win::detail::WindowCore* c = b.Core();
  const auto& hooks = win::detail::GetPaintingHooks();
  // The struct carries the control ID, the client rectangle and the pressed, disabled and focus
  // state, and a device context from the painting hook when one is installed, otherwise none.
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(c->id);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (c->pushed ? ODS_SELECTED : 0) | (b.IsWindowEnabled() ? 0 : ODS_DISABLED) |
                  (win::detail::WindowSystem::Focus() == b.m_hWnd ? ODS_FOCUS : 0);
  dis.hwndItem = b.m_hWnd;
  b.GetClientRect(&dis.rcItem);
  dis.hDC = hooks.beginPaintDc ? hooks.beginPaintDc(b.m_hWnd) : nullptr;
  // The handle is kept because the parent's WM_DRAWITEM handler may destroy the button; the
  // context is ended only if the window still exists.
  const HWND self = b.m_hWnd;
  parent->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(c->id), reinterpret_cast<LPARAM>(&dis));
  if (dis.hDC && hooks.endPaintDc && IsWindow(self)) hooks.endPaintDc(self, dis.hDC);
}

}  // namespace

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// SendMessage is not const, hence the cast; the value comes back from the core's check field.
int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  win::detail::WindowCore* c = Core();
  const DWORD type = GetStyle() & BS_TYPEMASK;
  auto note = [&] { win::detail::NoteDefault(m_hWnd, message); };
  switch (message) {
    case WM_PAINT:
      note();
      if (type == BS_OWNERDRAW) PaintOwnerDrawn(*this);
      else PaintStandard(*this);
      return 0;
    case WM_ERASEBKGND: note(); return 1;  // the button covers itself
    // A group box answers HTTRANSPARENT, as on Windows, so it does not take the pointer's hits
    // over the controls inside it.
    case WM_NCHITTEST: note(); return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      note();
      // A press or double-click captures the mouse, so the release arrives even when the pointer
      // has left the button.
      c->pressing = c->pushed = true;
      SetCapture();
      if (::GetFocus() != m_hWnd) SetFocus();
      Invalidate();
      return 0;
    }
    case WM_MOUSEMOVE: {
      note();
      // While a press is under way, the pushed look follows whether the pointer is inside the
      // client rectangle, repainting only when that changes.
      if (!c->pressing || ::GetCapture() != m_hWnd) return 0;
      RECT rc;
      GetClientRect(&rc);
      const bool inside = CRect(rc).PtInRect(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (inside != c->pushed) {
        c->pushed = inside;
        Invalidate();
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      note();
      if (!c->pressing) return 0;
      RECT rc;
      GetClientRect(&rc);
      const bool inside = CRect(rc).PtInRect(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Both flags are cleared before ReleaseCapture, so a WM_CAPTURECHANGED that the release
      // produces finds no press to cancel and does not repaint a second time.
      c->pressing = c->pushed = false;
      const HWND self = m_hWnd;
      ReleaseCapture();
      // Releasing capture may run code that destroys the button; the saved handle shows whether it
      // still exists before it is touched again.
      if (!IsWindow(self)) return 0;
      Invalidate();
      if (inside) Click(*this);
      return 0;
    }
    case WM_CAPTURECHANGED:
      note();
      if (c->pressing) {  // capture taken away (a drag started): no click
        c->pressing = c->pushed = false;
        Invalidate();
      }
      return 0;
    case WM_KEYDOWN:
      note();
      // Space pushes the button only when no mouse press is under way.
      if (wParam == VK_SPACE && !c->pressing) {
        c->pushed = true;
        Invalidate();
      }
      return 0;
    case WM_KEYUP:
      note();
      // The release clicks only if the button is still pushed, so a mouse press and release in
      // between takes the keyboard click away.
      if (wParam == VK_SPACE && c->pushed && !c->pressing) {
        c->pushed = false;
        Invalidate();
        Click(*this);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      note();
      Invalidate();
      // Focus changes repaint, because the push button's frame shows focus. The parent hears
      // BN_SETFOCUS or BN_KILLFOCUS only with BS_NOTIFY.
      if (GetStyle() & BS_NOTIFY) Notify(*this, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      note();
      Invalidate();
      return 0;
    case BM_GETCHECK: return c->check;
    case BM_SETCHECK:
      // Setting the same check again does not repaint.
      if (c->check != static_cast<int>(wParam)) {
        c->check = static_cast<int>(wParam);
        Invalidate();
      }
      return 0;
    // Combines the check value with BST_PUSHED while the button is shown pressed and BST_FOCUS
    // while it has the focus.
    case BM_GETSTATE: return c->check | (c->pushed ? BST_PUSHED : 0) | (::GetFocus() == m_hWnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
      c->pushed = wParam != 0;
      Invalidate();
      return 0;
    // Runs the same path as a mouse or space release: auto kinds toggle and the parent is
    // notified.
    case BM_CLICK: Click(*this); return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
