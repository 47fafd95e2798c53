// Internal record of one window and the layer-wide services behind CWnd (Qt side).
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/wnd.h"

namespace win::detail {

// What a window is made of and what the layer keeps for it. It moves with the window when
// another CWnd subclasses it, so the control state below lives here and not in the object.
struct WindowCore {
  CWnd* wnd = nullptr;
  HWND hwnd = nullptr;
  HWND parent = nullptr;  // the parent of a child, the owner of a pop-up
  QPointer<QWidget> widget;
  CWnd::WidgetKind kind = CWnd::WidgetKind::kPlain;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  std::string className;  // upper case: BUTTON, EDIT, STATIC, LISTBOX, ...
  std::string text;       // GBK
  HFONT font = nullptr;
  HRGN region = nullptr;
  bool iconic = false;
  bool zoomed = false;
  QRect normalRect;  // a top-level's restored rectangle while zoomed or iconic
  // What the window manager is told of an owned pop-up before it maps: a modal dialog is modal;
  // one opened from a control (a drop-down list) is a drop-down, closed by a click elsewhere.
  bool modal = false;
  bool dropDown = false;
  bool erasePending = true;       // an invalidation asked for WM_ERASEBKGND
  bool noErasePending = false;    // an invalidation asked for a repaint without erasing
  QRegion validated;              // ValidateRect since the last paint: shown from the backing
  QRegion invalid;                // InvalidateRect since the last paint: what UpdateWindow paints
  bool applyingGeometry = false;  // the layer itself is moving or sizing the widget
  QRect notified;                 // the geometry the window last heard of (WM_MOVE, WM_SIZE)
  unsigned char pendingLead = 0;  // the lead byte of a double-byte WM_CHAR to an edit
  // The object that held this window before SubclassWindow took it over (a template control);
  // UnsubclassWindow gives the window back to it.
  std::unique_ptr<CWnd> original;
  QImage backing;  // the last composed paint of this window: what its children stand on
  HWND lastActivePopup = nullptr;
  // Controls made from a dialog template, owned by their dialog until an object subclasses them.
  std::vector<std::unique_ptr<CWnd>> templateChildren;

  // Buttons.
  int check = 0;
  bool pushed = false;    // the pointer went down on it and is still inside
  bool pressing = false;  // left button held since a press on it
  // Progress bars.
  int rangeLow = 0, rangeHigh = 100, pos = 0, step = 10;
  // Edits.
  int limit = 0;
  char passwordChar = 0;
  int leftMargin = 0, rightMargin = 0;
  // List views, headers, date pickers: their state, owned by the window.
  std::shared_ptr<void> controlState;
};

WindowCore* CoreOf(HWND hwnd);
CWnd* WndOf(const QWidget* widget);
QWidget* TopLevelWidgetOf(HWND hwnd);

// The layer-wide services used by CWnd and the input filter.
class WindowSystem {
 public:
  static void EnsureInstalled();
  static LRESULT Send(CWnd* wnd, UINT msg, WPARAM w, LPARAM l);
  // Input and posted messages: pre-translation walk, then dispatch. TRUE when pre-translated.
  static bool PreTranslate(MSG& msg);
  static BOOL CallChildNotify(CWnd* child, UINT msg, WPARAM w, LPARAM l, LRESULT* result);
  static void CallDrawItem(CWnd* wnd, LPDRAWITEMSTRUCT dis);
  static void CallTimer(CWnd* wnd, UINT_PTR id);
  // Geometry changes: WM_WINDOWPOSCHANGED (whose default sends WM_MOVE and WM_SIZE) when they
  // changed; alwaysSize sends the size even when it stayed (a restore from the minimised state).
  static void ApplyGeometry(CWnd* wnd, const QRect& rect, UINT sizeType);
  static void ApplyGeometry(CWnd* wnd, const QRect& rect, UINT sizeType, bool alwaysSize);
  // The widget's geometry changed without the layer (window manager, another X client).
  static void GeometryChanged(CWnd* wnd, bool moved, bool sized);
  static void ExternalGeometry(CWnd* wnd);
  // The active top-level window changed: WM_ACTIVATE to the one left and the one entered.
  static void Activated(HWND top);
  static void KillTimersOf(HWND hwnd);
  static void ForgetWindow(HWND hwnd);
  // Focus moved (by us or by Qt): WM_KILLFOCUS and WM_SETFOCUS.
  static void FocusMoved(HWND from, HWND to);
  static HWND Focus();
  // Paint dispatch of a widget's paint event.
  static void Paint(CWnd* wnd, QWidget* widget, const QRegion& region);
  // Colours a WM_CTLCOLOR* handler chose for a control; false when the parent left them.
  struct Colors {
    bool hasText = false, hasBack = false, transparent = false;
    QColor text, back;
  };
  static Colors ControlColors(CWnd* control, UINT ctlColorMsg);
};

HWND& ForegroundHandle();
void KillTimersOfWindow(HWND hwnd);
// Capture, mouse tracking and drags of a window that dies.
void ForgetInputState(HWND hwnd);

// A press on a disabled top-level window: its modal pop-up comes forward and is activated.
void ActivateModalPopup(HWND top);
// Open drop-downs close, but for the one pressed (or whose control was pressed); nullptr closes all.
void CloseDropDowns(HWND pressed);

void InstallInputFilter();
// Wires the painting layer's DCs, brushes and fonts into window messages (painting_link.cpp).
void InstallPaintingLink();
// Top-level windows come on the screen with their first paint (first_paint.cpp).
void InstallFirstPaint();
// Marks that the window's handling of the message being delivered reached DefWindowProc.
void NoteDefault(HWND hwnd, UINT msg);
HWND CaptureHandle();
void SetCaptureHandle(HWND hwnd);
HWND PointerWindow();
HCURSOR& CurrentCursor();
Qt::MouseButtons ButtonsDown();
Qt::KeyboardModifiers ModifiersDown();
BOOL StartTracking(const TRACKMOUSEEVENT& track);

// Non-client drags: our own move and edge-resize loop, armed by HTCAPTION/edge presses and by
// SC_MOVE/SC_SIZE, started only when the pointer really moves with the button held.
void ArmMoveSize(HWND hwnd, int edge /*0 = move, WMSZ_* = size*/);
bool MoveSizeActive();
// The pointer's last known screen position (from the input events the layer saw).
QPoint LastCursorPos();
// The desktop's window: no widget, the whole screen.
HWND DesktopHandle();
// Makes the widget a child or a top-level window as the window's WS_CHILD and parent say.
void SyncParenting(WindowCore& c);
// The minimum size the window asks for (WM_GETMINMAXINFO), given to the window manager.
void ApplySizeHints(CWnd* wnd);
// A window given a native window of its own keeps its ancestors non-native. Qt places that native
// window by the window's place in its parent, not in the nearest native ancestor, and leaves it
// behind when an ancestor moves: each change of the window or an ancestor places it again here. A
// change of a sibling of either (its place, stacking or visibility) clips it again: the server
// draws a native window over every plain one of its top-level window.
void MarkLoneNative(QWidget* w);
void PlaceLoneNatives(QWidget* changed);

}  // namespace win::detail
